// A configuration of real objects edited through the shell's editing code: the editor shell,
// paste mode, typing and the commands installed as the program installs them; the status
// panes, boxes, cursors and engine writes recorded; fresh ids from the configuration.
#pragma once
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "document/config.h"
#include "document/docsettings.h"
#include "document/objalg.h"
#include "document/objctrl.h"
#include "document/objprety.h"
#include "document/objwire.h"
#include "document/style.h"
#include "foundation/settings.h"
#include "foundation/shellhooks.h"
#include "foundation/statusbar.h"
#include "foundation/statusbar_testhooks.h"
#include "qv/edition.h"
#include "qv/edition_testhooks.h"
#include "qv/facts.h"
#include "samples/sampleviews.h"
#include "tests/support/shell/beeps.h"
#include "devlib/devview.h"
#include "shell/editor/editing.h"
#include "shell/editor/editorshell.h"
#include "shell/editor/viewedit.h"
#include "shell/editor/viewpast.h"
#include "shell/editor/viewtype.h"

// Gives a test a live configuration with one view in Edit mode, and installs recorders for the
// status panes, message boxes and engine writes around it. SetUp installs the hooks first and then
// builds the configuration; TearDown destroys the configuration before it takes the hooks out. In
// between, a test builds objects with the Make functions, hands them to the view through Put,
// drives them with commands or Click, and reads the result from the recorders, the undo text and
// InView.
class EditStatus : public StatusSink {
public:
    void SetPaneText(int32_t pane, const char *text, int32_t) override { panes[pane] = text ? text : ""; }
    std::map<int32_t, std::string> panes;
};

class EditConfigShell : public QvConfigShell {
public:
    bool HasFrameWindow() override { return true; }
    // A null window leaves the view without one, so a test that needs a window attaches its own.
    std::unique_ptr<QvConfigWindow> CreateViewWindow(QvConfig &, QvView &) override { return nullptr; }
    void WaitCursor() override { ++waits; }
    void RestoreCursor() override { --waits; }
    void ShowMessage(QvConfigWindow *, const std::string &, const std::string &) override {}
    bool AskYesNo(QvConfigWindow *, const std::string &, const std::string &) override { return false; }
    int waits = 0;
};

// Writes to the engine, one line each: "string 769=abc".
class EditEngine : public QvConfigEngine {
public:
    void GetLinks(DpuLink **a, DpuLink **b) override { *a = *b = nullptr; }
    std::string GetLinkName(const DpuLink *) override { return ""; }
    bool ChooseEngine(QvConfig &, DpuLink **l, uint32_t *h, int32_t *s) override { return None(l, h, s); }
    bool ChooseOtherEngine(QvConfig &, DpuLink **l, uint32_t *h, int32_t *s) override { return None(l, h, s); }
    void ResetEngines(QvConfig &) override {}
    void InvalidateChangeGroups(QvConfig &) override {}
    void Poll(QvConfig &) override {}
    void Compile(QvConfig &) override {}
    void SetValue(QvConfig &, uint32_t id, int16_t v) override {
        writes.push_back("value " + std::to_string(id) + "=" + std::to_string(v));
    }
    void SetString(QvConfig &, uint32_t id, const std::string &t) override {
        writes.push_back("string " + std::to_string(id) + "=" + t);
    }
    void AddToChangeGroup(QvConfig &, uint32_t) override {}
    void RemoveFromChangeGroup(QvConfig &, uint32_t) override {}
    std::vector<std::string> writes;

private:
    // Clears the three results and reports that nothing was chosen, so both choosers leave the
    // configuration without an engine.
    static bool None(DpuLink **l, uint32_t *h, int32_t *s) {
        *l = nullptr, *h = 0, *s = 0;
        return false;
    }
};

struct AskedBox {
    std::string text, title;
    unsigned flags = 0;
    void *owner = nullptr;
};

class EditingTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetEditionForTest(EditionFull);
        ResetStatusComplementForTest();
        // The sink installed before the test is kept, because status dies with the fixture and
        // TearDown has to put the earlier one back.
        previousSink_ = GetStatusSink();
        SetStatusSink(&status);
        SetPrivilegeTest([](uint32_t) { return true; });
        Write(kSnapX, 8);
        Write(kSnapY, 8);
        Write(kUndoLevels, 10);
        StartSampleObjectClasses();
        SetConfigShell(&configShell);
        SetConfigEngine(&engine);
        SetViewShell(&GetEditorShell());
        SetDevicePasteMode(&GetDeviceMenuPaste());
        QvView::InitClass();
        asked().clear();
        answer() = kIdYes;
        // The handler captures nothing, so the boxes it logs and the reply it gives sit in the
        // statics behind asked() and answer(). Those outlive a test, hence the reset just above.
        SetMessageBoxHandler([](void *owner, const char *text, const char *title, unsigned flags) {
            asked().push_back({text, title ? title : "", flags, owner});
            return answer();
        });
        config = NewConfig("edit.qvw");
        view = config->GetView();
        QvView::SetActiveView(view);
        view->SetMode(MODE_EDIT);
        // Drops whatever was written while the configuration was being set up, so a test sees just
        // its own writes.
        engine.writes.clear();
    }
    // The order matters: the active view is cleared before its configuration is destroyed, the
    // configurations and clipboards go while the object classes and hooks are still there, and the
    // hooks come out last because they point into this fixture.
    void TearDown() override {
        QvView::SetActiveView(nullptr);
        QvView::SetGlobalMode(MODE_GESTURE);
        others.clear();
        config.reset();
        DeleteClipboards();
        QvView::TermClass();
        SetMessageBoxHandler(nullptr);
        SetConfigEngine(nullptr);
        SetConfigShell(nullptr);
        StopSampleObjectClasses();
        SetViewShell(nullptr);
        SetStatusSink(previousSink_);
        Write(kSnapX, 3);
        Write(kSnapY, 3);
        ResetEditionForTest();
    }

    static std::vector<AskedBox> &asked() {
        static std::vector<AskedBox> boxes;
        return boxes;
    }
    static int &answer() {
        static int id = 6;
        return id;
    }

    // The fixture's configuration replaced by a fresh one, active, in Edit mode.
    void Reopen(const char *name) {
        // The new configuration is built before the assignment destroys the old one. No view may
        // be active across that, and view has to be fetched again because it pointed into the old
        // one.
        QvView::SetActiveView(nullptr);
        config = NewConfig(name);
        view = config->GetView();
        QvView::SetActiveView(view);
        view->SetMode(MODE_EDIT);
    }
    std::unique_ptr<QvConfig> NewConfig(const char *name) {
        auto c = std::make_unique<QvConfig>(name);
        c->NewView();
        return c;
    }

    // The fixed size lets tests aim clicks: a label at (0, 100) covers x 0 to 40 and y 100 to 116.
    static std::unique_ptr<QvInertObject> MakeLabel(const std::string &text, int32_t x, int32_t y) {
        auto label = std::make_unique<QvInertObject>();
        label->SetFlags(QvPrettyObject::FlagText);
        label->SetLabel(text);
        label->SetPosition(x, y);
        label->SetSize(40, 16);
        return label;
    }
    // A block with audio inputs on the left and outputs on the right, channels 1..n, node ids
    // from `firstNode` on (inputs first).
    static std::unique_ptr<QvAlgorithmObject> MakeBlock(const std::string &text, uint32_t algId, int32_t x, int32_t y,
                                                        int inputs, int outputs, uint32_t firstNode) {
        auto block = std::make_unique<QvAlgorithmObject>();
        block->SetLabel(text);
        block->SetPosition(x, y);
        block->SetSize(72, 48);
        block->SetAlgId(algId);
        block->SetAlgorithmString("GAIN 1");
        block->SetNodeCount(QvParentWithNodesObject::Left, inputs);
        block->SetNodeCount(QvParentWithNodesObject::Right, outputs);
        block->RectifyNodes();
        uint32_t id = firstNode;
        // Ids run on from the left side to the right: one input and one output from 20 give 20 and
        // 21. The loop follows RectifyNodes because it can number just the nodes that are there.
        for (int side : {QvParentWithNodesObject::Left, QvParentWithNodesObject::Right})
            for (const auto &node : block->GetNodes(side))
                node->SetNodeId(id++);
        block->PlaceNodes();
        return block;
    }
    // With algId 3 and number 1 the control writes under engine id 769, that is 3 x 256 + 1. Zero
    // for both makes a control that keeps its text and writes nothing.
    static std::unique_ptr<QvControlObject> MakeControl(uint32_t algId, uint32_t number, int32_t x, int32_t y,
                                                        const std::string &value = "") {
        auto control = std::make_unique<QvControlObject>();
        control->SetFlags(QvPrettyObject::FlagStyle);
        control->SetStyle(GetStyleById(GetStyleIdByName("text box - 6 char")));
        control->algId = algId;
        control->controlNumber = number;
        control->options = QvControlObject::OptTypeable;
        control->valueText = value;
        control->SetPosition(x, y);
        control->SetSize(56, 16);
        return control;
    }
    static uint32_t NodeId(QvAlgorithmObject *block, int side, int index) {
        return block->GetNodes(side)[index]->GetNodeId();
    }

    // Puts the object into the view with its own ids.
    template <typename T>
    T *Put(std::unique_ptr<T> object, QvView *into = nullptr) {
        // Ownership passes to the view, and the pointer returned is for looking and selecting. The
        // insertion records no undo step, so a test's undo count starts at zero.
        T *raw = object.release();
        (into ? into : view)->InsertObjects({raw});
        return raw;
    }
    QvWireObject *Wire(uint32_t from, uint32_t to) { return Put(std::make_unique<QvWireObject>(from, to)); }
    // After the fixture objects: the id counters start above them.
    void Numbered() { config->InitIdCounters(); }

    // Compares addresses without touching the object, so it can be asked about one that was
    // removed. An equal copy does not count as the same object.
    bool InView(const QvObject *object, const QvView *v = nullptr) const {
        for (const auto &o : (v ? v : view)->Objects())
            if (o.get() == object)
                return true;
        return false;
    }
    std::string UndoText() const {
        std::string text;
        config->GetUndoMenuText(text);
        return text;
    }
    // Not const, because reading a pane that was never written adds an empty text to the map.
    std::string Pane1() { return status.panes[kProgressPane]; }
    // A click as the window hands it over.
    void Click(int32_t x, int32_t y, QvView *in = nullptr) {
        QvView *v = in ? in : view;
        QvView::SetActiveView(v);
        v->MouseDown(x, y);
        v->MouseUp(x, y);
    }

    EditStatus status;
    EditConfigShell configShell;
    EditEngine engine;
    std::unique_ptr<QvConfig> config;
    QvView *view = nullptr;
    // Further configurations a test opens; TearDown destroys them before the main one.
    std::vector<std::unique_ptr<QvConfig>> others;

private:
    StatusSink *previousSink_ = nullptr;
};
