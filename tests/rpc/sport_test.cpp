// Serial-port settings and error texts.
#include <gtest/gtest.h>

#include "qv/profile.h"
#include "qv/sport.h"
#include "rpctest.h"

namespace {

TEST(SerialRates, RateKeyGivesTheBaudRateAskedFor) {
    // A rate without a match must give -1, not the nearest rate: 100 is not taken for 110.
    const struct {
        int rate, baud;
    } kCases[] = {{9600, 9600},     {19200, 19200}, {57600, 57600}, {115200, 115200},
                  {56000, 56000},   {128000, 128000}, {110, 110},   {100, -1}, {12345, -1}};
    for (const auto &c : kCases)
        EXPECT_EQ(LookupBaudRate(c.rate), c.baud) << c.rate;
    EXPECT_EQ(BuildCommModeText("COM2", "9600,s,8,1"), "COM2:9600,s,8,1");
}

TEST(SerialErrors, TextsNameThePortAndWhatFailed) {
    // Set before the table, because the error texts are built while kCases is initialised. COM2
    // then appears under this name, while COM3 has none set here and appears as itself.
    WriteSharedIniString("communications", "COM2Name", "Processor link");
    // The cases cover a reason with a call, a call alone, several error bits at once, and no bits
    // at all. In the last, neither a cause nor a direction may follow the port name.
    const struct {
        std::string got, expected;
    } kCases[] = {
        {QvcommError("COM2", QVE_COMM_TIMEOUT).text, "communications timeout on Processor link"},
        {QvcommError("COM3", QVE_COMM_BAD_BAUD).text, "bad baud rate specified on COM3"},
        {QvcommInitError("COM3", 3, -10).text,
         "communications initialization error on COM3 - port in use by another application during "
         "OpenComm()"},
        {QvcommInitError("COM3", 1, 5).text,
         "communications initialization error on COM3 during GetCommState()"},
        {QvcommTxRxError("COM3", 1, 0x10 | 0x08 | 0x100).text,
         "communications error reported on COM3 - BREAK condition detected,\n\x02   Framing error "
         ",\n\x02   Transmission queue overflow\n\x02Reading from"},
        {QvcommTxRxError("COM3", 2, 0x04).text,
         "communications error reported on COM3 - Parity error\n\x02Writing to"},
        {QvcommTxRxError("COM3", 0, 0).text, "communications error reported on COM3"},
    };
    for (const auto &c : kCases)
        EXPECT_EQ(c.got, c.expected);
    // The code tells the kind of error and does not depend on the detail arguments.
    EXPECT_EQ(QvcommInitError("COM3", 0, 1).code, QVE_COMM_INIT);
    EXPECT_EQ(QvcommTxRxError("COM3", 0, 1).code, QVE_COMM_REPORTED);
    // Removed so that later tests in this process see COM2 without the name.
    ClearIniKey("communications", "COM2Name");
}

}  // namespace
