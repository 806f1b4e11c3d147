// The file browser's rules that need no dialog: the filter list, the directory it
// remembers and the words of its failure report.
#pragma once
#include <cstdint>
#include <string>

// "Bitmap Files (*.bmp),*.bmp" -> "Bitmap Files (*.bmp)\0*.bmp\0\0" (the result holds the zeros).
std::string MakeFileFilter(const char *text);

// Drive and directory of a chosen path without the trailing backslash ("C:\shows\a.qvw" ->
// "C:\shows"). A file in a drive's root keeps "C:\": "C:" alone would mean that drive's
// current directory.
std::string DirectoryToRemember(const std::string &path);

// The word for a common-dialog extended error ("bad structure size", ... "unrecognized").
const char *BrowseErrorWord(uint32_t code);
// "The file browser call failed and reported a " + word + " error."
std::string BrowseErrorText(uint32_t code);
