/*
 * Gives a block an inside: it owns a child view, opens and closes that view's window, and passes
 * registration, counting, saving and walking on to it. Open flags decide which gesture opens the
 * window, whether a password is asked for, and whether opening one block closes its siblings.
 * Blocks with pins also keep a wanted count and a list of owned nodes for each side. Counts may
 * change at any time, but the lists follow only when RectifyNodes runs, which Register and
 * RegisterIds do before anything else. Moving or resizing then lays the pins along the edges
 * again.
 */
#include "document/objparnt.h"

#include <algorithm>
#include <utility>

#include "document/contable.h"
#include "document/docsettings.h"
#include "document/objhost.h"
#include "foundation/palette.h"
#include "foundation/settings.h"
#include "qv/precond.h"
#include "resources/propedit_ids.h"

namespace {


// The external-node factory of each side.
std::unique_ptr<QvExternalNodeObject> (*const kSideFactory[4])() = {
    NewAudioInExternalNode, NewControlInExternalNode, NewAudioOutExternalNode, NewControlOutExternalNode};

// Adapts the view's walk, which passes a plain pointer, to ForEach: the pointer must be the
// ForEachInfo of the walk in progress, so a nested parent receives the same callback and the same
// deep setting and can descend further.
void CallEach(QvObject *object, void *arg) {
    const ForEachInfo &info = *static_cast<const ForEachInfo *>(arg);
    object->ForEach(info);
}

}  // namespace

QvCollectable *NewParentObject() { return new QvParentObject; }

QvCollectable *NewHierarchialParentObject() {
    auto *block = new QvHierarchialParentObject;
    // Replaces the whole flag word, so a new block starts with no lock, no exclusivity and no
    // window marked as open.
    block->SetOpenFlags(QvParentObject::OpenSingleClick);
    block->SetFlags(QvPrettyObject::FlagText | QvPrettyObject::FlagBlock);
    block->SetFont(1);
    block->SetLayer(4);
    return block;
}

// ---- QvParentObject ----

QvParentObject::QvParentObject() : childview_(std::make_unique<QvView>()) {}
QvParentObject::~QvParentObject() = default;

void QvParentObject::InitClass() {
    QvCollectable::RegisterClass(kShortHand, NewParentObject, nullptr);
}

// Adds the contents of the child view to the running total, and through it those of blocks nested
// inside.
void QvParentObject::CountObjects(int32_t &counter) const {
    QvParentBase::CountObjects(counter);
    if (childview_)
        childview_->CountObjects(counter);
}

void QvParentObject::SaveFields(SaveInfo &info) const {
    QvParentBase::SaveFields(info);
    // The whole flag word is stored, OpenWindowOpen included, so a block saved with its window
    // open opens it again when it is first shown after loading.
    info.Short(kTagOpenFlags, static_cast<int16_t>(openFlags_));
    if (childview_)
        info.Object(kTagChildView, *childview_);
    // The password is written only while its flag is set. It is scrambled in a copy, because this
    // method is const and the block goes on using the readable form.
    if (openFlags_ & OpenPassword) {
        std::string stored = lockPassword_;
        ParentHost().Scramble(stored);
        info.Text(kTagLockPassword, stored);
    }
}

void QvParentObject::RestoreField(int16_t tag, RestoreInfo &info) {
    switch (tag) {
    case kTagOpenFlags: openFlags_ = static_cast<uint16_t>(info.Short()); break;
    // Replaces the empty view made by the constructor, which is destroyed here. A record without
    // this field keeps that empty view.
    case kTagChildView: childview_ = RestoreObjectAs<QvView>(info); break;
    case kTagLockPassword: {
        std::string stored = info.Text();
        // Loading applies the same call as saving, so the pair works only as long as Scramble
        // undoes itself.
        ParentHost().Scramble(stored);
        lockPassword_ = stored;
        break;
    }
    default: QvParentBase::RestoreField(tag, info);
    }
}

QvObject &QvParentObject::CopyTo(QvObject &other) const {
    QvParentBase::CopyTo(other);
    QvParentObject &p = CopyTarget<QvParentObject>(other);
    p.openFlags_ = openFlags_;
    // The copy gets a view of its own, never a shared one. A block without a view yields a copy
    // with an empty one, so Gesture's requirement holds for the copy.
    p.childview_ = childview_ ? childview_->Clone() : std::make_unique<QvView>();
    // A view's clone is untitled; the inside of a block keeps its name through Duplicate and Undo.
    if (childview_)
        p.childview_->SetTitle(childview_->GetTitle());
    p.setId_ = setId_;
    p.channel_ = channel_;
    p.algId_ = algId_;
    p.lockPassword_ = lockPassword_;
    return other;
}

