// What tests may reach into here; the console itself never calls these.
#pragma once

// PasswordCaseSensitive read again on its next use.
void ResetUserSettingsForTest();
