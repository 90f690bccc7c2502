#pragma once
// Handing a file, a web address or a mail address to the desktop's default
// application, as a double click in the file manager would.

#include <string>

// Starts the desktop's opener ("xdg-open", searched on PATH) with the target
// as its one argument, no shell between, and returns without waiting; the
// opener is collected when it ends. False when it cannot be started or the
// target is empty. A target starting with '-' is not taken for an option.
[[nodiscard]] bool OpenWithDesktop(const std::string& target);
