// QvView: the document behind one view window. It owns its objects (in insertion order), keeps
// the selection and, per layer, the objects the current editor mode may act on, and turns the
// window's mouse input into selection changes and calls of the mode's handler.
//
// Layers: layer index 0 (named "1") is the top one: hit-tested first, painted last. A layer
// outside 0..7 counts as the nearest of the two.
//
// The editor mode is one for the whole application. What the view needs of the editor shell
// (the mode handlers, grouping, typing, cursors, keys, the window) comes through the small
// interfaces below, which the shell implements; the view itself stays free of window code.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "document/collect.h"
#include "document/contable.h"
#include "document/objset.h"
#include "document/qvobject.h"
#include "ui/gfx/geometry.h"

class QvConfig;
class QvDC;
class QvView;
class UndoObject;

enum EditorMode : int32_t {
    MODE_GESTURE = 0,  // "Control"
    MODE_WIRE = 1,
    MODE_EDIT = 2,
    MODE_PASTE = 3,
    MODE_PAINT = 4,
    MODE_MAX = 5,  // also "no mode": the eligible lists of a new view were built for none
};

constexpr int kLayerCount = 8;

// An opaque cursor of the platform (a cursor resource, or the system arrow).
using QvCursorHandle = void *;

// The window that shows a view. The view owns it: deleting it closes the window.
class QvViewWindow {
public:
    virtual ~QvViewWindow();
    virtual void SetCaption(const std::string &text) = 0;
    // Scroll ranges again from the view's extent and the zoom.
    virtual void AdjustScroller() = 0;
    virtual void SetScrollerAutoMode(bool on) = 0;
    // View coordinates.
    virtual void InvalidateViewRect(int32_t left, int32_t top, int32_t right, int32_t bottom) = 0;
    virtual void InvalidateAll() = 0;
    // Redraws the rectangle at once (through an off-screen bitmap).
    virtual void PaintViewRect(int32_t left, int32_t top, int32_t right, int32_t bottom) = 0;
    virtual void Update() = 0;
    // A context of the window that maps view coordinates; null when none can be had.
    virtual QvDC *GetViewDC() = 0;
    virtual void ReleaseViewDC(QvDC *dc) = 0;
    // The platform's window handle, which owns the view's boxes; null when none.
    virtual void *GetHandle() { return nullptr; }
};

// The handler of one editor mode. Press, Drag and Release take view coordinates. A press that
// starts an operation sets the view's mode-operation flag (SetModeOperation); the handler clears
// it when the operation ends, and the view clears it after Cancel.
class QvModeHandler {
public:
    virtual ~QvModeHandler();
    virtual void Press(QvView &view, int32_t x, int32_t y) = 0;
    virtual void Drag(QvView &view, int32_t x, int32_t y) = 0;
    virtual void Release(QvView &view, int32_t x, int32_t y) = 0;
    virtual void DoubleClick(QvView &view, int32_t x, int32_t y) = 0;
    virtual void Cancel(QvView &view) = 0;
    // Redraws the outline of an operation in progress after a repaint (Wire and Edit modes).
    virtual void DrawFeedback(QvView &view, QvDC &dc) = 0;
    // Run when the application enters or leaves the mode.
    virtual void Enter() = 0;
    virtual void Leave() = 0;
};

