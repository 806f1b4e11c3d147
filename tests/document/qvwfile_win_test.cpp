// The platform's side of view files: a failed load or save shows its box with the title and text.
#include <gtest/gtest.h>

#include "document/qvwfile.h"
#include "document/view.h"
#include "tests/document/testobjects.h"
#include "tests/qv/scratch.h"
#include "tests/support/boxwatch_win.h"

TEST(ViewFileBoxes, FailuresAreShownInAnExclamationBox) {
    RegisterTestClassesWithView();
    SetViewFileUi(nullptr);
    ScratchFolder dir("qvwfile_win");
    std::string missing = dir.Path("missing.qvw");
    {
        BoxAnswerer answer(IDOK);
        EXPECT_EQ(LoadViewFile(missing, false), nullptr);
        auto seen = answer.Seen();
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].title, "File Open Failed");
        EXPECT_EQ(seen[0].text, "View file open failed because file not found while attempting to load " + missing + ".");
    }
    {
        BoxAnswerer answer(IDOK);
        QvView view;
        std::string nowhere = dir.Path("none\\x.qvw");
        EXPECT_FALSE(SaveViewFile(nowhere, &view));
        auto seen = answer.Seen();
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].title, "File Save Failed");
        EXPECT_EQ(seen[0].text, "View file save failed because file write failed, possibly due to a full disk. " +
                                    nowhere + " was not saved to disk.");
    }
}
