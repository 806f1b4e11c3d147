// Dialogs built on .rc templates, modal (Execute) or modeless (Create), with their controls.
#pragma once
#include "ui/window_win.h"

namespace ui {

class Dialog : public Window {
public:
    // `templateName` names a DIALOG resource of the program's module.
    Dialog(HWND parent, const char *templateName);
    ~Dialog() override;

    // Modeless: the window exists when this returns (WM_INITDIALOG has run).
    bool Create() override;
    // Modal: returns the code given to EndModal, or -1 when the template is missing.
    INT_PTR Execute();
    void EndModal(INT_PTR code);
    bool IsModal() const { return modal_; }
    void Destroy() override;

    HWND Item(int id) const { return hwnd_ ? GetDlgItem(hwnd_, id) : nullptr; }
    void SetItemText(int id, const std::string &text);
    std::string GetItemText(int id, int maxChars = 256) const;
    void ShowItem(int id, bool show);
    void EnableItem(int id, bool enable);
    bool IsItemVisible(int id) const;
    bool IsItemEnabled(int id) const;

    const std::string &TemplateName() const { return template_; }
    void SetTemplateName(const char *name) { template_ = name ? name : ""; }

    // The modeless dialogs that exist, for the message loop's IsDialogMessage.
    static const std::vector<HWND> &ModelessDialogs();

protected:
    LRESULT DefaultProcessing(Message &m) override { return 0; }
    static INT_PTR CALLBACK DialogProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);

    std::string template_;
    bool modal_ = false;
};

}  // namespace ui