// What views ask of the editor shell. The shell installs it with SetViewShell before
// QvView::InitClass; a view needing it before then is a defect of the caller.
class QvViewShell {
public:
    virtual ~QvViewShell();
    virtual QvModeHandler &ModeHandler(int32_t mode) = 0;
    // Appends the object alone, or every object of its group when it is grouped in the current
    // mode (a lookup of id kind 6 in the view's configuration).
    virtual void CollectGroupMembers(QvView &view, QvObject *object, ObjectList &list) = 0;
    // Ends typing (with an undo record) or restores the texts; both clear the view's typing flag.
    virtual void CommitTyping(QvView &view) = 0;
    virtual void CancelTyping(QvView &view) = 0;
    // The state of the keys at this moment.
    virtual bool IsShiftDown() = 0;
    virtual bool IsControlDown() = 0;
    virtual QvCursorHandle LoadModeCursor(const char *name) = 0;
    virtual void FreeModeCursor(QvCursorHandle cursor) = 0;
    virtual QvCursorHandle GetArrowCursor() = 0;
    virtual void SetViewCursor(QvCursorHandle cursor) = 0;
    // At exit: the Control-mode value clipboard, when it exists.
    virtual void DeleteValueClipboard() = 0;
};

void SetViewShell(QvViewShell *shell);
QvViewShell *GetViewShell();

// One row of the editor-mode table.
struct QvModeRow {
    const char *name;
    bool (*eligible)(QvObject *object);
    bool autoScroll;
    bool hoverSelects;
    const char *cursorName;
    const char *activeCursorName;
    const char *refusedCursorName;
    QvCursorHandle cursor;
    QvCursorHandle activeCursor;
    QvCursorHandle refusedCursor;
};

// The rubber band of one view while it is drawn.
struct RubberBandRecord {
    bool drawn = false;  // visible on screen now
    int32_t startX = 0, startY = 0, endX = 0, endY = 0;
    bool toggle = false;
    QvRect Normalized() const { return QvRect{startX, startY, endX, endY}.Normalized(); }
};

// What the shell's mode code keeps for an operation; the view only refers to it.
class QvModeRecord {
public:
    virtual ~QvModeRecord();
};


class QvView : public QvCollectable {
public:
    enum : int16_t {
        kTagName = 6001,
        kTagPosition = 4001,
        kTagSize = 4002,
        kTagSizeMode = 1017,
        kTagPositionMode = 1018,
        kTagBackground = 5000,
        kTagObject = 8002,
        // Read, never written.
        kTagOldFixedSize = 1013,
        kTagOldFixedPosition = 1014,
        kTagOldSize = 4003,
    };
    enum : int16_t { kShortHand = 1 };
    enum : int32_t { PositionAuto = 0, PositionRemembered = 1, PositionFixed = 2 };
    enum : int32_t { SizeSizeable = 0, SizeFixed = 1 };

    QvView();
    ~QvView() override;
    QvView(const QvView &) = delete;
    QvView &operator=(const QvView &) = delete;

    // Persistence.
    void CountObjects(int32_t &counter) const override;
    int16_t GetShortHand() const override { return kShortHand; }
    void SaveFields(SaveInfo &info) const override;
    void RestoreField(int16_t tag, RestoreInfo &info) override;
    QvView *AsView() override { return this; }

    // Class set-up and settings.
    static void InitClass();
    static void TermClass();
    static void ReadGridSettings();
    static QvPoint SnapPoint(int32_t x, int32_t y);
    static QvPoint SnapPointUp(int32_t x, int32_t y);
    static QvPoint GetSnapStep();
    static QvPoint GetGridStep();
    static bool IsGridShown();
    static void EnumLayerNames(void (*fn)(const char *name, void *arg), void *arg);
    static int LayerFromName(const char *name);
    static const char *GetLayerName(int layer);
    static int ClampLayer(int layer) { return layer < 0 ? 0 : layer >= kLayerCount ? kLayerCount - 1 : layer; }
    static bool IsLayerDisabled(int layer);
    static bool IsLayerInvisible(int layer);  // read at start-up; nothing consults it
    static QvColor GetDefaultBackgroundColor();
    static void SetDefaultBackgroundColor(QvColor color);

