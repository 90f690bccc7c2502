// The clefs and key and time signatures of one NIFF staff.

#include <algorithm>
#include <cstdint>

#include "import/niff/NiffImport.h"

namespace {

// Walks the chunks of one staff and hands each clef, key signature and time signature to the
// builder at its horizontal position. ImportSigns keeps the running time position and passes it on
// with a flag telling whether the symbol had a placement of its own; a symbol without one is moved
// by half the staff height. The three import methods fetch the chunk under the cursor again, so
// they work only while the walk stands on it.
constexpr uint8_t kSignsMeasureStart = 1;
constexpr uint8_t kSignsTagHidden = 19;
constexpr uint32_t kSharps = 0x80;
constexpr uint32_t kFlats = 0x20;

// The clef kind of a NIFF clef shape, staff step and octave byte.
int32_t NiffClefKind(uint32_t shape, int8_t step, uint32_t octave) {
  switch (shape) {
    // The octave byte tells the variants of shapes 1 and 2 apart. Only shape 3 looks at the staff
    // step, where a step other than 2 or 4 gives 5.
    case 1: return octave == 1 ? 6 : octave == 2 ? 7 : 1;
    case 2: return octave == 1 ? 8 : octave == 2 ? 9 : 2;
    case 3: return step == 2 ? 3 : step == 4 ? 4 : 5;
    case 4: return 10;
    // A shape this reader does not know reads as the usual treble clef.
    default: return 1;
  }
}

}  // namespace

bool CNiffImport::ImportSigns(int cursor) {
  int64_t base = 0;
  int64_t current = 0;
  // Restarting the walk answers no chunk.
  (void)m_reader.NextStaffChunk(cursor, CNiffRead::kNone);
  for (auto chunk = m_reader.NextStaffChunk(cursor, CNiffRead::kNext); chunk;
       chunk = m_reader.NextStaffChunk(cursor, CNiffRead::kNext)) {
    int x = 0;
    int y = 0;
    const bool placed = m_reader.GetPlacement(cursor, x, y);
    if (chunk->id == NiffId("tmsl")) {
      current = base + x;
      if (m_reader.ReadField(*chunk, 0, 1) == kSignsMeasureStart) base = current;
    } else if (chunk->id == NiffId("clef")) {
      ImportClef(cursor, placed ? current + x : current, placed);
    } else if (chunk->id == NiffId("keys")) {
      ImportKeySignature(cursor, placed ? current + x : current, placed);
    } else if (chunk->id == NiffId("time")) {
      ImportTimeSignature(cursor, placed ? current + x : current, placed);
    }
  }
  // The loop ends alike at damaged data and at the end of the staff; a negative offset means that
  // no damage was met.
  return m_reader.DamageOffset() < 0;
}

void CNiffImport::ImportClef(int cursor, int64_t x, bool placed) {
  const auto chunk = m_reader.GetCurrentChunk(cursor);
  const auto shape = chunk ? m_reader.ReadField(*chunk, 0, 1) : std::nullopt;
  if (!shape) return;
  const auto step = m_reader.ReadField(*chunk, 1, 1);
  const auto octave = m_reader.ReadField(*chunk, 2, 1);
  if (!placed) {
    // A clef without placement stands half a staff height before its time slice.
    const TNiffRect staff = m_reader.GetStaffRect(cursor);
    const int64_t half = (int64_t{staff.bottom} - staff.top) / 2;
    // With a staff 80 high, a clef in a slice at 300 goes to 260; one at 0 has no room before it
    // and goes to 40.
    x = x == 0 ? half : x - half;
  }
  const int32_t kind = NiffClefKind(*shape, static_cast<int8_t>(step.value_or(0)), octave.value_or(0));
  m_builder->CreateClef(CurrentStaffDistance(cursor, static_cast<int32_t>(std::clamp<int64_t>(x, INT32_MIN, INT32_MAX))),
                        kind, m_reader.FindTag(*chunk, kSignsTagHidden).has_value());
}

void CNiffImport::ImportKeySignature(int cursor, int64_t x, bool placed) {
  const auto chunk = m_reader.GetCurrentChunk(cursor);
  const auto code = chunk ? m_reader.ReadField(*chunk, 0, 1) : std::nullopt;
  if (!code) return;
  const auto value = static_cast<int8_t>(*code);
  // Read as a signed byte, so codes of 128 and above are negative and make no signature.
  if (value < 0) return;
  if (!placed) {
    const TNiffRect staff = m_reader.GetStaffRect(cursor);
    x += (int64_t{staff.bottom} - staff.top) / 2;
  }
  const int32_t t = CurrentStaffDistance(cursor, static_cast<int32_t>(std::clamp<int64_t>(x, INT32_MIN, INT32_MAX)));
  if (value >= 8) {
    // Codes from 8 up count flats, so 9 becomes 9 - 7 = 2 flats, while 0 to 7 are the number of
    // sharps as they stand.
    m_builder->CreateKeySignature(t, kFlats, value - 7);
  } else {
    m_builder->CreateKeySignature(t, kSharps, value);
  }
}

void CNiffImport::ImportTimeSignature(int cursor, int64_t x, bool placed) {
  const auto chunk = m_reader.GetCurrentChunk(cursor);
  const auto top = chunk ? m_reader.ReadField(*chunk, 0, 1) : std::nullopt;
  const auto bottom = chunk ? m_reader.ReadField(*chunk, 1, 1) : std::nullopt;
  if (!top || !bottom) return;
  if (!placed) {
    const TNiffRect staff = m_reader.GetStaffRect(cursor);
    x += (int64_t{staff.bottom} - staff.top) / 2;
  }
  int32_t numerator = static_cast<int32_t>(*top);
  int32_t denominator = static_cast<int32_t>(*bottom);
  // The symbol forms: common time and cut time.
  if (numerator == 255 || numerator == 254) {
    numerator = numerator == 255 ? 4 : 2;
    // A denominator of 0 stands for the symbol, so 255 goes out as 4 over 0 and 254 as 2 over 0,
    // whatever the bottom byte holds.
    denominator = 0;
  }
  m_builder->CreateTimeSignature(
      CurrentStaffDistance(cursor, static_cast<int32_t>(std::clamp<int64_t>(x, INT32_MIN, INT32_MAX))), numerator,
      denominator);
}
