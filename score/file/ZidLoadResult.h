#pragma once
// How opening a score file ended, and the string-table text that the user
// interface shows for it.

enum class EZidLoadResult {
  kLoaded,
  // The file could not be read whole.
  kCannotRead,
  // Neither "ZID " nor "ZIDF": refused without a message.
  kNotZid,
  kIncorrectVersion,
  // Older than version 512, and the converter could not take it.
  kOldVersionRefused,
  kCorrupted,
  kCancelled,
};

constexpr long kStringIncorrectFileVersion = 46100;
constexpr long kStringFileCorrupted = 46101;
constexpr long kStringLoadingFile = 46102;
constexpr long kStringInvalidImageAssociations = 77;

// The text to show (stop icon), or 0 for results that show none.
constexpr long ZidLoadMessageId(EZidLoadResult result) {
  switch (result) {
    case EZidLoadResult::kIncorrectVersion: return kStringIncorrectFileVersion;
    case EZidLoadResult::kOldVersionRefused:
    case EZidLoadResult::kCorrupted: return kStringFileCorrupted;
    default: return 0;
  }
}
