// The editing commands of the part overview: the clipboard on the marked
// notes, Select All, deleting a track, snapping and scaling the marked
// notes, moving between parts and the header column's clicks. Each edit is
// one undo step, and a failed one leaves nothing behind.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "app/document/Varentolio4Doc.h"
#include "editing/undo/CommandIds.h"
#include "editing/undo/EditLevel.h"
#include "editing/undo/EditTransaction.h"
#include "import/midi/MidiMeasureReconverter.h"
#include "midi/Midi.h"
#include "midi/MidiClipboard.h"
#include "midi/MidiMeasure.h"
#include "midi/MidiNote.h"
#include "midi/MidiPart.h"
#include "midi/MidiQuantizer.h"
#include "midi/MidiTrack.h"
#include "midiui/MidiOverGrid.h"

namespace {

// Rounds and then limits, while the value is still a double, so a huge product cannot overflow the
// cast. The negated comparison also sends a NaN to low. With limits 1 and 127, 100 times 1.5 gives
// 127 and 64 times 0.001 gives 1.
int32_t ScaledValue(int32_t value, double factor, int32_t low, int32_t high) {
  const double scaled = std::round(static_cast<double>(value) * factor);
  if (!(scaled >= low)) return low;
  return scaled > high ? high : static_cast<int32_t>(scaled);
}

// The marked notes that start a tied chain the user made.
std::vector<CMidiNote*> MarkedChainHeads(const CMidiPart& part) {
  // The notes are gathered first and edited afterwards, so no edit runs while a measure's event
  // list is being walked.
  std::vector<CMidiNote*> notes;
  for (int i = 0; i < part.GetTrackCount(); ++i) {
    for (CMidiMeasure* measure = part.GetTrack(i)->GetFirstMeasure(); measure; measure = measure->GetNext()) {
      for (CMidiTrackEvent* event : measure->GetEvents()) {
        auto* note = event->GetStatusField() == kMidiNoteOn ? dynamic_cast<CMidiNote*>(event) : nullptr;
        // A later piece of a chain is passed over even when it is marked: the length is set for
        // the chain from its head, and counting the pieces too would scale it more than once. A
        // chain whose head is unmarked stays as it is.
        if (note && !note->GetPrevTied() && !note->GetGenerator() && note->IsMarked()) notes.push_back(note);
      }
    }
  }
  return notes;
}

// Undoable: velocities (within 1..127) and tied lengths (at least 1) of the
// marked notes times the factors; false when nothing changed.
bool ScaleMarkedNotes(CEditTransaction& transaction, const CMidiPart& part, double velocityFactor,
                      double durationFactor) {
  bool changed = false;
  for (CMidiNote* note : MarkedChainHeads(part)) {
    const int32_t velocity = ScaledValue(note->GetVelocity(), velocityFactor, 1, 127);
    const int32_t length = note->GetTiedLength(0);
    const int32_t newLength = ScaledValue(length, durationFactor, 1, INT32_MAX / 2);
    // Values that come out the same are not written, so the result tells whether there is anything
    // to keep as an undo step. A velocity of 127 raised by a fifth is limited to 127 again and
    // counts as unchanged.
    if (velocity != note->GetVelocity()) {
      note->ChangePitchVelocityUndoable(transaction, note->GetPitch(), velocity);
      changed = true;
    }
    if (newLength != length) {
      note->SetTiedLengthUndoable(transaction, newLength);
      changed = true;
    }
  }
  return changed;
}

}  // namespace

bool CMidiOverGrid::HasMarkedEvents() const { return GetPart() && GetPart()->HasMark(); }

bool CMidiOverGrid::CanPaste() const { return GetTimeBase() == 1 && !CMidiClipboard::Instance().IsEmpty(); }

