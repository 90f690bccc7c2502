#pragma once
// The engine's exceptions. A damaged weights table throws
// FileReadException, which carries no message of its own.

#include <exception>

namespace morvane {

class Exception : public std::exception {
 public:
  const char* what() const noexcept override { return "morvane::Exception"; }
};

class IOException : public virtual Exception {};
class FileException : public virtual Exception {};

class FileReadException : public IOException, public FileException {
 public:
  const char* what() const noexcept override { return "morvane::FileReadException"; }
};

}  // namespace morvane
