// The bitmap cache on GDI with real directories: lookup order, sharing and release, the
// placeholder and recoloured copies, checked in pixels.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "foundation/bitmap.h"
#include "foundation/settings.h"
#include "foundation/settings_testhooks.h"
#include "qv/profile.h"
#include "tests/gfx/bmpmake.h"
#include "tests/support/surface_win.h"
#include "ui/gfx/gdidc_win.h"

namespace {

// Runs the bitmap cache against real files and real GDI objects. The fixture builds a scratch
// tree, points the two directory settings at it and creates the cache before each test, then
// undoes all this afterwards. A test writes its picture files first and only then asks for a
// bitmap, because the answer depends on what lies on disk. The returned pointers are counted
// references, so they go back through ReleaseBitmap before TearDown deletes the cache.
void WriteFile(const std::string &path, const std::vector<uint8_t> &bytes) {
    std::FILE *f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr) << path;
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

// Three scratch directories: the current one, ViewPath and BitmapPath.
class GdiBitmapCache : public ::testing::Test {
protected:
    void SetUp() override {
        char tmp[MAX_PATH];
        GetTempPathA(MAX_PATH, tmp);
        // The process id keeps two runs at the same time out of each other's files. GetTempPathA
        // returns a path that already ends in a backslash, so none is added before the name.
        root = std::string(tmp) + "qvgfx" + std::to_string(GetCurrentProcessId()) + "\\";
        CreateDirectoryA(root.c_str(), nullptr);
        for (const char *d : {"cur", "views", "bmps", "other"})
            CreateDirectoryA((root + d).c_str(), nullptr);
        GetCurrentDirectoryA(MAX_PATH, tmp);
        oldCwd = tmp;
        SetCurrentDirectoryA((root + "cur").c_str());
        // The old values must be read before the two writes below, since TearDown puts them back
        // from these members.
        oldViews = ReadSharedIniText("Directories", "ViewPath", "Views");
        oldBitmaps = ReadSharedIniText("Directories", "BitmapPath", "Bmps");
        WriteSharedIniString("Directories", "ViewPath", (root + "views\\").c_str());
        WriteSharedIniString("Directories", "BitmapPath", (root + "bmps\\").c_str());
        // Comes after both settings are written, here and in TearDown, so that the paths follow
        // the new values.
        ResetPathsForTest();
        CreateBitmapCache();
    }
    void TearDown() override {
        DeleteBitmapCache();
        // Windows does not remove a directory that is some process's current one, so the test
        // leaves "cur" before the clean-up below.
        SetCurrentDirectoryA(oldCwd.c_str());
        WriteSharedIniString("Directories", "ViewPath", oldViews.c_str());
        WriteSharedIniString("Directories", "BitmapPath", oldBitmaps.c_str());
        ResetPathsForTest();
        for (const char *d : {"cur", "views", "bmps", "other"}) {
            // RemoveDirectoryA takes only empty directories, so files go first, then the four
            // directories, then the root. A test that writes a picture under a new name must add
            // it here, or its directory stays behind.
            for (const char *f : {"LOGO.BMP", "BROKEN.BMP", "KNOB.BMP"})
                DeleteFileA((root + d + "\\" + f).c_str());
            RemoveDirectoryA((root + d).c_str());
        }
        RemoveDirectoryA(root.c_str());
    }
    std::string root, oldCwd, oldViews, oldBitmaps;
};

}  // namespace

TEST_F(GdiBitmapCache, LookupOrderOverDirectories) {
    const std::string wanted = root + "other\\logo.bmp";
    struct {
        const char *what;
        std::vector<std::string> present;  // directories holding LOGO.BMP
        std::string found;
    } cases[] = {
        {"the path itself", {"other", "cur", "views", "bmps"}, "other"},
        {"current directory", {"cur", "views", "bmps"}, "cur"},
        {"view directory", {"views", "bmps"}, "views"},
        {"bitmap directory", {"bmps"}, "bmps"},
    };
    // Each case leaves out the directory that won the case before, so the next place in the search
    // order has to answer.
    for (auto &c : cases) {
        for (const std::string &d : c.present)
            WriteFile(root + d + "\\LOGO.BMP", TwoColourBmp());
        QvBitMap *b = FindBitmap(wanted.c_str(), 0x0200FF00);
        ASSERT_NE(b, nullptr) << c.what;
        EXPECT_FALSE(b->placeholder) << c.what;
        EXPECT_EQ(b->name, UpperPath(root + c.found + "\\LOGO.BMP")) << c.what;
        // Dropping the only reference lets the next round search the disk again instead of meeting
        // the entry found in this one.
        ReleaseBitmap(b);
        for (const char *d : {"cur", "views", "bmps", "other"})
            DeleteFileA((root + d + "\\LOGO.BMP").c_str());
    }
    // With all four copies deleted the result is still not null: it is a placeholder that carries
    // the wanted path in upper case.
    QvBitMap *none = FindBitmap(wanted.c_str(), 0);
    EXPECT_TRUE(none->placeholder);
    EXPECT_EQ(none->name, UpperPath(wanted));
    ReleaseBitmap(none);
}

