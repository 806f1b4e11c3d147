// Flow-control settings of the serial port's device state.
#include <windows.h>

#include <gtest/gtest.h>

#include "qv/sport.h"

namespace {

// Holds the fields a mode may change, so that a case can list its expected state in one row.
struct Flow {
    DWORD binary, cts, dsr, dtr, outX, inX, rts;
    WORD xonLim, xoffLim;
};

// The values are matched to Flow by position, so this order must follow the members' order.
Flow FlowOf(const DCB &d) {
    return {d.fBinary, d.fOutxCtsFlow, d.fOutxDsrFlow, d.fDtrControl, d.fOutX,
            d.fInX,    d.fRtsControl,  d.XonLim,       d.XoffLim};
}

// A state with every flow field set against what the modes ask, and the other fields marked.
DCB MarkedState(DWORD dsrFlow) {
    DCB d = {};
    d.DCBlength = sizeof d;
    // Modes 2 and 7 expect this cleared, so starting from 1 shows that they do it.
    d.fBinary = 1;
    d.fOutxCtsFlow = 1;
    d.fOutxDsrFlow = dsrFlow;
    d.fDtrControl = DTR_CONTROL_HANDSHAKE;
    d.fOutX = 1;
    d.fInX = 1;
    // No case expects TOGGLE, so a mode that forgot this field would be noticed.
    d.fRtsControl = RTS_CONTROL_TOGGLE;
    // 77 differs from both expected limits, 0 and 4.
    d.XonLim = d.XoffLim = 77;
    // From here on the fields are outside flow control; their nonzero values would reveal a call
    // that cleared the whole state.
    d.BaudRate = 19200;
    d.fParity = 1;
    d.fDsrSensitivity = 1;
    d.fTXContinueOnXoff = 1;
    d.fNull = 1;
    d.ByteSize = 7;
    d.XonChar = 0x11;
    return d;
}

TEST(SerialFlowControl, EachModeSetsItsFieldsAndLeavesTheRest) {
    // Modes 0 and 1 start with DSR flow on and must clear it. Mode 7 expects the same as mode 2,
    // but starts with DSR flow off and must not turn it on.
    const struct {
        int mode;
        DWORD dsrBefore;
        Flow expected;
    } kCases[] = {
        {0, 1, {1, 0, 0, DTR_CONTROL_DISABLE, 0, 0, RTS_CONTROL_DISABLE, 0, 0}},
        {1, 1, {1, 1, 0, DTR_CONTROL_DISABLE, 0, 0, RTS_CONTROL_ENABLE, 4, 4}},
        // The XON/XOFF mode says nothing of DSR output flow: it stays as it was.
        {2, 1, {0, 0, 1, DTR_CONTROL_DISABLE, 1, 1, RTS_CONTROL_DISABLE, 4, 4}},
        {7, 0, {0, 0, 0, DTR_CONTROL_DISABLE, 1, 1, RTS_CONTROL_DISABLE, 4, 4}},
    };
    for (const auto &c : kCases) {
        SCOPED_TRACE(c.mode);
        DCB d = MarkedState(c.dsrBefore);
        // Taken before the call, as ApplyFlowControl changes d in place.
        DCB before = d;
        ApplyFlowControl(&d, c.mode);
        Flow f = FlowOf(d), e = c.expected;
        EXPECT_EQ(f.binary, e.binary);
        EXPECT_EQ(f.cts, e.cts);
        EXPECT_EQ(f.dsr, e.dsr);
        EXPECT_EQ(f.dtr, e.dtr);
        EXPECT_EQ(f.outX, e.outX);
        EXPECT_EQ(f.inX, e.inX);
        EXPECT_EQ(f.rts, e.rts);
        EXPECT_EQ(f.xonLim, e.xonLim);
        EXPECT_EQ(f.xoffLim, e.xoffLim);
        EXPECT_EQ(d.fDsrSensitivity, before.fDsrSensitivity);
        EXPECT_EQ(d.fParity, before.fParity);
        EXPECT_EQ(d.fTXContinueOnXoff, before.fTXContinueOnXoff);
        EXPECT_EQ(d.fNull, before.fNull);
        EXPECT_EQ(d.BaudRate, before.BaudRate);
        EXPECT_EQ(d.ByteSize, before.ByteSize);
        EXPECT_EQ(d.XonChar, before.XonChar);
    }
}

}  // namespace
