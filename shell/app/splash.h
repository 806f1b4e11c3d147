// The texts of the splash window and the About box.
#pragma once

// "Release 1.0d".
const char *GetReleaseText();
// The makers' rights line.
const char *GetRightsText();
// The build's date and time as the boxes show it: "Jan 27 1998  15:29:20".
const char *GetBuildDate();
