/*
 * Finds the cheapest way to spread the notes of a tablature column over the strings. The steps
 * share m_notes and m_candidates and build on each other: CollectNotes gathers, SortNotes orders
 * by pitch, TakeSurplusNotes cuts the list to the number of strings, BuildCandidates lists and
 * prices the fingerings, and GetBest picks one. ReferenceFretBefore supplies a fret from the
 * preceding column, and the cost grows with the distance from it.
 */
#include "score/chunks/TablatureStrings.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <utility>

#include "notation/TabNoteChunk.h"
#include "notation/TabulatureStemChunk.h"
#include "score/chunks/VerticalEventChunk.h"
#include "score/model/Measure.h"
#include "score/model/TagCast.h"
#include "score/model/Tags.h"

namespace {

constexpr int32_t kNoFret = std::numeric_limits<int32_t>::max();
constexpr int32_t kNegativeFretCost = 10000;
constexpr int32_t kPastLimitCost = 1000;
constexpr int32_t kStretchCost = 100;
// A hand spans this many frets without stretching.
constexpr int32_t kEasySpan = 3;

// The number of ways to choose k of n, or more than limit when it exceeds it.
int64_t Choices(int64_t n, int64_t k, int64_t limit) {
  if (k < 0 || k > n) return 0;
  k = std::min(k, n - k);
  int64_t count = 1;
  for (int64_t i = 0; i < k; ++i) {
    // The division leaves no remainder, as each step yields a complete binomial: 6, 15, 20 for 3
    // of 6. With k at most half of n the counts do not shrink, so passing the limit early settles
    // the answer and keeps the product small.
    count = count * (n - i) / (i + 1);
    if (count > limit) return limit + 1;
  }
  return count;
}

}  // namespace

// Strings count from the lowest-pitched one. A fret past the limit is made dearer by
// FingeringCost, not ruled out.
int32_t FretLimitOfString(int32_t string) {
  if (string <= 1) return 12;
  if (string == 2) return 14;
  return CTabulatureNoteChunk::kFretReach;
}

// Lower is better. With reference fret 5, frets 3 and 7 cost 2 + 3 and 2 + 7, together 14; their
// span of 4 exceeds the easy one and adds 400, and the lowest fret adds 3, giving 417. Open
// strings pay for the distance from the reference but do not count towards the span.
int32_t FingeringCost(const TFingering& fingering, int32_t referenceFret) {
  int32_t cost = 0;
  int32_t lowest = kNoFret;
  int32_t highest = std::numeric_limits<int32_t>::min();
  for (size_t string = 0; string < fingering.notes.size() && string < fingering.frets.size(); ++string) {
    if (!fingering.notes[string]) continue;
    const int32_t fret = fingering.frets[string];
    if (fret < 0) cost += kNegativeFretCost;
    if (fret > FretLimitOfString(static_cast<int32_t>(string))) cost += kPastLimitCost;
    cost += std::abs(referenceFret - fret) + fret;
    if (fret != 0) {
      lowest = std::min(lowest, fret);
      highest = std::max(highest, fret);
    }
  }
  if (lowest == kNoFret) return cost;
  if (highest - lowest > kEasySpan) cost += (highest - lowest) * kStretchCost;
  return cost + lowest;
}

TFingeringWork::TFingeringWork(const CMeasure& measure) : m_measure(measure) {}

int32_t TFingeringWork::GetStringCount() const { return std::max(m_measure.GetLineCount(), 0); }

int32_t TFingeringWork::GetOpenPitch(int32_t string) const { return m_measure.GetTabStringPitch(string, 0); }

void TFingeringWork::CollectNotes(const CVerticalEventChunk& column) {
  m_notes.clear();
  for (int32_t slot = 0; slot < CVerticalEventChunk::kVoiceCount; ++slot) {
    if (const auto* chord = DynCast<CTabulatureStemChunk>(column.GetVoiceChunk(slot))) chord->CollectNotes(m_notes);
  }
}

// A note outside the range of the tuning gets the largest key, so it sorts to the end, where
// TakeSurplusNotes removes first.
int32_t TFingeringWork::SortKey(const CTabulatureNoteChunk& note) const {
  const int32_t pitch = note.GetMidiPitch(false);
  const int32_t strings = GetStringCount();
  if (strings == 0) return kNoFret;
  const bool reached =
      pitch >= GetOpenPitch(0) && pitch <= GetOpenPitch(strings - 1) + CTabulatureNoteChunk::kFretReach;
  return reached ? pitch : kNoFret;
}

