#pragma once
// How reading a file ended, in one form for every reader of outside data:
// what happened, the string-table text that says it, and where the reader
// stopped (a byte offset in a binary file, a line and column in a text file).

#include <cstdint>
#include <string>

enum class ELoadStatus {
  kLoaded,
  // The file could not be opened (the detail is the system's reason).
  kCannotOpen,
  // Opened, but not read whole, or not a regular file.
  kCannotRead,
  // Not a file of the kind the reader reads.
  kWrongFormat,
  kIncorrectVersion,
  // A file of a version too old to be converted.
  kOldVersionRefused,
  // A kind the reader knows but does not read (a compressed variant ...).
  kUnsupported,
  kCorrupted,
  kCancelled,
};

struct [[nodiscard]] TLoadResult {
  ELoadStatus status = ELoadStatus::kLoaded;
  // The text to show; 0 for a result that shows none.
  long stringId = 0;
  // Where the reader found the damage: a byte offset, or -1.
  int64_t offset = -1;
  // In a text file: the line (from 1; 0 for none) and the column, as the
  // parser counts them.
  int64_t line = 0;
  int64_t column = 0;
  // Fills a "%s" of the text: the system's reason, an element's name ...
  std::string detail;

  bool Ok() const { return status == ELoadStatus::kLoaded; }
  explicit operator bool() const { return Ok(); }

  static TLoadResult Loaded() { return {}; }
  static TLoadResult Failed(ELoadStatus status, long stringId, std::string detail = {});
  static TLoadResult AtByte(ELoadStatus status, long stringId, int64_t offset, std::string detail = {});
  static TLoadResult AtLine(ELoadStatus status, long stringId, int64_t line, int64_t column, std::string detail = {});
  // A file that could not be opened, with the reason of errno's value.
  static TLoadResult CannotOpen(int error);
  static TLoadResult CannotRead(int error);
};

// The message of a result: its text, the detail put in for "%s".
std::string LoadResultMessage(const TLoadResult& result);
// "FILE:LINE:COLUMN: message", "FILE: byte N: message" or "FILE: message".
std::string FormatLoadResult(const std::string& path, const TLoadResult& result);

// The texts of the readers that every file kind shares.
constexpr long kStringCannotOpenFile = 9150;
constexpr long kStringCannotReadFile = 9151;
constexpr long kStringLoadCancelled = 9164;
