// Screenshots of what a person would see, saved as .bmp files under the build folder.
#pragma once
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

// The screen as it was saved, so a test can check what the file shows.
struct ScreenPixels {
    int width = 0, height = 0;
    std::vector<uint32_t> rgb;  // 0x00bbggrr, row 0 at the top
    uint32_t At(int x, int y) const {
        return x >= 0 && y >= 0 && x < width && y < height ? rgb[static_cast<size_t>(y) * width + x] : 0xFFFFFFFFu;
    }
    // Pixels of one colour inside a screen rectangle.
    int Count(const RECT &r, uint32_t colour) const;
};

// Saves the whole screen as build/<dir>/screenshots/<name> (with no name, saves no file);
// `shot` receives what was saved.
bool SaveScreenshot(const std::string &name, ScreenPixels *shot = nullptr);
// Waits until `w` (of any process) and its children have painted what is pending and the
// screen has stayed the same for a tenth of a second, as it is when a person looks; false
// after `ms`. A screenshot taken then shows the paint, not the moment before it.
bool WaitDrawn(HWND w, int ms = 5000);
