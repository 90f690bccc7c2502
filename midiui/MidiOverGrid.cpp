/*
 * Lays out and draws the tracks of a part as rows of note bars. RebuildLayout refreshes the
 * tracks' pitch ranges, and FillMeasureRect turns a range into a TPitchScale and makes a rectangle
 * for each note shown in a cell. LinkTiedPieces joins a rectangle to the pieces of its note in
 * other cells before the cell takes it over. Row numbers are track indices; hiding the master
 * track only moves the first row to 1.
 */
#include "midiui/MidiOverGrid.h"

#include <algorithm>
#include <memory>

#include "app/document/Varentolio4Doc.h"
#include "editing/undo/EditLevel.h"
#include "editing/undo/EditTransaction.h"
#include "midi/Midi.h"
#include "midi/MidiInstrument.h"
#include "midi/MidiMeasure.h"
#include "midi/MidiNote.h"
#include "midi/MidiPart.h"
#include "midi/MidiSystem.h"
#include "midi/MidiTrack.h"
#include "midiui/MidiGridText.h"
#include "platform/gfx/DeviceContext.h"

// The range is widened to whole octaves plus a margin. Pitches 60 to 71 give base 58 and top 74,
// so a row of 256 has 16 units a semitone; pitch 60 then lies from 208 to 240. A track without
// notes (-1, -1) gets base -2 and top 14, since the division truncates to 0.
TPitchScale TPitchScale::ForRange(int32_t lowest, int32_t highest, int32_t rowHeight) {
  TPitchScale s;
  s.base = (lowest / 12) * 12 - 2;
  s.top = (highest / 12) * 12 + 14;
  const int32_t range = std::max(s.top - s.base, 16);
  s.scale = static_cast<double>(rowHeight) / range;
  return s;
}

int32_t TPitchScale::Top(int32_t pitch, int32_t rowHeight) const {
  return rowHeight - TruncToInt((pitch - base + 1) * scale);
}

int32_t TPitchScale::Bottom(int32_t pitch, int32_t rowHeight) const {
  return rowHeight - TruncToInt((pitch - base - 1) * scale);
}

void WidenNoteSpan(int32_t& top, int32_t& bottom, int32_t minimumHeight, int32_t rowHeight) {
  if (bottom - top >= 2 * minimumHeight) return;
  // What sticks out at one edge is added at the other, so the note keeps its widened height. With
  // a minimum of 3, a span of 1 to 3 becomes -2 to 3, then 0 to 5, and ends as 0 to 8.
  top -= minimumHeight;
  if (top < 0) {
    bottom -= top;
    top = 0;
  }
  bottom += minimumHeight;
  if (bottom > rowHeight) {
    top -= bottom - rowHeight;
    bottom = rowHeight;
  }
}

CMidiOverGrid::CMidiOverGrid() {
  SetMaxRowFontSize(100);
  SetGridBackground(kOverviewBackground);
  SetScales(0.25, 0.25);
}

bool CMidiOverGrid::HasMasterRow() const {
  const CMidiTrack* first = GetPart() ? GetPart()->GetTrack(0) : nullptr;
  return first && first->IsMasterTrack();
}

int CMidiOverGrid::GetEndRow() const { return GetPart() ? GetPart()->GetTrackCount() : 0; }

CMidiMeasure* CMidiOverGrid::GetRowMeasure(CMidiSystem* bar, int row) const {
  return bar && row >= 0 ? bar->GetTrackMeasureAt(row) : nullptr;
}

std::string CMidiOverGrid::GetTipText(const CMidiRect* rect) const {
  return rect && rect->GetEvent() ? rect->GetEvent()->GetText() : std::string();
}

void CMidiOverGrid::DrawRowHeaders(CDeviceContext& dc) {
  const CMidiPart* part = GetPart();
  std::vector<std::string> names;
  for (int i = std::max(GetFirstRow(), 0); part && i < part->GetTrackCount(); ++i) {
    names.push_back(part->GetTrack(i)->GetTitle(true));
  }
  // Fitted once for the part, and again when a track is renamed, added or
  // taken away; a width the user set stays while the names do.
  if ((!m_headerFitted || names != m_fittedNames) && part && dc.GetFont()) {
    // Set only when there was a font to measure with; a draw without one leaves the fitting to a
    // later draw.
    m_headerFitted = true;
    m_fittedNames = names;
    int32_t widest = 0;
    for (const std::string& name : names) widest = std::max(widest, dc.GetTextExtent(name).cx);
    // The names' margins as DrawRowHeader leaves them.
    const int32_t needed = std::min(widest + 8, kWidestFittedHeader);
    // Fitting never narrows the column: one that is already wide enough keeps its width.
    if (needed > GetHeaderWidth()) SetHeaderWidth(needed);
  }
  CMidiViewBase::DrawRowHeaders(dc);
}