void TFingeringWork::SortNotes() {
  std::vector<std::pair<int32_t, CTabulatureNoteChunk*>> keyed;
  keyed.reserve(m_notes.size());
  for (CTabulatureNoteChunk* note : m_notes) keyed.emplace_back(SortKey(*note), note);
  std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
    if (a.first != b.first) return a.first < b.first;
    // At equal keys the higher voice number comes first, so the lower one gets the higher string
    // or is dropped sooner.
    return a.second->GetVoice() > b.second->GetVoice();
  });
  for (size_t i = 0; i < keyed.size(); ++i) m_notes[i] = keyed[i].second;
}

std::vector<CTabulatureNoteChunk*> TFingeringWork::TakeSurplusNotes() {
  std::vector<CTabulatureNoteChunk*> surplus;
  while (m_notes.size() > static_cast<size_t>(GetStringCount())) {
    surplus.push_back(m_notes.back());
    m_notes.pop_back();
  }
  return surplus;
}

bool TFingeringWork::BuildCandidates(int32_t referenceFret) {
  m_candidates.clear();
  const int32_t strings = GetStringCount();
  // True with no candidates: there is nothing to place or there are too many notes, and GetBest
  // then returns null. False is kept for a choice too large to list.
  if (m_notes.empty() || m_notes.size() > static_cast<size_t>(strings)) return true;
  if (Choices(strings, static_cast<int64_t>(m_notes.size()), kMaxCandidates) > kMaxCandidates) return false;
  std::vector<int32_t> chosen;
  chosen.reserve(m_notes.size());
  AddCandidates(chosen, referenceFret);
  return true;
}

// Goes through the ascending string choices recursively, with strings holding those of the notes
// placed so far. As the notes are sorted, a later note lands on a higher string.
void TFingeringWork::AddCandidates(std::vector<int32_t>& strings, int32_t referenceFret) {
  const int32_t count = GetStringCount();
  const size_t placed = strings.size();
  if (placed == m_notes.size()) {
    TFingering fingering;
    fingering.notes.assign(static_cast<size_t>(count), nullptr);
    fingering.frets.assign(static_cast<size_t>(count), -1);
    for (size_t k = 0; k < placed; ++k) {
      const auto string = static_cast<size_t>(strings[k]);
      fingering.notes[string] = m_notes[k];
      // This can be negative when the note lies below the open string; the cost then makes the
      // fingering a last resort.
      fingering.frets[string] = m_notes[k]->GetMidiPitch(false) - GetOpenPitch(strings[k]);
    }
    fingering.cost = FingeringCost(fingering, referenceFret);
    m_candidates.push_back(std::move(fingering));
    return;
  }
  // Leave a string for each note still to come.
  const int32_t first = placed == 0 ? 0 : strings.back() + 1;
  // With 6 strings and 3 notes the first note may go up to string 3, which leaves 4 and 5 for the
  // others.
  const int32_t last = count - static_cast<int32_t>(m_notes.size() - placed);
  for (int32_t string = first; string <= last; ++string) {
    strings.push_back(string);
    AddCandidates(strings, referenceFret);
    strings.pop_back();
  }
}

const TFingering* TFingeringWork::GetBest() const {
  const TFingering* best = nullptr;
  for (const TFingering& candidate : m_candidates) {
    // The strict comparison keeps the earliest of equal candidates, the one that uses lower
    // strings first.
    if (!best || candidate.cost < best->cost) best = &candidate;
  }
  return best;
}

int32_t ReferenceFretBefore(const CVerticalEventChunk& column) {
  const CMeasureChunk* from = &column;
  for (const CMeasure* measure = column.GetMeasure(); measure; measure = measure->GetPrevMeasureInStaff()) {
    if (const auto* previous = DynCast<CVerticalEventChunk>(measure->FindPrevChunk(from, tags::kVertical))) {
      const int32_t fret = previous->GetLowestFret();
      // A value beyond the reach is no usable fret and counts as 0; the search does not go on to
      // an earlier column.
      return fret > CTabulatureNoteChunk::kFretReach ? 0 : fret;
    }
    // From here on each earlier measure is searched from its end.
    from = nullptr;
  }
  return 0;
}
