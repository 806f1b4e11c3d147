// The view document: its record, the editor-mode table, mode switching, the eligible lists,
// traversal, registration and cloning.
#include "document/view.h"

#include <algorithm>
#include <cstdint>

#include "document/docsettings.h"
#include "document/objhost.h"
#include "document/undo.h"
#include "foundation/settings.h"
#include "foundation/statusbar.h"
#include "qv/precond.h"

namespace {

// Borrowed, not owned: SetViewShell only stores the pointer, so the shell must outlive the calls
// that reach it through Shell().
QvViewShell *g_shell = nullptr;

QvViewShell &Shell() {
    QV_REQUIRE(g_shell != nullptr, "shell != NULL");
    return *g_shell;
}

const char *const kLayerNames[kLayerCount] = {"1", "2", "3", "4", "5", "6", "7", "8"};

int32_t g_mode = MODE_GESTURE;
// Rounding divides by the snap steps, so they must never be 0. ReadGridSettings raises whatever it
// reads to at least 1.
int32_t g_snapX = kSnapX.def, g_snapY = kSnapY.def;
int32_t g_gridX = kGridX.def, g_gridY = kGridY.def;
bool g_showGrid = kShowGrid.def;
QvColor g_defaultBackground = kDefaultBackGroundColor.def;
bool g_disabledLayers[kLayerCount] = {};
bool g_invisibleLayers[kLayerCount] = {};

// Stops at the first query the object answers with yes, so later codes may go unasked.
bool Asks(QvObject *object, std::initializer_list<int32_t> codes) {
    for (int32_t code : codes)
        if (object->Query(code))
            return true;
    return false;
}

// Name, eligibility, auto-scroll, hover selects, cursor, active cursor, refused cursor; the
// cursors themselves are loaded by InitClass.
QvModeRow g_modes[MODE_MAX] = {
    {"Control", QvView::IsControlModeObject, false, true, "OPENHANDCURSOR", "HANDCURSOR", "OPENHANDCURSOR",
     nullptr, nullptr, nullptr},
    {"Wire", QvView::IsWireModeObject, true, true, "WIRECURSOR", "SPOOLCURSOR", "NOTWIRECURSOR", nullptr, nullptr,
     nullptr},
    {"Edit", QvView::IsEditModeObject, true, false, "TLCURSOR", "ARROWCURSOR", "ARROWCURSOR", nullptr, nullptr,
     nullptr},
    {"Paste", QvView::IsPasteModeObject, false, false, "SCREWDRIVER", "SCREWDRIVER", "NOTSCREWDRIVER", nullptr,
     nullptr, nullptr},
    {"Paint", QvView::IsPaintModeObject, true, true, "COLORCURSOR", "COLORCURSOR", "NOTCOLORCURSOR", nullptr,
     nullptr, nullptr},
};

// Marks set deep inside blocks travel up through the owners of the views.
class ViewObjectHost : public QvObjectHost {
public:
    QvObject *GetOwnerObject(QvView *view) override { return view ? view->GetOwnerObject() : nullptr; }
};
ViewObjectHost g_objectHost;

// Bit i stands for layer index i. A mask of 5 (binary 101) sets flags 0 and 2, the layers named
// "1" and "3".
void ReadLayerMask(const IntSetting &setting, bool flags[kLayerCount]) {
    int mask = Read(setting);
    for (int i = 0; i < kLayerCount; ++i)
        flags[i] = (mask >> i) & 1;
}

int32_t AtLeastOne(int32_t v) { return v < 1 ? 1 : v; }

// The objects are allocations of their own that a walk meets one after another: asking for an
// object a few places ahead hides the wait on its first line once a view outgrows the caches.
constexpr size_t kAhead = 8;

// Index and size are looked up afresh each round, so an fn that appends leaves no stale iterator
// behind. Removing an object at or before the current place would make the walk skip one.
template <typename Fn>
void EachInOrder(const std::vector<std::unique_ptr<QvObject>> &objects, Fn fn) {
    for (size_t i = 0; i < objects.size(); ++i) {
        // Near the end there is nothing left to fetch: with 10 objects only rounds 0 and 1
        // prefetch, for objects 8 and 9. Reading the pointer does not touch the object itself.
        if (i + kAhead < objects.size())
            __builtin_prefetch(objects[i + kAhead].get());
        fn(objects[i].get());
    }
}

}  // namespace

