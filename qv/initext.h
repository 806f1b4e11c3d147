// The text of a private profile file edited as the platform's profile writer edits it: one
// line changes, every other line stays as it was.
#pragma once
#include <string>

// `text` with `key` of `section` set to `value`. A null value removes the key, a null key the
// whole section. A key that is not there goes after the section's last line that is not blank,
// a section that is not there at the end. Sections and keys compare without regard to case,
// the first of each name counts, and lines end in CR LF.
std::string EditIniText(const std::string &text, const char *section, const char *key, const char *value);
