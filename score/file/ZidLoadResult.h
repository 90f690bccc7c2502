#pragma once
// How opening a score file ended (a load result of the shared form), and the
// string-table text that the user interface shows for it.

#include <string>

#include "platform/io/LoadResult.h"

constexpr long kStringIncorrectFileVersion = 46100;
constexpr long kStringFileCorrupted = 46101;
constexpr long kStringLoadingFile = 46102;
constexpr long kStringInvalidImageAssociations = 77;
// Said where a text is wanted (the command line); the user interface shows
// none for a file of another kind.
constexpr long kStringNotScoreFile = 9160;

// What a score file's load can answer:
//   kLoaded, kCannotOpen, kCannotRead (the file is not read whole),
//   kWrongFormat (neither "ZID " nor "ZIDF"), kIncorrectVersion,
//   kOldVersionRefused (older than version 512, and the converter could not
//   take it), kCorrupted, kCancelled.

// The text to show in a message box (stop icon), or 0 for results that show
// none.
constexpr long ZidLoadMessageId(ELoadStatus status) {
  switch (status) {
    case ELoadStatus::kIncorrectVersion: return kStringIncorrectFileVersion;
    case ELoadStatus::kOldVersionRefused:
    case ELoadStatus::kCorrupted: return kStringFileCorrupted;
    default: return 0;
  }
}

// The progress window's text while a file loads: string kStringLoadingFile
// with the file's name (without its folder).
std::string LoadingStatusText(const std::string& fileName);
