// The keys and the mode cursors. The cursor pictures are our own, drawn here as 16 x 16 art
// doubled to the system's cursor size: '#' black, '.' white, anything else transparent.
#include <windows.h>

#include <cstring>
#include <vector>

#include "shell/editor/editorshell.h"

namespace {

// One cursor picture. The hot spot is given before doubling, so it has to stay within 0 to 15 on
// both axes.
struct CursorArt {
    const char *name;
    int hotX, hotY;  // in art pixels
    const char *rows[16];
};

const CursorArt kArt[] = {
    {"OPENHANDCURSOR", 7, 1,
     {"      ##        ", "   ## #..###    ", "  #..##..#..#   ", "  #..##..#..# # ", "   #..#..#..##.#",
      "   #..#..#..#..#", " ## #.......#..#", "#..##..........#", "#...#.........# ", " #............# ",
      "  #...........# ", "  #..........#  ", "   #.........#  ", "    #.......#   ", "     #......#   ",
      "     #......#   "}},
    {"HANDCURSOR", 7, 3,
     {"                ", "                ", "                ", "    ## ## ##    ", "   #..#..#..##  ",
      "   #.........#.#", " ## #.........#.#", "#..##..........#", "#...#.........# ", " #............# ",
      "  #...........# ", "  #..........#  ", "   #.........#  ", "    #.......#   ", "     #......#   ",
      "     #......#   "}},
    {"WIRECURSOR", 0, 0,
     {"##              ", "#.#             ", " #.#            ", "  #.#           ", "   #.#          ",
      "    #.#         ", "     #.#        ", "      #.##      ", "       #..#     ", "       #...#    ",
      "        #...#   ", "         #...#  ", "          #...# ", "           #..# ", "            ### ",
      "                "}},
    {"SPOOLCURSOR", 7, 7,
     {"  ############  ", "  #..........#  ", "   ##########   ", "    #.#..#.#    ", "    #.#..#.#    ",
      "    #.#..#.#    ", "    #.#..#.#    ", "    #.#..#.#    ", "    #.#..#.#    ", "    #.#..#.#    ",
      "    #.#..#.#    ", "    #.#..#.#    ", "   ##########   ", "  #..........#  ", "  ############  ",
      "                "}},
    {"NOTWIRECURSOR", 7, 7,
     {"     ######     ", "   ##......##   ", "  #..######..#  ", " #..#      #..# ", " #.# ##     #.# ",
      "#..# #.#    #..#", "#.#   #.#    #.#", "#.#    #.#   #.#", "#.#     #.#  #.#", "#..#     #.# #..",
      " #.#     ## #.# ", " #..#      #..# ", "  #..######..#  ", "   ##......##   ", "     ######     ",
      "                "}},
    {"TLCURSOR", 0, 0,
     {"#               ", "##              ", "#.#             ", "#..#            ", "#...#           ",
      "#....#          ", "#.....#         ", "#......#        ", "#.......#       ", "#........#      ",
      "#.....#####     ", "#..#..#         ", "#.# #..#        ", "##  #..#        ", "     #..#       ",
      "     ####       "}},
    {"ARROWCURSOR", 0, 0,
     {"#               ", "##              ", "#.#             ", "#..#            ", "#...#           ",
      "#....#          ", "#.....#         ", "#......#        ", "#.......#       ", "#........#      ",
      "#.....#####     ", "#..#..#         ", "#.# #..#        ", "##  #..#        ", "     #..#       ",
      "     ####       "}},
    {"SCREWDRIVER", 0, 15,
     {"            ### ", "           #...#", "          #....#", "         #....# ", "        #....#  ",
      "       #....#   ", "       ##..#    ", "      #.###     ", "     #.#        ", "    #.#         ",
      "   #.#          ", "  #.#           ", " #.#            ", "#.#             ", "##              ",
      "#               "}},
    {"NOTSCREWDRIVER", 7, 7,
     {"     ######     ", "   ##......##   ", "  #..######..#  ", " #..#      #..# ", " #.# ##     #.# ",
      "#..# #.#    #..#", "#.#   #.#    #.#", "#.#    #.#   #.#", "#.#     #.#  #.#", "#..#     #.# #..",
      " #.#     ## #.# ", " #..#      #..# ", "  #..######..#  ", "   ##......##   ", "     ######     ",
      "                "}},
    {"COLORCURSOR", 1, 14,
     {"          ####  ", "         #....# ", "        #......#", "       #......# ", "      #......#  ",
      "      #.....#   ", "     #.#..##    ", "    #.#.##      ", "   #.#.#        ", "  #.#.#         ",
      "  ##.#          ", " #..#           ", " #.#            ", "#.#             ", "##              ",
      "                "}},
    {"NOTCOLORCURSOR", 7, 7,
     {"     ######     ", "   ##......##   ", "  #..######..#  ", " #..#      #..# ", " #.# ##     #.# ",
      "#..# #.#    #..#", "#.#   #.#    #.#", "#.#    #.#   #.#", "#.#     #.#  #.#", "#..#     #.# #..",
      " #.#     ## #.# ", " #..#      #..# ", "  #..######..#  ", "   ##......##   ", "     ######     ",
      "                "}},
};

// Builds the two one-bit masks Windows wants for a monochrome cursor from the text art. The art
// lands in the top left corner, and any part of the cursor it does not reach stays transparent.
HCURSOR MakeCursor(const CursorArt &art) {
    int cw = GetSystemMetrics(SM_CXCURSOR), ch = GetSystemMetrics(SM_CYCURSOR);
    // GetSystemMetrics gives 0 when it fails, and anything under 16 could not hold the art: the
    // pixel writes below have no bounds check of their own and rely on this minimum.
    if (cw < 16 || ch < 16)
        cw = ch = 32;
    // Doubling needs 32 pixels both ways. At 32 x 32 the art fills the cursor; at 48 x 48 it still
    // covers only 32 x 32; at 24 x 24 it is drawn at its own size.
    int scale = cw >= 32 && ch >= 32 ? 2 : 1;
    // Bytes in a mask row, rounded up to whole 16-bit words as CreateCursor expects: a width of 32
    // gives 47 / 16 = 2 words, 4 bytes; a width of 48 gives 3 words, 6 bytes.
    int stride = (cw + 15) / 16 * 2;
    // AND 1 with XOR 0 leaves the screen pixel as it is, so the cursor starts out fully
    // transparent.
    std::vector<BYTE> andMask(static_cast<size_t>(stride * ch), 0xFF), xorMask(static_cast<size_t>(stride * ch), 0);
    for (int y = 0; y < 16; ++y) {
        const char *row = art.rows[y];
        size_t n = std::strlen(row);
        for (int x = 0; x < 16 && static_cast<size_t>(x) < n; ++x) {
            char c = row[x];
            if (c != '#' && c != '.')
                continue;
            for (int dy = 0; dy < scale; ++dy)
                for (int dx = 0; dx < scale; ++dx) {
                    int px = x * scale + dx, py = y * scale + dy;
                    // The leftmost pixel is the highest bit of its byte. With scale 2, art pixel x
                    // = 5 covers px 10 and 11: byte 1 of the row, bits 0x20 and 0x10.
                    size_t at = static_cast<size_t>(py * stride + px / 8);
                    BYTE bit = static_cast<BYTE>(0x80 >> (px % 8));
                    // A cleared AND bit makes the pixel black; setting the XOR bit as well makes
                    // it white.
                    andMask[at] &= static_cast<BYTE>(~bit);
                    if (c == '.')
                        xorMask[at] |= bit;
                }
        }
    }
    // The hot spot grows with the art: (7, 1) becomes (14, 2) when doubled. The result is null if
    // Windows cannot create the cursor, which LoadModeCursor handles.
    return CreateCursor(GetModuleHandleA(nullptr), art.hotX * scale, art.hotY * scale, cw, ch, andMask.data(),
                        xorMask.data());
}

}  // namespace

