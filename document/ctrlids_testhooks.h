// What tests may reach into here; the console itself never calls these.
#pragma once

// UseAlgIdInChangeGroup read again on its next use.
void ResetUseAlgIdInChangeGroupForTest();
