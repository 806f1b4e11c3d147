// One side of two programs working on one folder at once (twoprefix_test.sh starts both, each
// under its own Wine prefix). Each side runs from a copy in the folder, so that the folder is
// its program directory: the settings file and the user file are the folder's. A side prints
// "FAIL " and what went wrong for each thing that did not hold, and ends with status 1 then.
//   twoside view SIDE N        saves the folder's shared.qvw N times, each a view of its own,
//                              and opens it after each save
//   twoside changed SIDE       both open shared.qvw; A saves, then B saves what it opened:
//                              B's save finds A's file and writes nothing
//   twoside ini SIDE N         writes N keys of its own to the settings file
//   twoside users SIDE         A: adds userA, waits for B, saves; B: adds userB, saves
//   twoside check-view N       the view, its ".BAK" and what the saves left beside them
//   twoside check-changed      shared.qvw is A's, its ".BAK" the view both opened
//   twoside check-ini N        every key both sides wrote
//   twoside check-users        every account of both sides
//   twoside logon SIDE         A: reads the accounts; B: deletes userX, adds userZ, saves; then
//                              A logs on as each and changes userZ's password
//   twoside check-logon        userX gone, userZ with A's password
// The sides start together: each makes "ready-SIDE" and waits for "go".
#include <windows.h>
#undef RegisterClass

#include <cstdio>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "document/objtypes.h"
#include "document/qvwfile.h"
#include "document/view.h"
#include "foundation/shellhooks.h"
#include "qv/edition.h"
#include "qv/edition_testhooks.h"
#include "qv/profile.h"
#include "qv/qvfs.h"
#include "qv/safesave.h"
#include "samples/sampleviews.h"
#include "shell/users/admindlg.h"
#include "shell/users/security.h"
#include "shell/users/user.h"
#include "shell/users/userfile.h"

