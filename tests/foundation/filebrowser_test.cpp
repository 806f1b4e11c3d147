// The file browser's filter list, remembered directory and failure words.
#include <gtest/gtest.h>

#include "foundation/filebrowser.h"

namespace {

TEST(FileBrowser, FilterTextBecomesZeroSeparatedPairs) {
    using namespace std::string_literals;
    // The s suffix keeps the embedded zeros in the comparison, where a plain literal would end at
    // the first. Of the two closing zeros one ends the last pattern and the other ends the list.
    EXPECT_EQ(MakeFileFilter("Bitmap Files (*.bmp),*.bmp"), "Bitmap Files (*.bmp)\0*.bmp\0\0"s);
    EXPECT_EQ(MakeFileFilter("View Files (*.qvw),*.qvw,Device Files (*.dvc),*.dvc"),
              "View Files (*.qvw)\0*.qvw\0Device Files (*.dvc)\0*.dvc\0\0"s);
    // A null filter still gives a terminated, empty list.
    EXPECT_EQ(MakeFileFilter(nullptr), "\0\0"s);
}

TEST(FileBrowser, DirectoryRemembered) {
    struct {
        const char *path, *dir;
    } cases[] = {
        {"C:\\shows\\a.qvw", "C:\\shows"},
        {"D:\\x\\b.dvc", "D:\\x"},
        {"C:\\a.qvw", "C:\\"},  // the root, not the drive's current directory
        {"\\\\srv\\share\\v.qvw", "\\\\srv\\share"},
        {"a.qvw", ""},
    };
    // A bare file name has no directory to remember and gives an empty string.
    for (auto &c : cases)
        EXPECT_EQ(DirectoryToRemember(c.path), c.dir) << c.path;
}

TEST(FileBrowser, FailureWords) {
    struct {
        uint32_t code;
        const char *word;
    } cases[] = {
        {1, "bad structure size"}, {2, "initialization"}, {3, "missing template"},
        {4, "missing instance handle"}, {5, "load string"}, {6, "resource not found"},
        {7, "load resource"}, {8, "lock resource"}, {9, "memory allocation"}, {10, "memory lock"},
        {11, "missing hook function"}, {0x3001, "subclass"}, {0x3002, "invalid file name"},
        {0x3003, "buffer too small"}, {12, "unrecognized"}, {0xFFFF, "unrecognized"},
    };
    // Codes outside the known ones, such as 12 and 0xFFFF, share one fallback word, so there is a
    // word for them too.
    for (auto &c : cases)
        EXPECT_STREQ(BrowseErrorWord(c.code), c.word) << c.code;
    // The code's word is set into a fixed sentence.
    EXPECT_EQ(BrowseErrorText(0x3003), "The file browser call failed and reported a buffer too small error.");
}

}  // namespace