QvViewWindow::~QvViewWindow() = default;
QvModeHandler::~QvModeHandler() = default;
QvViewShell::~QvViewShell() = default;
QvModeRecord::~QvModeRecord() = default;

void SetViewShell(QvViewShell *shell) { g_shell = shell; }
QvViewShell *GetViewShell() { return g_shell; }

// The new view comes back as a raw pointer, so whoever asked for it has to take ownership.
QvCollectable *NewShortHandView() { return new QvView; }

// ---- Class set-up and settings ----

void QvView::InitClass() {
    QvViewShell &shell = Shell();
    // The name must be settled before the loop below, which loads cursors by name.
    g_modes[MODE_EDIT].cursorName = Read(kTolvanCursor) ? "TLCURSOR" : "ARROWCURSOR";
    for (QvModeRow &row : g_modes) {
        row.cursor = shell.LoadModeCursor(row.cursorName);
        row.activeCursor = shell.LoadModeCursor(row.activeCursorName);
        row.refusedCursor = shell.LoadModeCursor(row.refusedCursorName);
    }
    g_defaultBackground = Read(kDefaultBackGroundColor, g_defaultBackground);
    ReadGridSettings();
    QvCollectable::RegisterClass(kShortHand, NewShortHandView, nullptr);
    ReadLayerMask(kDisableLayerMask, g_disabledLayers);
    ReadLayerMask(kInvisibleLayerMask, g_invisibleLayers);
    SetObjectHost(&g_objectHost);
}

void QvView::TermClass() {
    QvViewShell &shell = Shell();
    for (QvModeRow &row : g_modes) {
        // Each non-null handle is freed once, even where two columns of a row name the same
        // cursor, because InitClass loaded each column separately. Clearing the handles makes a
        // repeated call find nothing to free.
        for (QvCursorHandle *c : {&row.cursor, &row.activeCursor, &row.refusedCursor}) {
            if (*c)
                shell.FreeModeCursor(*c);
            *c = nullptr;
        }
    }
    shell.DeleteValueClipboard();
    // Only this file's own host is taken out; one installed by somebody else since InitClass stays
    // in place.
    if (GetObjectHost() == &g_objectHost)
        SetObjectHost(nullptr);
}

void QvView::ReadGridSettings() {
    g_snapX = AtLeastOne(Read(kSnapX, g_snapX));
    g_snapY = AtLeastOne(Read(kSnapY, g_snapY));
    g_gridX = AtLeastOne(Read(kGridX, g_gridX));
    g_gridY = AtLeastOne(Read(kGridY, g_gridY));
    g_showGrid = Read(kShowGrid, g_showGrid);
}

namespace {
// (c + add) / step * step, truncating toward zero. Worked in 64 bits: a step from the INI file
// may be as large as an int, and the sum must not overflow.
int32_t RoundToStep(int32_t c, int32_t step, int32_t add) {
    // For coordinates from 0 up, an add of step - 1 rounds up. With step 8, 17 gives (17 + 7) / 8
    // * 8 = 24, while 16 gives 23 / 8 * 8 = 16 and stays put.
    int64_t v = (static_cast<int64_t>(c) + add) / step * step;
    return Clamp32(v);
}
}  // namespace

namespace {
// The nearest step; a negative value rounds as its positive counterpart does, so dragging left
// or up snaps as dragging right or down does, without an extra step.
int32_t NearestStep(int32_t c, int32_t step) {
    // Widened before the sign is turned, since the smallest int has no positive counterpart in 32
    // bits.
    int64_t v = c;
    // With step 8, 13 gives (13 + 4) / 8 * 8 = 16 and -13 gives -16. A tie goes away from zero: 12
    // becomes 16 and -12 becomes -16.
    int64_t m = ((v < 0 ? -v : v) + step / 2) / step * step;
    // Rounding outward near the end of the int range can pass it, hence the clamp.
    return Clamp32(v < 0 ? -m : m);
}
}  // namespace

QvPoint QvView::SnapPoint(int32_t x, int32_t y) { return {NearestStep(x, g_snapX), NearestStep(y, g_snapY)}; }

QvPoint QvView::SnapPointUp(int32_t x, int32_t y) {
    return {RoundToStep(x, g_snapX, g_snapX - 1), RoundToStep(y, g_snapY, g_snapY - 1)};
}

QvPoint QvView::GetSnapStep() { return {g_snapX, g_snapY}; }
QvPoint QvView::GetGridStep() { return {g_gridX, g_gridY}; }
bool QvView::IsGridShown() { return g_showGrid; }

