// The control's preconditions: a gesture or typing commit without a live configuration, and a
// drag, release or cancel without a press, end the program naming the condition and "objctrl".
// Death tests fork, so they run in the native build only.
#include <gtest/gtest.h>

#include "document/contable.h"
#include "document/liveconfig.h"
#include "document/objctrl.h"

namespace {

class SilentConfig : public QvRegTable, public QvLiveConfig {
public:
    void SetValue(uint32_t, int16_t) override {}
    void SetString(uint32_t, const std::string &) override {}
    void AddToChangeGroup(uint32_t) override {}
    void RemoveFromChangeGroup(uint32_t) override {}
};

TEST(ControlPreconditions, ConfigurationAndPressRequired) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    QvControlObject loose;
    loose.options = QvControlObject::OptGesture;
    EXPECT_DEATH(loose.Gesture({GestureInfo::Press, 0, 0, 12}), "PreCondition failed: config != NULL, file objctrl");
    ChangeStringInfo typed{ChangeStringInfo::ValueText, ChangeStringInfo::Commit, "1"};
    EXPECT_DEATH(loose.AccessText(typed), "config != NULL, file objctrl");
    // A scratch table is no configuration.
    QvRegTable scratch;
    RegisterInfo info;
    info.table = &scratch;
    loose.Register(info);
    EXPECT_DEATH(loose.Gesture({GestureInfo::Press, 0, 0, 12}), "config != NULL");
    loose.Unregister();

    SilentConfig config;
    info.table = &config;
    QvControlObject c;
    c.options = QvControlObject::OptGesture;
    c.Register(info);
    for (int32_t kind : {GestureInfo::Drag, GestureInfo::Release, GestureInfo::Cancel})
        EXPECT_DEATH(c.Gesture({kind, 0, 0, 12}), "PreCondition failed: s.gesturing, file objctrl") << kind;
    c.Gesture({GestureInfo::ControlDoubleClick, 0, 0, 12});  // ignored
    c.Gesture({GestureInfo::Press, 0, 0, 0});                // a zero scale does not divide by zero
    c.Gesture({GestureInfo::Release, 5, 0, 0});
    c.Unregister();
}

}  // namespace
