#pragma once
// The jukebox as the rest of the program sees it: while it plays its list,
// nobody else starts playback. The program installs its jukebox once it has
// one; until then there is none, and it never plays.

#include "platform/hooks/ProgramHook.h"

class CJukebox {
 public:
  virtual ~CJukebox() = default;
  virtual bool IsPlaying() const = 0;
};

CProgramHook<CJukebox*>& JukeboxHook();
// The program's jukebox, or null.
inline CJukebox* GetJukebox() { return JukeboxHook().Get(); }
inline bool IsJukeboxPlaying() {
  const CJukebox* jukebox = GetJukebox();
  return jukebox && jukebox->IsPlaying();
}
