// The platform's side of view files: a failed load or save shows its box with the title and
// text, and names the platform's reason.
#include <gtest/gtest.h>

#include "document/qvwfile.h"
#include "document/view.h"
#include "qv/qvfile.h"
#include "tests/document/testobjects.h"
#include "tests/qv/scratch.h"
#include "tests/support/boxwatch_win.h"

namespace {

std::string OpenFailed(const std::string &reason, const std::string &path) {
    return "View file open failed because " + reason + " while attempting to load " + path + ".";
}
std::string SaveFailed(const std::string &reason, const std::string &path) {
    return "View file save failed because " + reason + ". " + path + " was not saved to disk.";
}

// The one box a load or save showed.
template <class F>
SeenBox OnlyBox(F run) {
    BoxAnswerer answer(IDOK);
    run();
    auto seen = answer.Seen();
    EXPECT_EQ(seen.size(), 1u);
    return seen.empty() ? SeenBox{} : seen[0];
}

}  // namespace

TEST(ViewFileBoxes, FailuresAreShownInAnExclamationBox) {
    RegisterTestClassesWithView();
    SetViewFileUi(nullptr);
    ScratchFolder dir("qvwfile_win");
    std::string missing = dir.Path("missing.qvw");
    SeenBox box = OnlyBox([&] { EXPECT_EQ(LoadViewFile(missing, false), nullptr); });
    EXPECT_EQ(box.title, "File Open Failed");
    EXPECT_EQ(box.text, OpenFailed("file not found", missing));
    QvView view;
    std::string nowhere = dir.Path("none\\x.qvw");
    box = OnlyBox([&] { EXPECT_FALSE(SaveViewFile(nowhere, &view)); });
    EXPECT_EQ(box.title, "File Save Failed");
    EXPECT_EQ(box.text, SaveFailed("the file or its folder does not exist", nowhere));
}

// A file another program holds open, whatever it shares: not replaced, nothing of the save left
// beside it, and the box says so instead of guessing at a full disk or a write protection.
// Without sharing it cannot be read either.
TEST(ViewFileBoxes, AFileInUseIsNamedAsSuch) {
    RegisterTestClassesWithView();
    SetViewFileUi(nullptr);
    ScratchFolder dir("qvwfile_lock");
    const struct {
        const char *name;
        DWORD share;
    } kSharings[] = {{"none", 0},
                     {"read", FILE_SHARE_READ},
                     {"all", FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE}};
    for (const auto &sharing : kSharings) {
        SCOPED_TRACE(sharing.name);
        std::string path = dir.Path(std::string("held-") + sharing.name + ".qvw");
        QvView view;
        ASSERT_TRUE(SaveViewFile(path, &view));
        ASSERT_TRUE(SaveViewFile(path, &view));  // a ".BAK" to keep
        const std::vector<uint8_t> before = ReadBytes(path);
        const std::string backup = QvFile::MakeBackupName(path);
        const std::vector<uint8_t> backupBefore = ReadBytes(backup);
        HANDLE held = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, sharing.share, nullptr, OPEN_EXISTING, 0,
                                  nullptr);
        ASSERT_NE(held, INVALID_HANDLE_VALUE);
        SeenBox box = OnlyBox([&] { EXPECT_FALSE(SaveViewFile(path, &view)); });
        EXPECT_EQ(box.text, SaveFailed("the file is in use by another program", path));
        EXPECT_EQ(GetFileAttributesA((path + ".~new").c_str()), INVALID_FILE_ATTRIBUTES);
        EXPECT_EQ(GetFileAttributesA((backup + ".~new").c_str()), INVALID_FILE_ATTRIBUTES);
        if (sharing.share == 0) {
            box = OnlyBox([&] { EXPECT_EQ(LoadViewFile(path, false), nullptr); });
            EXPECT_EQ(box.text, OpenFailed("the file is in use by another program", path));
        }
        CloseHandle(held);
        EXPECT_EQ(ReadBytes(path), before);
        EXPECT_EQ(ReadBytes(backup), backupBefore);
        EXPECT_NE(LoadViewFile(path, false), nullptr);
    }
}

// A good view whose path is longer than the platform's file calls take (made through the long
// form of the name): the box says the name is too long, not that the file is damaged.
TEST(ViewFileBoxes, APathTooLongIsNamedAsSuch) {
    RegisterTestClassesWithView();
    SetViewFileUi(nullptr);
    ScratchFolder dir("qvwfile_long");
    std::string folder = dir.Path(std::string(200 - dir.Path("").size() % 50, 'd'));
    CreateDirectoryA(folder.c_str(), nullptr);
    std::string path = folder + "\\" + std::string(262 - folder.size() - 5, 'v') + ".qvw";
    ASSERT_EQ(path.size(), 262u);
    QvView view;
    std::string good = dir.Path("good.qvw");
    ASSERT_TRUE(SaveViewFile(good, &view));
    std::wstring wide = L"\\\\?\\" + std::wstring(path.begin(), path.end());
    ASSERT_TRUE(CopyFileW(std::wstring(good.begin(), good.end()).c_str(), wide.c_str(), FALSE)) << GetLastError();
    SeenBox box = OnlyBox([&] { EXPECT_EQ(LoadViewFile(path, false), nullptr); });
    EXPECT_EQ(box.text, OpenFailed("file name is too long (error 206)", path));
    DeleteFileW(wide.c_str());
}
