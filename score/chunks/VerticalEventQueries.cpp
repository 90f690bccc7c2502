// Queries of a time column over its voices, and what it hands to a
// selection.

#include <algorithm>
#include <cstdint>
#include <limits>

#include "notation/BeamChunkData.h"
#include "notation/DurationChunk.h"
#include "notation/DurationCodes.h"
#include "notation/NoteChunk.h"
#include "notation/RestChunk.h"
#include "notation/StemChunk.h"
#include "notation/TabulatureStemChunk.h"
#include "score/chunks/VerticalEventChunk.h"
#include "score/layout/TextMeasure.h"
#include "score/model/Selection.h"
#include "score/model/TagCast.h"

namespace {

// The largest value is neutral in std::min, so the minimum queries below start from it and hand it
// back when nothing took part. Callers must compare with it before doing arithmetic, since adding
// even 1 overflows.
constexpr int32_t kNone = std::numeric_limits<int32_t>::max();

// The voice's reach up and down, in sub-step units.
int32_t UpperExtent(const CDurationChunk* voice) {
  if (const CStemChunk* chord = DynCast<CStemChunk>(voice)) return chord->GetTopExtent(false);
  if (const CRestChunk* rest = DynCast<CRestChunk>(voice)) return rest->GetTopExtent();
  return 0;
}

// A voice that is neither chord nor rest gives kNone and so cannot lower the column's minimum.
// UpperExtent gives 0 for the same voice, and that 0 does count in the maximum.
int32_t LowerExtent(const CDurationChunk* voice) {
  if (const CStemChunk* chord = DynCast<CStemChunk>(voice)) return chord->GetBottomExtent(false);
  if (const CRestChunk* rest = DynCast<CRestChunk>(voice)) return rest->GetBottomExtent();
  return kNone;
}

// Rooms in quarters of a head: a chord's accidentals reach as far left as
// the column layout stacked them, and a voice stands as far right as the
// layout shifted it beside the others, a chord with heads on both sides of
// its stem a head further; dots follow.
int32_t LeftRoomOf(const CDurationChunk* voice) {
  const CStemChunk* chord = DynCast<CStemChunk>(voice);
  const int32_t reach = chord ? chord->GetAccidentalReach() : 0;
  // A reach of 1 to 5 quarters is widened to 6 and a longer one gets one quarter of air: 3 gives
  // 6, 8 gives 9. Without accidentals half a head, 2, is left.
  return reach > 0 ? std::max(6, reach + 1) : 2;
}

int32_t RightRoomOf(const CDurationChunk* voice) {
  constexpr int32_t kHead = 4;
  const CStemChunk* chord = DynCast<CStemChunk>(voice);
  const bool bothSides = chord && chord->LeftColumnHasHeads() && chord->RightColumnHasHeads();
  // A shift to the left counts as 0, so it does not shrink the room on the right.
  int32_t room = std::max(0, voice->GetHorizontalShift()) + (bothSides ? 2 * kHead : kHead);
  // A flag of its own hangs right of an up stem, about a head wide.
  const CBeamChunkData* beam = chord ? chord->GetBeam() : nullptr;
  // A beam that holds no more than this one chord does not replace the flag, so the flag's room is
  // still needed.
  const bool ownFlag = chord && chord->GetDurationCode() > kDurationQuarter && !chord->IsStemDown() &&
                       !(beam && beam->GetChords().size() > 1);
  // Dots and flag share the space beside the head, so the wider of the two counts and not their
  // sum. An unshifted flagged chord with one dot gets max(4 + 2, 4 + 4) = 8; with three dots it
  // gets max(10, 8) = 10.
  return std::max(room + 2 * std::max(0, voice->GetDots()), ownFlag ? room + kHead : 0);
}

}  // namespace

// The neediest voice decides. An empty column needs 0, while a column with a voice gets at least
// 2.
int32_t CVerticalEventChunk::GetLeftRoom() const {
  int32_t room = 0;
  for (const CDurationChunk* voice : m_voices) {
    if (voice) room = std::max(room, LeftRoomOf(voice));
  }
  return room;
}

int32_t CVerticalEventChunk::GetRightRoom() const {
  int32_t room = 0;
  for (const CDurationChunk* voice : m_voices) {
    if (voice) room = std::max(room, RightRoomOf(voice));
  }
  return room;
}

int32_t CVerticalEventChunk::GetVoiceDuration(int32_t slot, bool raw) const {
  const CDurationChunk* voice = GetVoiceChunk(slot);
  return voice ? voice->GetDuration(raw) : 0;
}

// Empty slots need no test here, as GetVoiceDuration reports 0 for them.
int32_t CVerticalEventChunk::GetLongestDuration(bool raw) const {
  int32_t longest = 0;
  for (int32_t slot = 0; slot < kVoiceCount; ++slot) longest = std::max(longest, GetVoiceDuration(slot, raw));
  return longest;
}

