#pragma once
// The objects that live for the whole run outside any owner. They are defined
// in one file in a fixed order, so that they are built in that order before
// the program starts and destroyed in the reverse order after it ends.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/hooks/ProgramHook.h"

class CVarentolio4App;

// The application object while it runs; null before and after.
extern CVarentolio4App* g_pApp;
// The folder of the running program file, without a trailing '/'.
extern std::string g_strProgramFolder;
// The face the music font is drawn with, set by the start-up font check.
extern std::string g_strMusicFontFace;
// The last file written from scanned pages; empty when none is pending.
extern std::string g_strLastScanFile;
// The user's answer to the recovery question (1 yes), asked at most once a
// run; null until asked.
extern std::unique_ptr<uint8_t> g_pRecoveryAnswer;
// The recovery file being offered.
extern std::string g_strRecoveryPath;
// The recognition engine's data folder, set when the engine is created.
extern std::unique_ptr<std::string> g_pEngineDataFolder;

// Told the name of each program-wide object as it is destroyed at exit, so
// that the order can be watched; null (nothing told) unless installed.
using GlobalDestroyedFn = void (*)(const char* name);
CProgramHook<GlobalDestroyedFn>& GlobalDestroyedHook();
