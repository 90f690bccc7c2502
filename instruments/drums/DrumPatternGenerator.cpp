/*
 * Turns the percussion notes in a range of measures into a drum style. The requested range is
 * mapped to bars of one part and then to a span of ticks; notes of the source tracks that start
 * inside the span become strokes, numbered from the range's first measure. A repeated bar counts
 * once for each pass, both in finding the range and in placing the strokes. Without a chosen
 * track, notes come from all parts while the measures are those of the first.
 */
#include "instruments/drums/DrumPatternGenerator.h"

#include <algorithm>
#include <vector>

#include "midi/Midi.h"
#include "midi/MidiInstrument.h"
#include "midi/MidiMeasure.h"
#include "midi/MidiNote.h"
#include "midi/MidiPart.h"
#include "midi/MidiSystem.h"
#include "midi/MidiTrack.h"

namespace {

// A measure of a part: its bar and which pass through a repeated bar.
struct TMeasurePlace {
  CMidiSystem* bar = nullptr;
  int32_t pass = 0;
};

// The measure is 0-based and counts each pass: with three bars played once, twice and once,
// measure 2 is the second bar on pass 1. Without bars the result has a null bar.
TMeasurePlace FindMeasure(const CMidiPart& part, int32_t measure) {
  int32_t number = 0;
  CMidiSystem* last = nullptr;
  for (CMidiSystem* bar = part.GetFirstSystem(); bar; bar = bar->GetNext()) {
    const int32_t passes = std::max(bar->GetRepeatCount(), 1);
    if (measure < number + passes) return {bar, measure - number};
    number += passes;
    last = bar;
  }
  // Past the bars: the last pass of the last bar.
  return last ? TMeasurePlace{last, std::max(last->GetRepeatCount(), 1) - 1} : TMeasurePlace{};
}

std::vector<CMidiTrack*> SourceTracks(const CMidi& midi, CMidiTrack* track) {
  std::vector<CMidiTrack*> tracks;
  if (track) {
    tracks.push_back(track);
    return tracks;
  }
  for (int p = 0; p < midi.GetPartCount(); ++p) {
    const CMidiPart* part = midi.GetPart(p);
    for (int t = 0; part && t < part->GetTrackCount(); ++t) tracks.push_back(part->GetTrack(t));
  }
  return tracks;
}

}  // namespace

CMidiPart* DrumPatternPart(const CMidi& midi, const CMidiTrack* track) {
  if (track && track->GetPart()) return track->GetPart();
  return midi.GetPart(0);
}

int32_t CountDrumPatternMeasures(const CMidi& midi, const CMidiTrack* track) {
  const CMidiPart* part = DrumPatternPart(midi, track);
  return part ? part->GetCountedBars() : 0;
}

// Begin is settled first, since the room for length depends on it: of 8 measures, begin 6 and
// length 9 become 6 and 3. A count of 0 gives 1 and 1.
void ClampDrumPatternRange(int32_t count, int32_t& begin, int32_t& length) {
  begin = std::clamp(begin, 1, std::max(count, 1));
  length = std::clamp(length, 1, std::max(count - begin + 1, 1));
}

EDrumPatternResult MakeDrumPattern(const CMidi& midi, const TDrumPatternRequest& request, CDrumStyle& style) {
  if (request.name.empty()) return EDrumPatternResult::kNoName;
  if (!IsPlainStyleName(request.name)) return EDrumPatternResult::kBadName;
  CMidiPart* part = DrumPatternPart(midi, request.track);
  const int32_t count = CountDrumPatternMeasures(midi, request.track);
  if (!part || count <= 0 || request.begin < 1 || request.length < 1) return EDrumPatternResult::kNoMeasures;
  // From a 1-based begin to 0-based measures, both ends included: begin 3 and length 2 of 10 give
  // 2 to 3. A begin past the end means the last measure.
  const int32_t base = std::min(request.begin, count) - 1;
  const int32_t lastMeasure = std::min(base + request.length, count) - 1;
  const TMeasurePlace first = FindMeasure(*part, base);
  const TMeasurePlace last = FindMeasure(*part, lastMeasure);
  const int64_t rangeStart = int64_t{first.bar->GetStartTick()} + int64_t{first.pass} * first.bar->GetBarTicks();
  // One pass further, so that the end is exclusive: a note exactly on it belongs to the next
  // measure.
  const int64_t rangeEnd = int64_t{last.bar->GetStartTick()} + int64_t{last.pass + 1} * last.bar->GetBarTicks();

  // The refusals above leave the caller's style as it was; from here on it is replaced, even when
  // no stroke is found.
  style = CDrumStyle();
  style.SetName(request.name);
  style.SetCategory(static_cast<uint8_t>(std::clamp(request.category, 0, 255)));
  style.SetBeats(static_cast<uint16_t>(std::clamp(first.bar->GetNumerator(), 1, 255)));
  for (CMidiTrack* track : SourceTracks(midi, request.track)) {
    for (CMidiMeasure* measure = track->GetFirstMeasure(); measure; measure = measure->GetNext()) {
      for (CMidiTrackEvent* event : measure->GetEvents()) {
        auto* note = dynamic_cast<CMidiNote*>(event);
        // The continuation of a tie is not struck again, so it makes no stroke of its own.
        if (!note || note->GetPrevTied()) continue;
        const CMidiInstrument* instrument = note->GetInstrument();
        if (!instrument || !instrument->IsPercussion()) continue;
        const int32_t tick = note->GetAbsoluteTick();
        if (tick < rangeStart || tick >= rangeEnd) continue;
        CMidiSystem* bar = measure->GetSystem();
        // A note from another part has a bar of that part; the bar at the same tick in the
        // reference part is taken instead, so that all strokes share one numbering.
        if (!bar || bar->GetPart() != part) bar = part->FindSystemAtTick(tick, false);
        if (!bar || bar->GetBarTicks() <= 0) continue;
        const int32_t inBar = tick - bar->GetStartTick();
        // In a bar of 960 ticks, a note 1060 ticks after its start is on pass 1, at tick 100 of
        // that pass.
        const int32_t pass = inBar / bar->GetBarTicks();
        const int32_t measureNumber = part->GetBarNumber(bar) + pass - base;
        if (measureNumber < 0 || measureNumber > UINT16_MAX) continue;
        TDrumEvent stroke;
        stroke.measure = static_cast<uint16_t>(measureNumber);
        stroke.key = static_cast<uint8_t>(std::clamp(note->GetPitch(), 0, 127));
        stroke.velocity = static_cast<uint8_t>(std::clamp(note->GetVelocity(), 0, 127));
        stroke.SetFromTicks(inBar % bar->GetBarTicks(), note->GetTiedLength(0), bar->GetBarTicks(),
                            bar->GetNumerator());
        style.AddEvent(stroke);
      }
    }
  }
  // Silent measures at the end of the range still count: four measures with strokes in the first
  // two make a pattern of at least four.
  style.ExtendMeasures(static_cast<uint16_t>(std::clamp(lastMeasure - base + 1, 1, int{UINT16_MAX})));
  return style.HasEvents() ? EDrumPatternResult::kMade : EDrumPatternResult::kNoDrumEvents;
}
