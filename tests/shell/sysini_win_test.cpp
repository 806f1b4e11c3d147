// Key counting over a large [386Enh] section written as a person's SYSTEM.INI might be.
#include <gtest/gtest.h>
#include <windows.h>

#include <fstream>

#include "shell/options/sysini.h"
#include "tests/qv/scratch.h"

namespace {

// Puts the counted keys behind 900 device lines, 35,780 bytes in all, so a count that stopped
// early would miss them, and checks that the count keeps to its section.
TEST(SystemIni, ALargeSectionIsCountedWhole) {
    ScratchFolder folder("sysini");
    std::string path = folder.Dir() + "big.ini";
    {
        // The inner block closes the stream, so the whole text is written before the counting
        // reads it.
        std::ofstream out(path, std::ios::binary);
        out << "[386Enh]\r\n";
        for (int i = 0; i < 900; ++i)
            out << "device" << i << "=C:\\WINDOWS\\SYSTEM\\VXD" << i << ".386\r\n";
        out << "EMMExclude=C000-C7FF\r\nEMMInclude=E000-EFFF\r\nEMMExclude=D000-D3FF\r\n";
        out << "[boot]\r\nshell=progman.exe\r\n";
    }
    EXPECT_EQ(CountIniKeys("386Enh", "EMMExclude", path.c_str()), 2);
    EXPECT_EQ(CountIniKeys("386Enh", "EMMInclude", path.c_str()), 1);
    EXPECT_EQ(CountIniKeys("boot", "EMMExclude", path.c_str()), 0);
    WritePrivateProfileStringA(nullptr, nullptr, nullptr, path.c_str());
}

}  // namespace
