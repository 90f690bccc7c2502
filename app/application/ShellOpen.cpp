/*
 * Passes the target unchanged to the desktop opener and returns its answer.
 */
#include "app/application/Varentolio4App.h"
#include "platform/process/OpenWithDesktop.h"

bool CVarentolio4App::OpenWithShell(const std::string& target) { return OpenWithDesktop(target); }
