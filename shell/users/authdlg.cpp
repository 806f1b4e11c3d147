/*
 * Converts between the operator mask and an array of check box states by way of one table that
 * ties a privilege bit to its box and text. Both directions walk the table in the same order, so
 * ticks[i] belongs to row i either way.
 */
#include "shell/users/authdlg.h"

#include "resources/users_ids.h"
#include "shell/users/user.h"

const OperatorBitRow *OperatorBitTable() {
    static const OperatorBitRow rows[kOperatorBitRows] = {
        {PrivilegeControlMode, IDC_AUTH_BIT0, "Access control mode."},
        {PrivilegeCloseApplication, IDC_AUTH_BIT0 + 1, "Close the application."},
        {PrivilegeCloseView, IDC_AUTH_BIT0 + 2, "Close or switch the running view."},
        {PrivilegeDiagnostics, IDC_AUTH_BIT0 + 3, "Run hardware diagnostics."},
        {PrivilegeTerminal, IDC_AUTH_BIT0 + 4, "Interact with the terminal window."},
        {PrivilegeTerminalSettings, IDC_AUTH_BIT0 + 5, "Change terminal settings."},
        {PrivilegeHelp, IDC_AUTH_BIT0 + 6, "Access the online help system."},
    };
    return rows;
}

// A mask with PrivilegeHelp set gives ticks[6] true, as that bit stands in row 6.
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
