#pragma once
// The rules of the tempo dialog's numbers: the four base notes it offers,
// the range of beats per minute, the slider's scale, and the conversion that
// keeps the tempo when the base note changes.

#include <array>
#include <cstdint>

inline constexpr int32_t kTempoLowest = 30;
inline constexpr int32_t kTempoHighest = 200;
// The slider shows tens of beats per minute.
inline constexpr int32_t kTempoSliderLowest = 3;
inline constexpr int32_t kTempoSliderHighest = 20;
// The base-note list's entries as beat unit plus 256 per dot: eighth,
// quarter, dotted quarter, half.
inline constexpr std::array<int32_t, 4> kTempoBaseNoteData = {5, 4, 4 + 256, 3};
inline constexpr int kTempoQuarterItem = 1;

inline constexpr int32_t TempoBaseNoteData(int32_t beatUnit, int32_t dots) { return dots * 256 + beatUnit; }
inline constexpr int32_t TempoBeatUnitOf(int32_t data) { return data & 0xF; }
inline constexpr int32_t TempoDotsOf(int32_t data) { return data / 256; }

// The list entry of the base note; the quarter when it is none of the four.
int TempoBaseNoteItem(int32_t beatUnit, int32_t dots);

// A number typed into the tempo field: below 30 gives 30, above 199 gives 200.
int32_t TypedTempo(int32_t typed);
int32_t ClampTempo(int32_t value);
int32_t TempoSliderPosition(int32_t beatsPerMinute);
inline constexpr int32_t SliderTempo(int32_t position) { return position * 10; }

// The beats per minute of the new base note that keep the tempo of the old
// one, to the nearest integer and within 30..200.
int32_t ScaleTempoToBaseNote(int32_t beatsPerMinute, int32_t oldUnit, int32_t oldDots, int32_t newUnit,
                             int32_t newDots);
