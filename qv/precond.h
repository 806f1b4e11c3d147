// Conditions that only a defect of the calling code can break. A broken one prints
// "PreCondition failed: <condition>, file <source>, line <n>" (or PostCondition, or the support
// library's "Assertion failed: ...") and ends the program. Bad data is never checked this way:
// files and replies report their own errors.
#pragma once

[[noreturn]] void QvPreconditionFailed(const char *condition, const char *file, int line);
[[noreturn]] void QvPostconditionFailed(const char *condition, const char *file, int line);
// `source` is given as the support library names it ("strtools").
[[noreturn]] void QvAssertionFailed(const char *condition, const char *source, int line);

// The source is named by the file's base name without extension ("contable").
#define QV_REQUIRE(cond, text) ((cond) ? (void)0 : QvPreconditionFailed((text), __FILE__, __LINE__))
#define QV_ENSURE(cond, text) ((cond) ? (void)0 : QvPostconditionFailed((text), __FILE__, __LINE__))
