// What the grid does when its document tells it of a change or of playback,
// and the commands of the view.

#include <cmath>

#include "app/document/Varentolio4Doc.h"
#include "editing/undo/UndoHistory.h"
#include "instruments/templates/InstrumentTemplates.h"
#include "midi/Midi.h"
#include "midi/MidiHints.h"
#include "midi/MidiNote.h"
#include "midi/MidiPart.h"
#include "midi/MidiTrack.h"
#include "midi/MidiTrackEvent.h"
#include "midiui/MidiSynchronizeHint.h"
#include "midiui/MidiViewBase.h"
#include "playback/PlayHints.h"
#include "score/model/Score.h"

// Dispatches the document's hints: some rebuild the layout, some follow playback, the rest
// repaint, retitle or scroll. A rebuild replaces the cells, so the hot note is carried over by its
// event. The commands further down change the model through the document and end in
// UpdateAllViews(0), which in this class comes straight back here as a rebuild. The play cursor's
// tick is shared by the playback hints and the shuttle command, with -1 meaning that no cursor is
// shown.
void CMidiViewBase::OnUpdate(const void* sender, int hint, const CMidiUpdateHint* data) {
  (void)sender;
  // A view without a part adopts the target part, but only on a rebuild; other hints leave it
  // empty.
  if (hint == 0 && !m_part) m_part = GetTargetPart();
  if (!m_part) {
    // Nothing is shown; a rebuild still lets go of the old cells.
    if (hint == 0) RebuildKeepingHot();
    return;
  }
  switch (hint) {
    case 0:
      RebuildKeepingHot();
      break;
    case 1:
      OnPlayHighlightHint(data);
      break;
    case 2:
      OnPlayTimeHint(data);
      break;
    case 4:
    case 5:
    case 10:
    case 12:
      Invalidate();
      break;
    case 7:
      // False means that the hint was of another type or that no part is left; neither calls for a
      // rebuild.
      if (OnPartRemoveHint(data)) RebuildKeepingHot();
      break;
    case 8:
    case 9:
      UpdateTitle();
      break;
    case 11:
      if (const auto* sync = dynamic_cast<const CMidiSynchronizeHint*>(data)) {
        // Only views on the same part follow. The scroll position is the tick in grid pixels, so
        // tick 1920 at scale 0.25 scrolls to 480 and lands at the grid's left edge.
        if (sync->GetTick() >= 0 && sync->GetPartIndex() == m_part->GetIndex()) {
          (void)ScrollHorz(kThumbTrack, TruncToInt(sync->GetTick() * m_hscale));
          Invalidate();
          UpdateWindow();
        }
      }
      break;
    case 13: {
      const CMidi* midi = GetMidi();
      // The cursor stays while the player is in one of these three states; otherwise, or without a
      // model, it is taken away.
      if (midi && (midi->IsPlayerIdle() || midi->IsPlaying() || midi->IsPaused())) break;
      // Must precede the reset, since the rectangle is derived from the tick.
      if (m_playCursorTick >= 0) InvalidateRect(PlayCursorRect(m_playCursorTick));
      m_playCursorTick = -1;
      break;
    }
    default:
      break;
  }
}

void CMidiViewBase::RebuildKeepingHot() {
  // A model that lost the shown part shows it no more.
  const CMidi* midi = GetMidi();
  if (m_part && midi && midi->IndexOfPart(m_part) < 0) m_part = nullptr;
  // The event is kept because the rectangle belongs to the layout about to be replaced. If the new
  // layout does not show the event, m_hot becomes null.
  const CMidiTrackEvent* hotEvent = m_hot ? m_hot->GetEvent() : nullptr;
  UpdateScrollSizes();
  RebuildLayout();
  UpdateScrollSizes();
  UpdateTitle();
  if (hotEvent) {
    m_hot = GetViewRect(hotEvent);
    if (m_hot) m_hot->Highlight(true);
  }
  Invalidate();
}

void CMidiViewBase::OnPlayHighlightHint(const CMidiUpdateHint* data) {
  const auto* played = dynamic_cast<const CPlayHighlight*>(data);
  CMidiTrackEvent* event = played ? played->noteEvent : nullptr;
  const CMidiTrack* track = event ? event->GetTrack() : nullptr;
  if (!track || track->GetPart() != m_part) return;
  // In time base 1 the rectangle is looked up under the head of the event's chain, so each event
  // of a chain lights the same one.
  if (GetTimeBase() == 1) event = event->GetChainHead();
  CMidiRect* rect = GetViewRect(event);
  if (!rect) return;
  rect->Highlight(played->on != 0);
  InvalidateRect(ModelToClientRect(rect->GetBounds()));
}