    // The editor mode.
    static int32_t GetMode();
    static bool IsDesignMode();
    static const QvModeRow &GetModeRow(int32_t mode);
    static QvCursorHandle GetModeCursor();
    static QvCursorHandle GetModeActiveCursor();
    static QvCursorHandle GetModeRefusedCursor();
    static QvCursorHandle GetArrowCursor();
    static bool ModeAutoScrolls();
    static bool ModeHoverSelects();
    static void SetGlobalMode(int32_t mode);
    static void SetActiveMode(int32_t mode);
    void ChangeMode(int32_t mode);
    void SetMode(int32_t mode) { ChangeMode(mode); }
    void Activate();

    // Eligibility in each mode.
    static bool IsControlModeObject(QvObject *object);
    static bool IsWireModeObject(QvObject *object);
    static bool IsEditModeObject(QvObject *object);
    static bool IsPasteModeObject(QvObject *object);
    static bool IsPaintModeObject(QvObject *object);
    static bool IsEditableObject(QvObject *object) { return IsEditModeObject(object); }

    // Traversal.
    void ApplyToObjects(ObjectFunc fn, void *arg);
    void ForEachObject(ObjectFunc fn, void *arg);
    void ForEachObjectDeep(ObjectFunc fn, void *arg);
    void ForEachSelected(ObjectFunc fn, void *arg);
    void ForEachEligible(ObjectFunc fn, void *arg);
    QvObject *FindObject(ObjectPred pred, void *arg) const;
    QvObject *FindSelected(ObjectPred pred, void *arg) const;
    QvObject *FindEligible(ObjectPred pred, void *arg);
    QvObject *FindSelectedAt(int32_t x, int32_t y) const;
    QvObject *FindObjectAt(int32_t x, int32_t y);
    void BuildEligibleLists();
    void InvalidateEligibleLists();
    bool AreEligibleListsValid() const { return listsValid_; }
    int32_t GetListsMode() const { return listsMode_; }
    const ObjectList &GetEligibleList(int layer) const;

    // The object list. Appending takes ownership and registers nothing (reading, cloning).
    void AppendObject(std::unique_ptr<QvObject> object);
    const std::vector<std::unique_ptr<QvObject>> &Objects() const { return objects_; }

    // Registration and visibility.
    void Register(const RegisterInfo *info);
    void RegisterIds(QvRegTable &table) const;
    void Unregister();
    QvRegTable *GetConfig() const { return config_; }
    QvObject *GetOwnerObject() const { return owner_; }
    uint32_t GetSetId() const { return setId_; }
    uint32_t GetChannel() const { return channel_; }
    uint32_t GetAlgId() const { return algId_; }
    void ShowAll();
    void HideAll();
    void SetTitle(const std::string &name);
    std::string GetTitle() const { return name_; }
    std::unique_ptr<QvView> Clone() const;

    // The window.
    void AttachWindow(std::unique_ptr<QvViewWindow> window);
    QvViewWindow *GetWindow() const { return window_.get(); }
    // The handle of the view's window, the owner of its boxes; null without a window.
    void *GetWindowHandle() const { return window_ ? window_->GetHandle() : nullptr; }
    // Forgets a window that is being destroyed by itself, without deleting it.
    QvViewWindow *ReleaseWindow() { return window_.release(); }
    // Through the shell's side of blocks, when the view has none; the view must be registered.
    void OpenWindow();
    void CloseWindow();

