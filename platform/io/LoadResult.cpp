/*
 * Builds the results that readers return and turns them into text for the user. The failure
 * builders go through Failed and add a byte offset or a line and column to it. FormatLoadResult
 * takes its wording from LoadResultMessage and puts the path and position in front.
 */
#include "platform/io/LoadResult.h"

#include <cstring>
#include <utility>

#include "platform/strings/StringTable.h"

TLoadResult TLoadResult::Failed(ELoadStatus status, long stringId, std::string detail) {
  TLoadResult result;
  result.status = status;
  result.stringId = stringId;
  result.detail = std::move(detail);
  return result;
}

TLoadResult TLoadResult::AtByte(ELoadStatus status, long stringId, int64_t offset, std::string detail) {
  TLoadResult result = Failed(status, stringId, std::move(detail));
  result.offset = offset;
  return result;
}

TLoadResult TLoadResult::AtLine(ELoadStatus status, long stringId, int64_t line, int64_t column, std::string detail) {
  TLoadResult result = Failed(status, stringId, std::move(detail));
  result.line = line;
  result.column = column;
  return result;
}

TLoadResult TLoadResult::CannotOpen(int error) {
  return Failed(ELoadStatus::kCannotOpen, kStringCannotOpenFile, std::strerror(error));
}

TLoadResult TLoadResult::CannotRead(int error) {
  return Failed(ELoadStatus::kCannotRead, kStringCannotReadFile, std::strerror(error));
}

std::string LoadResultMessage(const TLoadResult& result) {
  std::string message = result.stringId ? LoadString(result.stringId) : std::string();
  // Just the first "%s" is filled. A text without one drops the detail, and with no text at all
  // the detail becomes the message.
  if (const size_t at = message.find("%s"); at != std::string::npos) {
    message.replace(at, 2, result.detail);
  } else if (message.empty()) {
    message = result.detail;
  }
  return message;
}

std::string FormatLoadResult(const std::string& path, const TLoadResult& result) {
  const std::string message = LoadResultMessage(result);
  // A line takes precedence over an offset. Offset 0 is a real position, hence >= 0 here but > 0
  // for lines, which count from 1.
  if (result.line > 0) {
    return path + ":" + std::to_string(result.line) + ":" + std::to_string(result.column) + ": " + message;
  }
  if (result.offset >= 0) return path + ": byte " + std::to_string(result.offset) + ": " + message;
  return path + ": " + message;
}
