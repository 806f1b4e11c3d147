// The view tests' recording shell and window around the editor's own mode handlers, with the
// sample object classes and a view registered in a configuration.
#pragma once
#include <memory>
#include <string>

#include "document/config.h"
#include "samples/sampleviews.h"
#include "shell/editor/modes.h"
#include "tests/document/viewfixture.h"

// The recording shell, but with the editor's own mode handlers.
class EditorModesShell : public RecordingShell {
public:
    QvModeHandler &ModeHandler(int32_t mode) override { return GetModeHandler(mode); }
};

class EditorModeTest : public ViewTest {
protected:
    void SetUp() override {
        ViewTest::SetUp();
        StartSampleObjectClasses();
        SetViewShell(&modes);
        auto w = std::make_unique<RecordingWindow>(shell.log);
        window = w.get();
        view.AttachWindow(std::move(w));
    }
    void TearDown() override {
        QvView::SetActiveView(nullptr);
        QvView::SetGlobalMode(MODE_GESTURE);
        if (view.GetConfig())
            view.Unregister();
        StopSampleObjectClasses();
        ViewTest::TearDown();
    }
    // Registered and active in the mode: what a view window's activation does.
    void Start(int32_t mode) {
        RegisterInfo info;
        info.table = &config;
        view.Register(&info);
        view.ShowAll();
        QvView::SetGlobalMode(mode);
        QvView::SetActiveView(&view);
        view.Activate();
        view.InvalidateEligibleLists();
    }
    void Click(QvPoint p, bool withShift = false) {
        modes.shift = withShift;
        view.MouseDown(p.x, p.y);
        view.MouseUp(p.x, p.y);
        modes.shift = false;
    }
    std::string Pane1() { return status.panes.count(kProgressPane) ? status.panes[kProgressPane] : "(unset)"; }

    EditorModesShell modes;
    QvConfig config{"wiring.qvw"};
    QvView view;
    RecordingWindow *window = nullptr;
};

