// What tests may reach into here; the console itself never calls these.
#pragma once

namespace qvfs_test {
// Runs `hook` inside HeldFile::Create, after the file is made and held under its private name
// and before it is given its own (null: nothing), as a kill at that instant would find it.
void SetBetweenCreateSteps(void (*hook)());
}  // namespace qvfs_test
