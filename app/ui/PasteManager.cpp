/*
 * Hands out one shared clipboard, built on the first call.
 */
#include "app/ui/PasteManager.h"

#include "editing/controller/ScoreClipboard.h"

CScoreClipboard& ThePasteManager() {
  static CScoreClipboard clipboard;
  return clipboard;
}
