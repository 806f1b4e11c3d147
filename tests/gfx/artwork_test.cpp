// The console's own pictures: each one the nodes and styles ask for exists, reads with the
// picture reader at its size, and the kept files are what the generator makes.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#ifdef _WIN32
#include <windows.h>
#endif

#include "foundation/bmpread.h"
#include "resources/artgen/artwork.h"

#ifndef QV_SOURCE_DIR
#define QV_SOURCE_DIR ""
#endif

namespace {

std::vector<uint8_t> ReadFile(const std::string &path) {
    std::vector<uint8_t> bytes;
    if (std::FILE *f = std::fopen(path.c_str(), "rb")) {
        int c;
        while ((c = std::fgetc(f)) != EOF)
            bytes.push_back(static_cast<uint8_t>(c));
        std::fclose(f);
    }
    return bytes;
}

}  // namespace

TEST(Artwork, EveryPictureTheConsoleNamesAtItsSize) {
    std::map<std::string, ArtFile> art;
    for (ArtFile &f : BuildArtwork())
        art[f.name] = f;
    struct {
        const char *name;
        int w, h;
    } cases[] = {
        {"wireih.bmp", 12, 12},   {"wireiv.bmp", 12, 12},   {"wireoh.bmp", 12, 12},   {"wireov.bmp", 12, 12},
        {"nodeoh.bmp", 28, 14},   {"nodeih.bmp", 28, 14},   {"nodeov.bmp", 14, 28},   {"nodeiv.bmp", 14, 28},
        {"error.bmp", 48, 20},    {"normfade.bmp", 24, 128}, {"normknob.bmp", 20, 12}, {"23fade.bmp", 24, 86},
        {"grphfade.bmp", 16, 96}, {"grphknob.bmp", 14, 10}, {"grphfadn.bmp", 10, 96}, {"grphknon.bmp", 10, 8},
        {"hfade.bmp", 128, 24},   {"hknob.bmp", 12, 20},    {"h23fade.bmp", 86, 24},  {"knob.bmp", 40, 40},
        {"knobtiny.bmp", 20, 20}, {"buttonx.bmp", 40, 24},  {"button0.bmp", 40, 24},  {"button1.bmp", 40, 24},
        {"desk.bmp", 24, 16},     {"desk0.bmp", 24, 16},    {"desk1.bmp", 24, 16},    {"sbutx.bmp", 24, 24},
        {"sbut0.bmp", 24, 24},    {"sbut1.bmp", 24, 24},    {"sbutxs.bmp", 16, 16},   {"sbut0s.bmp", 16, 16},
        {"sbut1s.bmp", 16, 16},   {"incbttn0.bmp", 16, 12}, {"incbttn1.bmp", 16, 12}, {"incbttn2.bmp", 28, 12},
        {"incbttn3.bmp", 28, 12}, {"decbttn0.bmp", 16, 12}, {"decbttn1.bmp", 16, 12}, {"decbttn2.bmp", 28, 12},
        {"decbttn3.bmp", 28, 12}, {"ledoff.bmp", 12, 12},   {"ledon.bmp", 12, 12},    {"statbut0.bmp", 40, 24},
        {"statbut1.bmp", 40, 24}, {"statbut2.bmp", 40, 24}, {"statbut3.bmp", 40, 24}, {"statbut4.bmp", 40, 24},
        {"statbut5.bmp", 40, 24}, {"statbut6.bmp", 40, 24}, {"statbut7.bmp", 40, 24}, {"statbut8.bmp", 40, 24},
        {"tllog.bmp", 96, 48},    {"default.bmp", 32, 32},
    };
    EXPECT_EQ(art.size(), sizeof cases / sizeof cases[0]);
    for (auto &c : cases) {
        auto it = art.find(c.name);
        ASSERT_NE(it, art.end()) << c.name;
        BmpReadResult r = ParseBmpFile(it->second.bytes.data(), it->second.bytes.size());
        ASSERT_TRUE(r.ok) << c.name << ": " << r.error;
        EXPECT_EQ(r.dib.width, c.w) << c.name;
        EXPECT_EQ(r.dib.height, c.h) << c.name;
    }
}

// Pictures recoloured through a key colour must contain it; the LED's key is plain red.
TEST(Artwork, KeyColoursWhereStylesRecolour) {
    std::map<std::string, uint32_t> keys = {
        {"normfade.bmp", 0x00FF00}, {"normknob.bmp", 0x00FF00}, {"knob.bmp", 0x00FF00},
        {"button0.bmp", 0x00FF00},  {"incbttn0.bmp", 0xFFFF00}, {"ledon.bmp", 0x0000FF},
    };
    for (ArtFile &f : BuildArtwork()) {
        auto it = keys.find(f.name);
        if (it == keys.end())
            continue;
        BmpReadResult r = ParseBmpFile(f.bytes.data(), f.bytes.size());
        ASSERT_TRUE(r.ok);
        int found = 0;
        for (int y = 0; y < r.dib.height; ++y)
            for (int x = 0; x < r.dib.width; ++x)
                found += r.dib.PixelRgb(x, y) == it->second;
        EXPECT_GT(found, 0) << f.name;
    }
}

