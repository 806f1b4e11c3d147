// The base of the define and remove device dialogs: the three names, the three combo boxes and
// the questions and failure boxes, owned by the dialog.
#pragma once
#include <string>
#include <vector>

#include "devlib/devdialog.h"
#include "devlib/devview.h"
#include "ui/dialog_win.h"

class QvdeviceDialog : public ui::Dialog, public QvdeviceDescription, protected DeviceQuestions {
public:
    // The flag is set to 0 here and to 1 by a change made on disk.
    QvdeviceDialog(HWND parent, const char *templateName, const char *helpKeyword, const QvdevicePath &initial,
                   int *result);

protected:
    void SetupWindow() override;
    virtual void FillLibraries() = 0;
    virtual void FillCategories() = 0;
    virtual void FillDevices();

    // The texts of the three boxes into the names; `selecting` is the box whose selection
    // just changed, whose edit field does not show the chosen entry yet.
    void ReadFields(int selecting = 0);
    // The box's text, or, in a list that takes no text, the first entry that begins with it.
    void SetComboText(int id, const std::string &text);
    void FillList(int id, const std::vector<std::string> &entries);
    // A combo box notification of one of the three boxes.
    void OnComboNotify(int id, int code, std::function<void()> handler);
    void Report(const QvdeviceError &error, const char *title, const std::string &text);
    bool Ask(const std::string &title, const std::string &text) override;

    int *result_;
};

