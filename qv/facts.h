// Values every layer agrees on: the users' privilege bits, the message boxes' flags and
// answers, the edition, the frame's menu bars. No platform header here, so platform-free code
// names them too.
//
// They are unrelated, and share a header only because of where they are needed: each is a
// handful of constants that the layers from foundation/ to the shell all name (a command row
// holds privilege bits and an edition, a box handler flags and answers, the terminal window
// the bar it asks for), and qv/ is the one layer below all of them. A header of its own would
// hold a dozen lines and be included everywhere this one is. The bits and flags stay plain
// unsigned words: they are or'ed together, and the box flags go to the platform as they are.
#pragma once
#include <cstdint>

// A user's privilege bits. PrivilegeControlMode also covers what has no bit of its own: the
// commands without one, and the Cancel button of a wait box.
enum : uint32_t {
    PrivilegeControlMode = 0x00000001,
    PrivilegeCloseApplication = 0x00000002,
    PrivilegeCloseView = 0x00000004,  // also cancelling a progress dialog
    PrivilegeDiagnostics = 0x00000008,
    PrivilegeTerminal = 0x00000010,
    PrivilegeTerminalSettings = 0x00000020,
    PrivilegeHelp = 0x00000040,
    PrivilegeOperatorBits = 0x0000007F,
    PrivilegeSupervisor = 0x20000000,
    PrivilegeDesigner = 0x40000000,
    PrivilegeSuperUser = 0x80000000,
};

// Message-box flags and answers with the platform's values (MB_*, IDOK...; checked against
// them in qv/msgbox_win.cpp).
constexpr unsigned kMbOk = 0x0000;
constexpr unsigned kMbYesNoCancel = 0x0003;
constexpr unsigned kMbYesNo = 0x0004;
constexpr unsigned kMbRetryCancel = 0x0005;
constexpr unsigned kMbIconStop = 0x0010;
constexpr unsigned kMbIconQuestion = 0x0020;
constexpr unsigned kMbIconExclamation = 0x0030;
constexpr unsigned kMbIconInformation = 0x0040;
constexpr unsigned kMbTaskModal = 0x2000;
constexpr int kIdOk = 1;
constexpr int kIdCancel = 2;
constexpr int kIdRetry = 4;
constexpr int kIdYes = 6;
constexpr int kIdNo = 7;

// The edition, from the program file's base name (qv/edition.h).
enum Edition : int { EditionUnknown = -1, EditionFull = 0, EditionCinema = 1 };

// The frame's menu bars: the one a build fills or the frame shows (View or Terminal; None, as a
// choice, leaves the bar shown as it is), and the bar a menu row belongs in (Both: either).
enum class MenuBar : uint8_t { None, View, Terminal, Both };
