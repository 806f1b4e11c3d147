/*
 * Keeps a command line and a set of click flags, and runs the command when a gesture matches the
 * flags. A property page, a saved record or a copy can fill both fields; Gesture then tests the
 * flags and calls Launch, while Query answers from the same flags. Other fields, tags and query
 * codes go to the parent class.
 */
#include "document/objprog.h"

#include "document/launch.h"
#include "document/objhost.h"
#include "resources/propedit_ids.h"

QvCollectable *NewProgramObject() { return new QvProgramObject; }

void QvProgramObject::InitClass() { QvCollectable::RegisterClass(kShortHand, NewProgramObject, "Program Launcher"); }

void QvProgramObject::SaveFields(SaveInfo &info) const {
    QvParentBase::SaveFields(info);
    info.Short(kTagLaunchFlags, static_cast<int16_t>(launchFlags_));
    // An empty command writes no field, so a fresh object restored from the record keeps its empty
    // default.
    if (!commandLine_.empty())
        info.Text(kTagCommandLine, commandLine_);
}

void QvProgramObject::RestoreField(int16_t tag, RestoreInfo &info) {
    if (tag == kTagLaunchFlags)
        launchFlags_ = static_cast<uint16_t>(info.Short());
    else if (tag == kTagCommandLine)
        commandLine_ = info.Text();
    else
        QvParentBase::RestoreField(tag, info);
}

QvObject &QvProgramObject::CopyTo(QvObject &other) const {
    QvParentBase::CopyTo(other);
    QvProgramObject &p = CopyTarget<QvProgramObject>(other);
    p.commandLine_ = commandLine_;
    p.launchFlags_ = launchFlags_;
    return other;
}

bool QvProgramObject::Query(int32_t code) {
    switch (code) {
    case QueryIsControllable: return launchFlags_ & (RunOnSingleClick | RunOnDoubleClick);
    case QueryOpensOnDoubleClick: return launchFlags_ & RunOnDoubleClick;
    case QueryOpensInEditMode: return true;
    default: return QvParentBase::Query(code);
    }
}

// EditDoubleClick launches whatever the flags say, matching the unconditional true for
// QueryOpensInEditMode; the other two gestures each need their own flag.
void QvProgramObject::Gesture(const GestureInfo &info) {
    if ((info.kind == GestureInfo::Press && (launchFlags_ & RunOnSingleClick)) ||
        (info.kind == GestureInfo::ControlDoubleClick && (launchFlags_ & RunOnDoubleClick)) ||
        info.kind == GestureInfo::EditDoubleClick)
        Launch();
}

void QvProgramObject::TransferToDialog(PropertyEditor &editor) {
    QvParentBase::TransferToDialog(editor);
    editor.SetButtonState(IDC_PROP_SINGLE_CLICK, launchFlags_ & RunOnSingleClick);
    editor.SetButtonState(IDC_PROP_DOUBLE_CLICK, launchFlags_ & RunOnDoubleClick);
    editor.SetText(IDC_PROP_COMMAND, commandLine_);
}

void QvProgramObject::TransferFromDialog(PropertyEditor &editor) {
    QvParentBase::TransferFromDialog(editor);
    // Each choice replaces the flags instead of adding a bit. If both buttons report on, 0x01 is
    // set first and 0x02 then overwrites it; if neither does, the flags stay as they were.
    if (editor.GetButtonState(IDC_PROP_SINGLE_CLICK, launchFlags_ == RunOnSingleClick))
        launchFlags_ = RunOnSingleClick;
    if (editor.GetButtonState(IDC_PROP_DOUBLE_CLICK, launchFlags_ == RunOnDoubleClick))
        launchFlags_ = RunOnDoubleClick;
    editor.GetText(IDC_PROP_COMMAND, commandLine_);
}

// The search for an already running instance never matched anything, so the program is
// simply started.
void QvProgramObject::Launch() {
    if (!commandLine_.empty())
        RunLaunchFunc(commandLine_);
}
