// The property editor dialog on the page templates (resources/propedit.rc) and the
// window-title picker.
#include <windows.h>

#include "foundation/filebrowser_win.h"
#include "foundation/settings.h"
#include "resources/propedit_ids.h"
#include "shell/base/colorlist_win.h"
#include "shell/base/shellsettings.h"
#include "shell/editor/propedit.h"
#include "shell/base/wintools_win.h"
#include "ui/dialog_win.h"

// The picker's enumeration callback: it lists no window and ends the enumeration at once.
extern "C" BOOL CALLBACK StuffWindowListDialog(HWND, LPARAM) { return FALSE; }

namespace {

// The page's controls through their handles.
class DialogPage : public PageControls {
public:
    // Takes the address of the dialog's handle, not its value: a lookup reads the handle anew, so
    // the page can be built while that handle is still null.
    explicit DialogPage(HWND *dialog) : dialog_(dialog) {}
    bool Has(int id) const override { return Item(id) != nullptr; }
    // The buffer has one byte more than the reported length for the terminator, and the text is
    // cut to the count really copied, since the reported length may be larger. For "abc" that is 4
    // bytes, then 3. A control the page lacks reads as empty text.
    std::string Text(int id) const override {
        HWND c = Item(id);
        int n = c ? GetWindowTextLengthA(c) : 0;
        std::string s(static_cast<size_t>(n) + 1, '\0');
        n = c ? GetWindowTextA(c, &s[0], n + 1) : 0;
        s.resize(static_cast<size_t>(n > 0 ? n : 0));
        return s;
    }
    void SetText(int id, const std::string &text) override { SetWindowTextA(Item(id), text.c_str()); }
    // The button states of Windows are the same 0, 1 and 2 that PageControls uses, so they pass
    // both ways untranslated.
    int Check(int id) const override { return static_cast<int>(SendMessageA(Item(id), BM_GETCHECK, 0, 0)); }
    void SetCheck(int id, int state) override { SendMessageA(Item(id), BM_SETCHECK, static_cast<WPARAM>(state), 0); }
    void AddItem(int id, const std::string &text, uint32_t data) override {
        HWND c = Item(id);
        // An owner-drawn combo box without strings keeps the message's pointer argument itself as
        // the item's data, so the value travels where the text would and needs no second message.
        // ItemData reads it back the same way for both kinds.
        if (IsOwnerDrawn(c)) {
            SendMessageA(c, CB_ADDSTRING, 0, static_cast<LPARAM>(data));
            return;
        }
        // The answer is the index where the item landed, which in a sorted list need not be the
        // end, or a negative error. The data must go to that index.
        LRESULT i = SendMessageA(c, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
        // A new item's data is 0 already.
        if (i >= 0 && data != 0)
            SendMessageA(c, CB_SETITEMDATA, static_cast<WPARAM>(i), static_cast<LPARAM>(data));
    }
    int ItemCount(int id) const override { return static_cast<int>(SendMessageA(Item(id), CB_GETCOUNT, 0, 0)); }
    std::string ItemText(int id, int index) const override {
        HWND c = Item(id);
        // Such an item holds a number, and asking for its text would copy that number's bytes into
        // the buffer.
        if (IsOwnerDrawn(c))
            return std::string();
        // An index outside the list answers -1 and gives empty text, as an item of no length does.
        LRESULT n = SendMessageA(c, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0);
        if (n <= 0)
            return std::string();
        std::string s(static_cast<size_t>(n) + 1, '\0');
        SendMessageA(c, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&s[0]));
        s.resize(static_cast<size_t>(n));
        return s;
    }
    uint32_t ItemData(int id, int index) const override {
        return static_cast<uint32_t>(SendMessageA(Item(id), CB_GETITEMDATA, static_cast<WPARAM>(index), 0));
    }
    int Selection(int id) const override { return static_cast<int>(SendMessageA(Item(id), CB_GETCURSEL, 0, 0)); }
    // An index of -1 clears the selection. Selecting by message sends the dialog no
    // selection-change notice.
    void Select(int id, int index) override { SendMessageA(Item(id), CB_SETCURSEL, static_cast<WPARAM>(index), 0); }

private:
    HWND Item(int id) const { return *dialog_ ? GetDlgItem(*dialog_, id) : nullptr; }
    // An owner-drawn box that has CBS_HASSTRINGS stores text like an ordinary one and so counts as
    // ordinary here. A null handle has style 0 and counts as ordinary too.
    static bool IsOwnerDrawn(HWND c) {
        LONG style = GetWindowLongA(c, GWL_STYLE);
        return (style & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) && !(style & CBS_HASSTRINGS);
    }
    HWND *dialog_;
};

// Without a blank, find gives npos and the whole string is kept: "a.bmp 2" gives "a.bmp", "a.bmp"
// stays as it is.
std::string UpToFirstBlank(const std::string &s) { return s.substr(0, s.find(' ')); }

// The chosen title is written straight into the command edit of the editor window, so the caller
// gets no result to pass on.
class WindowListDialog : public ui::Dialog {
public:
    WindowListDialog(HWND parent, HWND editor) : ui::Dialog(parent, "WINDOWLIST_DLG"), editor_(editor) {
        OnCommand(IDOK, [this] { Take(); });
        // The list sends its other notices, such as a selection change, through this same command;
        // a double click alone acts like OK.
        table_.AddCommand(IDC_WINDOW_LIST, [this](ui::Message &m) {
            if (m.NotifyCode() == LBN_DBLCLK)
                Take();
            return true;
        });
    }

protected:
    void SetupWindow() override {
        CenterWindow(hwnd_);
        EnumWindows(StuffWindowListDialog, reinterpret_cast<LPARAM>(hwnd_));
    }

private:
    // Closes with IDOK in every case. With no line chosen, or a line without a blank, the command
    // edit keeps its text.
    void Take() {
        HWND list = Item(IDC_WINDOW_LIST);
        LRESULT i = SendMessageA(list, LB_GETCURSEL, 0, 0);
        if (i >= 0) {
            LRESULT n = SendMessageA(list, LB_GETTEXTLEN, static_cast<WPARAM>(i), 0);
            // LB_GETTEXT writes a terminator, hence the extra byte, which the resize drops again.
            // An error length of -1 counts as 0.
            std::string line(static_cast<size_t>(n > 0 ? n : 0) + 1, '\0');
            SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&line[0]));
            line.resize(static_cast<size_t>(n > 0 ? n : 0));
            std::string title;
            if (TitleFromWindowLine(line, &title))
                SetWindowTextA(GetDlgItem(editor_, IDC_PROP_COMMAND), title.c_str());
        }
        EndModal(IDOK);
    }
    HWND editor_;
};