TEST_F(GdiBitmapCache, SharedHandleIsDeletedWithTheLastReference) {
    WriteFile(root + "bmps\\KNOB.BMP", TwoColourBmp());
    QvBitMap *a = FindProgramBitmap("knob.bmp", 0x0200FF00);
    // The second request uses the other lookup function and another key colour, yet must return
    // the same object with its count raised to 2.
    QvBitMap *b = FindBitmap("knob.bmp", 0x02FFFFFF);
    ASSERT_EQ(a, b);
    EXPECT_EQ(a->references, 2u);
    // The handles are copied out because the object may not be touched after its last release. The
    // cast to a reference throws if the image is not a GDI one.
    HBITMAP handle = dynamic_cast<QvGdiImage &>(*a->image).handle;
    EXPECT_EQ(GetObjectType(handle), static_cast<DWORD>(OBJ_BITMAP));
    Surface s(10, 10, 0x02FFFFFF);
    QvGdiDC dc(s.dc);
    // Drawing with a replacement colour is what makes the recoloured copy, which is then found in
    // slot 0.
    a->DrawTransparent(dc, 0, 0, 0x020000FF);
    HBITMAP copy = dynamic_cast<QvGdiImage &>(*a->slots[0].image).handle;
    ReleaseBitmap(a);
    // GetObjectType gives 0 for a handle that is no longer valid. After the first release one
    // reference is left, so the handle must still be a bitmap; after the second both it and the
    // copy must be gone.
    EXPECT_EQ(GetObjectType(handle), static_cast<DWORD>(OBJ_BITMAP));
    ReleaseBitmap(b);
    EXPECT_EQ(GetObjectType(handle), 0u);
    EXPECT_EQ(GetObjectType(copy), 0u);
}

TEST_F(GdiBitmapCache, DrawnAndRecolouredPixels) {
    WriteFile(root + "bmps\\KNOB.BMP", TwoColourBmp());
    QvBitMap *b = FindProgramBitmap("knob.bmp", 0x0200FF00);
    Surface s(20, 10, 0x02FFFFFF);
    QvGdiDC dc(s.dc);
    // The picture is 4 x 2, so at (1, 1) its green half covers columns 1 and 2 and its blue half
    // columns 3 and 4; (4, 2) is its last pixel. Colours read as 0xbbggrr, which makes 0xFF0000
    // blue.
    b->DrawAtPoint(dc, 1, 1);
    EXPECT_EQ(s.At(1, 1), 0x00FF00u);
    EXPECT_EQ(s.At(4, 2), 0xFF0000u);
    b->DrawTransparent(dc, 10, 1, 0x020000FF);
    EXPECT_EQ(s.At(10, 1), 0x0000FFu);  // key pixels show the colour
    EXPECT_EQ(s.At(11, 2), 0x0000FFu);
    EXPECT_EQ(s.At(12, 1), 0xFF0000u);  // others unchanged
    EXPECT_EQ(s.At(13, 2), 0xFF0000u);
    // Four columns stretched to eight put green in 0 to 3 and blue in 4 to 7, so the two checks
    // lie in opposite halves.
    b->StretchDraw(dc, 0, 5, 8, 9);
    EXPECT_EQ(s.At(0, 5), 0x00FF00u);
    EXPECT_EQ(s.At(7, 8), 0xFF0000u);
    ReleaseBitmap(b);
}

TEST_F(GdiBitmapCache, PlaceholderIsGreyFramedAndLabelled) {
    // Sixty bytes are enough to hold both headers, but the fields are nonsense: the header size,
    // for one, reads as 0x42424242.
    WriteFile(root + "bmps\\BROKEN.BMP", std::vector<uint8_t>(60, 0x42));
    for (const char *name : {"missing.bmp", "broken.bmp"}) {
        QvBitMap *b = FindProgramBitmap(name, 0);
        ASSERT_NE(b, nullptr);
        EXPECT_TRUE(b->placeholder);
        EXPECT_EQ(b->width, 128);
        EXPECT_EQ(b->height, 128);
        EXPECT_EQ(b->key, 0x02000000u);
        // A file that is not found leaves the error text empty, while one that is found but cannot
        // be read must give a reason.
        EXPECT_EQ(b->error.empty(), std::string(name) == "missing.bmp") << b->error;
        Surface s(128, 128, 0x02FFFFFF);
        QvGdiDC dc(s.dc);
        b->DrawAtPoint(dc, 0, 0);
        EXPECT_EQ(s.At(0, 0), 0u);
        EXPECT_EQ(s.At(127, 64), 0u);
        EXPECT_EQ(s.At(64, 5), 0xC0C0C0u);
        // Columns 0 and 127 belong to the black frame and are left out, so black pixels counted
        // here come from the text. The low threshold of 10 leaves room for differences in font.
        int black = 0;
        for (int y = 40; y < 64; ++y)
            for (int x = 1; x < 127; ++x)
                black += s.At(x, y) == 0;
        EXPECT_GT(black, 10) << "the path is written across the middle";
        ReleaseBitmap(b);
    }
}
