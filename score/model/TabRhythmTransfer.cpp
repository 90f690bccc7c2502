// Matching the columns of a tablature staff with those of the staff above by
// pitch class, and handing the rhythm of the matched chords down.

#include "score/model/TabRhythmTransfer.h"

#include <algorithm>

#include "editing/undo/DirectTransaction.h"
#include "notation/BeamChunkData.h"
#include "notation/DurationChunk.h"
#include "notation/NoteBaseChunk.h"
#include "notation/StemChunk.h"
#include "notation/TabulatureStemChunk.h"
#include "notation/TupletChunkData.h"
#include "score/chunks/VerticalEventChunk.h"
#include "score/model/Measure.h"
#include "score/model/Staff.h"
#include "score/model/TagCast.h"
#include "score/model/SystemManager.h"

namespace {

constexpr int32_t kSecondVoice = 1;

// The second modulo brings negative pitches into 0 to 11 as well: -1 gives -1, then 11, then 11,
// while 60 gives 0.
int32_t PitchClass(const TPitchGroup& group) { return ((group.pitch % 12) + 12) % 12; }

bool SamePitchClass(const TPitchGroup& a, const TPitchGroup& b) { return PitchClass(a) == PitchClass(b); }

// The links are plain pointers into the record vectors, so those vectors must not grow or be
// refilled while partners are still in use.
void Link(TColumnRecord& a, TColumnRecord& b) {
  a.partner = &b;
  b.partner = &a;
}

// One walk over both lists from one end; a miss may skip one record of the
// longer list once. Returns the matches found, stopping at the limit.
int32_t Walk(TTabRhythmTransfer::TRecords& a, TTabRhythmTransfer::TRecords& b, bool backward, int32_t found,
             int32_t limit) {
  // Signed sizes let a backward walk step to -1 and end the loop there.
  const auto sizeA = static_cast<int64_t>(a.size());
  const auto sizeB = static_cast<int64_t>(b.size());
  const int64_t step = backward ? -1 : 1;
  int64_t ia = backward ? sizeA - 1 : 0;
  int64_t ib = backward ? sizeB - 1 : 0;
  bool skipped = false;
  while (ia >= 0 && ia < sizeA && ib >= 0 && ib < sizeB && found < limit) {
    // A match also links the two records, and a record linked by an earlier walk counts as a miss
    // here.
    if (TTabRhythmTransfer::ColumnsMatch(a[static_cast<size_t>(ia)], b[static_cast<size_t>(ib)])) {
      ++found;
      ia += step;
      ib += step;
      continue;
    }
    // Lists of equal length have no surplus record to skip, so their first miss ends the walk.
    // With 5 and 4 records, a miss at a[1] and b[1] goes on with a[2] against b[1].
    if (skipped || sizeA == sizeB) break;
    skipped = true;
    if (sizeB < sizeA) {
      ia += step;
    } else {
      ib += step;
    }
  }
  return found;
}

size_t CountPartners(const TTabRhythmTransfer::TRecords& records) {
  return static_cast<size_t>(
      std::count_if(records.begin(), records.end(), [](const TColumnRecord& r) { return r.partner != nullptr; }));
}

// The tablature chord of the note moves to the second voice slot when its
// partner plays there; the note alone moves when the chord holds more or the
// slot is taken.
void FollowSecondVoice(CNoteBaseChunk& note) {
  CStemChunk* chord = note.GetStem();
  CVerticalEventChunk* column = chord ? chord->GetColumn() : nullptr;
  if (!column || chord->GetVoice() == kSecondVoice) return;
  // A chord holding just this note can change slots whole, which keeps the chord object and needs
  // no new one.
  if (!column->GetVoiceChunk(kSecondVoice) && chord->GetHeadCount() <= 1) {
    column->ExchangeSlot(chord, kSecondVoice, chord->GetVoice());
    return;
  }
  // The new chord starts with the old one's duration code. If no other chord comes back, the note
  // stays where it is.
  auto* target = DynCast<CStemChunk>(
      CTabulatureStemChunk::InsertTabChordInColumn(DirectTransaction(), column, kSecondVoice, chord->GetDurationCode()));
  if (!target || target == chord) return;
  chord->RemoveHead(&note);
  target->AddHead(&note);
  // Taking out the last head leaves an empty chord, which must go. Callers therefore have to fetch
  // the note's chord again afterwards.
  if (chord->GetHeadCount() == 0) chord->Delete(DirectTransaction(), 0);
}

}  // namespace

