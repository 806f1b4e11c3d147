// The terminal bar of each privilege level, the cinema edition's, and as develop mode and the
// switches change it.
#pragma once
#include "tests/shell/goldenmenu.h"

// Pairs a case name with the full text of its menu, written out literally, so a change to a menu
// item has to be made in each entry that shows it. The texts are raw strings: line breaks and
// leading spaces count, two spaces mark one level of nesting, and each text ends with a newline.
// Separators depend on their neighbours: level 4 adds "Auto Define All... [205]" to the level 3
// Tools popup, and with it a separator line below. The "cinema terminal" text recurs under
// "Solvantic >" in the develop entry, one level deeper, so the two must change together.
inline const GoldenMenu kGoldenTerminalMenus[] = {
    {"console terminal level 0",
     R"(&User >
  &Log On... [401]
  Log O&ff [402]
&Help >
  &About... [704]
)"},
    {"console terminal level 1",
     R"(&Tools >
  &Repaint [504]
&User >
  &Log On... [401]
  Log O&ff [402]
&Window >
  &Cascade [24361]
  &Tile [24362]
  Arrange &Icons [24364]
&Help >
  &About... [704]
)"},
    {"console terminal level 2",
     R"(&File >
  S&witch... [104]
  -----
  E&xit [24310]
Te&rminal >
  &Clear Buffer [56]
  &Log to File... [51]
  Log to &Printer [52]
  &Time Stamp [53]
  Line &Wrap [54]
  Te&xt Font... [55]
&Tools >
  &Startup Options... [503]
  &Diagnostics... [505]
  -----
  &Repaint [504]
&User >
  &Log On... [401]
  Log O&ff [402]
  Edit &User List... [404]
  Edit &Operator Privileges... [405]
&Window >
  &Cascade [24361]
  &Tile [24362]
  Arrange &Icons [24364]
&Help >
  &Contents [700]
  &Device Reference [701]
  &Search for Help On... [702]
  Using &Help [703]
  -----
  &About... [704]
)"},
    {"console terminal level 3",
     R"(&File >
  &New [105]
  &Open... [106]
  Open And Co&mpile... [102]
  S&witch... [104]
  -----
  E&xit [24310]
  -----
  &1  [130]
  &2  [131]
  &3  [132]
  &4  [133]
  &5  [134]
Te&rminal >
  &Clear Buffer [56]
  &Log to File... [51]
  Log to &Printer [52]
  &Time Stamp [53]
  Line &Wrap [54]
  Te&xt Font... [55]
&Tools >
  Sound Engine &Options... [501]
  User &Interface Options... [502]
  &Startup Options... [503]
  &Diagnostics... [505]
  -----
  &Repaint [504]
&User >
  &Log On... [401]
  Log O&ff [402]
  Edit &User List... [404]
  Edit &Operator Privileges... [405]
&Window >
  &Cascade [24361]
  &Tile [24362]
  Arrange &Icons [24364]
&Help >
  &Contents [700]
  &Device Reference [701]
  &Search for Help On... [702]
  Using &Help [703]
  -----
  &About... [704]
)"},
    {"console terminal level 4",
     R"(&File >
  &New [105]
  &Open... [106]
  Open And Co&mpile... [102]
  S&witch... [104]
  -----
  E&xit [24310]
  -----
  &1  [130]
  &2  [131]
  &3  [132]
  &4  [133]
  &5  [134]
Te&rminal >
  &Clear Buffer [56]
  &Log to File... [51]
  Log to &Printer [52]
  &Time Stamp [53]
  Line &Wrap [54]
  Te&xt Font... [55]
&Tools >
  Auto Define All... [205]
  -----
  Sound Engine &Options... [501]
  User &Interface Options... [502]
  &Startup Options... [503]
  &Diagnostics... [505]
  -----
  &Repaint [504]
&User >
  &Log On... [401]
  Log O&ff [402]
  Edit &User List... [404]
  Edit &Operator Privileges... [405]
&Window >
  &Cascade [24361]
  &Tile [24362]
  Arrange &Icons [24364]
&Help >
  &Contents [700]
  &Device Reference [701]
  &Search for Help On... [702]
  Using &Help [703]
  -----
  &About... [704]
)"},
    {"cinema terminal",
     R"(&File >
  E&xit [24310]
Te&rminal >
  &Clear Buffer [56]
  &Log to File... [51]
  &Time Stamp [53]
  Line &Wrap [54]
  Te&xt Font... [55]
&Help >
  &Contents [700]
  &Search for Help On... [702]
  Using &Help [703]
  -----
  &About... [704]
)"},
    {"console terminal level 2 develop",
     R"(&File >
  S&witch... [104]
  -----
  E&xit [24310]
Te&rminal >
  &Clear Buffer [56]
  &Log to File... [51]
  Log to &Printer [52]
  &Time Stamp [53]
  Line &Wrap [54]
  Te&xt Font... [55]
&Tools >
  &Startup Options... [503]
  &Diagnostics... [505]
  -----
  &Repaint [504]
&User >
  &Log On... [401]
  Log O&ff [402]
  Edit &User List... [404]
  Edit &Operator Privileges... [405]
Solvantic >
  &File >
    E&xit [24310]
  Te&rminal >
    &Clear Buffer [56]
    &Log to File... [51]
    &Time Stamp [53]
    Line &Wrap [54]
    Te&xt Font... [55]
  &Help >
    &Contents [700]
    &Search for Help On... [702]
    Using &Help [703]
    -----
    &About... [704]
&Window >
  &Cascade [24361]
  &Tile [24362]
  Arrange &Icons [24364]
&Help >
  &Contents [700]
  &Device Reference [701]
  &Search for Help On... [702]
  Using &Help [703]
  -----
  &About... [704]
)"},
    {"console terminal level 3 switches",
     R"(&File >
  &New [105]
  &Open... [106]
  Open And Co&mpile... [102]
  Open And Ac&tivate... [103]
  S&witch... [104]
  -----
  E&xit [24310]
  -----
  &1  [130]
  &2  [131]
  &3  [132]
  &4  [133]
  &5  [134]
Te&rminal >
  &Clear Buffer [56]
  &Log to File... [51]
  Log to &Printer [52]
  &Time Stamp [53]
  Line &Wrap [54]
  Te&xt Font... [55]
  &Focus... [121]
&Tools >
  Sound Engine &Options... [501]
  User &Interface Options... [502]
  &Startup Options... [503]
  &Diagnostics... [505]
  -----
  &Repaint [504]
&User >
  &Log On... [401]
  Log O&ff [402]
  Edit &User List... [404]
  Edit &Operator Privileges... [405]
&Window >
  &Cascade [24361]
  &Tile [24362]
  Arrange &Icons [24364]
&Help >
  &Contents [700]
  &Device Reference [701]
  &Search for Help On... [702]
  Using &Help [703]
  -----
  &About... [704]
)"},
};
