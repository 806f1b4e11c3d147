#include "shell/users/authdlg.h"

#include "shell/users/user.h"

const OperatorBitRow *OperatorBitTable() {
    static const OperatorBitRow rows[kOperatorBitRows] = {
        {PrivilegeControlMode, 100, "Access control mode."},
        {PrivilegeCloseApplication, 101, "Close the application."},
        {PrivilegeCloseView, 102, "Close or switch the running view."},
        {PrivilegeDiagnostics, 103, "Run hardware diagnostics."},
        {PrivilegeTerminal, 104, "Interact with the terminal window."},
        {PrivilegeTerminalSettings, 105, "Change terminal settings."},
        {PrivilegeHelp, 106, "Access the online help system."},
    };
    return rows;
}

void TicksFromMask(uint32_t mask, bool ticks[kOperatorBitRows]) {
    for (int i = 0; i < kOperatorBitRows; ++i)
        ticks[i] = (mask & OperatorBitTable()[i].bit) != 0;
}

uint32_t MaskFromTicks(const bool ticks[kOperatorBitRows]) {
    uint32_t mask = 0;
    for (int i = 0; i < kOperatorBitRows; ++i)
        if (ticks[i])
            mask |= OperatorBitTable()[i].bit;
    return mask;
}
