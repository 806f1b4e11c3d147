/*
 * Supplies the default behaviour of view objects: saving the layer, copying, registration, showing
 * and state marks. Register ties an object to a table and view, and Show and Hide do nothing until
 * then. One state byte holds registration, visibility, selection and marks. A newly set mark
 * climbs through the installed object host, which names the owner of the object's view, so a host
 * must be in place before an object in a view is marked.
 */
#include "document/qvobject.h"

#include "document/objhost.h"
#include "qv/precond.h"

const char *const kNullPropEditDlg = "NULL_PROPEDITDLG";
const char *const kGraphicPropEditDlg = "GRAPHIC_PROPEDITDLG";
const char *const kBlockPropEditDlg = "BLOCK_PROPEDITDLG";
const char *const kVirtualParentPropEditDlg = "VIRTUAL_PARENT_PROPEDITDLG";
const char *const kAlgorithmPropEditDlg = "ALGORITHM_PROPEDITDLG";
const char *const kControlPropEditDlg = "CONTROL_PROPEDITDLG";
const char *const kProgramPropEditDlg = "PROGRAM_PROPEDITDLG";

namespace {
QvObjectHost *g_host = nullptr;
}

QvObjectHost::~QvObjectHost() = default;
PropertyEditor::~PropertyEditor() = default;

void SetObjectHost(QvObjectHost *host) { g_host = host; }
QvObjectHost *GetObjectHost() { return g_host; }

QvObject::~QvObject() = default;

void QvObject::SaveFields(SaveInfo &info) const {
    QvCollectable::SaveFields(info);
    info.Short(kTagLayer, layer_);
}

void QvObject::RestoreField(int16_t tag, RestoreInfo &info) {
    if (tag == kTagLayer)
        layer_ = info.Short();
    else
        QvCollectable::RestoreField(tag, info);
}

// Only the layer is copied; the target keeps its own view, table and state, which is why Clone
// yields an unregistered object.
QvObject &QvObject::CopyTo(QvObject &other) const {
    other.layer_ = layer_;
    return other;
}

void QvObject::RequireCopyTarget(bool ok) { QV_REQUIRE(ok, "other"); }

std::string QvObject::ReadText(int32_t selector) {
    ChangeStringInfo info;
    info.selector = selector;
    info.op = ChangeStringInfo::Get;
    AccessText(info);
    return info.text;
}

std::unique_ptr<QvObject> QvObject::Clone() const {
    std::unique_ptr<QvObject> copy = NewInstance();
    CopyTo(*copy);
    return copy;
}

void QvObject::Register(const RegisterInfo &info) {
    QV_REQUIRE(!IsRegistered(), "!registered");
    table_ = info.table;
    view_ = info.view;
    state_ |= StateRegistered;
}

void QvObject::Unregister() {
    QV_REQUIRE(IsRegistered(), "registered");
    // Hide must run while the object still counts as registered, since it returns early otherwise.
    // Marks survive: state 0x32 (shown, registered, error) becomes 0x12, then 0x02.
    if (IsShown())
        Hide();
    view_ = nullptr;
    table_ = nullptr;
    state_ &= static_cast<uint8_t>(~StateRegistered);
}

void QvObject::ChangeId(const ChangeIdInfo &info) { QV_REQUIRE(!IsRegistered(), "!registered"); }

void QvObject::Show() {
    if (!IsRegistered() || IsShown())
        return;
    state_ |= StateShown;
    Invalidate();
}

void QvObject::Hide() {
    if (!IsRegistered() || !IsShown())
        return;
    // Invalidates before the bit is cleared, while Show does so after setting it, so an override
    // of Invalidate sees the object as shown both times.
    Invalidate();
    state_ &= static_cast<uint8_t>(~StateShown);
}

QvRect QvObject::GetBounds() const {
    QV_REQUIRE(false, "FALSE");
    return {};
}

void QvObject::ForEach(const ForEachInfo &info) {
    if (info.callback)
        info.callback(this, info.arg);
}

bool QvObject::Query(int32_t code) {
    return code == QueryIsEditable || code == QueryCanEditProperties || code == QueryCanDelete ||
           code == QueryCanCopy;
}

void QvObject::GetPropertyDialogName(std::string &name) const { name = kNullPropEditDlg; }

void QvObject::TransferToDialog(PropertyEditor &editor) { editor.SetLayer(layer_); }

void QvObject::TransferFromDialog(PropertyEditor &editor) { layer_ = editor.GetLayer(layer_); }

void QvObject::SetSelected(bool on) { SetStateBit(StateSelected, on, nullptr); }
void QvObject::SetErrorMark(bool on) { SetStateBit(StateError, on, &QvObject::SetErrorMark); }
void QvObject::SetYellowMark(bool on) { SetStateBit(StateYellow, on, &QvObject::SetYellowMark); }
void QvObject::SetOrphanMark(bool on) { SetStateBit(StateOrphan, on, &QvObject::SetOrphanMark); }

void QvObject::SetOwnStateBit(uint8_t bit, bool on) {
    uint8_t next = on ? (state_ | bit) : (state_ & static_cast<uint8_t>(~bit));
    if (next == state_)
        return;
    state_ = next;
    Invalidate();
}

// Clearing a bit that is not set does nothing, but setting one again still invalidates and passes
// the mark on. Selection has no propagate function and stays with the object.
void QvObject::SetStateBit(uint8_t bit, bool on, void (QvObject::*propagate)(bool)) {
    if (!on && !(state_ & bit))
        return;
    state_ = on ? (state_ | bit) : (state_ & static_cast<uint8_t>(~bit));
    Invalidate();
    if (!on || !propagate || !view_)
        return;
    QV_REQUIRE(g_host != nullptr, "host != NULL");
    // The owner's own setter repeats this step for its view, so the climb ends at an object
    // without a view or a view without an owner.
    if (QvObject *owner = g_host->GetOwnerObject(view_))
        (owner->*propagate)(true);
}

void DeleteAll(std::vector<QvObject *> &list) {
    std::vector<QvObject *> doomed;
    // The swap keeps the loop valid even if a destructor changes the caller's list.
    doomed.swap(list);
    for (QvObject *object : doomed)
        delete object;
}
