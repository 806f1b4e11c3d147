// Message-box flags and button ids with the platform's values, for code that builds natively.
#pragma once

constexpr unsigned kMbOk = 0x0000;
constexpr unsigned kMbRetryCancel = 0x0005;
constexpr unsigned kMbIconExclamation = 0x0030;
constexpr unsigned kMbTaskModal = 0x2000;
constexpr int kIdOk = 1;
constexpr int kIdCancel = 2;
constexpr int kIdRetry = 4;
