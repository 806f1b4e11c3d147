/*
 * Switches go one at a time through ParseSimSwitch, which writes what it understands into a
 * SimOptions and what it cannot use into that object's problems list. A good switch must leave the
 * list empty and satisfy a predicate on the fields it sets; a bad one must add exactly one problem
 * and no failure, preload or port lock. Each switch gets a fresh SimOptions, so no row depends on
 * the one before it. The last test checks the mapping between port names and indexes, which the
 * expected ports of -preload and -lock follow too.
 */
#include <gtest/gtest.h>

#include <functional>

#include "qvdpu/simoptions.h"

TEST(SimOptions, SwitchesSetTheirFields) {
    // A predicate per row lets one table check fields of different types. Test numbers in a switch
    // count from 1 but index the array from 0, so -test=3:fail shows up in tests[2]. In
    // -preload=LOC2:C:\views\hall.qvw only the first colon separates; the drive's colon stays in
    // the program path. The -kernel row passes backslashes and letters, which the parser itself
    // must turn into control characters.
    struct Case {
        const char *arg;
        std::function<bool(const SimOptions &)> holds;
    } cases[] = {
        {"-DPUB", [](const SimOptions &o) { return o.side == 1; }},
        {"/show", [](const SimOptions &o) { return o.show; }},
        {"-log=C:\\x y\\calls.log", [](const SimOptions &o) { return o.logPath == "C:\\x y\\calls.log"; }},
        {"-fail=PRM_SETVALUE:145:2",
         [](const SimOptions &o) {
             // The call typed as PRM_SETVALUE is stored in lower case, followed by code 145 and
             // count 2. Without a count, as in the next row, the field reads -1.
             return o.fails.size() == 1 && o.fails[0].call == "prm_setvalue" &&
                    o.fails[0].code == 145 && o.fails[0].count == 2;
         }},
        {"-fail=info_get:16", [](const SimOptions &o) { return o.fails[0].count == -1; }},
        {"-die=cc_compile", [](const SimOptions &o) { return o.dies[0].call == "cc_compile" && o.dies[0].nth == 1; }},
        {"-die=pcg_read:3", [](const SimOptions &o) { return o.dies[0].nth == 3; }},
        {"-slow=250", [](const SimOptions &o) { return o.slows[0].call.empty() && o.slows[0].ms == 250; }},
        {"-slow=info_get:40", [](const SimOptions &o) { return o.slows[0].call == "info_get" && o.slows[0].ms == 40; }},
        {"-preload=LOC2:C:\\views\\hall.qvw",
         [](const SimOptions &o) { return o.preloads[0].port == 12 && o.preloads[0].program == "C:\\views\\hall.qvw"; }},
        {"-lock=alt1", [](const SimOptions &o) { return o.lockedPorts == std::vector<uint32_t>{21}; }},
        {"-hwfail", [](const SimOptions &o) { return o.hardwareFailure && o.hwFailDelay == 0; }},
        {"-hwfail=1500", [](const SimOptions &o) { return o.hardwareFailure && o.hwFailDelay == 1500; }},
        {"-allmute=1", [](const SimOptions &o) { return o.allMute == 1; }},
        {"-select=-3", [](const SimOptions &o) { return o.engineSelect == -3; }},
        {"-busy=compile:2000", [](const SimOptions &o) { return o.times.compile == 2000; }},
        {"-compileerror=194:2560", [](const SimOptions &o) { return o.compileError == 194 && o.compileErrorId == 2560; }},
        {"-badalg=Gain", [](const SimOptions &o) { return o.badAlgorithms.back() == "gain"; }},
        {"-test=3:fail", [](const SimOptions &o) { return o.tests[2].result == 561; }},
        {"-test=4:none", [](const SimOptions &o) { return !o.tests[3].named; }},
        {"-test=8:hang", [](const SimOptions &o) { return o.tests[7].hang; }},
        {"-test=2:600", [](const SimOptions &o) { return o.tests[1].result == 600; }},
        {"-kernel=boot\\r\\nok\\x07", [](const SimOptions &o) { return o.kernelText == "boot\r\nok\a"; }},
        {"-rt450=port:2", [](const SimOptions &o) { return o.processor.port == 2; }},
        {"-rt450=ROM", [](const SimOptions &o) { return o.processor.runs == SimProcessorOptions::Rom; }},
        {"-rt450=flashversion:3:9", [](const SimOptions &o) { return o.processor.flash[0] == 3 && o.processor.flash[1] == 9; }},
        {"-rt450=config:C:\\S\\RT450.cfg", [](const SimOptions &o) { return o.processor.configuration == "C:\\S\\RT450.cfg"; }},
        {"-rt450=silent", [](const SimOptions &o) { return o.processor.silentAfter == 0; }},
        {"-rt450=silent:7", [](const SimOptions &o) { return o.processor.silentAfter == 7; }},
        {"-rt450=drop:2", [](const SimOptions &o) { return o.processor.dropAfter == 2; }},
        {"-rt450=program:9", [](const SimOptions &o) { return o.processor.programStatus == 9; }},
        {"-rt450=program:5:1", [](const SimOptions &o) { return o.processor.programStatus == 5 && o.processor.programTimes == 1; }},
        {"-rt450=hung", [](const SimOptions &o) { return o.processor.runs == SimProcessorOptions::Hung; }},
        {"-rt450=image:3:0", [](const SimOptions &o) { return o.processor.image[0] == 3 && o.processor.image[1] == 0; }},
    };
    for (const Case &c : cases) {
        SimOptions o;
        ParseSimSwitch(c.arg, &o);
        EXPECT_TRUE(o.problems.empty()) << c.arg;
        EXPECT_TRUE(c.holds(o)) << c.arg;
    }
}

