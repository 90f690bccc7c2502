#include "playback/Jukebox.h"

CProgramHook<CJukebox*>& JukeboxHook() {
  static CProgramHook<CJukebox*> jukebox;
  return jukebox;
}