// An id of zero in the info means "not given" and leaves the block's own id alone. With setId_ 7
// and an incoming set of 0, the inside is registered with 7; with an incoming 9, the block takes 9
// and hands that down.
void QvParentObject::Register(const RegisterInfo &info) {
    if (info.setId)
        setId_ = info.setId;
    if (info.channel)
        channel_ = info.channel;
    if (info.algId)
        algId_ = info.algId;
    QvParentBase::Register(info);
    // The inside gets a fresh record rather than the caller's: it names this block as the owning
    // object and carries the ids settled above, not the possibly zero ones that came in.
    RegisterInfo inside;
    inside.table = info.table;
    inside.object = this;
    inside.setId = setId_;
    inside.channel = channel_;
    inside.algId = algId_;
    if (childview_)
        childview_->Register(&inside);
}

void QvParentObject::RegisterIds(QvRegTable &table) const {
    QvParentBase::RegisterIds(table);
    if (childview_)
        childview_->RegisterIds(table);
}

void QvParentObject::Unregister() {
    QvParentBase::Unregister();
    if (childview_)
        childview_->Unregister();
}

void QvParentObject::ChangeId(const ChangeIdInfo &info) { QvParentBase::ChangeId(info); }

// Answers for the set and algorithm ids only; the channel is not available this way and has to be
// read with GetChannel.
uint32_t QvParentObject::GetId(int32_t kind) const {
    if (kind == IdVirtualSet)
        return setId_;
    if (kind == IdAlgorithm)
        return algId_;
    return QvParentBase::GetId(kind);
}

void QvParentObject::Show() {
    // Taken before the base call, so that only a real change from hidden to shown opens the
    // window. Showing a block that is already visible does not bring back a window that is closed.
    bool wasShown = IsShown();
    QvParentBase::Show();
    if (!wasShown && IsShown() && (openFlags_ & OpenWindowOpen) && !IsChildWindowOpen())
        OpenChildWindow();
}

// The open bit stays set, so that showing the block again opens the window again. The key is
// read here, not once, so that the options dialog's choice holds at once.
void QvParentObject::Hide() {
    QvParentBase::Hide();
    // When the setting is off, the child window stays open although its block is hidden.
    if ((openFlags_ & OpenWindowOpen) && Read(kCloseChildWindows)) {
        CloseChildWindow();
        // Closing a window can come back as QueryViewClosed, which clears this bit; it is set
        // again afterwards so that Show still finds it.
        openFlags_ |= OpenWindowOpen;
    }
}

// The block itself comes first, then its contents if the walk is deep. The descent does not depend
// on a callback being present.
void QvParentObject::ForEach(const ForEachInfo &info) {
    if (info.callback)
        info.callback(this, info.arg);
    if (info.deep && childview_)
        childview_->ForEachObject(CallEach, const_cast<ForEachInfo *>(&info));
}

bool QvParentObject::CheckLock() {
    // The owner is null when the block lies in no view or its view has no window.
    QvViewWindow *owner = GetView() ? GetView()->GetWindow() : nullptr;
    return ParentHost().CheckLockPassword(lockPassword_, owner, QvParentHost::LockAskUnlessUser);
}

bool QvParentObject::Query(int32_t code) {
    switch (code) {
    case QueryCanEditProperties:
        // Asks for the password: only the property command may ask this of a Password block.
        if (!(openFlags_ & OpenPassword))
            return true;
        if (CheckLock())
            return true;
        ParentHost().ReportInsufficientPrivilege();
        return false;
    // The two click flags answer these questions directly, so changing a flag changes how the
    // block responds without further bookkeeping.
    case QueryIsControllable: return openFlags_ & OpenSingleClick;
    case QueryOpensOnDoubleClick: return openFlags_ & OpenDoubleClick;
    case QueryOpensInEditMode: return true;
    // These two notices keep OpenWindowOpen in step with the window, however it was opened or
    // closed. The repaint is needed because PaintState draws an open block differently.
    case QueryViewOpened:
        openFlags_ |= OpenWindowOpen;
        Invalidate();
        return true;
    case QueryViewClosed:
        openFlags_ &= static_cast<uint16_t>(~OpenWindowOpen);
        Invalidate();
        return true;
    default: return QvParentBase::Query(code);
    }
}

