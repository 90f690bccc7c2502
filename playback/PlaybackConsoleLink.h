#pragma once
// The playback console as the playback engine reaches it: the console
// installs itself here while it is open; without it every notice is dropped.

class CVarentolio4Doc;

// Notice codes the engine sends.
enum EPlaybackConsoleNotice : int {
  kConsoleStateChanged = 13,
  kConsoleTempoChanged = 14,
  kConsoleVolume = 15,
  kConsolePan = 16,
  kConsoleSound = 17,
  kConsoleProgram = 18,
};

class IPlaybackConsole {
 public:
  IPlaybackConsole() = default;
  IPlaybackConsole(const IPlaybackConsole&) = delete;
  IPlaybackConsole& operator=(const IPlaybackConsole&) = delete;
  virtual ~IPlaybackConsole() = default;

  virtual int OnMidiUpdate(CVarentolio4Doc* source, int code, void* data) = 0;
  // Closes the console and has the active document open it again, so that it
  // shows devices that changed.
  virtual void Reopen() = 0;
};

IPlaybackConsole* GetPlaybackConsole();
// Installs the console (null: it closed); returns the one it replaces.
IPlaybackConsole* SetPlaybackConsole(IPlaybackConsole* console);

// The console's answer, 0 without a console.
int NotifyPlaybackConsole(CVarentolio4Doc* source, int code, void* data);