namespace {

int g_failures = 0;
std::vector<std::string> g_boxes;

void Fail(const std::string &what) {
    std::printf("FAIL %s\n", what.c_str());
    std::fflush(stdout);
    ++g_failures;
}

std::string Folder() { return GetModuleDirectory(); }

void Touch(const std::string &name) {
    FILE *f = std::fopen((Folder() + name).c_str(), "w");
    if (f)
        std::fclose(f);
}

// False when the wait ran out (the other side is gone).
bool WaitFor(const std::string &name, DWORD ms = 60000) {
    for (DWORD start = GetTickCount(); GetTickCount() - start < ms; Sleep(2))
        if (FileExists(Folder() + name))
            return true;
    Fail("no " + name + " after " + std::to_string(ms) + " ms");
    return false;
}

bool StartTogether(const std::string &side) {
    Touch("ready-" + side);
    return WaitFor("go");
}

class Recorder : public ViewFileUi {
public:
    void WaitCursor() override {}
    void RestoreCursor() override {}
    void OpenCancelWindow(const std::string &, const std::string &) override {}
    bool CancelWindowCancelled() override { return false; }
    void CloseCancelWindow() override {}
    void ShowFailure(const std::string &title, const std::string &text) override {
        g_boxes.push_back(title + " | " + text);
    }
};

int RecordBox(void *, const char *text, const char *, unsigned) {
    g_boxes.push_back(text ? text : "");
    return IDOK;
}

std::string TakeBoxes() {
    std::string all;
    for (const std::string &b : g_boxes)
        all += (all.empty() ? "" : " / ") + b;
    g_boxes.clear();
    return all;
}

std::string ViewPath() { return Folder() + "shared.qvw"; }

// The title a save gives its view: which side, which save.
bool IsSidesTitle(const std::string &title) {
    return title.size() > 2 && (title[0] == 'A' || title[0] == 'B') && title[1] == ' ';
}

void SaveViews(const std::string &side, int count) {
    Recorder ui;
    SetViewFileUi(&ui);
    if (!StartTogether(side))
        return;
    for (int i = 0; i < count; ++i) {
        std::unique_ptr<QvView> view = BuildMixerView();
        view->SetTitle(side + " " + std::to_string(i));
        bool saved = SaveViewFile(ViewPath(), view.get());
        std::string boxes = TakeBoxes();
        if (!saved)
            Fail("save " + std::to_string(i) + " of " + side + " failed: " + boxes);
        else if (!boxes.empty())
            Fail("save " + std::to_string(i) + " of " + side + " said: " + boxes);
        std::unique_ptr<QvView> again = LoadViewFile(ViewPath(), false);
        boxes = TakeBoxes();
        if (!again)
            Fail("open after save " + std::to_string(i) + " of " + side + " failed: " + boxes);
        else if (!IsSidesTitle(again->GetTitle()))
            Fail("open after save " + std::to_string(i) + " found the view \"" + again->GetTitle() + "\"");
        Sleep(static_cast<DWORD>((GetCurrentProcessId() + i * 7) % 5));  // the two sides' saves staggered
    }
}

void CheckViews() {
    Recorder ui;
    SetViewFileUi(&ui);
    for (const char *name : {"shared.qvw", "shared.BAK"}) {
        std::unique_ptr<QvView> view = LoadViewFile(Folder() + name, false);
        if (!view || !IsSidesTitle(view->GetTitle()))
            Fail(std::string(name) + " does not hold a whole view of a side: " + TakeBoxes());
    }
    WIN32_FIND_DATAA found;
    HANDLE h = FindFirstFileA((Folder() + "shared.*~new*").c_str(), &found);
    if (h != INVALID_HANDLE_VALUE) {
        do
            Fail(std::string("left beside the view: ") + found.cFileName);
        while (FindNextFileA(h, &found));
        FindClose(h);
    }
}

std::string TitleIn(const std::string &name) {
    std::unique_ptr<QvView> view = LoadViewFile(Folder() + name, false);
    return view ? view->GetTitle() : "(no view: " + TakeBoxes() + ")";
}

// As a console saves the view it opened: checked against the file as it was read.
void SaveChanged(const std::string &side) {
    Recorder ui;
    SetViewFileUi(&ui);
    if (!StartTogether(side))
        return;
    if (side == "A") {
        std::unique_ptr<QvView> first = BuildMixerView();
        first->SetTitle("opened");
        if (!SaveViewFile(ViewPath(), first.get()))
            Fail("the first save failed: " + TakeBoxes());
        Touch("made");
    } else if (!WaitFor("made")) {
        return;
    }
    FileStamp opened, now;
    std::unique_ptr<QvView> view = LoadViewFile(ViewPath(), false, &opened);
    if (!view) {
        Fail(side + " could not open the view: " + TakeBoxes());
        return;
    }
    Touch("opened-" + side);
    if (!WaitFor(side == "A" ? "opened-B" : "a-saved"))
        return;
    view->SetTitle(side);
    ViewSave r = SaveViewFileChecked(ViewPath(), view.get(), nullptr, opened, &now);
    std::string boxes = TakeBoxes();
    if (side == "A") {
        if (r != ViewSave::Saved)
            Fail("A's save of the view it opened did not go ahead: " + boxes);
        Touch("a-saved");
    } else if (r != ViewSave::Changed) {
        Fail("B's save over A's did not find the file changed" + (boxes.empty() ? "" : ": " + boxes));
    } else if (TitleIn("shared.qvw") != "A") {
        Fail("after B's refused save the view is \"" + TitleIn("shared.qvw") + "\"");
    }
}

void CheckChanged() {
    Recorder ui;
    SetViewFileUi(&ui);
    if (TitleIn("shared.qvw") != "A")
        Fail("shared.qvw is \"" + TitleIn("shared.qvw") + "\", not A's");
    if (TitleIn("shared.BAK") != "opened")
        Fail("shared.BAK is \"" + TitleIn("shared.BAK") + "\", not the view both opened");
}

std::string KeyOf(const std::string &side, int i) { return side + std::to_string(i); }
std::string ValueOf(const std::string &side, int i) { return "value " + side + " " + std::to_string(i); }

void WriteKeys(const std::string &side, int count) {
    if (!StartTogether(side))
        return;
    for (int i = 0; i < count; ++i)
        if (!WriteSharedIniString("Two", KeyOf(side, i).c_str(), ValueOf(side, i).c_str()))
            Fail("writing " + KeyOf(side, i) + " failed");
}

void CheckKeys(int count) {
    int lost = 0;
    for (const char *side : {"A", "B"})
        for (int i = 0; i < count; ++i)
            if (ReadSharedIniText("Two", KeyOf(side, i).c_str(), "") != ValueOf(side, i)) {
                if (++lost <= 5)
                    Fail(KeyOf(side, i) + " was reported written and is not in the file");
            }
    if (lost > 5)
        Fail(std::to_string(lost) + " keys lost in all");
}

void AddAccount(const std::string &name) {
    AccountEditSession session(GetUserList());
    session.Add(std::make_unique<QvUser>(name, QvPassword("pw" + name), LevelOperator));
    session.Commit();
}

// A opens the account list and adds its account; B adds its own and saves meanwhile; then A
// saves. A's save either keeps both accounts or says, naming userB, why it did not save.
void EditUsers(const std::string &side) {
    SetMessageBoxHandler(RecordBox);
    if (!StartTogether(side))
        return;
    if (side == "B" && !WaitFor("a-opened"))
        return;
    LoadUsers();
    AddAccount("user" + side);
    if (side == "A") {
        Touch("a-opened");
        if (!WaitFor("b-saved"))
            return;
    }
    bool saved = SaveUsers();
    std::string boxes = TakeBoxes();
    std::printf("%s %s%s%s\n", side.c_str(), saved ? "saved" : "refused", boxes.empty() ? "" : ": ", boxes.c_str());
    if (side == "B") {
        if (!saved)
            Fail("B's save failed: " + boxes);
        Touch("b-saved");
    } else if (!saved && boxes.find("userB") == std::string::npos) {
        Fail("A's save was refused without naming userB: " + boxes);
    } else if (saved && !boxes.empty()) {
        Fail("A's save said: " + boxes);
    }
    if (!saved)
        Touch("a-refused");
}

void CheckUsers() {
    SetMessageBoxHandler(RecordBox);
    LoadUsers();
    std::vector<std::string> want = {"userB"};
    if (!FileExists(Folder() + "a-refused"))
        want.push_back("userA");
    for (const std::string &name : want) {
        bool found = false;
        for (const auto &u : GetUserList())
            found = found || u->name() == name;
        if (!found)
            Fail(name + " is not in users.sec");
    }
    std::string boxes = TakeBoxes();
    if (!boxes.empty())
        Fail("reading users.sec said: " + boxes);
}

// The log-on and password dialogs answered from queues, as a person would type.
class TypedDialogs : public UserDialogs {
public:
    bool Logon(ParentWindow, LogonEntry *entry) override {
        if (logons.empty())
            return false;
        *entry = logons.front();
        logons.pop_front();
        return true;
    }
    bool ChangePassword(ParentWindow, std::string *password) override {
        if (passwords.empty())
            return false;
        *password = passwords.front();
        passwords.pop_front();
        return true;
    }
    bool EnterPassword(ParentWindow, std::string *) override { return false; }
    bool AdministerAccounts(ParentWindow) override { return false; }
    bool EditOperatorMask(ParentWindow, uint32_t *) override { return false; }
    std::deque<LogonEntry> logons;
    std::deque<std::string> passwords;
};

std::string CurrentName() { return GetCurrentUser() ? GetCurrentUser()->name() : "nobody"; }

// A reads the accounts and stays up; B, another console, deletes userX and adds userZ. A's
// log-on then goes by the file as B left it: userX is refused, userZ logs on and changes its
// password, which A saves without a word.
void LogOnAfterOthersChange(const std::string &side) {
    SetMessageBoxHandler(RecordBox);
    TypedDialogs dialogs;
    SetUserDialogs(&dialogs);
    if (!StartTogether(side))
        return;
    if (side == "A") {
        StartSecurity();
        AddAccount("userX");
        AddAccount("userY");
        if (!SaveUsers())
            Fail("A could not save its accounts: " + TakeBoxes());
        Touch("a-read");
        if (!WaitFor("b-saved"))
            return;
        dialogs.logons.push_back({"userX", "pwuserX", false});
        LogOn(nullptr);
        if (IsUserLoggedOn())
            Fail("userX, deleted by B, logged on at A as " + CurrentName());
        dialogs.logons.push_back({"userZ", "pwuserZ", false});
        LogOn(nullptr);
        if (CurrentName() != "userZ")
            Fail("userZ, added by B, did not log on at A: " + CurrentName());
        dialogs.passwords.push_back("newZ22");
        ChangeCurrentPassword(nullptr);
        std::printf("A logged on as %s\n", CurrentName().c_str());
    } else {
        if (!WaitFor("a-read"))
            return;
        StartSecurity();
        GetUserList().remove_if([](const auto &u) { return u->name() == "userX"; });
        AddAccount("userZ");
        if (!SaveUsers())
            Fail("B could not save: " + TakeBoxes());
        Touch("b-saved");
    }
    std::string boxes = TakeBoxes();
    if (!boxes.empty())
        Fail(side + " said: " + boxes);
    StopSecurity();
    SetUserDialogs(nullptr);
}

void CheckLogOn() {
    SetMessageBoxHandler(RecordBox);
    LoadUsers();
    const QvUser *z = nullptr;
    for (const auto &u : GetUserList()) {
        if (u->name() == "userX")
            Fail("userX is in users.sec again");
        if (u->name() == "userZ")
            z = u.get();
    }
    if (!z)
        Fail("userZ is not in users.sec");
    else if (!(z->password() == "newZ22"))
        Fail("userZ's password in users.sec is not the one A gave it");
    std::string boxes = TakeBoxes();
    if (!boxes.empty())
        Fail("reading users.sec said: " + boxes);
}

}  // namespace

