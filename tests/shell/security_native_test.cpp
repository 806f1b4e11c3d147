// A new current user against the native build's stand-in bars, which count the rebuilds (the
// Windows build's bars are read back in frame_win_test.cpp).
#include "tests/shell/shellfixture.h"

#include "tests/support/shell/menubars_native.h"

namespace {

TEST_F(SecurityTest, BecomingCurrentRebuildsTheMenus) {
    GetUserList().push_back(std::make_unique<QvUser>("Default User", QvPassword("quorvex"), LevelOperator));
    GetUserList().push_back(std::make_unique<QvUser>("Bert", QvPassword("Berry2"), LevelSupervisor));
    SetStartupUserPointer(FindStartupUser());
    SetCurrentUser(GetStartupUser());
    int before = MenuBarRebuildsForTest();
    dialogs.logon.push_back({"Bert", "Berry2"});
    LogOn(nullptr);
    EXPECT_EQ(GetCurrentUser(), Listed("Bert"));
    EXPECT_EQ(MenuBarRebuildsForTest(), before + 1);
    EXPECT_FALSE(HasPrivilege(PrivilegeDesigner));
}

}  // namespace