bool QvParentObject::QueryValue(int32_t code, void *value) {
    // Sent by a block that has just opened, with itself as the value. A block closes only if it is
    // exclusive too and is not the sender; blocks without the flag keep their windows open.
    if (code == QueryCloseChildWindow) {
        if ((openFlags_ & OpenExclusive) && value != this && IsChildWindowOpen())
            CloseChildWindow();
        return false;
    }
    return QvParentBase::QueryValue(code, value);
}

void QvParentObject::Gesture(const GestureInfo &info) {
    QV_REQUIRE(childview_ != nullptr, "childview != NULL");
    // An edit double click acts whatever the flags say, so a block with neither click flag can
    // still be opened that way. The other two gestures each need their own flag.
    bool acts = (info.kind == GestureInfo::Press && (openFlags_ & OpenSingleClick)) ||
                (info.kind == GestureInfo::ControlDoubleClick && (openFlags_ & OpenDoubleClick)) ||
                info.kind == GestureInfo::EditDoubleClick;
    if (!acts)
        return;
    // A second gesture closes the window. This comes before the password check, so closing never
    // asks for a password.
    if (IsChildWindowOpen()) {
        CloseChildWindow();
        return;
    }
    if ((openFlags_ & OpenPassword) && !CheckLock()) {
        ParentHost().ReportInsufficientPrivilege();
        return;
    }
    OpenChildWindow();
}

// Does no password check of its own: Gesture has done that by the time it calls here, while Show
// reopens a window without asking.
void QvParentObject::OpenChildWindow() {
    if (!childview_)
        return;
    // The title is taken from the label at every opening, which picks up label changes made by
    // ways other than AccessText, such as the property dialog.
    childview_->SetTitle(GetLabel());
    ParentHost().OpenViewWindow(*childview_);
    if ((openFlags_ & OpenExclusive) && GetView()) {
        // Copied first: closing a window must not disturb the walk.
        ObjectList others;
        for (const auto &o : GetView()->Objects())
            others.push_back(o.get());
        // Passing this block lets it recognise its own message and stay open. Only objects lying
        // directly in the same view are told.
        for (QvObject *o : others)
            o->QueryValue(QueryCloseChildWindow, this);
    }
}

void QvParentObject::CloseChildWindow() {
    if (childview_)
        childview_->CloseWindow();
}

// The window title follows only a committed text, not the intermediate steps of typing.
void QvParentObject::AccessText(ChangeStringInfo &info) {
    QvParentBase::AccessText(info);
    if (info.op == ChangeStringInfo::Commit && childview_)
        childview_->SetTitle(info.text);
}

void QvParentObject::PaintState(const PaintInfo &info) {
    // Drawn before the base's state marks, so that those stay visible on top of the stipple.
    if (IsChildWindowOpen())
        DrawStippledRect(*info.dc, GetBounds(), info.ink);
    QvParentBase::PaintState(info);
}

namespace {
// Pin counts by side: audio inputs, control inputs, audio outputs, control outputs.
const int kCountEdits[4] = {IDC_PROP_AUDIO_INPUTS, IDC_PROP_CONTROL_INPUTS, IDC_PROP_AUDIO_OUTPUTS,
                            IDC_PROP_CONTROL_OUTPUTS};
}  // namespace

// The three mode buttons each mirror one bit, while exclusivity and password are independent check
// boxes. The stored password itself is not sent to the dialog.
void QvParentObject::TransferToDialog(PropertyEditor &editor) {
    QvParentBase::TransferToDialog(editor);
    editor.SetButtonState(IDC_PROP_SINGLE_CLICK, openFlags_ & OpenSingleClick);
    editor.SetButtonState(IDC_PROP_DOUBLE_CLICK, openFlags_ & OpenDoubleClick);
    editor.SetButtonState(IDC_PROP_LOCKED, openFlags_ & OpenLocked);
    editor.SetCheckBox(IDC_PROP_EXCLUSIVE, (openFlags_ & OpenExclusive) ? 1 : 0);
    editor.SetCheckBox(IDC_PROP_PASSWORD, (openFlags_ & OpenPassword) ? 1 : 0);
}

