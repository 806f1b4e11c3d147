// Message boxes of the support library.
#pragma once
#include <windows.h>

#include <string>

class Qvxmsg;

int InvokeMessageBox(HWND owner, UINT flags, const char *title, const char *text);
// The owner when given, else the main window.
HWND GetOwnerWindow(HWND owner);
// No owner: the product-line name; else the owner's caption, or `fallback` when it is empty.
std::string GetMessageTitle(HWND owner, const char *fallback);
int ShowTextBox(const std::string &text, HWND owner, UINT flags);
int ShowErrorBox(int32_t code, HWND owner, UINT flags);
int ShowXmsgBox(const Qvxmsg &e, HWND owner, UINT flags);
