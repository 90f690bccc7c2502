#pragma once
// The engine's exceptions. A damaged weights table throws
// FileReadException, which carries no message of its own.

#include <exception>

namespace morvane {

class Exception : public std::exception {
 public:
  const char* what() const noexcept override { return "morvane::Exception"; }
};

class IOException : public virtual Exception {
 public:
  IOException() = default;
};

class FileException : public virtual Exception {
 public:
  FileException() = default;
};

class FileReadException : public IOException, public FileException {
 public:
  const char* what() const noexcept override { return "morvane::FileReadException"; }
};

}  // namespace morvane
