// Auto Define All: Auto Define over every view file of a directory the user points at.
#pragma once
#include <string>

// The frame command: asks for a file of the source directory, then runs over that directory.
void AutoDefineAll();
// Runs over the "*.qvw" files of the directory; each is opened as a configuration, defined and
// closed again. The first failure ends the run and leaves its view open. The box owned by the
// frame tells the count or the failure.
void AutoDefineAllIn(const std::string &directory);

// The platform's question for the source directory: the drive and directory of the file chosen;
// false when none was chosen.
bool AskSourceDirectory(std::string *directory);
// Null puts back the platform's question.
void SetSourceDirectoryQuestion(bool (*ask)(std::string *directory));
