#pragma once
// Handing a file, a web address or a mail address to the desktop's default
// application, as a double click in the file manager would.

#include <functional>
#include <string>

// Starts the desktop's opener ("xdg-open", searched on PATH) with the target
// as its one argument, no shell between, and returns without waiting; the
// opener is collected when it ends. False when it cannot be started or the
// target is empty. A target starting with '-' is not taken for an option.
[[nodiscard]] bool OpenWithDesktop(const std::string& target);

// How the opener ended: 0 when it opened the target, else its exit status
// (xdg-open: 3 when no program for the target is installed, 4 when the
// program failed), or -1 when it was ended by a signal.
using OpenerEndNotice = std::function<void(int status)>;
// As above; when the opener was started, ended() is called with how it
// ended, on a thread of its own.
[[nodiscard]] bool OpenWithDesktop(const std::string& target, OpenerEndNotice ended);
