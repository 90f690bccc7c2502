/*
 * Holds the one installed console and passes notices to it. The pointer is not owned, so a console
 * must be taken out before it is destroyed.
 */
#include "playback/PlaybackConsoleLink.h"

#include <utility>

namespace {
// Reached from the user-interface thread only.
IPlaybackConsole* g_console = nullptr;
}  // namespace

IPlaybackConsole* GetPlaybackConsole() { return g_console; }

IPlaybackConsole* SetPlaybackConsole(IPlaybackConsole* console) { return std::exchange(g_console, console); }

int NotifyPlaybackConsole(CVarentolio4Doc* source, int code, void* data) {
  return g_console ? g_console->OnMidiUpdate(source, code, data) : 0;
}