void QvView::EnumLayerNames(void (*fn)(const char *name, void *arg), void *arg) {
    if (!fn)
        return;
    for (const char *name : kLayerNames)
        fn(name, arg);
}

// Returns the index, one less than the digit: "3" gives 2. An unknown name gives -1, which callers
// must check before using it as an index.
int QvView::LayerFromName(const char *name) {
    QV_REQUIRE(name != nullptr, "name != NULL");
    // The names are digits, so comparing without case is comparing.
    for (int i = 0; i < kLayerCount; ++i)
        if (std::string(name) == kLayerNames[i])
            return i;
    return -1;
}

// A layer out of range is reported as such here, not moved to the nearest one as the two flag
// lookups below do.
const char *QvView::GetLayerName(int layer) {
    return layer >= 0 && layer < kLayerCount ? kLayerNames[layer] : "bad layer";
}

// Clamping keeps the lookup inside the table: layer 12 answers for layer 7, and -1 for layer 0.
bool QvView::IsLayerDisabled(int layer) { return g_disabledLayers[ClampLayer(layer)]; }
bool QvView::IsLayerInvisible(int layer) { return g_invisibleLayers[ClampLayer(layer)]; }

QvColor QvView::GetDefaultBackgroundColor() { return g_defaultBackground; }

// Changes the setting and the value that new views start with. Existing views took their own copy
// when they were constructed and keep it.
void QvView::SetDefaultBackgroundColor(QvColor color) {
    g_defaultBackground = color;
    Write(kDefaultBackGroundColor, color);
}

// ---- The editor mode ----

int32_t QvView::GetMode() { return g_mode; }
// Every mode but Control counts as design.
bool QvView::IsDesignMode() { return g_mode >= MODE_WIRE && g_mode < MODE_MAX; }

const QvModeRow &QvView::GetModeRow(int32_t mode) {
    QV_REQUIRE(mode >= MODE_GESTURE && mode < MODE_MAX, "mode < MODE_MAX");
    return g_modes[mode];
}

// The table is indexed without a check because SetGlobalMode, the one place that assigns g_mode,
// refuses values outside the table.
QvCursorHandle QvView::GetModeCursor() { return g_modes[g_mode].cursor; }
QvCursorHandle QvView::GetModeActiveCursor() { return g_modes[g_mode].activeCursor; }
QvCursorHandle QvView::GetModeRefusedCursor() { return g_modes[g_mode].refusedCursor; }
QvCursorHandle QvView::GetArrowCursor() { return Shell().GetArrowCursor(); }
bool QvView::ModeAutoScrolls() { return g_modes[g_mode].autoScroll; }
bool QvView::ModeHoverSelects() { return g_modes[g_mode].hoverSelects; }

// Switches the application's mode without touching any view's selection or lists. ChangeMode does
// that for its own view, and Activate lets other views catch up later.
void QvView::SetGlobalMode(int32_t mode) {
    QV_REQUIRE(mode >= MODE_GESTURE && mode < MODE_MAX, "mode >= MODE_GESTURE && mode < MODE_MAX");
    if (mode == g_mode)
        return;
    QvViewShell &shell = Shell();
    // The old handler leaves while g_mode still names its mode, and the new one enters once
    // g_mode, the status pane and the cursor have changed.
    shell.ModeHandler(g_mode).Leave();
    g_mode = mode;
    SetStatusText(kModePane, g_modes[mode].name);
    shell.SetViewCursor(g_modes[mode].cursor);
    shell.ModeHandler(mode).Enter();
}

// Without an active view there is no selection or gesture to tidy up, so only the global mode
// changes.
void QvView::SetActiveMode(int32_t mode) {
    if (QvView *view = GetActiveView())
        view->SetMode(mode);
    else
        SetGlobalMode(mode);
}

void QvView::ChangeMode(int32_t mode) {
    if (mode == g_mode)
        return;
    // Only an operation in progress: a Paste-mode abort leaves the mode itself.
    if (IsGestureActive())
        AbortGesture();
    // Comes after the abort, so that the gesture ends while the mode it began in is still current.
    SetGlobalMode(mode);
    // Objects selected under the old mode may not be eligible in the new one, so the selection
    // goes along with the lists.
    ClearSelection();
    InvalidateEligibleLists();
    if (window_) {
        window_->AdjustScroller();
        window_->SetScrollerAutoMode(ModeAutoScrolls());
    }
}