void QvParentObject::TransferFromDialog(PropertyEditor &editor) {
    QvParentBase::TransferFromDialog(editor);
    // The three modes exclude each other, so choosing one clears the others and keeps the
    // remaining bits. A block with flags 0x21 (single click, exclusive) switched to double click
    // becomes 0x20 after the mask of 0x0B is removed, then 0x22. If no button reports being set,
    // the mode is left as it was.
    const uint16_t modes = OpenSingleClick | OpenDoubleClick | OpenLocked;
    for (auto [control, bit] : {std::pair<int, uint16_t>{IDC_PROP_SINGLE_CLICK, OpenSingleClick},
                                {IDC_PROP_DOUBLE_CLICK, OpenDoubleClick}, {IDC_PROP_LOCKED, OpenLocked}})
        if (editor.GetButtonState(control, (openFlags_ & modes) == bit))
            openFlags_ = static_cast<uint16_t>((openFlags_ & ~modes) | bit);
    if (editor.GetCheckBox(IDC_PROP_EXCLUSIVE, (openFlags_ & OpenExclusive) ? 1 : 0))
        openFlags_ |= OpenExclusive;
    else
        openFlags_ &= static_cast<uint16_t>(~OpenExclusive);
    // A box showing no single state leaves the lock alone; a ticked one always asks anew.
    switch (editor.GetCheckBox(IDC_PROP_PASSWORD, -1)) {
    // The password goes together with the flag, so ticking the box later cannot bring an old one
    // back.
    case 0:
        openFlags_ &= static_cast<uint16_t>(~OpenPassword);
        lockPassword_.clear();
        break;
    case 1: {
        std::string password;
        QvViewWindow *owner = GetView() ? GetView()->GetWindow() : nullptr;
        // The flag is set only once a password has been obtained. If the prompt fails, the block
        // ends up without a lock, even if it had one before.
        if (ParentHost().QueryLockPassword(password, owner, QvParentHost::LockAlwaysAsk)) {
            openFlags_ |= OpenPassword;
            lockPassword_ = password;
        } else {
            openFlags_ &= static_cast<uint16_t>(~OpenPassword);
            lockPassword_.clear();
        }
        break;
    }
    default: break;
    }
}

// ---- QvParentWithNodesObject ----

void QvParentWithNodesObject::CountObjects(int32_t &counter) const {
    // Counts the wanted pins rather than the nodes in the lists, which may lag behind until
    // RectifyNodes has run.
    QvParentObject::CountObjects(counter);
    for (int32_t c : counts_)
        counter += c;
}

void QvParentWithNodesObject::SaveFields(SaveInfo &info) const {
    QvParentObject::SaveFields(info);
    // The counts are written ahead of the nodes, since loading uses them to reserve room. Each
    // node's tag carries its side: a right-hand pin is stored under 8003 + 2 = 8005.
    info.Quad(kTagCounts, static_cast<int16_t>(counts_[0]), static_cast<int16_t>(counts_[1]),
              static_cast<int16_t>(counts_[2]), static_cast<int16_t>(counts_[3]));
    for (int side = 0; side < 4; ++side)
        for (const auto &node : lists_[side])
            info.Object(static_cast<int16_t>(kTagLeftNode + side), *node);
}

void QvParentWithNodesObject::RestoreField(int16_t tag, RestoreInfo &info) {
    // The older tag holds the same four numbers and is read the same way; saving writes only the
    // newer one.
    if (tag == kTagCounts || tag == kTagOldCounts) {
        int16_t v[4];
        info.Quad(v);
        for (int side = 0; side < 4; ++side) {
            // Checked before it is stored, since a negative count would turn into an enormous size
            // when converted for the reserve below.
            if (v[side] < 0 || v[side] > kMaxNodeCount)
                QV_FILE_ERROR(FileError::Corrupt);
            counts_[side] = v[side];
        }
    } else if (tag >= kTagLeftNode && tag < kTagLeftNode + 4) {
        NodeList &list = lists_[tag - kTagLeftNode];
        // Limits the list itself, whatever the counts claim: the 4097th pin on one side is
        // refused.
        if (static_cast<int32_t>(list.size()) >= kMaxNodeCount)
            QV_FILE_ERROR(FileError::Corrupt);
        // The counts come first in the record; they are only a hint, so damage cannot oversize it.
        if (list.empty())
            list.reserve(static_cast<size_t>(counts_[tag - kTagLeftNode]));
        list.push_back(RestoreObjectAs<QvExternalNodeObject>(info));
    } else {
        QvParentObject::RestoreField(tag, info);
    }
}