int main(int argc, char **argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    ResetEditionForTest(EditionFull);
    InitShortHandTable();
    RegisterObjectTypes();
    QvCollectable::RegisterClass(QvView::kShortHand, NewShortHandView, nullptr);
    const std::string mode = args.empty() ? "" : args[0];
    auto arg = [&args](size_t i) { return i < args.size() ? args[i] : std::string(); };
    if (mode == "view")
        SaveViews(arg(1), std::stoi(arg(2)));
    else if (mode == "changed")
        SaveChanged(arg(1));
    else if (mode == "check-changed")
        CheckChanged();
    else if (mode == "ini")
        WriteKeys(arg(1), std::stoi(arg(2)));
    else if (mode == "users")
        EditUsers(arg(1));
    else if (mode == "logon")
        LogOnAfterOthersChange(arg(1));
    else if (mode == "check-logon")
        CheckLogOn();
    else if (mode == "check-view")
        CheckViews();
    else if (mode == "check-ini")
        CheckKeys(std::stoi(arg(1)));
    else if (mode == "check-users")
        CheckUsers();
    else {
        std::printf("usage: twoside view|ini SIDE N, changed|users|logon SIDE, check-view, check-changed, "
                    "check-ini N, check-users, check-logon\n");
        return 2;
    }
    std::fflush(stdout);
    return g_failures ? 1 : 0;
}