    // Editing. Objects handed to an insertion become the view's; objects taken out by a
    // removal become the caller's (usually an undo record's). Counts are of the list after
    // the operation. The numbering insertions need a view registered in a QvConfig.
    uint32_t InsertObjects(const ObjectList &list);
    // Pasting: fresh ids for every id the objects own, references among them following.
    uint32_t InsertAndNumberAll(const ObjectList &list);
    // After a property edit: fresh ids only where an object owns id 0.
    uint32_t InsertAndNumber(const ObjectList &list);
    // Objects not in the view are dropped from the list.
    uint32_t RemoveObjects(ObjectList &list);
    // The deletable selected objects and every wire left without an end node.
    uint32_t RemoveSelected(ObjectList &out);
    // Appends the removed orphan wires to out.
    uint32_t RemoveOrphans(ObjectList &out);
    // The bodies of the undo records: each empties the lists whose objects it took or gave.
    void UndoRemove(ObjectList &list, int32_t mode);
    void UndoInsert(ObjectList &list, int32_t mode);
    void UndoReplace(ObjectList &newObjects, ObjectList &oldObjects, int32_t mode);
    // Clones of the copyable selection with the wires between its blocks; null when nothing
    // can be copied.
    std::unique_ptr<QvView> CopySelected();
    // Moves every object so that their joint top-left corner lands on the snapped point.
    void PlaceObjectsAt(int32_t x, int32_t y);
    void PrepareUndo(int32_t mode);
    // Hands the record to the configuration; without one the record is deleted here.
    void AddUndo(std::unique_ptr<UndoObject> record);
    // The configuration the view is registered in, when it is a QvConfig.
    QvConfig *GetConfiguration() const;

    // Stored placement and looks.
    QvPoint GetWindowPosition() const { return {posX_, posY_}; }
    void SetWindowPosition(int32_t x, int32_t y) { posX_ = x, posY_ = y; }
    QvPoint GetWindowSize() const { return {width_, height_}; }
    void SetWindowSize(int32_t w, int32_t h) { width_ = w, height_ = h; }
    int32_t GetPositionMode() const { return positionMode_; }
    void SetPositionMode(int32_t mode) { positionMode_ = mode; }
    int32_t GetSizeMode() const { return sizeMode_; }
    void SetSizeMode(int32_t mode) { sizeMode_ = mode; }
    QvColor GetBackgroundColor() const { return background_; }
    void SetBackgroundColor(QvColor color) { background_ = color; }

    // Mouse input (view coordinates).
    void MouseDown(int32_t x, int32_t y);
    void MouseUp(int32_t x, int32_t y);
    void MouseMove(int32_t x, int32_t y);
    void MouseDoubleClick(int32_t x, int32_t y);
    void AbortGesture();
    bool IsGestureActive() const { return rubberBand_ || modeOperation_ || buttonDown_ || typing_; }
    void EndTyping();

    // State the mode handlers set.
    bool IsButtonDown() const { return buttonDown_; }
    bool IsModeOperation() const { return modeOperation_; }
    void SetModeOperation(bool on) { modeOperation_ = on; }
    bool IsRubberBand() const { return rubberBand_; }
    bool IsTyping() const { return typing_; }
    void SetTyping(bool on) { typing_ = on; }
    bool HoverSelects() const { return hoverSelects_; }
    void SetHoverSelects(bool on) { hoverSelects_ = on; }
    // After a selection by a modified click or key: hover selection stays off while anything
    // is selected, and is the mode's again once nothing is.
    void SuspendHoverSelects() { hoverSelects_ = selection_.empty() && ModeHoverSelects(); }
    QvModeRecord *gestureRecord = nullptr;
    QvModeRecord *wireRecord = nullptr;
    QvModeRecord *moveRecord = nullptr;
    QvModeRecord *typingRecord = nullptr;
    const RubberBandRecord *GetRubberBand() const { return band_.get(); }

    // Selection.
    void SetSelected(QvObject *object, bool on);
    // An object with every member of its group in the current mode.
    void SetGroupSelected(QvObject *object, bool on);
    void Select(QvObject *object);
    void Deselect(QvObject *object);
    void ToggleSelected(QvObject *object);
    void SelectObjects(const ObjectList &list, bool toggle);
    void ClearSelection();
    void InvalidateSelection();
    const ObjectList &GetSelection() const { return selection_; }

    // Rubber band.
    void BeginRubberBand(int32_t x, int32_t y, bool extend, bool toggle);
    void DragRubberBand(int32_t x, int32_t y);
    void EndRubberBand(int32_t x, int32_t y);
    void CancelRubberBand();
    void DrawRubberBand(QvDC *dc);

