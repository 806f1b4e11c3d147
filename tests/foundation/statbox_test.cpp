// The compile status box's split of its controls into the basic and the extra area.
#include <gtest/gtest.h>

#include "foundation/pmdialog.h"
#include "foundation/statbox.h"

namespace {

TEST(StatusBoxGeometry, ControlsSplitByStrictIntersection) {
    QvRect basic{5, 5, 220, 55}, more{5, 60, 220, 180};
    struct {
        QvRect control;
        StatusBoxArea area;
    } cases[] = {
        {{10, 10, 215, 20}, StatusBoxArea::Basic},
        {{10, 65, 215, 75}, StatusBoxArea::More},
        {{10, 190, 215, 200}, StatusBoxArea::Moved},
        {{10, 180, 215, 190}, StatusBoxArea::Moved},  // touches the extra area's bottom edge only
        {{10, 55, 215, 60}, StatusBoxArea::Moved},    // between the two, touching both
        {{10, 50, 215, 65}, StatusBoxArea::More},     // overlaps both: the extra area wins
    };
    for (auto &c : cases)
        EXPECT_EQ(ClassifyStatusBoxControl(c.control, more, basic), c.area) << c.control.top;
    EXPECT_EQ(StatusBoxLessShift(more, basic), -125);
}

TEST(CancelWindow, TemplateByModeAndPrivilege) {
    struct {
        int mode;
        bool mayCancel;
        const char *name;
    } cases[] = {
        {0, false, "CANCEL_DIALOG"}, {0, true, "CANCEL_DIALOG"}, {1, true, "CANCEL_DIALOG"},
        {1, false, "WAIT_DIALOG"},   {2, true, "WAIT_DIALOG"},   {-1, true, "WAIT_DIALOG"},
    };
    for (auto &c : cases)
        EXPECT_STREQ(CancelWindowTemplate(c.mode, c.mayCancel), c.name) << c.mode << " " << c.mayCancel;
}

}  // namespace
