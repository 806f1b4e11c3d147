// A stand-in editor shell for view tests: mode handlers that record their calls, grouping by a
// table, keys the test holds, named cursors, a recording window and a recording status bar;
// and a rectangle object whose answers the test sets.
#pragma once
#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "document/docsettings.h"
#include "document/view.h"
#include "foundation/settings.h"
#include "foundation/shellhooks.h"
#include "foundation/statusbar.h"
#include "foundation/statusbar_testhooks.h"
#include "qv/edition.h"
#include "qv/edition_testhooks.h"
#include "tests/support/linklessengine.h"
#include "tests/support/takelines.h"
#include "ui/gfx/recdc.h"

// Every call made to the shell, one line each: "Control.Press 5,6", "Paint.Enter".
using CallLog = std::vector<std::string>;

// A box is what its test says it is: it holds a list of the queries it answers with yes, and its
// texts, colour and parameter id are open fields. Painting and invalidation are recorded so that
// they can be checked later.
class BoxObject : public QvObject {
public:
    // The default answer makes a box eligible in Control mode, the mode the fixture starts in.
    // Other modes need their own answers.
    BoxObject(std::string name, QvRect r, std::initializer_list<int32_t> answers = {QueryIsControllable})
        : name(std::move(name)), rect(r), answers(answers) {}
    int16_t GetShortHand() const override { return 11; }
    // Gives the copy its name and rectangle but the default answers. CopyTo must follow to bring
    // over the real ones, and it leaves the name alone.
    std::unique_ptr<QvObject> NewInstance() const override { return std::make_unique<BoxObject>(name, rect); }
    QvObject &CopyTo(QvObject &other) const override {
        QvObject::CopyTo(other);
        BoxObject &b = CopyTarget<BoxObject>(other);
        b.rect = rect;
        b.answers = answers;
        return other;
    }
    // Coordinates are cut to 16 bits, so a test that saves boxes has to stay within -32768 to
    // 32767. The answers, colour and texts are not written; a restored box has the default answers
    // from MakeBox.
    void SaveFields(SaveInfo &info) const override {
        QvObject::SaveFields(info);
        info.Quad(9001, static_cast<int16_t>(rect.left), static_cast<int16_t>(rect.top),
                  static_cast<int16_t>(rect.right), static_cast<int16_t>(rect.bottom));
        info.Text(6001, name);
    }
    // Takes the two tags that SaveFields adds here and leaves the rest, such as those the base
    // class wrote, to QvObject.
    void RestoreField(int16_t tag, RestoreInfo &info) override {
        if (tag == 9001) {
            int16_t v[4];
            info.Quad(v);
            rect = {v[0], v[1], v[2], v[3]};
        } else if (tag == 6001) {
            name = info.Text();
        } else {
            QvObject::RestoreField(tag, info);
        }
    }
    bool Query(int32_t code) override {
        for (int32_t a : answers)
            if (a == code)
                return true;
        return false;
    }
    QvRect GetBounds() const override { return rect; }
    bool Contains(int32_t x, int32_t y) const override { return rect.Contains({x, y}); }
    // Edges count as inside, so a band that ends at x = 10 meets a box from 10 to 20. The
    // arguments must be in order, left before right and top before bottom.
    bool Intersects(int32_t l, int32_t t, int32_t r, int32_t b) const override {
        return rect.left <= r && l <= rect.right && rect.top <= b && t <= rect.bottom;
    }
    void Invalidate() override { ++invalidations; }
    // The log is shared by the boxes, which makes the order of painting visible across objects.
    // The copy in lastPaint refers to the same drawing context, so it must not be drawn to after
    // that context is gone.
    void Paint(const PaintInfo &info) override {
        paintLog().push_back(name);
        lastPaint = info;
        info.dc->FillRect(rect, colour);
    }
    // Just the Get operation is answered; others leave the info unchanged. The ValueText selector
    // gives valueText, and other selectors give the label.
    void AccessText(ChangeStringInfo &info) override {
        if (info.op == ChangeStringInfo::Get)
            info.text = info.selector == ChangeStringInfo::ValueText ? valueText : label;
    }
    uint32_t GetId(int32_t kind) const override { return kind == IdParameter ? paramId : 0; }

    // Static, so it outlives a single test; SetUp of the fixture empties it.
    static std::vector<std::string> &paintLog() {
        static std::vector<std::string> log;
        return log;
    }

    std::string name;
    QvRect rect;
    std::vector<int32_t> answers;
    QvColor colour = kQvBlack;
    std::string label, valueText;
    uint32_t paramId = 0;
    int invalidations = 0;
    PaintInfo lastPaint;
};