QvObject &QvParentWithNodesObject::CopyTo(QvObject &other) const {
    QvParentObject::CopyTo(other);
    QvParentWithNodesObject &p = CopyTarget<QvParentWithNodesObject>(other);
    p.counts_ = counts_;
    for (int side = 0; side < 4; ++side) {
        // Anything the target already held is dropped first, so copying onto a used object does
        // not add to its pins.
        p.lists_[side].clear();
        for (const auto &node : lists_[side]) {
            std::unique_ptr<QvObject> copy = node->Clone();
            // Ownership moves from the clone's pointer to the list, leaving each block as sole
            // owner of its pins.
            p.lists_[side].emplace_back(static_cast<QvExternalNodeObject *>(copy.release()));
        }
    }
    return other;
}

// Pins are added and removed at the end, so those that remain keep their object and position. With
// two left pins and a count of 4, two audio inputs are appended and the side is numbered 1 to 4;
// with a count of 1, the second goes. A side that already fits is skipped, so loaded channels
// survive. New pins are not registered here; Register does that.
void QvParentWithNodesObject::RectifyNodes() {
    for (int side = 0; side < 4; ++side) {
        NodeList &list = lists_[side];
        const size_t count = static_cast<size_t>(std::clamp(counts_[side], 0, kMaxNodeCount));
        if (list.size() == count)
            continue;
        while (list.size() < count)
            list.push_back(kSideFactory[side]());
        while (list.size() > count) {
            // A pin must leave the registration table before it is destroyed, or the table would
            // be left with an entry for a dead object.
            if (list.back()->IsRegistered())
                list.back()->Unregister();
            list.pop_back();
        }
        for (size_t i = 0; i < list.size(); ++i) {
            // Channels start at 1, not 0. The variable is a full int32_t because that is the type
            // QuerySetChannel reads through the pointer.
            int32_t number = static_cast<int32_t>(i + 1);
            list[i]->QueryValue(QuerySetChannel, &number);
        }
    }
}

void QvParentWithNodesObject::PlaceNodes() {
    const QvRect b = GetBounds();
    const int32_t s = QvExternalNodeObject::kNodeSize;
    // Left and top pins start one node size outside the block, right and bottom pins directly on
    // its edge. For a block at left 40, top 20 and node size s, the second left pin goes to (40 -
    // s, 20 + s).
    const QvPoint first[4] = {{b.left - s, b.top}, {b.left, b.top - s}, {b.right, b.top}, {b.left, b.bottom}};
    const QvPoint step[4] = {{0, s}, {s, 0}, {0, s}, {s, 0}};
    for (int side = 0; side < 4; ++side) {
        QvPoint at = first[side];
        for (const auto &node : lists_[side]) {
            node->Move(MoveInfo{MoveInfo::Absolute, at.x, at.y});
            at.x += step[side].x;
            at.y += step[side].y;
        }
    }
}

// The counts are copied, but the lists are pointers to the block's own, so the record is valid
// only while the block lives and shows later changes to its pins.
RectifyNodeInfo QvParentWithNodesObject::MakeRectifyInfo(int32_t mode) const {
    RectifyNodeInfo info;
    info.mode = mode;
    info.parent = const_cast<QvParentWithNodesObject *>(this);
    info.view = GetChildView();
    for (int side = 0; side < 4; ++side) {
        info.counts[side] = counts_[side];
        info.lists[side] = &lists_[side];
    }
    return info;
}

// Compares addresses, so an equal copy of a pin is not found.
int32_t QvParentWithNodesObject::IndexOfNode(int side, const QvObject *node) const {
    const NodeList &list = lists_[side];
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == node)
            return static_cast<int32_t>(i);
    return -1;
}

void QvParentWithNodesObject::Register(const RegisterInfo &info) {
    // Must come first: the base call registers the child view, and the hierarchical block's
    // override adjusts that view, so both pins and contents have to be complete by then.
    RectifyNodes();
    QvParentObject::Register(info);
    RegisterInfo pins;
    pins.table = info.table;
    pins.view = info.view;
    pins.object = this;
    for (auto &list : lists_)
        for (auto &node : list) {
            // Pins take over the block's layer at each registration, so a layer changed in between
            // reaches them here.
            node->SetLayer(GetLayer());
            node->Register(pins);
        }
}

