// Our window class library over Win32: every window and dialog of the console is a Window.
//
// A Window owns nothing of Win32 but its HWND. It is built in two steps, as the console's
// windows expect: construct the object (fill `attr`), then Create() makes the HWND. Messages
// go through the window's message table: entries added later are searched first, so a
// derived class's entries hide its base's, and whatever no entry takes gets the window's
// default processing (DefWindowProc, DefFrameProc, DefMDIChildProc or the dialog manager).
//
// Handlers run inside a window procedure: an exception thrown by one is caught there and
// handed to the exception reporter, never to the caller of DispatchMessage (Wine drops it).
#pragma once
#include <windows.h>

#include <exception>
#include <functional>
#include <string>
#include <vector>

namespace ui {

// One message as a handler sees it; a handler that takes the message sets `result`.
struct Message {
    HWND hwnd = nullptr;
    UINT msg = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    LRESULT result = 0;

    int CommandId() const { return LOWORD(wParam); }
    int NotifyCode() const { return HIWORD(wParam); }
};

// Returns true when it handled the message.
using Handler = std::function<bool(Message &)>;

class MessageTable {
public:
    void Add(UINT msg, Handler h) { entries_.push_back({msg, -1, std::move(h)}); }
    // WM_COMMAND with one command id.
    void AddCommand(int id, Handler h) { entries_.push_back({WM_COMMAND, id, std::move(h)}); }
    bool Dispatch(Message &m) const;

private:
    struct Entry {
        UINT msg;
        int id;
        Handler handler;
    };
    std::vector<Entry> entries_;
};

// Where the window goes and how it looks; read by Create().
struct CreateArgs {
    std::string title;
    DWORD style = WS_OVERLAPPEDWINDOW;
    DWORD exStyle = 0;
    int x = CW_USEDEFAULT, y = CW_USEDEFAULT, w = CW_USEDEFAULT, h = CW_USEDEFAULT;
    HMENU menu = nullptr;
    int id = 0;  // child window id (used instead of menu for child windows)
};

class Window {
public:
    explicit Window(HWND parent = nullptr);
    virtual ~Window();
    Window(const Window &) = delete;
    Window &operator=(const Window &) = delete;

    // Makes the HWND; false when the system refused.
    virtual bool Create();
    // Destroys the HWND (the object stays).
    virtual void Destroy();
    HWND Handle() const { return hwnd_; }
    HWND ParentHandle() const { return parent_; }
    void SetParentHandle(HWND parent) { parent_ = parent; }
    static Window *FromHandle(HWND hwnd);

    void On(UINT msg, Handler h) { table_.Add(msg, std::move(h)); }
    void OnCommand(int id, std::function<void()> f);

    // Small conveniences over the handle.
    void SetText(const std::string &text);
    std::string GetText() const;
    void Show(int how = SW_SHOW);
    void Invalidate(bool erase = true);
    void Update();
    // Asks the window whether it may close; the default answers yes.
    virtual bool CanClose() { return true; }
    // Enables or greys one menu item; called for each item of a popup about to open.
    virtual void EnableCommand(HMENU menu, UINT id) {}
    // Accelerators translated by the message loop while the focus is in this window.
    void SetAccelerators(HACCEL table) { accel_ = table; }
    HACCEL Accelerators() const { return accel_; }

    CreateArgs attr;

protected:
    virtual const char *GetClassName() const { return "QvUiWindow"; }
    virtual void GetWindowClass(WNDCLASSEXA &wc);
    // After the HWND exists (WM_CREATE or WM_INITDIALOG), and before it goes (WM_DESTROY).
    virtual void SetupWindow() {}
    virtual void CleanupWindow() {}
    virtual LRESULT DefaultProcessing(Message &m);
    // Runs the message through the table, then the default processing.
    LRESULT Dispatch(Message &m);

    bool RegisterClassOnce();
    void Attach(HWND hwnd);
    void Detach();
    static LRESULT CALLBACK WindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
    // The window being created on this thread, bound at its first message.
    static Window *&Creating();
    // The window of a handle; at the first message of a new one, the one being created.
    static Window *Bind(HWND hwnd);

    HWND hwnd_ = nullptr;
    HWND parent_ = nullptr;
    HACCEL accel_ = nullptr;
    MessageTable table_;

    friend class Dialog;
    friend class MdiChild;
};

// Where exceptions caught in window procedures go; the default shows a message box.
using ExceptionReporter = void (*)(std::exception_ptr e, const char *where);
void SetExceptionReporter(ExceptionReporter reporter);
void ReportException(std::exception_ptr e, const char *where);

// Moves `hwnd`, keeping its size and without repainting, to the centre of the main window
// (or of the screen when there is none, it is iconic or zoomed, or it is `hwnd` itself).
void CenterWindow(HWND hwnd);

}  // namespace ui