// Writes a line to the log for the calls it gets, with the mode's name in front. The handlers of a
// shell share one log by reference, so calls to different modes stay in the order in which they
// came.
class RecordingHandler : public QvModeHandler {
public:
    RecordingHandler(const char *mode, CallLog &log) : mode(mode), log(log) {}
    void Press(QvView &view, int32_t x, int32_t y) override {
        Note("Press", x, y);
        // Tells the view that a longer operation has begun, so that moves and the release are
        // passed to this handler until it ends.
        if (startsOperation)
            view.SetModeOperation(true);
    }
    void Drag(QvView &, int32_t x, int32_t y) override { Note("Drag", x, y); }
    void Release(QvView &view, int32_t x, int32_t y) override {
        Note("Release", x, y);
        view.SetModeOperation(false);
    }
    void DoubleClick(QvView &, int32_t x, int32_t y) override { Note("DoubleClick", x, y); }
    // Just logs and leaves the operation flag as it is. Ending the operation is the view's part,
    // as the abort tests check.
    void Cancel(QvView &) override { log.push_back(mode + ".Cancel"); }
    void DrawFeedback(QvView &, QvDC &) override { log.push_back(mode + ".DrawFeedback"); }
    void Enter() override { log.push_back(mode + ".Enter"); }
    void Leave() override { log.push_back(mode + ".Leave"); }

    std::string mode;
    CallLog &log;
    bool startsOperation = true;

private:
    void Note(const char *what, int32_t x, int32_t y) {
        log.push_back(mode + "." + what + " " + std::to_string(x) + "," + std::to_string(y));
    }
};

class RecordingShell : public QvViewShell {
public:
    // The order of the handlers must match the mode constants, because ModeHandler uses the mode
    // as an index without a check. The log is declared before the handlers, so it exists when they
    // take their reference to it.
    RecordingShell()
        : handlers{{"Control", log}, {"Wire", log}, {"Edit", log}, {"Paste", log}, {"Paint", log}} {
        handlers[MODE_PASTE].startsOperation = false;  // placing a paste is one click
    }
    QvModeHandler &ModeHandler(int32_t mode) override { return handlers[mode]; }
    // Grouped objects share a non-zero group; here every mode groups.
    void CollectGroupMembers(QvView &view, QvObject *object, ObjectList &list) override {
        auto g = groups.find(object);
        if (g == groups.end() || g->second == 0) {
            list.push_back(object);
            return;
        }
        // A grouped object yields the members of its group in the order of the view, itself
        // included. An object without a group, or with group 0, yields just itself.
        for (const auto &o : view.Objects()) {
            auto m = groups.find(o.get());
            if (m != groups.end() && m->second == g->second)
                list.push_back(o.get());
        }
    }
    void CommitTyping(QvView &view) override { log.push_back("CommitTyping"); }
    void CancelTyping(QvView &view) override { log.push_back("CancelTyping"); }
    bool IsShiftDown() override { return shift; }
    bool IsControlDown() override { return control; }
    // The handle is the address of the stored name, which is how tests read a cursor's name back.
    // The deque matters: adding at its end leaves existing elements in place, whereas a growing
    // vector would move them and break the handles.
    QvCursorHandle LoadModeCursor(const char *name) override {
        names.emplace_back(name);
        return &names.back();
    }
    // Counts the call and keeps the string, so a name can still be read after its cursor was given
    // back.
    void FreeModeCursor(QvCursorHandle cursor) override { ++freed; }
    QvCursorHandle GetArrowCursor() override { return &arrow; }
    void SetViewCursor(QvCursorHandle cursor) override {
        shown = cursor ? *static_cast<std::string *>(cursor) : "(none)";
    }
    void DeleteValueClipboard() override { log.push_back("DeleteValueClipboard"); }

    CallLog log;
    RecordingHandler handlers[MODE_MAX];
    std::map<QvObject *, int> groups;
    bool shift = false, control = false;
    std::deque<std::string> names;
    std::string arrow = "ARROW";
    std::string shown;
    int freed = 0;
};

// Keeps the latest text per pane, with null stored as empty. A pane without an entry was not
// written to; test this with count, since the index operator would create the entry.
class RecordingStatus : public StatusSink {
public:
    void SetPaneText(int32_t pane, const char *text, int32_t) override { panes[pane] = text ? text : ""; }
    std::map<int32_t, std::string> panes;
};