void QvParentWithNodesObject::RegisterIds(QvRegTable &table) const {
    // The const is cast away because pins still missing have to exist before their ids can be
    // entered. This can therefore change the lists of a block that looks read-only to the caller.
    const_cast<QvParentWithNodesObject *>(this)->RectifyNodes();
    QvParentObject::RegisterIds(table);
    for (const auto &list : lists_)
        for (const auto &node : list)
            node->RegisterIds(table);
}

// The reverse of Register: pins go before the block they refer to. The check is needed because a
// pin added by RectifyNodes may not have been registered yet.
void QvParentWithNodesObject::Unregister() {
    for (auto &list : lists_)
        for (auto &node : list)
            if (node->IsRegistered())
                node->Unregister();
    QvParentObject::Unregister();
}

void QvParentWithNodesObject::Show() {
    QvParentObject::Show();
    for (auto &list : lists_)
        for (auto &node : list)
            node->Show();
}

void QvParentWithNodesObject::Hide() {
    QvParentObject::Hide();
    for (auto &list : lists_)
        for (auto &node : list)
            node->Hide();
}

// Pins come last, after the block and any contents, and the callback is called on them directly.
// They are visited even when the walk is not deep.
void QvParentWithNodesObject::ForEach(const ForEachInfo &info) {
    QvParentObject::ForEach(info);
    if (!info.callback)
        return;
    for (auto &list : lists_)
        for (auto &node : list)
            info.callback(node.get(), info.arg);
}

bool QvParentWithNodesObject::Query(int32_t code) {
    return code == QueryIsParentWithNodes || QvParentObject::Query(code);
}

// Pins are placed from the block's final bounds, not shifted by the same distance, so relative and
// absolute moves need no separate treatment.
void QvParentWithNodesObject::Move(const MoveInfo &info) {
    QvParentObject::Move(info);
    PlaceNodes();
}

void QvParentWithNodesObject::SizeToPreferred() {
    QvParentObject::SizeToPreferred();
    PlaceNodes();
}

// The block grows until its fuller side fits: with 3 pins on top and 5 below, it is at least 5
// node sizes wide. This applies after the base size, so even a fixed size is enlarged if the pins
// need it.
QvSize QvParentWithNodesObject::GetPreferredSize() {
    QvSize size = QvParentObject::GetPreferredSize();
    const int32_t s = QvExternalNodeObject::kNodeSize;
    size.cx = std::max(size.cx, std::max(counts_[Top], counts_[Bottom]) * s);
    size.cy = std::max(size.cy, std::max(counts_[Left], counts_[Right]) * s);
    return size;
}

void QvParentWithNodesObject::TransferToDialog(PropertyEditor &editor) {
    QvParentObject::TransferToDialog(editor);
    for (int side = 0; side < 4; ++side)
        editor.SetInt(kCountEdits[side], counts_[side]);
}

// Only the wanted counts change here; nodes are created or removed at the next RectifyNodes. The
// clamp keeps typed values within what RestoreField accepts.
void QvParentWithNodesObject::TransferFromDialog(PropertyEditor &editor) {
    QvParentObject::TransferFromDialog(editor);
    for (int side = 0; side < 4; ++side)
        counts_[side] = std::clamp(editor.GetInt(kCountEdits[side], counts_[side]), 0, kMaxNodeCount);
}

// Hands out borrowed pointers, valid only until RectifyNodes next removes pins. Objects in the
// child view are not included.
void QvParentWithNodesObject::CollectDependents(std::vector<QvObject *> &list) {
    for (auto &side : lists_)
        for (auto &node : side)
            list.push_back(node.get());
}

// ---- QvHierarchialParentObject ----

void QvHierarchialParentObject::InitClass() {
    QvCollectable::RegisterClass(kShortHand, NewHierarchialParentObject, "Wireable parent");
}

void QvHierarchialParentObject::RectifyNodes() {
    // The block's own pins are settled first, because the inner nodes are matched against them.
    // That matching runs each time, even when no side changed.
    QvParentWithNodesObject::RectifyNodes();
    if (GetChildView())
        ParentHost().RectifyNodes(*GetChildView(), MakeRectifyInfo(RectifyNodeInfo::Hierarchical));
}