// The callers run this while their edit level is still open, so that what it writes belongs to the
// same undo step as the edit itself.
void CMidiOverGrid::FinishEdit(CEditTransaction& transaction, bool fromClipboard) {
  CMidiPart* part = GetPart();
  if (!part) return;
  if (part->GetScorePart()) {
    // The notes of a score's twin were changed outside the document's steps:
    // the score measures are written again from them as this step, and the
    // pages are laid out again.
    const std::vector<CMidiMeasure*>& changed = CMidiClipboard::Instance().GetChangedMeasures();
    // The clipboard lists the measures it touched; with none there is nothing to write to the
    // score and no page to lay out.
    if (fromClipboard && changed.empty()) return;
    if (fromClipboard) {
      MidiMeasuresToScore(changed, transaction);
    } else {
      // Scaling and snapping keep no list of changed measures, so the whole part is converted.
      MidiPartToScore(*part, transaction);
    }
    part->RebuildScorePages();
  } else {
    part->RebindEventInstruments(transaction);
  }
}

void CMidiOverGrid::Copy() {
  CMidiPart* part = GetPart();
  if (!part) return;
  part->KeepMarkAll(true);
  (void)CMidiClipboard::Instance().Copy(part);  // nothing marked keeps the clipboard as it was
}

void CMidiOverGrid::RunClipboardEdit(bool cut) {
  CMidiPart* part = GetPart();
  CVarentolio4Doc* document = GetDocument();
  // Refused before a level is opened, so an early return has nothing to take back.
  if (!part || !document || GetTimeBase() != 1) return;
  CEditTransaction& transaction = document->GetTransaction();
  // Cutting and erasing share this path and the step id kStepCut; they differ only in the
  // clipboard call below.
  CEditLevel level(transaction, cmd::kStepCut);
  part->KeepMarkAll(true);
  CMidiClipboard& clipboard = CMidiClipboard::Instance();
  if (!(cut ? clipboard.Cut(part) : clipboard.Erase(part))) {
    // A refused edit also skips FinishEdit and the view update, as nothing is to change on the
    // screen.
    transaction.Abort();
    return;
  }
  FinishEdit(transaction, true);
  // The step is closed before the views are told, so they redraw from the finished edit.
  level.End();
  UpdateAllViews(0);
}

void CMidiOverGrid::Cut() { RunClipboardEdit(true); }

void CMidiOverGrid::Erase() { RunClipboardEdit(false); }

void CMidiOverGrid::Paste(int32_t tick) {
  CMidiPart* part = GetPart();
  CVarentolio4Doc* document = GetDocument();
  if (!part || !document || GetTimeBase() != 1) return;
  CMidiClipboard& clipboard = CMidiClipboard::Instance();
  CEditTransaction& transaction = document->GetTransaction();
  CEditLevel level(transaction, cmd::kStepPaste);
  // One copy, merged in at the clipboard's own first track index; PasteSpecial puts the user's
  // choices in the same places.
  if (!clipboard.Paste(part, 1, tick, clipboard.GetFirstTrackIndex(), kPasteMerge, false, false)) {
    transaction.Abort();
    return;
  }
  FinishEdit(transaction, true);
  level.End();
  UpdateAllViews(0);
}

void CMidiOverGrid::PasteSpecial(int32_t tick, int row) {
  CMidiPart* part = GetPart();
  CVarentolio4Doc* document = GetDocument();
  // The track count matters for the clamp below, whose upper limit would be -1, under its lower
  // one, for a part without tracks.
  if (!part || !document || GetTimeBase() != 1 || part->GetTrackCount() < 1) return;
  TMidiPasteChoice choice;
  choice.tick = tick;
  // With 4 tracks a row of 7 becomes 3 and a negative row becomes 0.
  choice.trackIndex = std::clamp(row, 0, part->GetTrackCount() - 1);
  choice.option = 0;
  // Asked before the level is opened, so cancelling leaves no step to abort. The base version of
  // the hook returns false, so a window that does not override it pastes nothing here.
  if (!RunPasteDialog(choice)) return;
  const int kind = choice.kind;
  // Kinds 0 and 1 both merge; kind 0 differs by the last argument of the Paste call.
  const int mode = kind == 2 ? kPasteOverwrite : kind == 3 ? kPasteInsert : kPasteMerge;
  CEditTransaction& transaction = document->GetTransaction();
  CEditLevel level(transaction, cmd::kStepPaste);
  if (!CMidiClipboard::Instance().Paste(part, choice.repeat, choice.tick, choice.trackIndex, mode, choice.option != 0,
                                        kind == 0)) {
    transaction.Abort();
    return;
  }
  FinishEdit(transaction, true);
  level.End();
  UpdateAllViews(0);
}