int32_t CVerticalEventChunk::GetTopExtent() const {
  int32_t top = 0;
  bool any = false;
  for (const CDurationChunk* voice : m_voices) {
    if (!voice) continue;
    // The first voice sets the value instead of being compared with the initial 0, so a column
    // lying wholly below zero keeps its sign: -6 and -3 give -3, not 0.
    top = any ? std::max(top, UpperExtent(voice)) : UpperExtent(voice);
    any = true;
  }
  return top;
}

int32_t CVerticalEventChunk::GetBottomExtent() const {
  int32_t bottom = kNone;
  for (const CDurationChunk* voice : m_voices) {
    if (voice) bottom = std::min(bottom, LowerExtent(voice));
  }
  return bottom;
}

// A chord without heads is left out, since it has no position to offer. Rests are ignored too,
// unlike in GetBottomExtent.
int32_t CVerticalEventChunk::GetLowestNote() const {
  int32_t lowest = kNone;
  for (const CDurationChunk* voice : m_voices) {
    const CStemChunk* chord = DynCast<CStemChunk>(voice);
    if (chord && chord->GetHeadCount() > 0) lowest = std::min(lowest, chord->GetBottomPosition());
  }
  return lowest;
}

// The result 0 may be a real position or mean that no chord has heads. GetLowestNote tells the two
// apart, because it returns kNone in the second case.
int32_t CVerticalEventChunk::GetHighestNote() const {
  int32_t highest = 0;
  bool any = false;
  for (const CDurationChunk* voice : m_voices) {
    const CStemChunk* chord = DynCast<CStemChunk>(voice);
    if (!chord || chord->GetHeadCount() == 0) continue;
    highest = any ? std::max(highest, chord->GetTopPosition()) : chord->GetTopPosition();
    any = true;
  }
  return highest;
}

int32_t CVerticalEventChunk::GetHeadsImageLeft() const {
  int32_t left = kNone;
  for (const CDurationChunk* voice : m_voices) {
    const CStemChunk* chord = DynCast<CStemChunk>(voice);
    if (!chord) continue;
    for (const CNoteChunk* head : chord->GetHeads()) {
      // A head without an image rectangle has no place on the page yet, and its coordinates must
      // not enter the minimum.
      if (head->GetImageRect().HasRect()) left = std::min(left, head->GetImageRect().left);
    }
  }
  return left;
}

// The maximum starts at 0, so 0 is also the answer when no head has a rectangle.
int32_t CVerticalEventChunk::GetHeadsImageRight() const {
  int32_t right = 0;
  for (const CDurationChunk* voice : m_voices) {
    const CStemChunk* chord = DynCast<CStemChunk>(voice);
    if (!chord) continue;
    for (const CNoteChunk* head : chord->GetHeads()) {
      if (head->GetImageRect().HasRect()) right = std::max(right, head->GetImageRect().right);
    }
  }
  return right;
}

bool CVerticalEventChunk::HasTablatureChord() const {
  return std::any_of(m_voices.begin(), m_voices.end(),
                     [](const CDurationChunk* voice) { return IsA<CTabulatureStemChunk>(voice); });
}

int32_t CVerticalEventChunk::GetLowestFret() const {
  // A tablature chord keeps its notes apart from a staff chord's heads.
  int32_t lowest = kNone;
  for (const CDurationChunk* voice : m_voices) {
    if (const auto* chord = DynCast<CTabulatureStemChunk>(voice)) lowest = std::min(lowest, chord->LowestFret());
  }
  return lowest;
}

// The distance is written together with the first hit, so the caller need not preset it, and it is
// left untouched when the result is null.
CNoteChunk* CVerticalEventChunk::FindNearestNote(int32_t x, int32_t y, bool right, bool pointBelow,
                                                 int64_t& distance) const {
  CNoteChunk* best = nullptr;
  for (const CDurationChunk* voice : m_voices) {
    const CStemChunk* chord = DynCast<CStemChunk>(voice);
    if (!chord) continue;
    for (CNoteChunk* note : chord->GetHeads()) {
      const auto [near, d] = note->ImageDistance(x, y, right, pointBelow);
      // The strict comparison lets the earlier note win a tie: distances 9, 4 and 4 select the
      // second note.
      if (near && (!best || d < distance)) {
        best = note;
        distance = d;
      }
    }
  }
  return best;
}

void CVerticalEventChunk::SelectVoices(CSelection& selection) const {
  for (CDurationChunk* voice : m_voices) {
    if (voice) selection.AddObject(voice);
  }
}

void CVerticalEventChunk::SelectSelectedVoices(CSelection& selection) const {
  for (CDurationChunk* voice : m_voices) {
    if (voice && voice->IsSelected()) selection.AddObject(voice);
  }
}

// The widths are a cache. TVerticalText::Assign replaces the text without touching the width, so
// this must run again before the widths are used after such an edit.
void CVerticalEventChunk::MeasureLyrics(const ITextMeasure& measure) {
  for (TVerticalText& entry : m_lyrics) {
    entry.width = entry.MeasureWidth(measure);
  }
}
