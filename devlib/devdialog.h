// What the define and remove dialogs share without a window: the names they edit, the error
// that ends a press of their button, the questions they ask, and the contents of their lists.
#pragma once
#include <string>
#include <vector>

#include "devlib/devlibhc.h"
#include "resources/devlib_ids.h"

// Ends the steps of a button. An empty message ends them without a word (the user said No);
// `focus` is the control to put the focus into, 0 for none.
struct QvdeviceError {
    std::string message;
    int focus = 0;
};

// Yes/No questions with the question icon; true for Yes.
class DeviceQuestions {
public:
    virtual ~DeviceQuestions();
    virtual bool Ask(const std::string &title, const std::string &text) = 0;
};

// Empty, or nothing but blanks once shortened to its disk form (a name of punctuation only):
// such a name would make a directory or file of blanks, so it counts as no name.
bool IsBlankDeviceName(const std::string &name);

QvdevicePath LongPathOf(const QvdeviceDescription &names);
// The category directory's "cache.dat", deleted after every change so the next reader rebuilds it.
void DeleteCategoryCache(const QvdeviceDescription &names);

// The define dialog's lists: the names of the two dictionaries.
std::vector<std::string> DictionaryLibraryNames();
std::vector<std::string> DictionaryCategoryNames();
// The remove dialog's lists: the long names of the library directories, and of the category
// directories of the named library (none without a library name).
std::vector<std::string> LibraryDirectoryNames();
std::vector<std::string> CategoryDirectoryNames(const QvdeviceDescription &names);
// Both dialogs' device list: the display names of the category's device files whose names
// can be read, through the category's header cache; none unless library and category are named.
std::vector<std::string> DeviceDisplayNames(const QvdeviceDescription &names);
