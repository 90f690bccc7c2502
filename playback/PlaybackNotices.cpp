/*
 * Each notice is handed to whichever receiver the slot holds at the moment of the call, so
 * installing another one takes effect with the next notice.
 */
#include "playback/PlaybackNotices.h"

#include "midi/Midi.h"
#include "playback/PlayHints.h"
#include "playback/PlaybackConsoleLink.h"

void UpdateAllViewsOf(CMidi* model, int code, CHint* hint) {
  IPlaybackNotices* notices = PlaybackNoticesSlot().Get();
  if (notices && model && model->GetDocument()) notices->UpdateAllViews(model->GetDocument(), code, hint);
}

void UpdateMidiViewsOf(CMidi* model, int code, CHint* hint) {
  IPlaybackNotices* notices = PlaybackNoticesSlot().Get();
  if (notices && model && model->GetDocument()) notices->UpdateMidiViews(model->GetDocument(), code, hint);
}

void NotifyMiniConsole(int code) {
  if (IPlaybackNotices* notices = PlaybackNoticesSlot().Get()) notices->NotifyMiniConsole(code);
}

void RefreshConsoleTime(CMidi* model) {
  if (IPlaybackNotices* notices = PlaybackNoticesSlot().Get()) notices->RefreshConsoleTime(model);
}

// The two consoles are reached by separate routes, the mini console through the notices slot and
// the playback console through its own link. A null model stops neither call; the link then gets a
// null document.
void NotifyConsolesOfState(CMidi* model) {
  NotifyMiniConsole(kPlayUpdateState);
  NotifyPlaybackConsole(model ? model->GetDocument() : nullptr, kPlayUpdateState, nullptr);
}

void OfferOutputChoice(const std::string& text) {
  if (IPlaybackNotices* notices = PlaybackNoticesSlot().Get()) notices->OfferOutputChoice(text);
}