// Brings a view up to date with mode changes made while it was not active. listsMode_ remembers
// the mode it last followed; a new view holds MODE_MAX, which matches no real mode.
void QvView::Activate() {
    if (GetActiveView() == this)
        return;
    SetActiveView(this);
    if (g_mode != listsMode_) {
        // Recorded now although the lists are only marked stale below, so that the next activation
        // in the same mode keeps the selection.
        listsMode_ = g_mode;
        if (IsGestureActive())
            AbortGesture();
        ClearSelection();
        InvalidateEligibleLists();
    } else {
        InvalidateSelection();
    }
    if (window_) {
        window_->SetScrollerAutoMode(ModeAutoScrolls());
        window_->AdjustScroller();
    }
}

// Any one of the four answers is enough, so an object that merely has a value is eligible in
// Control mode.
bool QvView::IsControlModeObject(QvObject *object) {
    return Asks(object, {QueryIsControllable, QueryCanTypeValue, QueryHasValue, QueryOpensOnDoubleClick});
}

bool QvView::IsWireModeObject(QvObject *object) {
    return Asks(object, {QueryIsParentWithNodes, QueryIsNode, QueryIsWire});
}

// The one mode that also looks at the layer: an editable object on a disabled layer cannot be
// edited.
bool QvView::IsEditModeObject(QvObject *object) {
    return Asks(object, {QueryIsEditable, QueryCanTypeText, QueryOpensInEditMode}) &&
           !IsLayerDisabled(object->GetLayer());
}

bool QvView::IsPasteModeObject(QvObject *object) { return object->Query(QueryIsParentWithNodes); }
bool QvView::IsPaintModeObject(QvObject *object) { return object->Query(QueryIsPaintable); }

// ---- Life ----

QvView::QvView() : background_(g_defaultBackground) { InvalidateExtent(); }

QvView::~QvView() {
    // No undo record may outlive the view it points at.
    UndoList::ForgetView(this);
    LeaveActive();
    // The window goes while the objects still exist. The eligible lists, selection and status
    // object hold plain pointers into objects_, so they are emptied before the objects are
    // deleted.
    window_.reset();
    eligible_.reset();
    selection_.clear();
    selected_.clear();
    statusObject_ = nullptr;
    objects_.clear();
}

// ---- Persistence ----

void QvView::CountObjects(int32_t &counter) const {
    // The view counts itself, then each object adds itself and whatever it contains.
    ++counter;
    for (const auto &object : objects_)
        object->CountObjects(counter);
}

void QvView::SaveFields(SaveInfo &info) const {
    QvCollectable::SaveFields(info);
    info.Text(kTagName, name_);
    // The file holds 16-bit pairs. The initial -1 survives the narrowing, and RestoreField widens
    // it back with its sign.
    info.Pair(kTagPosition, static_cast<int16_t>(posX_), static_cast<int16_t>(posY_));
    info.Pair(kTagSize, static_cast<int16_t>(width_), static_cast<int16_t>(height_));
    info.Short(kTagSizeMode, static_cast<int16_t>(sizeMode_));
    info.Short(kTagPositionMode, static_cast<int16_t>(positionMode_));
    info.Colour(kTagBackground, background_);
    for (const auto &object : objects_)
        info.Object(kTagObject, *object);
}

// Handles one field per call, so a field absent from the file leaves its member at the
// constructor's value.
void QvView::RestoreField(int16_t tag, RestoreInfo &info) {
    int16_t a = 0, b = 0;
    switch (tag) {
    case kTagName: name_ = info.Text(); break;
    case kTagPosition:
        info.Pair(&a, &b);
        posX_ = a, posY_ = b;
        break;
    case kTagSize:
        info.Pair(&a, &b);
        width_ = a, height_ = b;
        break;
    case kTagSizeMode: sizeMode_ = info.Short(); break;
    case kTagPositionMode: positionMode_ = info.Short(); break;
    case kTagBackground: background_ = info.Colour(); break;
    case kTagObject: {
        // Objects are appended as they are read, so the saved insertion order comes back.
        std::unique_ptr<QvObject> object = RestoreObjectAs<QvObject>(info);
        // A block's pins are stored with the block; one loose in a view has no block to register with.
        if (object->Query(QueryIsExternalNode))
            QV_FILE_ERROR(FileError::Corrupt);
        AppendObject(std::move(object));
        break;
    }
    // The old flags can only switch the fixed mode on; a zero leaves the mode as it was.
    case kTagOldFixedSize:
        if (info.Short())
            sizeMode_ = SizeFixed;
        break;
    case kTagOldFixedPosition:
        if (info.Short())
            positionMode_ = PositionFixed;
        break;
    // Each side counts by itself: 300 and 0 set the width to 300 and make the size fixed, but
    // leave the height alone.
    case kTagOldSize:
        info.Pair(&a, &b);
        if (a > 0)
            width_ = a, sizeMode_ = SizeFixed;
        if (b > 0)
            height_ = b, sizeMode_ = SizeFixed;
        break;
    default: QvCollectable::RestoreField(tag, info);
    }
}

