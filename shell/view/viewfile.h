// Save, Save As and the closing rules of a view window: when to save and under which name.
// The writing itself is the configuration's. The dialogs and boxes come through an interface,
// so the rules run without windows in the tests.
#pragma once
#include <string>

class QvConfig;

enum class Answer { Yes, No, Cancel };

class ViewFilePrompts {
public:
    virtual ~ViewFilePrompts();
    // The save dialog starting at `name`; true with the chosen file in `name`. It does not ask
    // about an existing file: the question below does.
    virtual bool ShowSaveDialog(std::string &name) = 0;
    virtual bool FileExists(const std::string &name) = 0;
    // A Yes/No/Cancel question with the question icon, owned by the view window.
    virtual Answer Ask(const std::string &text, const std::string &title) = 0;
    virtual void FocusWindow() = 0;
    // A file's name as the question shows it.
    virtual std::string ShownFileName(const std::string &file) { return file; }
};

// The name for a save, asked until the user takes a new file, agrees to overwrite one or
// cancels (false).
bool AskSaveName(ViewFilePrompts &prompts, std::string &name);
// Saves the view under its own name. A file changed on disk since it was opened or last saved
// here is asked about first, naming it: Yes overwrites it, No saves the view under another name
// (as Save As), Cancel saves nothing. False when it was not saved.
bool SaveUnderItsName(QvConfig *config, ViewFilePrompts &prompts);
void CmSave(QvConfig *config, ViewFilePrompts &prompts);
void CmSaveAs(QvConfig *config, ViewFilePrompts &prompts);

struct CloseRules {
    bool cinema = false;             // the cinema edition decides with its own dialog
    bool (*cinemaCanClose)(QvConfig &config) = nullptr;
    bool applicationClosing = false;
    bool mayCloseView = false;       // privilege bit 4
    void (*reportInsufficientPrivilege)() = nullptr;
    void (*rememberForNextStart)(const std::string &file) = nullptr;
};
// Whether the configuration's view window may close, after asking to save its changes.
bool CanCloseView(QvConfig *config, ViewFilePrompts &prompts, const CloseRules &rules);
