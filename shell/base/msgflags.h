// Message-box flags and button ids with the platform's values, for code that builds natively.
#pragma once

constexpr unsigned kMbOk = 0x0000;
constexpr unsigned kMbYesNoCancel = 0x0003;
constexpr unsigned kMbYesNo = 0x0004;
constexpr unsigned kMbRetryCancel = 0x0005;
constexpr unsigned kMbIconStop = 0x0010;
constexpr unsigned kMbIconQuestion = 0x0020;
constexpr unsigned kMbIconExclamation = 0x0030;
constexpr unsigned kMbIconInformation = 0x0040;
constexpr unsigned kMbTaskModal = 0x2000;
constexpr int kIdOk = 1;
constexpr int kIdCancel = 2;
constexpr int kIdRetry = 4;
constexpr int kIdYes = 6;
constexpr int kIdNo = 7;
