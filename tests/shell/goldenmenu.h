// One golden text: a menu as ui::MenuText writes it, under the name of its case.
#pragma once

struct GoldenMenu {
    const char *name;
    const char *text;
};
