// The barlines of a NIFF system: the barline groups of its first staff cut
// the system's bar column into bars and give each cut its kind.

#include <algorithm>
#include <cstdint>
#include <limits>

#include "import/niff/NiffImport.h"
#include "import/niff/NiffUnits.h"
#include "notation/BarlineChunk.h"

namespace {

constexpr uint8_t kBarlinesMeasureStart = 1;

// Where the barline after a measure may stand: after its last chord or rest
// and before the next measure's start.
struct TInterval {
  int64_t low = 0;
  int64_t high = std::numeric_limits<int32_t>::max();
  bool narrowed = false;
};

// The kind of a barline that ends one system and opens the next: a plain
// line at a system's start keeps what ended the system before, and a repeat
// start joins it.
int32_t JoinedKind(int32_t ending, int32_t opening) {
  if (opening == kBarlineSingle) return ending;
  if (opening != kBarlineRepeatStart) return opening;
  switch (ending) {
    case kBarlineRepeatEnd: return kBarlineDoubleRepeat;
    case kBarlineDouble: return kBarlineRepeatStartDouble;
    case kBarlineFinal: return kBarlineRepeatStartFinal;
    default: return kBarlineRepeatStart;
  }
}

}  // namespace

void CNiffImport::StopAt(long stringId, int64_t offset) {
  // A negative code always answers false; the stop below carries the error.
  (void)m_reader.ReportError(stringId == kStringNiffBadData ? CNiffRead::kBadData : CNiffRead::kNoGraphics, m_path);
  m_stop = TLoadResult::AtByte(ELoadStatus::kCorrupted, stringId, offset, m_path);
}

int32_t CNiffImport::StaffDistance(int cursor, int32_t x) const {
  const TNiffRect file = m_reader.GetStaffRect(cursor);
  const TNiffRect* score = m_builder->GetFirstStaffRect();
  if (!score) return NiffScaled(x, m_scale);
  const int64_t fileWidth = int64_t{file.right} - file.left;
  // A staff without width leaves its distances as they are.
  if (fileWidth == 0) return x;
  const int64_t scaled = int64_t{x} * (int64_t{score->right} - score->left) / fileWidth;
  return static_cast<int32_t>(std::clamp<int64_t>(scaled, INT32_MIN, INT32_MAX));
}

bool CNiffImport::ImportBarlines(int cursor) {
  if (m_reader.SeekStaff(cursor, 0) < 0) return true;
  std::vector<TNiffBarlineGroup> groups;
  bool placeBetweenNotes = false;
  const int code = CollectNiffBarlineGroups(m_reader, cursor, groups, placeBetweenNotes);
  // A chunk or tag that overruns what holds it ends the walk early.
  if (m_reader.DamageOffset() >= 0) {
    StopAt(kStringNiffBadData, m_reader.DamageOffset());
    return false;
  }
  if (code < 0) {
    const auto chunk = m_reader.GetCurrentChunk(cursor);
    StopAt(kStringNiffNoGraphics, chunk ? static_cast<int64_t>(chunk->start) : -1);
    return false;
  }
  if (placeBetweenNotes && groups.size() >= 2) {
    PlaceBarlinesBetweenNotes(cursor, groups);
    if (m_reader.DamageOffset() >= 0) {
      StopAt(kStringNiffBadData, m_reader.DamageOffset());
      return false;
    }
  }
  // The positions are the first staff's, measured against its own width.
  for (const TNiffBarlineGroup& group : groups) {
    CBarlineChunk* barline = m_builder->FindBarlineAt(StaffDistance(cursor, group.x));
    if (!barline) continue;
    const int32_t kind = NiffBarlineKind(group.code);
    barline->SetParam(kBarlineKind,
                      m_builder->IsSharedSystemStart(barline) ? JoinedKind(barline->GetKind(), kind) : kind);
  }
  return true;
}

void CNiffImport::PlaceBarlinesBetweenNotes(int cursor, std::vector<TNiffBarlineGroup>& groups) {
  std::vector<TInterval> intervals(groups.size());
  const int look = m_reader.CloneCursor(cursor);
  if (look < 0) return;
  for (int staff = m_reader.SeekStaff(look, 0); staff >= 0; staff = m_reader.SeekStaff(look, CNiffRead::kNext)) {
    int64_t measureStart = 0;
    int64_t current = 0;
    int64_t lastNote = 0;
    int starts = 0;
    // Restarting the walk answers no chunk.
    (void)m_reader.NextStaffChunk(look, CNiffRead::kNone);
    for (auto chunk = m_reader.NextStaffChunk(look, CNiffRead::kNext); chunk;
         chunk = m_reader.NextStaffChunk(look, CNiffRead::kNext)) {
      if (chunk->id == NiffId("stem") || chunk->id == NiffId("rest")) {
        lastNote = current;
        continue;
      }
      if (chunk->id != NiffId("tmsl")) continue;
      int x = 0;
      int y = 0;
      (void)m_reader.GetPlacement(look, x, y);  // the first staff's were checked; others count as 0
      if (m_reader.ReadField(*chunk, 0, 1) != kBarlinesMeasureStart) {
        current = measureStart + x;
        continue;
      }
      measureStart += x;
      current = measureStart;
      // The first measure start opens the system; each later one closes a bar.
      if (starts++ == 0 || static_cast<size_t>(starts - 2) >= intervals.size()) continue;
      TInterval& interval = intervals[static_cast<size_t>(starts - 2)];
      interval.low = std::max(interval.low, lastNote);
      interval.high = std::min(interval.high, measureStart);
      interval.narrowed = true;
    }
  }
  // The cursor was cloned above, so freeing it cannot fail.
  (void)m_reader.FreeCursor(look);
  for (size_t i = 0; i + 1 < groups.size(); ++i) {
    if (!intervals[i].narrowed) continue;
    const int64_t sum = intervals[i].low + intervals[i].high;
    const int64_t middle = sum >= 0 ? sum / 2 : (sum - 1) / 2;
    groups[i].x = static_cast<int32_t>(std::clamp<int64_t>(middle, INT32_MIN, INT32_MAX));
  }
}