TEST(Artwork, KeptFilesMatchTheGenerator) {
    const std::string dir = std::string(QV_SOURCE_DIR) + "/resources/bmps/";
    for (ArtFile &f : BuildArtwork())
        EXPECT_TRUE(ReadFile(dir + f.name) == f.bytes) << f.name << " differs from the generator; run artgen";
}

// The tiny font: kept as the generator makes it, a font resource whose every character is one
// 6-pixel cell of 7 rows, the last column blank, found where the executable header says.
TEST(Artwork, TheTinyFontIsKeptAsTheGeneratorMakesIt) {
    const ArtFile f = BuildTinyFont();
    EXPECT_EQ(f.name, "tessel.fon");
    EXPECT_TRUE(ReadFile(std::string(QV_SOURCE_DIR) + "/resources/fonts/" + f.name) == f.bytes)
        << "tessel.fon differs from the generator; run artgen";
    const std::vector<uint8_t> &b = f.bytes;
    auto u16 = [&b](size_t at) { return static_cast<size_t>(b.at(at) | b.at(at + 1) << 8); };
    auto u32 = [&](size_t at) { return u16(at) | u16(at + 2) << 16; };
    ASSERT_EQ(u16(0), 0x5A4Du);
    const size_t ne = u32(0x3C);
    ASSERT_EQ(u16(ne), 0x454Eu);
    // The resource table's font entry, in units of its alignment.
    size_t p = ne + u16(ne + 0x24);
    const size_t shift = u16(p);
    size_t font = 0, length = 0;
    for (p += 2; u16(p) != 0; p += 8 + 12 * u16(p + 2))
        if (u16(p) == 0x8008) {
            font = u16(p + 8) << shift;
            length = u16(p + 10) << shift;
        }
    ASSERT_GT(font, 0u);
    const size_t size = u32(font + 2);
    ASSERT_LE(size, length);
    EXPECT_EQ(u16(font), 0x200u);
    EXPECT_EQ(u16(font + 88), 7u);          // pixel height
    EXPECT_EQ(u16(font + 86), 6u);          // pixel width: fixed pitch
    EXPECT_EQ(b[font + 90] & 1, 0);         // no variable pitch
    EXPECT_EQ(u16(font + 74), 7u);          // ascent
    EXPECT_EQ(u16(font + 76), 0u);          // no internal leading: a height of -7 asks for it
    const size_t first = b[font + 95], last = b[font + 96];
    EXPECT_EQ(first, 0x20u);
    EXPECT_EQ(last, 0x7Fu);
    EXPECT_EQ(first + b[font + 97], 0x7Fu);  // the default character is the box
    const size_t face = font + u32(font + 105);
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(&b[face])), "Tessel");
    int inked = 0;
    for (size_t c = 0; c <= last - first; ++c) {
        const size_t entry = font + 118 + 4 * c;
        ASSERT_EQ(u16(entry), 6u) << c;
        const size_t bits = font + u16(entry + 2);
        ASSERT_LE(bits + 7, font + size) << c;
        for (size_t row = 0; row < 7; ++row) {
            EXPECT_EQ(b[bits + row] & 0x07, 0) << "character " << c + first << " reaches its blank column";
            inked += b[bits + row] != 0;
        }
    }
    EXPECT_GT(inked, 300);  // drawn characters, not a blank table
}

namespace {

// The icons: one 32 x 32 image each, a 24-bit bitmap of double height with its mask after.
TEST(Artwork, IconsAreKeptAsTheGeneratorMakesThem) {
    const std::string dir = std::string(QV_SOURCE_DIR) + "/resources/icons/";
    std::vector<ArtFile> icons = BuildIcons();
    ASSERT_EQ(icons.size(), 2u);
    for (const ArtFile &f : icons) {
        EXPECT_TRUE(ReadFile(dir + f.name) == f.bytes) << f.name << " differs from the generator; run artgen";
        const std::vector<uint8_t> &b = f.bytes;
        ASSERT_EQ(b.size(), 6u + 16 + 40 + 32 * 32 * 3 + 32 * 4) << f.name;
        EXPECT_EQ(b[2], 1);   // an icon
        EXPECT_EQ(b[4], 1);   // one image
        EXPECT_EQ(b[6], 32);  // its width and height
        EXPECT_EQ(b[7], 32);
        EXPECT_EQ(b[22 + 8], 64);  // the bitmap's height holds the mask's rows too
        EXPECT_EQ(b[22 + 14], 24);
    }
    EXPECT_NE(icons[0].bytes, icons[1].bytes);
}

#ifdef _WIN32
TEST(Artwork, TheProgramCarriesItsIcons) {
    for (const char *name : {"tolvan", "zquil", "terminal", "view"})
        EXPECT_NE(LoadIconA(GetModuleHandleA(nullptr), name), nullptr) << name;
}
#endif

}  // namespace