TEST(SimOptions, UnusableSwitchesAreRecordedAndIgnored) {
    // Some rows sit just beside accepted ones: loc0 and loc11 flank the ten loc ports, -test=9
    // follows the valid -test=8, and drop:0 fails where drop:2 works. Others give a value to a
    // switch that takes none, such as -show=1.
    const char *bad[] = {"-nosuch", "fail=x:1", "-fail=", "-fail=x", "-fail=x:abc", "-slow=",
                         "-preload=loc0:x", "-preload=loc11:x", "-preload=loc1:", "-lock=net21",
                         "-allmute=40000", "-busy=warp:5", "-test=9:pass", "-test=1:maybe",
                         "-die=x:0", "-show=1", "-compileerror=1:x", "-rt450=port:5",
                         "-rt450=warp", "-rt450=rom:1", "-rt450=drop:0", "-rt450=post:300",
                         "-rt450=romversion:1", "-rt450=config:", "-rt450=hung:1",
                         "-rt450=image:1", "-rt450=program:5:x"};
    for (const char *arg : bad) {
        SimOptions o;
        ParseSimSwitch(arg, &o);
        EXPECT_EQ(o.problems.size(), 1u) << arg;
        // A half-read switch must leave nothing behind: -fail=x:abc names its call before the code
        // proves unreadable, so an entry added too early would be caught here.
        EXPECT_TRUE(o.fails.empty() && o.preloads.empty() && o.lockedPorts.empty()) << arg;
    }
}

TEST(SimOptions, PortNamesMatchThePortTable) {
    // Index 0 means no such port. The groups follow one another, com10 being 10, loc10 20, alt10
    // 30 and net20 50. Case is ignored, but the spelling must otherwise match exactly: loc01 and
    // xloc1 both give 0.
    struct {
        const char *name;
        uint32_t index;
    } cases[] = {{"com1", 1}, {"COM10", 10}, {"loc1", 11}, {"Loc10", 20}, {"alt1", 21},
                 {"alt10", 30}, {"net20", 50}, {"loc01", 0}, {"loc11", 0}, {"xloc1", 0}, {"", 0}};
    for (const auto &c : cases) {
        EXPECT_EQ(SimPortIndex(c.name), c.index) << c.name;
        // The round trip compares indexes, not text, because a name given as COM10 need not come
        // back in capitals. Index 0 has no name to convert back.
        if (c.index) {
            EXPECT_EQ(SimPortIndex(SimPortName(c.index)), c.index);
        }
    }
    EXPECT_EQ(SimPortName(0), "????");
    EXPECT_EQ(SimPortName(51), "????");
}