void CMidiOverGrid::OnPasteCommand() {
  const CMidi* midi = GetMidi();
  if (!midi) return;
  // A negative resume tick pastes at the start.
  Paste(std::max(midi->GetResumeTick(), 0));
}

void CMidiOverGrid::OnPasteSpecialCommand() {
  const CMidi* midi = GetMidi();
  if (!midi) return;
  const int32_t source = CMidiClipboard::Instance().GetFirstTrackIndex();
  // Without a track index from the clipboard the dialog starts on the first shown row, which is 1
  // while a master track is hidden.
  PasteSpecial(std::max(midi->GetResumeTick(), 0), source < 0 ? GetFirstRow() : source);
}

void CMidiOverGrid::OnSelectAll() {
  CMidi* midi = GetMidi();
  CMidiPart* part = GetPart();
  if (!midi || !part) return;
  // The order matters: UnmarkAll covers the whole model and would take the part's new marks away
  // again.
  midi->UnmarkAll(true);
  part->MarkAll(true);
  UpdateAllViews(10);
}

CMidiTrack* CMidiOverGrid::GetSingleMarkedTrack() const {
  CMidiPart* part = GetPart();
  if (!part) return nullptr;
  CMidiTrack* single = nullptr;
  // Starts at the first shown row, so a mark on a hidden master track neither counts as the single
  // one nor spoils it.
  for (int row = std::max(GetFirstRow(), 0); row < GetEndRow(); ++row) {
    CMidiTrack* track = part->GetTrack(row);
    if (!track || !track->IsMarked()) continue;
    if (single) return nullptr;
    single = track;
  }
  return single;
}

bool CMidiOverGrid::CanDeleteTrack() const {
  CMidiTrack* track = GetSingleMarkedTrack();
  // A track was found, so GetPart() cannot be null here.
  return track && GetPart()->CanRemoveTrack(track);
}

void CMidiOverGrid::OnDeleteTrack() {
  CVarentolio4Doc* document = GetDocument();
  if (!document || !CanDeleteTrack()) return;
  // CanDeleteTrack has just found this track, so the second lookup does not return null.
  GetSingleMarkedTrack()->DeleteTrackUndoable(document->GetTransaction());
  UpdateAllViews(0);
}

void CMidiOverGrid::ChangeVelocitiesDurations() {
  CMidiPart* part = GetPart();
  CVarentolio4Doc* document = GetDocument();
  if (!part || !document) return;
  // Both values are percentages: 100 leaves a value alone, and 150 becomes the factor 1.5.
  int32_t first = 100;
  int32_t second = 100;
  if (!RunVelocityDurationDialog(first, second)) return;
  // With both at 100 no edit level is opened at all.
  if (first != 100 || second != 100) {
    CEditTransaction& transaction = document->GetTransaction();
    CEditLevel level(transaction, cmd::kStepChangeVelocitiesDurations);
    if (ScaleMarkedNotes(transaction, *part, first / 100.0, second / 100.0)) {
      FinishEdit(transaction, false);
      level.End();
    } else {
      // When every scaled value came out as it was, the level is dropped, so that no empty undo
      // step remains.
      transaction.Abort();
    }
  }
  UpdateAllViews(0);
}

