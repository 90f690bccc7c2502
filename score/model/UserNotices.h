#pragma once
// What the score model has to tell the user. The model never opens a window:
// the application answers this with a message box of the string-table text,
// tests answer it directly.

#include <cstdint>

enum class ENoticeIcon { kInformation, kWarning, kStop };

class IUserNotices {
 public:
  virtual ~IUserNotices() = default;
  virtual void ShowNotice(int32_t stringId, ENoticeIcon icon) = 0;
};

// Refusal to merge two page lines that differ in their numbers of barlines.
constexpr int32_t kMsgMergeBarlinesDiffer = 61471;
