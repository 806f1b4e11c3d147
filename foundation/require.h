// Preconditions of the foundation's drawing modules. A broken one is a defect of the calling
// code: it prints "PreCondition failed: <condition>, file <source>, line <n>" and ends the program.
#pragma once

[[noreturn]] void FoundationPreconditionFailed(const char *condition, const char *file, int line);

#define FOUNDATION_REQUIRE(cond, text) ((cond) ? (void)0 : FoundationPreconditionFailed((text), __FILE__, __LINE__))
