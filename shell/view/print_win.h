// The print job on a device context, for the print command and for printing into memory.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

#include "shell/view/print.h"

extern "C" UINT_PTR CALLBACK PrintHookProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
extern "C" BOOL CALLBACK PrintAbortProc(HDC dc, int code);

// The header lines at the top of the page, each on one line, in from the page's corner by the
// margin, then the region mapped onto the rest of the page and painted by the view through a
// memory context. Returns where the header ends.
int32_t PrintPage(HDC dc, int32_t pageWidth, int32_t pageHeight, QvView &view, const std::vector<std::string> &header,
                  const QvRect &region, bool whiteBackground, QvPoint margin = {});

// Steps after the dialog: the job on a printer context the dialog returned, which is deleted
// at the end. A failure is shown in the "Print Error" box; false then, and false without a box
// when Cancel in "Please Wait" abandoned the job.
bool PrintOnPrinter(HWND window, HDC printer, QvView &view, const std::string &fileName, const std::string &caption);
