// The help window: one per program, reused by every help request and owned by the window that
// first asked (the main window), so that it closes with the program. It shows a help file's
// contents list, a search box over the keyword index, the chosen topic's text in a read-only
// rich-edit control and the topic's related topics as links.
#pragma once
#include <windows.h>

#include <string>

enum class HelpRequest {
    Contents,    // the file's first contents topic, or the topic a keyword names (an edition's own)
    PartialKey,  // the topic of a keyword; the search at that text when none or several match
    UsingHelp,   // how to use the help window
};

// Opens the help window (creating it when needed) on the file. False with the reason when the
// file is missing or cannot be read; the window is then left as it was.
bool OpenHelp(HWND owner, const std::string &path, HelpRequest request, const std::string &keyword,
              std::string *error);
// Closes the help window, when there is one.
void QuitHelp();
// The help window's handle, or null.
HWND GetHelpWindowHandle();

// Control ids of the help window, for the tests that read it.
enum HelpWindowControl {
    kHelpContentsList = 202,
    kHelpSearchEdit = 204,
    kHelpIndexList = 205,
    kHelpDisplayButton = 206,
    kHelpTopicTitle = 210,
    kHelpTopicText = 211,
    kHelpRelatedList = 213,
    kHelpUsingHelpButton = 221,
};