void CMidiViewBase::OnPlayTimeHint(const CMidiUpdateHint* data) {
  const auto* time = dynamic_cast<const CPlayTimeHint*>(data);
  if (!time || !time->playing) return;
  const int32_t tick = time->GetPartTime(m_part);
  // Mode 2 scrubs and mode 1 plays. A negative tick is passed on too, and the whole view is then
  // repainted at once.
  SetPlayCursor(tick, time->followMode != 0, time->shuttle ? 2 : 1);
  if (tick < 0) {
    Invalidate();
    UpdateWindow();
  }
}

// Answers whether the caller must rebuild. Removing some other part also answers true.
bool CMidiViewBase::OnPartRemoveHint(const CMidiUpdateHint* data) {
  const auto* removed = dynamic_cast<const CMidiPartRemoveHint*>(data);
  if (!removed) return false;
  if (removed->GetPart() != m_part) return true;
  const CMidi* midi = GetMidi();
  // The neighbours are found from the part being removed, so m_part may change only after both
  // lookups. The next part is preferred to the previous one.
  CMidiPart* next = midi ? midi->GetNextPart(m_part) : nullptr;
  if (!next && midi) next = midi->GetPrevPart(m_part);
  if (!next) {
    m_part = nullptr;
    SetTargetPart(nullptr);
    // Laid out here with no part, before the frame closes; returning false keeps OnUpdate from
    // rebuilding afterwards.
    RebuildLayout();
    CloseFrame();
    return false;
  }
  m_part = next;
  SetTargetPart(next);
  return true;
}

// ---- commands ----

void CMidiViewBase::UpdateAllViews(int hint) { OnUpdate(nullptr, hint, nullptr); }

void CMidiViewBase::OnUndo() {
  CVarentolio4Doc* document = GetDocument();
  // With nothing to undo, neither the score pages nor the views are touched.
  if (!document || !document->GetUndoHistory().Undo()) return;
  if (CScore* score = document->GetScore()) (void)score->RebuildPages(nullptr);
  UpdateAllViews(0);
}

void CMidiViewBase::OnRedo() {
  CVarentolio4Doc* document = GetDocument();
  if (!document || !document->GetUndoHistory().Redo()) return;
  if (CScore* score = document->GetScore()) (void)score->RebuildPages(nullptr);
  UpdateAllViews(0);
}

bool CMidiViewBase::IsShuttleOn() { return ShuttleSwitch(); }

void CMidiViewBase::SetShuttleOn(bool on) { ShuttleSwitch() = on; }

bool& CMidiViewBase::ShuttleSwitch() {
  // One switch shared by all views, off at first.
  static bool on = false;
  return on;
}

void CMidiViewBase::OnShuttleCommand() {
  SetShuttleOn(!IsShuttleOn());
  // Only switching off clears the cursor left by scrubbing.
  if (IsShuttleOn()) return;
  if (m_playCursorTick >= 0) InvalidateRect(PlayCursorRect(m_playCursorTick));
  m_playCursorTick = -1;
}

void CMidiViewBase::OnFileSettingsCommand() {
  if (!m_part || !m_part->GetFirstSystem()) return;
  // The overview's rows name no measure of their own: the key goes to every
  // measure of the bar.
  RunFileSettingsDialog(m_part, -1);
}

void CMidiViewBase::RunFileSettingsDialog(CMidiPart* part, int32_t trackIndex) {
  TMidiSettingsValues values = FileSettingsOf(part);
  // A cancelled dialog leaves the model as it was.
  if (!part || !RunFileDialog(part, values)) return;
  CVarentolio4Doc* document = GetDocument();
  if (!document) return;
  ApplyFileSettings(document->GetTransaction(), part, trackIndex, values);
  part->RebuildScorePages();
  part->RebuildScorePages();
  if (CScore* score = document->GetScore()) {
    // This is a copy, so the new bank takes effect only through SetInstrumentTable.
    CInstrumentTemplates table = score->GetInstrumentTable();
    table.SetInstrumentBank(values.nameBank);
    score->SetInstrumentTable(table);
  }
  UpdateAllViews(0);
}

void CMidiViewBase::ApplyBarDialog(CMidiSystem* bar, const TMidiSettingsValues& values) {
  CVarentolio4Doc* document = GetDocument();
  if (!document || !bar) return;
  ApplyBarSettings(document->GetTransaction(), bar, -1, values);
  if (m_part) m_part->RebuildScorePages();
  UpdateAllViews(0);
}