    // The object described in status panes 4 and 13.
    void SetStatusObject(QvObject *object);
    void ClearStatusObject();
    void ShowStatusObject();
    QvObject *GetStatusObject() const { return statusObject_; }

    // The view whose window has the focus.
    static QvView *GetActiveView();
    static void SetActiveView(QvView *view);
    void LeaveActive();

    // Painting and the extent.
    void Paint(QvDC &dc, QvDC *bitmapDC, int32_t left, int32_t top, int32_t right, int32_t bottom);
    void PaintForPrint(QvDC &dc, QvDC *bitmapDC, int32_t left, int32_t top, int32_t right, int32_t bottom,
                       bool whiteBackground);
    struct PaintRequest {
        QvDC *dc = nullptr;
        QvDC *bitmapDC = nullptr;
        QvRect rect;
        QvColor background = 0;
        bool active = false;
        bool grid = false;
        bool whitePaper = false;  // printed on white in place of the view's background
    };
    void PaintObjects(const PaintRequest &request);
    void DrawFeedback(QvDC &dc);
    void UpdateExtent();
    void InvalidateExtent();
    // The extent brought up to date: the right and bottom of the objects.
    QvPoint GetExtent();
    // A move past the right or bottom edge widens the scroll range until the extent is stale again.
    void SetExtent(int32_t right, int32_t bottom) { extentRight_ = right, extentBottom_ = bottom; }
    QvRect GetSelectionBounds() const;
    void InvalidateRect(int32_t left, int32_t top, int32_t right, int32_t bottom);
    void UpdateWindow();
    void InvalidateWindow();
    void PaintRect(int32_t left, int32_t top, int32_t right, int32_t bottom);

private:
    QvPoint ClampToSize(int32_t x, int32_t y) const;
    // What the view's objects are registered with: this view, and the set, channel and
    // algorithm a parent handed down.
    RegisterInfo ObjectRegistration();
    // Gathers the ids the objects own into scratch, a fresh one wherever an object owns id 0.
    QvConfig &NumberForInsert(const ObjectList &list, QvRegTable &scratch);
    // Erases the band where it shows and moves its free corner to the point, kept in the view.
    void MoveRubberBandEnd(int32_t x, int32_t y);
    // Leaves band mode: no band, and the scroller back to what the mode wants.
    void DropRubberBand();
    bool IsSelectedHere(QvObject *object) const { return selected_.contains(object); }
    // Takes every listed object out of the selection in one pass over it.
    void DeselectAll(const ObjectList &list);

    std::unique_ptr<QvViewWindow> window_;
    QvRegTable *config_ = nullptr;
    QvObject *owner_ = nullptr;
    uint32_t setId_ = 0, channel_ = 0, algId_ = 0;
    std::string name_;
    // The selection in the order it was made (align, the value clipboard and the property
    // editor follow it), and the same objects as a set, so that asking costs the same at any size.
    ObjectList selection_;
    ObjectSet selected_;
    // Made when first built: most views are the child views of blocks, never shown.
    std::unique_ptr<std::array<ObjectList, kLayerCount>> eligible_;
    std::vector<std::unique_ptr<QvObject>> objects_;
    bool listsValid_ = false;
    bool buttonDown_ = false;
    bool modeOperation_ = false;
    bool rubberBand_ = false;
    bool typing_ = false;
    bool hoverSelects_ = true;
    int32_t extentRight_ = -1, extentBottom_ = -1;
    int32_t posX_ = -1, posY_ = -1;
    int32_t positionMode_ = PositionAuto;
    int32_t width_ = -1, height_ = -1;
    int32_t sizeMode_ = SizeSizeable;
    int32_t listsMode_ = MODE_MAX;
    std::unique_ptr<RubberBandRecord> band_;
    QvObject *statusObject_ = nullptr;
    QvColor background_;
};

// The class-id creator of views (class id 1, no display name).
QvCollectable *NewShortHandView();
