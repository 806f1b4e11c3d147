// Centring a window over a reference rectangle and keeping it on the screen.
#include <gtest/gtest.h>

#include "ui/center.h"

namespace {

TEST(CenterWindow, CentredThenKeptOnScreen) {
    struct {
        const char *name;
        QvRect ref;
        int w, h;
        QvPoint want;
    } cases[] = {
        {"centred on the screen", {0, 0, 1280, 1024}, 200, 100, {540, 462}},
        {"centred on a frame", {100, 100, 501, 301}, 100, 50, {250, 175}},  // 150.5 rounds toward zero
        {"pulled back from the right and bottom", {1000, 900, 1280, 1024}, 400, 300, {880, 724}},
        {"wider than the screen ends at 0", {0, 0, 1280, 1024}, 1500, 100, {0, 462}},
        {"left of the screen", {-500, -500, -100, -100}, 100, 100, {0, 0}},
    };
    for (auto &c : cases)
        EXPECT_EQ(CenteredPosition(c.ref, c.w, c.h, 1280, 1024), c.want) << c.name;
}

}  // namespace