// The high bit of the key state means held, which makes the returned SHORT negative. The low bit
// is only the toggle state, so testing for nonzero would be wrong.
bool EditorShell::IsShiftDown() { return GetKeyState(VK_SHIFT) < 0; }
bool EditorShell::IsControlDown() { return GetKeyState(VK_CONTROL) < 0; }

// A null name gives a null handle. A known name gives a newly made cursor on each call, which the
// caller hands back through FreeModeCursor. An unknown name, or a picture that could not be
// created, ends in the system arrow.
QvCursorHandle EditorShell::LoadModeCursor(const char *name) {
    if (!name)
        return nullptr;
    for (const CursorArt &art : kArt)
        if (std::strcmp(art.name, name) == 0)
            if (HCURSOR c = MakeCursor(art))
                return c;
    return LoadCursor(nullptr, IDC_ARROW);
}

void EditorShell::FreeModeCursor(QvCursorHandle cursor) {
    // The arrow is a shared system cursor that LoadModeCursor may have handed out as its fallback,
    // and shared cursors must not be destroyed. Loading it again gives the same handle, so the
    // comparison recognises it.
    if (cursor && cursor != LoadCursor(nullptr, IDC_ARROW))
        DestroyCursor(static_cast<HCURSOR>(cursor));
}

QvCursorHandle EditorShell::GetArrowCursor() { return LoadCursor(nullptr, IDC_ARROW); }

void EditorShell::SetViewCursor(QvCursorHandle cursor) {
    // SetCursor with null would take the pointer off the screen, so a null handle leaves the
    // present cursor alone.
    if (cursor)
        SetCursor(static_cast<HCURSOR>(cursor));
}
