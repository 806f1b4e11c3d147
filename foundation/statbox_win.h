// The compile status box: sixteen lines of progress in a QvPMPSDialog, shown with lines
// 1-4 and 16 (basic) or all of them (More), the choice kept in [Orvel] StatBoxIsMore.
// The compile drives it through StatusBoxIF.
#pragma once
#include <string>
#include <vector>

#include "foundation/pmdialog_win.h"
#include "ui/gfx/geometry.h"

class QvStatusBox : public QvPMPSDialog {
public:
    using IdList = std::vector<int>;

    QvStatusBox(HWND parent, const char *title);
    void ShowLess();
    void ShowMore();
    // Hides Cancel, makes OK the default and pumps, sleeping between messages, until OK.
    void WaitForOk();
    bool IsMore() const { return isMore != 0; }
    // Counts only while OK is shown.
    void CmOk() override;
    // Escape while OK is shown confirms the results as Enter does.
    void CmCancel() override;
    // Closing from the system menu never ends the wait.
    bool EvSysCommand(WPARAM command) override;

protected:
    void SetupWindow() override;
    void CleanupWindow() override;
    bool OkShown() const;
    QvRect ItemRect(int id) const;
    void MoveItems(const IdList &ids, int dy);
    void ShowItems(const IdList &ids, bool show);
    void ResizeBy(int dy);

    std::string title;
    int isMore = 1;
    QvRect moreRect, basicRect;
    IdList moreIds, movedIds;
};

class StatusBoxIF {
public:
    // A null parent means the main frame window; the box is created at once.
    StatusBoxIF(HWND parent, const char *caption);
    virtual ~StatusBoxIF();
    StatusBoxIF(const StatusBoxIF &) = delete;
    StatusBoxIF &operator=(const StatusBoxIF &) = delete;

    // Line n is control IDC_STATBOX_LINE0 + n; lines outside 0-15 change nothing.
    void SetItemText(int n, const char *text);
    // True when the line is not empty.
    bool GetItemText(int n, std::string &text);
    int GetItemCount() const { return 16; }
    bool CancelPressed();
    void WaitForOk();
    HWND GetWindowHandle() const;

    QvStatusBox *box = nullptr;
};