void CMidiOverGrid::OnOverviewSnapCommand(int id) {
  // The new grid has to be set first, because SnapMarkedNotes reads it back through
  // GetSnapTicks().
  OnSnapCommand(id);
  if (CanEditMarked()) SnapMarkedNotes();
}

void CMidiOverGrid::SnapMarkedNotes() {
  CMidiPart* part = GetPart();
  CVarentolio4Doc* document = GetDocument();
  if (!part || !document) return;
  const int32_t grid = GetSnapTicks();
  CEditTransaction& transaction = document->GetTransaction();
  {
    CEditLevel level(transaction, cmd::kStepSnapNotes);
    CMidiQuantizer quantizer;
    quantizer.SetDurationMode(kQuantizeUp);
    // A third of the grid, but at least 1: a grid of 120 gives 40, while for a grid of 2 the
    // division gives 0.
    quantizer.SetTolerance(std::max(1, grid / 3));
    quantizer.SetMarkedOnly(true);
    quantizer.SetTransaction(transaction);
    quantizer.QuantizePartEnds(part, grid, grid);
    FinishEdit(transaction, false);
  }
  UpdateAllViews(0);
}

void CMidiOverGrid::OnNextPart() {
  const CMidi* midi = GetMidi();
  if (!GetPart() || !midi) return;
  // Past the last part the view stays where it is.
  if (CMidiPart* next = midi->GetNextPart(GetPart())) SetPart(next);
  // Runs even when the part stayed the same.
  OnUpdate(nullptr, 0, nullptr);
}

void CMidiOverGrid::OnPreviousPart() {
  const CMidi* midi = GetMidi();
  if (!GetPart() || !midi) return;
  if (CMidiPart* previous = midi->GetPrevPart(GetPart())) SetPart(previous);
  OnUpdate(nullptr, 0, nullptr);
}

bool CMidiOverGrid::IsShowMasterEnabled() const {
  const CMidi* midi = GetMidi();
  // In a model without master tracks SetPart has already switched the first row on, so there is
  // nothing to toggle.
  return midi && midi->HasMasterTracks();
}

void CMidiOverGrid::OnToggleMasterTrack() {
  m_showMasterTrack = !m_showMasterTrack;
  OnUpdate(this, 0, nullptr);
}

CMidiTrack* CMidiOverGrid::HeaderTrackAt(int32_t x, int32_t y) const {
  // The column's right edge still counts as header, while a point exactly at the ruler's height
  // belongs to the ruler.
  if (IsZoomToolOn() || IsBusy() || x > GetHeaderWidth() || y <= GetRulerHeight() || !GetPart()) return nullptr;
  const int row = RowAtY(y);
  // A negative row means that no track lies at this height.
  return row >= 0 ? GetPart()->GetTrack(row) : nullptr;
}

bool CMidiOverGrid::OnHeaderLButtonUp(int32_t x, int32_t y) {
  CMidiTrack* track = HeaderTrackAt(x, y);
  CMidi* midi = GetMidi();
  if (!track || !midi) return false;
  midi->UnmarkAll(true);
  track->MarkAll(true);
  UpdateAllViews(10);
  return true;
}

bool CMidiOverGrid::OnHeaderRButtonUp(int32_t x, int32_t y) {
  CMidiTrack* track = HeaderTrackAt(x, y);
  if (!track || !GetDocument()) return false;
  RunTrackDialog(track);
  return true;
}

bool CMidiOverGrid::OnHeaderDblClk(int32_t x, int32_t y) {
  CMidiTrack* track = HeaderTrackAt(x, y);
  if (!track) return false;
  // A mark the track may have from the first click of the pair is taken off, and the views are
  // told, before the piano roll is asked for.
  track->UnmarkAll(true);
  UpdateAllViews(10);
  OpenPianoRoll(track);
  return true;
}
