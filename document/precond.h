// Preconditions of the document model. A broken one is a defect of the calling code, never of
// the data: it prints "PreCondition failed: <condition>, file <source>, line <n>" and ends the
// program. Bad file data is reported through FileError instead (collect.h).
#pragma once

[[noreturn]] void PreconditionFailed(const char *condition, const char *file, int line);

// The source is named by the file's base name without extension ("contable").
#define QV_REQUIRE(cond, text) ((cond) ? (void)0 : PreconditionFailed((text), __FILE__, __LINE__))
