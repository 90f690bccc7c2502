/*
 * Shows one row per track, turning the note-ons of each measure into rectangles. Their x counts
 * ticks from the bar's start, and their y comes from a scale fitted to the track's pitches.
 * RebuildLayout refreshes the pitch ranges before the base class builds the cells, because that
 * build calls back into FillMeasureRect, which reads them.
 */
#include "midiui/MidiTrackGridStandIn.h"

#include <algorithm>
#include <memory>

#include "midi/MidiMeasure.h"
#include "midi/MidiNote.h"
#include "midi/MidiPart.h"
#include "midi/MidiSystem.h"
#include "midi/MidiTrack.h"
#include "midiui/MidiGridText.h"
#include "platform/gfx/DeviceContext.h"

TPitchScale TPitchScale::ForRange(int32_t lowest, int32_t highest, int32_t rowHeight) {
  TPitchScale s;
  // The range covers whole octaves with two semitones to spare at each end: pitches 60 to 71 give
  // base 58 and top 74, so a 256-high row has 16 units a semitone. The -1 of a track without notes
  // divides to 0, giving base -2 and top 14.
  s.base = (lowest / 12) * 12 - 2;
  const int32_t top = (highest / 12) * 12 + 14;
  const int32_t range = std::max(top - s.base, 16);
  s.scale = static_cast<double>(rowHeight) / range;
  return s;
}

int32_t TPitchScale::Top(int32_t pitch, int32_t rowHeight) const {
  // Higher pitches lie further up, at smaller y. With base 58 and scale 16, pitch 60 in a 256-high
  // row runs from 208 to 240.
  return rowHeight - TruncToInt((pitch - base + 1) * scale);
}

int32_t TPitchScale::Bottom(int32_t pitch, int32_t rowHeight) const {
  return rowHeight - TruncToInt((pitch - base - 1) * scale);
}

int CMidiTrackGridStandIn::GetEndRow() const { return GetPart() ? GetPart()->GetTrackCount() : 0; }

CMidiMeasure* CMidiTrackGridStandIn::GetRowMeasure(CMidiSystem* bar, int row) const {
  return bar && row >= 0 ? bar->GetMeasure(row) : nullptr;
}

std::string CMidiTrackGridStandIn::GetTipText(const CMidiRect* rect) const {
  return rect && rect->GetEvent() ? rect->GetEvent()->GetText() : std::string();
}

void CMidiTrackGridStandIn::RebuildLayout() {
  if (CMidiPart* part = GetPart()) {
    for (int i = 0; i < part->GetTrackCount(); ++i) part->GetTrack(i)->ComputePitchRange();
  }
  CMidiViewBase::RebuildLayout();
}

void CMidiTrackGridStandIn::LinkTiedPieces(CMidiNote& note, CMidiRect& rect) const {
  // Tied pieces without a rectangle are stepped over, so the link reaches the nearest piece that
  // has one, in either direction.
  CMidiNote* previous = note.GetPrevTied();
  while (previous && !GetViewRect(previous)) previous = previous->GetPrevTied();
  if (previous) GetViewRect(previous)->SetNext(&rect);
  CMidiNote* next = note.GetNextTied();
  while (next && !GetViewRect(next)) next = next->GetNextTied();
  if (next) GetViewRect(next)->SetPrevious(&rect);
}

void CMidiTrackGridStandIn::FillMeasureRect(CMidiMeasureRect& cell, CMidiMeasure* measure, int row) {
  (void)row;
  cell.ClearRects();
  if (!measure) return;
  const CMidiSystem* bar = measure->GetSystem();
  const int32_t barLength = bar ? bar->GetBarTicks() : measure->GetLengthTicks();
  const CMidiTrack* track = measure->GetTrack();
  const TPitchScale pitches = TPitchScale::ForRange(track ? track->GetLowestPitch() : -1,
                                                    track ? track->GetHighestPitch() : -1, kRowHeight);
  const int base = GetTimeBase();
  for (CMidiTrackEvent* event : measure->GetEvents()) {
    if (event->GetStatusField() != kMidiNoteOn || !IsEventShown(event)) continue;
    auto* note = dynamic_cast<CMidiNote*>(event);
    if (!note) continue;
    const int32_t t = note->GetTimeInBar(base);
    // The length has to come from the same time base as the start, or the bar would mix played and
    // written times.
    const int32_t length = base == 1 ? note->GetPlayLength() : note->GetLength();
    // A note before the bar's start is skipped on its own, since later ones may still lie inside.
    if (t < 0) continue;
    // The events are in time order: the rest lie past the bar's end.
    if (t >= barLength) break;
    if (length < 1) continue;
    auto rect = std::make_unique<CMidiRect>(note);
    *static_cast<TGfxRect*>(rect.get()) = {t, pitches.Top(note->GetPitch(), kRowHeight), std::min(t + length, barLength),
                                           pitches.Bottom(note->GetPitch(), kRowHeight)};
    LinkTiedPieces(*note, *rect);
    // Moving the pointer does not move the rectangle, so the addresses just linked stay valid.
    cell.AddRect(std::move(rect));
  }
}

void CMidiTrackGridStandIn::DrawRowHeader(CDeviceContext& dc, int32_t top, int32_t bottom, int row) {
  const CMidiTrack* track = GetPart() ? GetPart()->GetTrack(row) : nullptr;
  if (!track) return;
  dc.MoveTo(0, bottom);
  dc.LineTo(GetHeaderWidth() - 1, bottom);
  DrawEllipsisText(dc, {3, top + 3, GetHeaderWidth() - 3, bottom - 3}, track->GetTitle(true));
}