// ---- Eligible lists and traversal ----

void QvView::AppendObject(std::unique_ptr<QvObject> object) {
    QV_REQUIRE(object != nullptr, "object != NULL");
    objects_.push_back(std::move(object));
    // The new object may be eligible and may widen the extent, so both are marked stale. Neither
    // is recomputed here, which keeps reading many objects cheap.
    InvalidateEligibleLists();
    InvalidateExtent();
}

// Calls fn directly on the view's own objects, whereas ForEachObject goes through each object's
// ForEach. fn must not add or remove objects, as that would invalidate the loop's iterators.
void QvView::ApplyToObjects(ObjectFunc fn, void *arg) {
    for (const auto &object : objects_)
        fn(object.get(), arg);
}

void QvView::ForEachObject(ObjectFunc fn, void *arg) {
    ForEachInfo info;
    info.callback = fn;
    info.arg = arg;
    EachInOrder(objects_, [&](QvObject *object) { object->ForEach(info); });
}

void QvView::ForEachObjectDeep(ObjectFunc fn, void *arg) {
    ForEachInfo info;
    info.callback = fn;
    info.arg = arg;
    info.deep = true;
    EachInOrder(objects_, [&](QvObject *object) { object->ForEach(info); });
}

// The copy protects the loop, not the objects: fn must not delete one that is still to be visited.
void QvView::ForEachSelected(ObjectFunc fn, void *arg) {
    ObjectList copy = selection_;  // fn may change the selection
    for (QvObject *object : copy)
        fn(object, arg);
}

// Goes layer by layer from index 0. fn must not invalidate the lists, because that empties the
// very ones being walked.
void QvView::ForEachEligible(ObjectFunc fn, void *arg) {
    if (!listsValid_)
        BuildEligibleLists();
    for (const ObjectList &list : *eligible_)
        for (QvObject *object : list)
            fn(object, arg);
}

QvObject *QvView::FindObject(ObjectPred pred, void *arg) const {
    for (const auto &object : objects_)
        if (pred(object.get(), arg))
            return object.get();
    return nullptr;
}

QvObject *QvView::FindSelected(ObjectPred pred, void *arg) const {
    for (QvObject *object : selection_)
        if (pred(object, arg))
            return object;
    return nullptr;
}

// The first match wins, so a lower layer index beats a higher one. Within a layer the order is
// that in which BuildEligibleLists met the objects.
QvObject *QvView::FindEligible(ObjectPred pred, void *arg) {
    if (!listsValid_)
        BuildEligibleLists();
    for (const ObjectList &list : *eligible_)
        for (QvObject *object : list)
            if (pred(object, arg))
                return object;
    return nullptr;
}

namespace {
bool ContainsPoint(QvObject *object, void *arg) {
    const QvPoint *p = static_cast<const QvPoint *>(arg);
    return object->Contains(p->x, p->y);
}
}  // namespace

// Searches in the order of selection, not by layer, so among overlapping selected objects the one
// selected first is found.
QvObject *QvView::FindSelectedAt(int32_t x, int32_t y) const {
    QvPoint p{x, y};
    return FindSelected(ContainsPoint, &p);
}

// Only objects in the eligible lists can be hit; others under the point are passed over.
QvObject *QvView::FindObjectAt(int32_t x, int32_t y) {
    QvPoint p{x, y};
    return FindEligible(ContainsPoint, &p);
}

