/*
 * Passes the updates that reach this view on to the playback console. The document is looked up
 * through the view on every call, so no document or model pointer is kept here to go stale.
 */
#include "app/ui/MidiConsoleViewProxy.h"

#include "app/ui/ScoreDocument.h"
#include "playback/PlaybackConsoleLink.h"

CMidi* CMidiConsoleViewProxy::GetMidi() const {
  auto* document = dynamic_cast<CScoreDocument*>(GetDocument());
  return document ? document->GetMidi() : nullptr;
}

void CMidiConsoleViewProxy::OnMidiUpdate(const void* sender, int code, const CMidiUpdateHint* hint) {
  (void)sender;
  // The cast gives null when the view is in no document or in one of another class, and that null
  // is passed on.
  auto* document = dynamic_cast<CScoreDocument*>(GetDocument());
  // The console's answer means nothing to the view that sent the update.
  (void)NotifyPlaybackConsole(document, code, const_cast<CMidiUpdateHint*>(hint));
}

void CMidiConsoleViewProxy::OnUpdate(wxView* sender, wxObject* hint) {
  (void)sender;
  (void)hint;
  auto* document = dynamic_cast<CScoreDocument*>(GetDocument());
  (void)NotifyPlaybackConsole(document, 0, nullptr);  // as above
}

void CMidiConsoleViewProxy::OnDraw(wxDC* dc) { (void)dc; }

bool CMidiConsoleViewProxy::OnClose(bool deleteWindow) {
  (void)deleteWindow;
  return true;
}