bool TTabRhythmTransfer::ColumnsMatch(TColumnRecord& tablature, TColumnRecord& upper) {
  if (tablature.partner || upper.partner) return false;
  const TPitchGroups& t = tablature.groups;
  const TPitchGroups& u = upper.groups;
  bool match = false;
  // With one or two groups on each side, the four comparisons cover every pairing, and one shared
  // pitch class is enough: {0, 7} matches {7}.
  if (t.size() >= 1 && t.size() <= 2 && u.size() >= 1 && u.size() <= 2) {
    match = SamePitchClass(t.front(), u.front()) || SamePitchClass(t.back(), u.back()) ||
            SamePitchClass(t.front(), u.back()) || SamePitchClass(t.back(), u.front());
  } else if (t.size() == u.size()) {
    // A third of the pitches may have been misread.
    const size_t allowed = t.size() / 3;
    // Larger chords need equal counts and are compared place by place: three groups allow one
    // miss, six allow two. Two records without groups also match, as the loop never runs.
    size_t misses = 0;
    match = true;
    for (size_t k = 0; k < t.size() && match; ++k) {
      if (!SamePitchClass(t[k], u[k])) match = ++misses <= allowed;
    }
  }
  if (match) Link(tablature, upper);
  return match;
}

bool TTabRhythmTransfer::MeasuresMatch(TRecords& tablature, TRecords& upper) {
  const auto c = static_cast<int32_t>(std::min(tablature.size(), upper.size()));
  int32_t found = Walk(tablature, upper, false, 0, c);
  // One unmatched column is tolerated, so a shorter measure of one column or none passes even with
  // nothing found.
  if (found >= c - 1) return true;
  // The second walk starts from the count so far and adds to it, so columns beyond a mismatch in
  // the middle can still be paired from the end.
  found = Walk(tablature, upper, true, found, c);
  // Of 8 columns 6 must be found. The half matters only when c is 2, where c - 2 alone would
  // accept no match at all.
  return found >= c - 2 && found >= c / 2;
}

// Refilling the records drops all earlier links. Every measure is then matched without stopping
// early, because Transfer relies on the links as well as on the result.
bool TTabRhythmTransfer::StavesMatch(const CStaff& tablature, const CStaff& upper) {
  m_tablature.assign(static_cast<size_t>(tablature.GetMeasureCount()), {});
  m_upper.assign(static_cast<size_t>(upper.GetMeasureCount()), {});
  for (size_t k = 0; k < m_tablature.size(); ++k) {
    if (const CMeasure* measure = tablature.GetMeasure(static_cast<int32_t>(k))) {
      measure->CollectColumnRecords(m_tablature[k]);
    }
  }
  for (size_t k = 0; k < m_upper.size(); ++k) {
    if (const CMeasure* measure = upper.GetMeasure(static_cast<int32_t>(k))) measure->CollectColumnRecords(m_upper[k]);
  }
  size_t matching = 0;
  for (size_t k = 0; k < m_tablature.size() && k < m_upper.size(); ++k) {
    if (MeasuresMatch(m_tablature[k], m_upper[k])) ++matching;
  }
  // Measures the upper staff lacks count against the match: 3 are needed out of 4 or 5, and a
  // staff without measures fails.
  return matching > m_tablature.size() / 2;
}

bool TTabRhythmTransfer::Transfer(CStaff& tablature, CStaff& upper) {
  // Records already filled by a call to StavesMatch are used again with their links.
  if (m_tablature.empty() && !StavesMatch(tablature, upper)) return false;
  for (size_t k = 0; k < m_tablature.size(); ++k) {
    const TRecords& records = m_tablature[k];
    // Up to two columns may lack a partner, so 7 of 9 pass and 6 do not. Adding on the left avoids
    // unsigned wrap-around for measures of fewer than two records.
    if (CountPartners(records) + 2 < records.size()) continue;
    CMeasure* below = tablature.GetMeasure(static_cast<int32_t>(k));
    CMeasure* above = upper.GetMeasure(static_cast<int32_t>(k));
    if (below && above) TransferMeasure(*below, *above, k);
  }
  return true;
}

