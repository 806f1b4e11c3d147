// Broken preconditions end the program with the condition, the source and the line.
// Death tests fork, so they run in the native build only.
#include <gtest/gtest.h>

#include "tests/document/testobjects.h"

namespace {

class Preconditions : public ::testing::Test {
protected:
    // The threadsafe style starts the program anew for each death check and runs the test again up
    // to that statement. Googletest puts the flag back after the test.
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

// A valid creator, so that in the checks of 0 and 100 only the number can be at fault.
QvCollectable *MakeLabel() { return new TestLabel; }

TEST_F(Preconditions, ClassTable) {
    EXPECT_DEATH(QvCollectable::RegisterClass(5, nullptr, "x"),
                 "PreCondition failed: creatorfunc != NULL, file collect, line [0-9]+");
    EXPECT_DEATH(QvCollectable::RegisterClass(0, MakeLabel, "x"), "s > ShortHandNull, file collect");
    EXPECT_DEATH(QvCollectable::RegisterClass(100, MakeLabel, "x"), "s < ShortHandMax, file collect");
}

TEST_F(Preconditions, Dispatch) {
    ConnectingPointTable table(1);
    DispatchInfo info;
    EXPECT_DEATH(ConnectingPointTable::Dispatch(1, nullptr), "parm != NULL, file contable");
    EXPECT_DEATH(ConnectingPointTable::Dispatch(1, &info), "info.Table != NULL, file contable");
    // info is filled in step by step, because the checks run in order: the parameter, its table,
    // then the function that the kind calls for, VFunc by default and BFunc for
    // FirstAcceptedReferrer.
    info.Table = &table;
    EXPECT_DEATH(ConnectingPointTable::Dispatch(1, &info), "info.VFunc != NULL");
    info.kind = DispatchInfo::FirstAcceptedReferrer;
    EXPECT_DEATH(ConnectingPointTable::Dispatch(1, &info), "info.BFunc != NULL");
    info.kind = 7;  // another kind does nothing
    ConnectingPointTable::Dispatch(1, &info);
}

TEST_F(Preconditions, ObjectLifecycle) {
    QvRegTable table;
    RegisterInfo reg;
    reg.table = &table;
    TestLabel label;
    EXPECT_DEATH(label.Unregister(), "PreCondition failed: registered, file qvobject");
    EXPECT_DEATH(label.GetBounds(), "PreCondition failed: FALSE, file qvobject");
    TestWire wire;
    EXPECT_DEATH(label.CopyTo(wire), "PreCondition failed: other");
    // From here on label is registered, which makes a second Register and any ChangeId a broken
    // precondition.
    label.Register(reg);
    EXPECT_DEATH(label.Register(reg), "PreCondition failed: !registered");
    EXPECT_DEATH(label.ChangeId(ChangeIdInfo{}), "PreCondition failed: !registered");
    // A mark to pass on with no view services installed.
    int view;
    // Only the address serves, as a view that isn't null; nothing may read through it.
    reg.view = reinterpret_cast<QvView *>(&view);
    TestLabel inView;
    inView.Register(reg);
    EXPECT_DEATH(inView.SetErrorMark(true), "host != NULL");
}

TEST_F(Preconditions, FieldTagsOutsideTheirRange) {
    ByteWriter out;
    SaveInfo info(out);
    EXPECT_DEATH(info.Short(2001, 0), "tag in 1000s");
    EXPECT_DEATH(info.Text(1001, "x"), "tag in 6000s");
    // 4004 does lie in the 4000s, so the range allowed for a pair ends below it.
    EXPECT_DEATH(info.Pair(4004, 0, 0), "tag in 4000s");
}

}  // namespace
