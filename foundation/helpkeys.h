// The help keywords the program's dialogs and windows pass to the help system, in one table,
// so that the help file can be checked to hold a topic for each of them.
#pragma once
#include <vector>

namespace helpkey {
inline constexpr char kCompileStatus[] = "Compile Status Window";
inline constexpr char kHardwareDiagnostics[] = "Hardware Diagnostics Dialog";
inline constexpr char kHardwareFailure[] = "Hardware Failure Dialog";
inline constexpr char kLogOn[] = "Log On Dialog";
inline constexpr char kChangePassword[] = "Change Password Dialog";
inline constexpr char kEnterPassword[] = "Enter Password Dialog";
inline constexpr char kAccountAdministration[] = "Account Administration Dialog";
inline constexpr char kAccountProperties[] = "Account Properties Dialog";
inline constexpr char kOperatorPrivileges[] = "Operator Privileges Dialog";
inline constexpr char kStartupOptions[] = "Startup Options Dialog";
inline constexpr char kSoundEngineOptions[] = "Sound Engine Options Dialog";
inline constexpr char kUserInterfaceOptions[] = "User Interface Options Dialog";
inline constexpr char kWindowProperties[] = "Window Properties Dialog";
inline constexpr char kDefineDevice[] = "Define Device Dialog";
inline constexpr char kRemoveDevice[] = "Remove Device Dialog";
inline constexpr char kSerialPort[] = "Serial Port Setup";
inline constexpr char kTestConsole[] = "Preferences";
// Where the cinema edition's Help, Contents opens: the manual's first topic is the console's.
inline constexpr char kCinemaContents[] = "The Cinema Edition";
}  // namespace helpkey

// Every keyword above, each once.
const std::vector<const char *> &HelpKeywords();
