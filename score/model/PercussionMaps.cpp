#include "score/model/PercussionMaps.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "score/file/ZidReader.h"
#include "score/file/ZidWriter.h"

namespace {

// The drum set of five lines; every smaller kind plays the same notes on the
// entries it covers.
constexpr TPercussionMap kFullSet = {36, 61, 60, 63, 35, 37, 38, 42, 46, 44, 45, 69, 49,
                                     51, 53, 74, 54, 55, 56, 76, 57, 75, 59, 79, 81};

}  // namespace

void FillPercussionPreset(int kind, uint8_t* map) {
  std::fill(map, map + TPercussionMaps::kEntries, uint8_t{0});
  if (kind < 1 || kind > TPercussionMaps::kKinds) return;
  // Each line more reaches two entries further out on both sides.
  const int first = 8 - 2 * (kind - 1);
  const int last = 16 + 2 * (kind - 1);
  for (int entry = first; entry <= last; ++entry) map[entry] = kFullSet[static_cast<size_t>(entry)];
}

TPercussionMaps::TPercussionMaps() { ResetToPresets(); }

void TPercussionMaps::ResetToPresets() {
  for (int kind = 1; kind <= kKinds; ++kind) FillPercussionPreset(kind, Map(kind));
}

void TPercussionMaps::Read(CZidReader& reader) {
  if (reader.GetVersion() > 575) {
    reader.ReadBytes(bytes.data(), static_cast<int>(bytes.size()));
  } else {
    reader.ReadBytes(Map(5), kEntries);
  }
}

void TPercussionMaps::Write(CZidWriter& writer) const { writer.WriteBytes(bytes.data(), bytes.size()); }

int TPercussionMaps::KindForLines(int lines) {
  // A measure without visible lines has no kind of its own; it plays the
  // full set rather than index a map before the first.
  if (lines < 1) return kKinds;
  return (lines - 1) % kKinds + 1;
}

int TPercussionMaps::GetNote(int kind, int32_t position) const {
  const int32_t entry = position - kFirstPosition;
  if (kind < 1 || kind > kKinds || entry < 0 || entry >= kEntries) return 0;
  return Map(kind)[entry];
}

int32_t TPercussionMaps::FindPosition(int kind, int note) const {
  if (kind < 1 || kind > kKinds || note <= 0) return -1;
  const uint8_t* map = Map(kind);
  for (int32_t entry = 0; entry < kEntries; ++entry) {
    if (map[entry] == note) return kFirstPosition + entry;
  }
  return -1;
}

void TPercussionMaps::SetNote(int32_t position, int kind, int note) {
  if (position < kFirstPosition || position > kLastPosition || kind < 1 || kind > kKinds) return;
  Map(kind)[position - kFirstPosition] = static_cast<uint8_t>(note);
}

void TPercussionMaps::PlaceNote(int kind, int entry, int note) {
  if (kind < 1 || kind > kKinds || entry < 0 || entry >= kEntries) return;
  uint8_t* map = Map(kind);
  for (int j = 0; j < kEntries; ++j) {
    if (map[j] == note) {
      map[j] = map[entry];
      break;
    }
  }
  map[entry] = static_cast<uint8_t>(note);
}

int TPercussionMaps::BuildFromUsedNotes(const bool* used) {
  std::vector<int> notes;
  for (int note = 0; note < 256; ++note) {
    if (used[note]) notes.push_back(note);
  }
  // Few drums stand on few lines, spread around the middle of the staff.
  struct TPlacement {
    int kind;
    std::vector<int> entries;
  };
  static const TPlacement kPlacements[] = {
      {1, {12}},
      {2, {10, 14}},
      {3, {10, 12, 14}},
      {3, {10, 11, 12, 14}},
      {3, {10, 11, 12, 13, 14}},
      // Six drums on two lines: the lowest three below the middle, the
      // others above it, each at its own entry.
      {2, {9, 10, 11, 13, 14, 15}},
  };
  const size_t count = notes.size();
  if (count >= 1 && count <= std::size(kPlacements)) {
    const TPlacement& placement = kPlacements[count - 1];
    for (size_t i = 0; i < count; ++i) PlaceNote(placement.kind, placement.entries[i], notes[i]);
    return placement.kind;
  }
  uint8_t* map = Map(kKinds);
  for (int note : notes) {
    if (std::find(map, map + kEntries, note) != map + kEntries) continue;
    for (int d = 0; d <= 11; ++d) {
      const int tries[2] = {kMiddleEntry + d, kMiddleEntry - d};
      bool placed = false;
      for (int entry : tries) {
        if (!used[map[entry]] || map[entry] == 0) {
          map[entry] = static_cast<uint8_t>(note);
          placed = true;
          break;
        }
      }
      if (placed) break;
    }
  }
  return kKinds;
}

int TPercussionMaps::Compare(const TPercussionMaps& other) const {
  return std::memcmp(bytes.data(), other.bytes.data(), bytes.size());
}
