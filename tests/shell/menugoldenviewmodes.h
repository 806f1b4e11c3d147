// The view bar as the frame's modes change it: develop mode, the switches offered, compiling
// prohibitable, and the device library present.
#pragma once
#include "tests/shell/goldenmenu.h"

// The "device library" cases stand in one-item popups for the Device popup and the object
// classes to show where they go.
inline const GoldenMenu kGoldenViewModeMenus[] = {
    {"console view level 2 develop",
     R"(&File >
  S&witch... [104]
  -----
  E&xit [24310]
&Edit >
  Cu&t\tCtrl+X [24322]
  &Copy\tCtrl+C [24323]
  &Paste\tCtrl+V [24324]
  Select Al&l\tCtrl+A [151]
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
    Connect To Processor [801]
    Disconnect From Processor [802]
    -----
    &New\tCtrl+N [803]
    &Open...\tCtrl+O [804]
    -----
    &Save To File [805]
    Save To File &As... [806]
    Save To Processor...\tCtrl+S [807]
    -----
    E&xit [24310]
  &Options >
    &Serial Port Setup... [808]
    &Preferences... [809]
    &Upgrade Flash... [810]
    -----
    &Refresh Display [504]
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
    {"console view level 1 develop",
     R"(&Edit >
  Cu&t\tCtrl+X [24322]
  &Copy\tCtrl+C [24323]
  &Paste\tCtrl+V [24324]
  Select Al&l\tCtrl+A [151]
&Tools >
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
    {"console view level 3 switches",
     R"(&File >
  &New [105]
  &Open... [106]
  Open And Co&mpile... [102]
  Open And Ac&tivate... [103]
  S&witch... [104]
  -----
  &Focus... [121]
  &Compile [117]
  Compile &Results... [120]
  Acti&vate [118]
  &Deactivate [119]
  &Break Lock... [122]
  -----
  &Print... [110]
  Printer Setup... [111]
  -----
  &Save [112]
  Save &As... [113]
  Save Al&l [100]
  E&xit [24310]
  -----
  &1  [130]
  &2  [131]
  &3  [132]
  &4  [133]
  &5  [134]
&Edit >
  &Undo\tCtrl+Z [24321]
  -----
  Cu&t\tCtrl+X [24322]
  &Copy\tCtrl+C [24323]
  &Paste\tCtrl+V [24324]
  &Delete\tDelete [24325]
  Select Al&l\tCtrl+A [151]
  Dupl&icate\tCtrl+D [150]
  -----
  &Align >
    &Left [650]
    &Top [651]
    &Right [652]
    &Bottom [653]
  Pac&k >
    &Left\tCtrl+L [654]
    &Top\tCtrl+T [655]
    &Right [656]
    &Bottom [657]
  -----
  &Zoom >
     [625]
     [626]
     [627]
     [628]
     [629]
     [630]
     [631]
     [632]
     [633]
     [634]
     [635]
     [636]
     [637]
     [638]
     [639]
     [640]
     [641]
     [642]
     [643]
     [644]
&Mode >
  &Control Mode\tCtrl+G [600]
  &Wire Mode\tCtrl+W [601]
  &Edit Mode\tCtrl+E [602]
  &Paint Mode\tCtrl+P [603]
&Tools >
  &Group [450]
  &Ungroup [451]
  -----
  &Properties...\tAlt+Enter [152]
  &Window Properties... [153]
  -----
  De&fine Device... [201]
  Re&move Devices... [202]
  Refresh De&vice Menu [203]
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
    {"console view level 4 prohibit compile",
     R"(&File >
  &New [105]
  &Open... [106]
  -----
  &Print... [110]
  Printer Setup... [111]
  -----
  &Save [112]
  Save &As... [113]
  Save Al&l [100]
  E&xit [24310]
  -----
  &1  [130]
  &2  [131]
  &3  [132]
  &4  [133]
  &5  [134]
&Edit >
  &Undo\tCtrl+Z [24321]
  -----
  Cu&t\tCtrl+X [24322]
  &Copy\tCtrl+C [24323]
  &Paste\tCtrl+V [24324]
  &Delete\tDelete [24325]
  Select Al&l\tCtrl+A [151]
  Dupl&icate\tCtrl+D [150]
  -----
  &Align >
    &Left [650]
    &Top [651]
    &Right [652]
    &Bottom [653]
  Pac&k >
    &Left\tCtrl+L [654]
    &Top\tCtrl+T [655]
    &Right [656]
    &Bottom [657]
  -----
  &Zoom >
     [625]
     [626]
     [627]
     [628]
     [629]
     [630]
     [631]
     [632]
     [633]
     [634]
     [635]
     [636]
     [637]
     [638]
     [639]
     [640]
     [641]
     [642]
     [643]
     [644]
&Mode >
  &Control Mode\tCtrl+G [600]
  &Wire Mode\tCtrl+W [601]
  &Edit Mode\tCtrl+E [602]
  &Paint Mode\tCtrl+P [603]
&Tools >
  &Group [450]
  &Ungroup [451]
  -----
  &Properties...\tAlt+Enter [152]
  &Window Properties... [153]
  -----
  De&fine Device... [201]
  Re&move Devices... [202]
  Refresh De&vice Menu [203]
  Auto Define Devices... [204]
  Auto Define All... [205]
  Auto UpRev Meters [206]
  Auto Number Devices [207]
  Dump device menu catalog [208]
  -----
  Sound Engine &Options... [501]
  User &Interface Options... [502]
  &Startup Options... [503]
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
    {"console view level 4 device library",
     R"(&File >
  &New [105]
  &Open... [106]
  Open And Co&mpile... [102]
  S&witch... [104]
  -----
  &Compile [117]
  Compile &Results... [120]
  -----
  &Print... [110]
  Printer Setup... [111]
  -----
  &Save [112]
  Save &As... [113]
  Save Al&l [100]
  E&xit [24310]
  -----
  &1  [130]
  &2  [131]
  &3  [132]
  &4  [133]
  &5  [134]
&Edit >
  &Undo\tCtrl+Z [24321]
  -----
  Cu&t\tCtrl+X [24322]
  &Copy\tCtrl+C [24323]
  &Paste\tCtrl+V [24324]
  &Delete\tDelete [24325]
  Select Al&l\tCtrl+A [151]
  Dupl&icate\tCtrl+D [150]
  -----
  &Align >
    &Left [650]
    &Top [651]
    &Right [652]
    &Bottom [653]
  Pac&k >
    &Left\tCtrl+L [654]
    &Top\tCtrl+T [655]
    &Right [656]
    &Bottom [657]
  -----
  &Zoom >
     [625]
     [626]
     [627]
     [628]
     [629]
     [630]
     [631]
     [632]
     [633]
     [634]
     [635]
     [636]
     [637]
     [638]
     [639]
     [640]
     [641]
     [642]
     [643]
     [644]
&Device >
  Again [210]
&Mode >
  &Control Mode\tCtrl+G [600]
  &Wire Mode\tCtrl+W [601]
  &Edit Mode\tCtrl+E [602]
  &Paint Mode\tCtrl+P [603]
&Tools >
  &Group [450]
  &Ungroup [451]
  -----
  &Properties...\tAlt+Enter [152]
  &Window Properties... [153]
  -----
  De&fine Device... [201]
  Re&move Devices... [202]
  Refresh De&vice Menu [203]
  Auto Define Devices... [204]
  Auto Define All... [205]
  Auto UpRev Meters [206]
  Auto Number Devices [207]
  Dump device menu catalog [208]
  -----
  Sound Engine &Options... [501]
  User &Interface Options... [502]
  &Startup Options... [503]
  &Diagnostics... [505]
  -----
  &Repaint [504]
  -----
  &New >
    Class [250]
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
    {"console view level 2 device library",
     R"(&File >
  S&witch... [104]
  -----
  E&xit [24310]
&Edit >
  Cu&t\tCtrl+X [24322]
  &Copy\tCtrl+C [24323]
  &Paste\tCtrl+V [24324]
  Select Al&l\tCtrl+A [151]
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
};
