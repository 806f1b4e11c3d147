// Auto Define in the real frame, chosen from its menu: the sample sheet opened in its view window,
// whose objects take the sizes the screen gives them, written into release trees beside the test
// program.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <set>
#include <string>

#include "document/config.h"
#include "document/view.h"
#include "qv/edition.h"
#include "qv/edition_testhooks.h"
#include "qv/profile.h"
#include "shell/commands/command.h"
#include "tests/shell/viewwindowfixture_win.h"
#include "tests/support/boxwatch_win.h"

namespace {

class AutoDefineInTheFrame : public ViewWindowFixture {
protected:
    static void SetUpTestSuite() {
        ResetEditionForTest(EditionFull);
        StartFrame("qvautodefine", false);
    }
    void SetUp() override { RemoveReleases(); }
    void TearDown() override {
        RemoveReleases();
        ViewWindowFixture::TearDown();
    }
    static void RemoveReleases() {
        for (const char *release : {"v1", "v2", "v3"})
            std::filesystem::remove_all(Program() / release);
    }
    static std::filesystem::path Program() { return std::filesystem::path(GetModuleDirectory()); }
    // Every file under the release trees, relative, with forward slashes.
    static std::set<std::string> Written() {
        std::set<std::string> files;
        for (const char *release : {"v1", "v2", "v3"}) {
            if (!std::filesystem::exists(Program() / release))
                continue;
            for (const auto &e : std::filesystem::recursive_directory_iterator(Program() / release))
                if (e.is_regular_file())
                    files.insert(std::filesystem::relative(e.path(), Program()).generic_string());
        }
        return files;
    }
};

TEST_F(AutoDefineInTheFrame, TheSampleSheetShownInItsWindowBecomesItsReleaseTrees) {
    QvConfig *sheet = Open("devsheet.qvw");
    ASSERT_TRUE(sheet);
    HWND h = WindowOf(sheet->GetView());
    ASSERT_TRUE(h);
    std::vector<SeenBox> boxes;
    {
        BoxAnswerer person(IDOK);
        Choose(h, CM_AUTO_DEFINE_DEVICES);
        boxes = person.Seen();
    }
    std::string seen;
    for (const SeenBox &b : boxes)
        seen += b.title + ": " + b.text + "\n";
    EXPECT_TRUE(boxes.empty()) << seen;
    EXPECT_EQ(Written(), (std::set<std::string>{"v1/standard/mixer/steretrm.dvc", "v1/standard/meter/levelmtr.dvc",
                                                "v2/standard/meter/levelmtr.dvc", "v3/deluxe/mixer/eq3band.dvc"}))
        << seen;
}

}  // namespace