void TTabRhythmTransfer::TransferMeasure(CMeasure& tablature, CMeasure& upper, size_t index) {
  (void)upper;
  struct TRange {
    const CTupletChunkData* source;
    int32_t first, last;
  };
  // Tuplet ranges are gathered over the whole measure first, since the last chord's position is
  // known only after all records have been seen.
  std::map<uint32_t, TRange> tuplets;
  CStaff* staff = tablature.GetStaff();
  for (const TColumnRecord& record : m_tablature[index]) {
    if (!record.partner) continue;
    const TPitchGroups& mine = record.groups;
    const TPitchGroups& theirs = record.partner->groups;
    for (size_t g = 0; g < mine.size() && g < theirs.size(); ++g) {
      if (mine[g].notes.empty() || theirs[g].notes.empty()) continue;
      CNoteBaseChunk* note = mine[g].notes.front();
      const CStemChunk* source = theirs[g].notes.front()->GetStem();
      if (!source || !note->GetStem()) continue;
      if (source->GetVoice() == kSecondVoice) FollowSecondVoice(*note);
      // The chord is read again because FollowSecondVoice may have moved the note to another one
      // and deleted the first.
      CStemChunk* chord = note->GetStem();
      // A chord still in a different voice is left alone, so it does not take the other voice's
      // rhythm.
      if (!chord || chord->GetVoice() != source->GetVoice()) continue;
      chord->SetDurationCode(source->GetDurationCode());
      chord->SetDots(source->GetDots());
      if (const CBeamChunkData* beam = source->GetBeam(); beam && !chord->GetBeam()) {
        // The map outlives the measure, so chords under one upper beam share one new beam even
        // across barlines. A failed creation leaves null and is tried again at the next chord.
        CBeamChunkData*& made = m_beams[beam->GetId()];
        if (!made) made = CreateBeamSpan(DirectTransaction(), staff);
        if (made) made->AssociateChunk(DirectTransaction(), chord);
      }
      const int32_t w = chord->GetColumn() ? chord->GetColumn()->GetPosition() : 0;
      for (int i = 0; i < source->GetTupletCount(); ++i) {
        const CTupletChunkData* tuplet = source->GetTuplet(i);
        // Only tuplets finished in an earlier measure are in m_tuplets. Those of this measure are
        // added after the loop, so their ranges can still widen.
        if (!tuplet || m_tuplets.count(tuplet->GetId())) continue;
        // An id seen before keeps its entry and is only widened: chords at 4000, 9000 and 14000
        // give 4000 to 14000, and the span is made from 3999 to 14001.
        auto [range, added] = tuplets.try_emplace(tuplet->GetId(), TRange{tuplet, w, w});
        range->second.first = std::min(range->second.first, w);
        range->second.last = std::max(range->second.last, w);
      }
    }
  }
  // One tuplet for each tuplet above, from just before its first chord to
  // just after its last.
  for (const auto& [id, range] : tuplets) {
    CTupletChunkData* made = CreateTupletSpan(DirectTransaction(), &tablature, range.first - 1, &tablature, range.last + 1);
    if (!made) continue;
    made->SetNumbers(range.source->GetActual(), range.source->GetNormal(), range.source->GetText());
    m_tuplets[id] = made;
  }
}

void CSystemManager::CopyRhythmToTablature() {
  for (int32_t i = 1; i < GetStaffCount(); ++i) {
    CStaff* tablature = GetStaff(i);
    CStaff* upper = GetStaff(i - 1);
    if (!tablature->IsTablatureStaff() || upper->IsTablatureStaff() || upper->IsPercussionStaff()) continue;
    // Each pair needs a fresh object: leftover records would make Transfer skip the matching and
    // use another pair's links.
    TTabRhythmTransfer transfer;
    // Staves that do not carry the same notes are left as they are.
    (void)transfer.Transfer(*tablature, *upper);
  }
}
