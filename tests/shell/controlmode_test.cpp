// A user without the designer bit who becomes current finds the editor in Control mode.
#include "tests/document/viewfixture.h"

#include "shell/users/security.h"

namespace {

TEST_F(ViewTest, UserWithoutDesignerBitIsHeldInControlMode) {
    QvUser startup("Default User", QvPassword("quorvex"), LevelOperator);
    QvUser designer("Dee", QvPassword("pw"), LevelDesigner);
    SetStartupUserPointer(&startup);
    SetCurrentUser(&designer);
    QvView::SetGlobalMode(MODE_EDIT);
    RefreshCurrentUser();
    EXPECT_EQ(QvView::GetMode(), MODE_EDIT);
    SetCurrentUser(&startup);  // log-off to an operator
    EXPECT_EQ(QvView::GetMode(), MODE_GESTURE);
    SetCurrentUser(&designer);
    QvView::SetGlobalMode(MODE_PAINT);
    startup.SetLevel(LevelSupervisor);
    SetCurrentUser(&startup);
    EXPECT_EQ(QvView::GetMode(), MODE_GESTURE);
    SetCurrentUserPointer(nullptr);
    SetStartupUserPointer(nullptr);
}

}  // namespace