void CMidiOverGrid::SetPart(CMidiPart* part) {
  // Compared before the base call, while GetPart() still tells which part was shown.
  if (part != GetPart()) m_headerFitted = false;
  CMidiViewBase::SetPart(part);
  // Without master tracks the first track is an ordinary one.
  const CMidi* midi = GetMidi();
  // The flag is only switched on here; showing a part of a model with master tracks later does not
  // switch it off again.
  if (midi && !midi->HasMasterTracks() && !m_showMasterTrack) {
    m_showMasterTrack = true;
    OnUpdate(this, 0, nullptr);
  }
}

void CMidiOverGrid::RebuildLayout() {
  if (CMidiPart* part = GetPart()) {
    // FillMeasureRect scales by the tracks' lowest and highest pitch, so the ranges have to be
    // current before the base lays out the cells.
    for (int i = std::max(GetFirstRow(), 0); i < part->GetTrackCount(); ++i) part->GetTrack(i)->ComputePitchRange();
  }
  CMidiViewBase::RebuildLayout();
}

void CMidiOverGrid::LinkTiedPieces(CMidiNote& note, CMidiRect& rect) const {
  // Pieces that have no rectangle are skipped, so the nearest ones laid out are linked. The cells
  // may be filled in any order: if A and C are linked and B between them comes last, A lets go of
  // C and B is tied to both.
  CMidiNote* previous = note.GetPrevTied();
  while (previous && !GetViewRect(previous)) previous = previous->GetPrevTied();
  if (previous) GetViewRect(previous)->SetNext(&rect);
  CMidiNote* next = note.GetNextTied();
  while (next && !GetViewRect(next)) next = next->GetNextTied();
  if (next) GetViewRect(next)->SetPrevious(&rect);
}

void CMidiOverGrid::FillMeasureRect(CMidiMeasureRect& cell, CMidiMeasure* measure, int row) {
  (void)row;
  // Cleared before the test for a measure, so a cell that has none ends up empty.
  cell.ClearRects();
  if (!measure) return;
  const CMidiSystem* bar = measure->GetSystem();
  const int32_t barLength = bar ? bar->GetBarTicks() : measure->GetLengthTicks();
  const CMidiTrack* track = measure->GetTrack();
  const TPitchScale pitches = TPitchScale::ForRange(track ? track->GetLowestPitch() : -1,
                                                    track ? track->GetHighestPitch() : -1, kRowHeight);
  const int base = GetTimeBase();
  // A repeated bar's cell shows the notes whose time falls in its own span.
  const int32_t repetitionStart = bar ? cell.left - bar->GetStartTick() : 0;
  for (CMidiTrackEvent* event : measure->GetEvents()) {
    if (event->GetStatusField() != kMidiNoteOn || !IsEventShown(event)) continue;
    auto* note = dynamic_cast<CMidiNote*>(event);
    if (!note) continue;
    // With a bar starting at tick 1920 and a cell at 2880, repetitionStart is 960: a note at 1000
    // lands at 40, and one at 40 becomes negative and is left to another cell.
    const int32_t t = note->GetTimeInBar(base) - repetitionStart;
    const int32_t length = base == 1 ? note->GetPlayLength() : note->GetLength();
    if (t < 0) continue;
    // The events are in time order; a note without length ends the cell.
    if (t >= barLength || length < 1) break;
    int32_t top = pitches.Top(note->GetPitch(), kRowHeight);
    int32_t bottom = pitches.Bottom(note->GetPitch(), kRowHeight);
    WidenNoteSpan(top, bottom, kMinNoteHeight, kRowHeight);
    // The right edge is cut at the bar's end: a note at 900 with length 200 in a bar of 960 fills
    // 900 to 960.
    auto rect = std::make_unique<CMidiRect>(note);
    *static_cast<TGfxRect*>(rect.get()) = {t, top, std::min(t + length, barLength), bottom};
    const CMidiInstrument* instrument = note->GetInstrument();
    rect->SetFillColor(instrument ? static_cast<COLORREF>(instrument->GetDisplayColor()) : kNoInstrumentColor);
    // This must come before AddRect, which takes the pointer over and leaves it null here.
    LinkTiedPieces(*note, *rect);
    cell.AddRect(std::move(rect));
  }
}

void CMidiOverGrid::DrawRowHeader(CDeviceContext& dc, int32_t top, int32_t bottom, int row) {
  const CMidiTrack* track = GetPart() ? GetPart()->GetTrack(row) : nullptr;
  if (!track) return;
  dc.MoveTo(0, bottom);
  dc.LineTo(GetHeaderWidth() - 1, bottom);
  // A column fitted to its widest name plus 8 leaves that name a box 2 pixels wider than its text.
  DrawEllipsisText(dc, {3, top + 3, GetHeaderWidth() - 3, bottom - 3}, track->GetTitle(true));
}

void CMidiOverGrid::HandleMouseMove(uint32_t flags, TGfxPoint point) {
  if (GetPart() && !GetHotRect()) SetTip(std::string());
  CMidiViewBase::HandleMouseMove(flags, point);
}

void CMidiOverGrid::SelectInRect(const TGfxRect& band) {
  if (!GetPart()) return;
  // The marks go in the whole model, so none stay behind in parts that are not shown.
  if (CMidi* midi = GetMidi()) midi->UnmarkAll(true);
  CMidiViewBase::SelectInRect(band);
}