class PropertyEditorDialog : public ui::Dialog {
public:
    PropertyEditorDialog(HWND parent, const std::string &templateName, std::vector<QvObject *> objects)
        : ui::Dialog(parent, templateName.c_str()), page_(&hwnd_), core_(page_, std::move(objects)), parent_(parent) {
        // The check box ids must run without a gap of other commands from first to last. The id is
        // captured by value because the loop variable moves on.
        for (int id = IDC_PROP_FIRST_CHECK; id <= IDC_PROP_LAST_CHECK; ++id)
            OnCommand(id, [this, id] { core_.ClickCheckBox(id); });
        OnCommand(IDC_PROP_BROWSE_BITMAP, [this] {
            Browse(IDC_PROP_BITMAP, "Bitmap Files (*.bmp),*.bmp", "Open Bitmap", "BMP", true);
        });
        OnCommand(IDC_PROP_BROWSE_PROGRAM, [this] {
            Browse(IDC_PROP_COMMAND, "Programs (*.exe),*.exe", "Select a Program by File Name", "EXE", false);
        });
        OnCommand(IDC_PROP_PICK_WINDOW, [this] {
            if (!Item(IDC_PROP_COMMAND))
                return;
            WindowListDialog d(hwnd_, hwnd_);
            d.Execute();
        });
        OnCommand(IDOK, [this] {
            // Reads the controls into the objects, so it has to come before EndModal, while the
            // window still stands.
            core_.Ok();
            EndModal(IDOK);
            RestoreFocus();
        });
        OnCommand(IDCANCEL, [this] {
            EndModal(IDCANCEL);
            RestoreFocus();
        });
        // Windows asks for the height of a fixed owner-drawn combo box before WM_INITDIALOG, so
        // this handler is set in the constructor; SetupWindow would be too late. Returning false
        // leaves other controls' messages unhandled here.
        On(WM_MEASUREITEM, [](ui::Message &m) {
            auto *mi = reinterpret_cast<MEASUREITEMSTRUCT *>(m.lParam);
            if (mi->CtlID != IDC_PROP_COLOR_LIST)
                return false;
            mi->itemHeight = 14;
            m.result = TRUE;
            return true;
        });
        On(WM_DRAWITEM, [](ui::Message &m) {
            auto *di = reinterpret_cast<DRAWITEMSTRUCT *>(m.lParam);
            if (di->CtlID != IDC_PROP_COLOR_LIST)
                return false;
            DrawColorItem(*di);
            m.result = TRUE;
            return true;
        });
    }

protected:
    // Filling the page needs live controls, so Setup waits until the window exists.
    void SetupWindow() override {
        CenterWindow(hwnd_);
        core_.Setup();
    }

private:
    void Browse(int edit, const char *filter, const char *title, const char *ext, bool bitmaps) {
        if (!Item(edit))
            return;
        std::string initial = UpToFirstBlank(GetItemText(edit, 260));
        // Held in a local so that the pointer taken from it stays valid while the browser is open.
        std::string dir = bitmaps ? GetBitmapPath() : std::string();
        QvFileBrowser b(hwnd_, filter, title, initial.c_str(), ext, bitmaps ? kLastBitMapDirectory.key : nullptr,
                        bitmaps ? dir.c_str() : nullptr);
        if (b.ShowOpenDialog())
            SetItemText(edit, b.fileName);
    }
    void RestoreFocus() {
        // The parent's window may have been destroyed while the page was up, so the handle is
        // tested before it gets the focus.
        if (parent_ && IsWindow(parent_))
            SetFocus(parent_);
    }

    // Declared before core_, which keeps a reference to it: members are built in this order and
    // destroyed in reverse.
    DialogPage page_;
    PropertyEditorCore core_;
    HWND parent_;
};

}  // namespace

bool RunPropertyEditor(ParentWindow parent, const std::string &templateName, const std::vector<QvObject *> &objects) {
    // An empty caption means that the template has no page. That and an empty batch answer false,
    // as Cancel does, with no dialog shown.
    if (objects.empty() || !*PropertyPageCaption(templateName))
        return false;
    PropertyEditorDialog d(parent ? static_cast<HWND>(parent) : GetMainWindowHandle(), templateName, objects);
    return d.Execute() == IDOK;
}