namespace {
struct OfferInfo {
    QvView *view;
    const QvModeRow *row;
    // Points to the first of kLayerCount lists, indexed by layer.
    ObjectList *lists;
};

void OfferObject(QvObject *object, void *arg) {
    OfferInfo *info = static_cast<OfferInfo *>(arg);
    QV_REQUIRE(object != nullptr && info != nullptr, "obj != NULL && info != NULL");
    QV_REQUIRE(info->view != nullptr && info->row != nullptr, "info->view != NULL");
    if (!info->row->eligible(object))
        return;
    int layer = QvView::ClampLayer(object->GetLayer());
    // The clamped layer is written back, so building the lists can change an object: a stored
    // layer of 12 becomes 7 for good.
    object->SetLayer(static_cast<int16_t>(layer));
    info->lists[layer].push_back(object);
}
}  // namespace

// Clears before filling, so a repeated build cannot list an object twice.
void QvView::BuildEligibleLists() {
    if (!eligible_)
        eligible_ = std::make_unique<std::array<ObjectList, kLayerCount>>();
    for (ObjectList &list : *eligible_)
        list.clear();
    OfferInfo info{this, &g_modes[g_mode], eligible_->data()};
    ForEachObject(OfferObject, &info);
    listsMode_ = g_mode;
    listsValid_ = true;
}

// Emptied at once, not just marked stale: GetEligibleList does not look at listsValid_, and old
// pointers could outlive their objects.
void QvView::InvalidateEligibleLists() {
    if (eligible_)
        for (ObjectList &list : *eligible_)
            list.clear();
    listsValid_ = false;
}

// Never builds: stale or unbuilt lists read as empty. The layer is not clamped, so it must be
// within 0..7.
const ObjectList &QvView::GetEligibleList(int layer) const {
    static const ObjectList none;
    return eligible_ ? (*eligible_)[layer] : none;
}

// ---- Registration and visibility ----

RegisterInfo QvView::ObjectRegistration() {
    RegisterInfo info;
    info.table = config_;
    info.view = this;
    info.setId = setId_;
    info.channel = channel_;
    info.algId = algId_;
    return info;
}

void QvView::Register(const RegisterInfo *info) {
    QV_REQUIRE(info != nullptr, "info != NULL");
    config_ = info->table;
    owner_ = info->object;
    setId_ = info->setId;
    channel_ = info->channel;
    algId_ = info->algId;
    // Must follow the assignments above, since it is put together from them. One record then
    // serves all the objects, naming this view in place of the parent's.
    const RegisterInfo each = ObjectRegistration();
    EachInOrder(objects_, [&](QvObject *object) { object->Register(each); });
}

void QvView::RegisterIds(QvRegTable &table) const {
    for (const auto &object : objects_)
        object->RegisterIds(table);
}

void QvView::Unregister() {
    // The window closes first, while the objects are still registered and the configuration
    // pointer is still set.
    CloseWindow();
    EachInOrder(objects_, [](QvObject *object) {
        // Appending registers nothing, so a view may hold objects that were never registered;
        // those are skipped.
        if (object->IsRegistered())
            object->Unregister();
    });
    config_ = nullptr;
    owner_ = nullptr;
}

void QvView::ShowAll() {
    EachInOrder(objects_, [](QvObject *object) { object->Show(); });
}

void QvView::HideAll() {
    // The view gives up its active state and selection before its objects are hidden.
    LeaveActive();
    ClearSelection();
    EachInOrder(objects_, [](QvObject *object) { object->Hide(); });
}

void QvView::SetTitle(const std::string &name) {
    name_ = name;
    if (window_)
        window_->SetCaption(name_);
}

// The copy has no name, window, selection or registration; the caller must supply what it needs.
// An object whose Clone returns null is left out, so the copy may hold fewer objects.
std::unique_ptr<QvView> QvView::Clone() const {
    auto copy = std::make_unique<QvView>();
    for (const auto &object : objects_)
        if (std::unique_ptr<QvObject> clone = object->Clone())
            copy->AppendObject(std::move(clone));
    copy->posX_ = posX_;
    copy->posY_ = posY_;
    copy->positionMode_ = positionMode_;
    copy->width_ = width_;
    copy->height_ = height_;
    copy->sizeMode_ = sizeMode_;
    copy->background_ = background_;
    return copy;
}

// A window already attached is deleted, and thereby closed, when the new one takes its place.
void QvView::AttachWindow(std::unique_ptr<QvViewWindow> window) { window_ = std::move(window); }

void QvView::CloseWindow() {
    // The pointer becomes null before the window is deleted, so code run by the closing window
    // already sees a view without one. With no window this does nothing.
    window_.reset();
    QV_ENSURE(window_ == nullptr, "window == NULL");
}