class RecordingWindow : public QvViewWindow {
public:
    explicit RecordingWindow(CallLog &log) : log(log) {}
    // The view owns its window, so this line in the log is how a test sees that it was let go. The
    // log is held by reference and must live longer than the window.
    ~RecordingWindow() override { log.push_back("Window.Destroy"); }
    void SetCaption(const std::string &text) override { log.push_back("Window.Caption " + text); }
    void AdjustScroller() override { log.push_back("Window.AdjustScroller"); }
    void SetScrollerAutoMode(bool on) override { log.push_back(std::string("Window.AutoScroll ") + (on ? "1" : "0")); }
    void InvalidateViewRect(int32_t l, int32_t t, int32_t r, int32_t b) override {
        log.push_back("Window.Invalidate " + std::to_string(l) + "," + std::to_string(t) + "," + std::to_string(r) +
                      "," + std::to_string(b));
    }
    void InvalidateAll() override { log.push_back("Window.InvalidateAll"); }
    void PaintViewRect(int32_t, int32_t, int32_t, int32_t) override { log.push_back("Window.PaintRect"); }
    void Update() override { log.push_back("Window.Update"); }
    // Hands out the same recording context again and again, and releasing it does nothing, so the
    // drawing operations of a whole gesture collect in one place.
    QvDC *GetViewDC() override { return &dc; }
    void ReleaseViewDC(QvDC *) override {}

    CallLog &log;
    QvRecordingDC dc;
};

// The view class set up over the recording shell, in Control mode, with every privilege.
class ViewTest : public ::testing::Test {
protected:
    // First, so that the configurations of every fixture built on this one end inside it.
    ScopedLinklessEngine linklessEngine;

    // The order matters. The shell and the settings must be there before InitClass, which loads
    // the mode cursors through the shell and reads the settings. The log is emptied last, so a
    // test does not see the calls made here.
    void SetUp() override {
        ResetEditionForTest(EditionFull);
        ResetStatusComplementForTest();
        previousSink = GetStatusSink();
        SetStatusSink(&status);
        SetViewShell(&shell);
        SetPrivilegeTest([](uint32_t) { return true; });
        WriteDefaultSettings();
        QvView::InitClass();
        QvView::SetGlobalMode(MODE_GESTURE);
        shell.log.clear();
        BoxObject::paintLog().clear();
    }
    // Undoes SetUp with the shell still in place, since TermClass gives the cursors back through
    // it. The active view and the mode are reset first, and the settings are written again for the
    // tests that follow.
    void TearDown() override {
        QvView::SetActiveView(nullptr);
        QvView::SetGlobalMode(MODE_GESTURE);
        QvView::TermClass();
        WriteDefaultSettings();
        SetViewShell(nullptr);
        SetStatusSink(previousSink);
        SetPrivilegeTest(nullptr);
        ResetEditionForTest();
        ResetStatusComplementForTest();
    }

    // The class settings as a fresh INI file gives them.
    static void WriteDefaultSettings() {
        for (const char *key : {"SnapX", "SnapY"})
            WriteIniInt(key, 3);
        for (const char *key : {"GridX", "GridY"})
            WriteIniInt(key, 12);
        Write(kShowGrid, false);
        Write(kDisableLayerMask, 0);
        Write(kInvisibleLayerMask, 0);
        Write(kTolvanCursor, true);
        Write(kDefaultBackGroundColor, 0x02BFBFBF);
    }
    // Settings changed by a test, then read again as start-up does.
    void Reinit() {
        // The class must end before it starts again, so that the cursors of the old table are
        // freed and the settings are read anew.
        QvView::TermClass();
        QvView::InitClass();
    }

    // The view becomes the owner, and the pointer returned is good for as long as the object stays
    // in it. The layer is stored as given, even outside 0 to 7, which the layer tests depend on.
    BoxObject *Add(QvView &v, const std::string &name, QvRect r,
                   std::initializer_list<int32_t> answers = {QueryIsControllable}, int16_t layer = 0) {
        auto object = std::make_unique<BoxObject>(name, r, answers);
        object->SetLayer(layer);
        BoxObject *raw = object.get();
        v.AppendObject(std::move(object));
        return raw;
    }
    // Names of the selected objects in selection order.
    static std::string Selected(const QvView &v) {
        // Gives an empty string for an empty selection and names parted by single spaces
        // otherwise. The cast requires that the view holds nothing but boxes.
        std::string s;
        for (QvObject *o : v.GetSelection())
            s += (s.empty() ? "" : " ") + static_cast<BoxObject *>(o)->name;
        return s;
    }
    // The shell's log since the last call, joined.
    std::string TakeLog() {
        return TakeLines(shell.log);
    }

    RecordingShell shell;
    RecordingStatus status;
    StatusSink *previousSink = nullptr;
};
