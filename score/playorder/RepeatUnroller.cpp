/*
 * Walks the columns of a part and appends one entry for each time a column is played. Run resets
 * the state and scans the jumps before Play starts. Play walks a range of columns and hands a
 * repeated section to PlayRepeat, which builds a pass mask for each of its columns. The Follow
 * methods call Play again for the replayed range, so walks nest and share Taken, PlayCounts and
 * the StopAt flags. A jump kind is marked taken before its replay starts, which keeps the
 * recursion finite.
 */
#include "score/playorder/RepeatUnroller.h"

#include <algorithm>
#include <bit>

#include "notation/BarlineChunk.h"
#include "notation/JumpChunk.h"
#include "score/model/Part.h"
#include "score/model/System.h"
#include "score/model/SystemManager.h"
#include "score/playorder/PlayOrder.h"

// Taken and Present are sized by this class's own constant but indexed by the barline's kinds, so
// the two numbers must agree.
static_assert(CBarlineChunk::kJumpKinds == 13, "one flag for every jump kind");

namespace {

bool StartsRepeat(const CBarlineChunk* barline) { return barline->OpensRepeat(); }

bool EndsRepeat(const CBarlineChunk* barline) {
  return barline->GetKind() == kBarlineRepeatEnd || barline->GetKind() == kBarlineDoubleRepeat;
}

// The index of the highest pass in the mask; -1 for none.
int32_t HighestPass(uint32_t mask) { return 31 - std::countl_zero(mask); }

bool HasPass(uint32_t mask, int32_t pass) { return ((mask >> pass) & 1u) != 0; }

// A stored count may be anything a byte holds: a section plays at least once,
// and never more often than a mask can tell apart.
int32_t PassCount(int32_t repeatCount) { return std::clamp(repeatCount, 1, TPassMask::kMaxPasses); }

}  // namespace

void TPassMask::Expand(uint32_t innerUnion, int32_t passes, const TNestedCounts& nestedCounts) {
  passes = std::clamp(passes, 0, kMaxPasses);
  // Wider than the mask, so that a shift by a full nested count is defined;
  // passes past the mask's width fall off at the end.
  uint64_t expanded = 0;
  // Runs from the highest pass down, so that pass 1 ends up in bit 0. Take two passes with a
  // repeat played twice nested in the first: innerUnion is 0b01 and nestedCounts[0] is 2. A column
  // with every pass gives 1, then 0b101. A column of the nested repeat, with both masks 0b01,
  // gives 0, then 0b11. The second ending, 0b10, gives 1, then 0b100.
  for (int32_t k = passes - 1; k >= 0; --k) {
    if (HasPass(innerUnion, k)) {
      const int32_t nested = std::clamp(nestedCounts[static_cast<size_t>(k)], 2, kMaxPasses);
      expanded <<= nested;
      if (HasPass(Mask, k)) expanded |= 1u;
      // Sets bits 1 to nested - 1: for nested = 3 that is 8 - 2 = 0b110. Bit 0 is the column's own
      // choice, settled above.
      if (HasPass(InnerMask, k)) expanded |= (uint64_t{1} << nested) - 2;
    } else {
      expanded = (expanded << 1) | (HasPass(Mask, k) ? 1u : 0u);
    }
  }
  Mask = static_cast<uint32_t>(expanded);
}

CRepeatUnroller::CRepeatUnroller(const CPart* part) : Part(part) {}

void CRepeatUnroller::Run(TPlayOrder& order) {
  order.Clear();
  Taken.fill(false);
  Present.fill(false);
  StopAtCoda = StopAtFine = StopAtDaCapo = JumpsOnRepeatOnly = false;
  Grid = Part ? Part->GetGrid() : nullptr;
  m_count = Grid ? Grid->GetSystemCount() : 0;
  ScanJumps();
  PlayCounts.assign(static_cast<size_t>(m_count), 0);
  // Without a grid m_count is 0, so this walks from 0 to -1 and the order stays empty.
  Play(order, 0, m_count - 1);
}

const CBarlineChunk* CRepeatUnroller::LeftOf(int32_t column) const {
  const CSystem* system = column >= 0 && column < m_count ? Grid->GetSystem(column) : nullptr;
  return system ? system->GetLeftBarline() : nullptr;
}

const CBarlineChunk* CRepeatUnroller::RightOf(int32_t column) const {
  const CSystem* system = column >= 0 && column < m_count ? Grid->GetSystem(column) : nullptr;
  return system ? system->GetRightBarline() : nullptr;
}

void CRepeatUnroller::Write(TPlayOrder& order, int32_t column) {
  int32_t& count = PlayCounts[static_cast<size_t>(column)];
  order.Add({column, Grid->GetSystem(column), count});
  ++count;
}

bool CRepeatUnroller::Take(int32_t kind) {
  if (Taken[static_cast<size_t>(kind)]) return false;
  Taken[static_cast<size_t>(kind)] = true;
  return true;
}

bool CRepeatUnroller::NotTaken(const CBarlineChunk* barline, int32_t kind) const {
  return barline->HasJump(kind) && !Taken[static_cast<size_t>(kind)];
}

void CRepeatUnroller::ScanJumps() {
  // Jumps that stand inside a repeated section are meant for its last pass;
  // once the part has such a jump, jumps outside sections wait for a replay.
  bool inside = false;
  for (int32_t column = m_count - 1; column >= 0; --column) {
    const CBarlineChunk* left = LeftOf(column);
    if (!left) continue;
    if (StartsRepeat(left)) inside = false;
    // Tested after the start, so that a barline that does both counts as inside: the backward walk
    // leaves the later section and enters the earlier one.
    if (EndsRepeat(left)) inside = true;
    if (inside && (left->HasJump(kJumpDaCapoAlCoda) || left->HasJump(kJumpDalSegnoAlCoda) ||
                   left->HasJump(kJumpDaCapoAlFine) || left->HasJump(kJumpDaCapoAlSegno) ||
                   left->HasJump(kJumpDalSegnoAlFine))) {
      JumpsOnRepeatOnly = true;
      break;
    }
  }
  std::array<uint8_t, CBarlineChunk::kJumpKinds> kinds{};
  for (int32_t column = 0; column < m_count; ++column) {
    if (const CBarlineChunk* left = LeftOf(column)) left->MarkJumpKinds(kinds);
  }
  if (const CBarlineChunk* final = RightOf(m_count - 1)) final->MarkJumpKinds(kinds);
  for (size_t kind = 0; kind < kinds.size(); ++kind) Present[kind] = kinds[kind] != 0;
}

// A section may close without an opening barline and then begins at column 0. The first right
// barline that ends a repeat or carries ending numbers decides for this; one that only opens a
// repeat decides against it.
bool CRepeatUnroller::StartsInsideRepeat() const {
  for (int32_t column = 0; column < m_count; ++column) {
    const CBarlineChunk* right = RightOf(column);
    if (!right) continue;
    if (right->GetEndingNumbers() != 0 || EndsRepeat(right)) return true;
    if (StartsRepeat(right)) return false;
  }
  return false;
}

bool CRepeatUnroller::CodaAllowed() const {
  return !(Present[kJumpDaCapoAlCoda] && !Taken[kJumpDaCapoAlCoda]) &&
         !(Present[kJumpDalSegnoAlCoda] && !Taken[kJumpDalSegnoAlCoda]);
}

// A left barline gives the column where a jump lands, a right one the last column before the mark.
// Landing on m_count is harmless, because a walk from there to m_count - 1 plays nothing.
int32_t CRepeatUnroller::FindJumpColumn(int32_t kind, bool atLeft) const {
  for (int32_t column = 0; column < m_count; ++column) {
    const CBarlineChunk* barline = atLeft ? LeftOf(column) : RightOf(column);
    if (barline && barline->HasJump(kind)) return column;
  }
  const CBarlineChunk* final = RightOf(m_count - 1);
  return atLeft && final && final->HasJump(kind) ? m_count : -1;
}

void CRepeatUnroller::Play(TPlayOrder& order, int32_t first, int32_t last) {
  int32_t i = first;
  while (i <= last) {
    const CBarlineChunk* left = LeftOf(i);
    if ((i == 0 && StartsInsideRepeat()) || (left && StartsRepeat(left))) {
      i = PlayRepeat(order, i, last);
      if (i >= last) return;
      ++i;
      continue;
    }
    Write(order, i);
    const CBarlineChunk* right = RightOf(i);
    if (right) {
      if (NotTaken(right, kJumpDaCapoAlFine)) return FollowDaCapoAlFine(order);
      if (NotTaken(right, kJumpDalSegnoAlFine)) return FollowDalSegnoAlFine(order);
      // Write has already counted this performance, so a count above 1 means that the column is
      // being replayed.
      if (PlayCounts[static_cast<size_t>(i)] > 1 || !JumpsOnRepeatOnly) {
        if (right->HasJump(kJumpDaCapoAlSegno)) FollowDaCapoAlSegno(order);
        if (right->HasJump(kJumpDaCapoAlCoda)) FollowDaCapoAlCoda(order);
        if (right->HasJump(kJumpDalSegnoAlCoda)) FollowDalSegnoAlCoda(order);
        if (NotTaken(right, kJumpDalSegno)) return FollowDalSegno(order);
        if (NotTaken(right, kJumpToCoda) && CodaAllowed()) return FollowToCoda(order);
        if (NotTaken(right, kJumpDaCapo)) {
          // The columns after the Da Capo are not played by this walk.
          Taken[kJumpDaCapo] = true;
          last = i;
          i = 0;
          continue;
        }
      }
    }
    ++i;
  }
}

int32_t CRepeatUnroller::PlayRepeat(TPlayOrder& order, int32_t start, int32_t end) {
  // The section closes at the first right barline that ends it and starts no
  // further ending.
  int32_t closing = end;
  // With endings 1 and 2, the repeat end that also carries the number 2 does not close the
  // section; the barline that closes ending 2 does. A missing barline closes it at once.
  for (int32_t column = start; column <= end; ++column) {
    const CBarlineChunk* right = RightOf(column);
    if (!right || (right->GetEndingNumbers() == 0 && (right->GetEndingClose() || EndsRepeat(right)))) {
      closing = column;
      break;
    }
  }

  std::vector<TPassMask> records(static_cast<size_t>(closing - start + 1));
  const CBarlineChunk* opening = LeftOf(start);
  int32_t passes = PassCount(opening ? opening->GetRepeatCount() : CBarlineChunk::kDefaultRepeatCount);
  TPassMask current;
  uint32_t innerUnion = 0;
  for (int32_t column = start; column <= closing; ++column) {
    if (const CBarlineChunk* left = LeftOf(column)) {
      if (left->GetEndingClose()) current = TPassMask{};
      if (const uint32_t mask = left->GetEndingNumbers(); mask != 0) {
        // A repeat nested in one ending is over once the next ending begins.
        const bool nested = StartsRepeat(left) && column != start;
        current.Mask = mask;
        current.InnerMask = nested ? mask : 0;
        current.InnerCount = nested ? PassCount(left->GetRepeatCount()) : 0;
        // An ending can ask for more passes than the repeat count: ending 3 has mask 0b100, so the
        // section gets 3 passes even with a count of 2.
        passes = std::max(passes, HighestPass(mask) + 1);
      }
    }
    records[static_cast<size_t>(column - start)] = current;
    innerUnion |= current.InnerMask;
  }
  // A nested repeat's count holds for the whole section, not only for the
  // columns inside it.
  TPassMask::TNestedCounts nestedCounts{};
  for (const TPassMask& record : records) {
    for (int32_t pass = 0; pass < TPassMask::kMaxPasses; ++pass) {
      int32_t& count = nestedCounts[static_cast<size_t>(pass)];
      if (HasPass(record.InnerMask, pass)) count = std::max(count, record.InnerCount);
    }
  }
  // Needed without nested repeats too, as it cuts each mask to the passes that exist: for two
  // passes kEveryPass becomes 0b11, and HighestPass then finds the column's real last pass. Every
  // record needs the same passes value, so it is raised only in the next loop.
  for (TPassMask& record : records) record.Expand(innerUnion, passes, nestedCounts);
  for (const TPassMask& record : records) passes = std::max(passes, HighestPass(record.Mask) + 1);
  passes = std::min(passes, TPassMask::kMaxPasses);

  for (int32_t pass = 0; pass < passes; ++pass) {
    // A jump that takes the walk out of the section ends the pass.
    for (int32_t g = start; g >= start && g <= closing; ++g) {
      if (!HasPass(records[static_cast<size_t>(g - start)].Mask, pass)) continue;
      Write(order, g);
      const CBarlineChunk* right = RightOf(g);
      if (!right) continue;
      // A replay that has to stop at one of these marks leaves in the first pass that reaches it.
      // Returning end makes Play stop too, since it returns once i >= last.
      if ((StopAtFine && right->HasJump(kJumpFine)) || (StopAtDaCapo && right->HasJump(kJumpDaCapo)) ||
          (StopAtCoda && right->HasJump(kJumpCoda))) {
        return end;
      }
      if (NotTaken(right, kJumpToCoda) && CodaAllowed()) {
        const int32_t coda = FindJumpColumn(kJumpCoda, true);
        // Also true when the part has no Coda (-1): FollowToCoda then plays nothing and the walk
        // ends.
        if (coda < start || coda >= closing) {
          FollowToCoda(order);
          return kStopped;
        }
        Taken[kJumpToCoda] = true;
        g = coda - 1;
        // A Coda at the section's first column gives start - 1, which would index records below 0
        // in the next test.
        if (g < start) break;
      }
      // The jumps below wait for the last pass in which this column plays, not for the last of the
      // section: a column with mask 0b01 follows them in pass 1.
      if (HighestPass(records[static_cast<size_t>(g - start)].Mask) == pass) {
        bool stopped = false;
        g = FollowJumpsAtLastPass(order, g, right, start, closing, stopped);
        if (stopped) return kStopped;
      }
      if (g == end) break;
    }
  }
  return closing;
}

int32_t CRepeatUnroller::FollowJumpsAtLastPass(TPlayOrder& order, int32_t g, const CBarlineChunk* right,
                                               int32_t start, int32_t closing, bool& stopped) {
  if (right->HasJump(kJumpDaCapoAlSegno)) FollowDaCapoAlSegno(order);
  if (right->HasJump(kJumpDaCapoAlCoda)) {
    // The loop in PlayRepeat adds 1 to g, so the pass resumes after this column. A result of -1
    // must not reach g, as it would end the pass.
    if (const int32_t coda = FollowDaCapoAlCoda(order); coda >= 0) g = coda;
  }
  if (right->HasJump(kJumpDalSegnoAlCoda)) {
    if (const int32_t coda = FollowDalSegnoAlCoda(order); coda >= 0) g = coda;
  }
  if (NotTaken(right, kJumpDaCapoAlFine)) {
    FollowDaCapoAlFine(order);
    stopped = true;
    return g;
  }
  if (NotTaken(right, kJumpDalSegnoAlFine)) {
    FollowDalSegnoAlFine(order);
    stopped = true;
    return g;
  }
  if (NotTaken(right, kJumpDalSegno)) {
    const int32_t segno = FindJumpColumn(kJumpSegno, true);
    if (segno < start || segno >= closing) {
      FollowDalSegno(order);
      stopped = true;
      return g;
    }
    Taken[kJumpDalSegno] = true;
    // One less than the target, because the loop steps g before it plays the next column. With
    // segno equal to start this is start - 1, but records is not read before that step.
    g = segno - 1;
  }
  if (NotTaken(right, kJumpDaCapo)) {
    // Unlike the Da Capo in Play, which ends its walk with the replay, this one comes back and the
    // section goes on after g.
    StopAtDaCapo = true;
    Taken[kJumpDaCapo] = true;
    Play(order, 0, g);
    StopAtDaCapo = false;
  }
  return g;
}

void CRepeatUnroller::FollowDaCapoAlSegno(TPlayOrder& order) {
  if (!Take(kJumpDaCapoAlSegno)) return;
  if (const int32_t segno = FindJumpColumn(kJumpSegno, false); segno >= 0) Play(order, 0, segno);
}

int32_t CRepeatUnroller::FollowDaCapoAlCoda(TPlayOrder& order) {
  if (!Take(kJumpDaCapoAlCoda)) return -1;
  const int32_t coda = FindJumpColumn(kJumpCoda, false);
  if (coda < 0) return -1;
  StopAtCoda = true;
  Play(order, 0, coda);
  // Cleared because the walk that met the jump goes on after the replay. The al-Fine methods leave
  // their flag set, as their callers end the walk.
  StopAtCoda = false;
  return coda;
}

int32_t CRepeatUnroller::FollowDalSegnoAlCoda(TPlayOrder& order) {
  if (!Take(kJumpDalSegnoAlCoda)) return -1;
  const int32_t coda = FindJumpColumn(kJumpCoda, false);
  const int32_t segno = FindJumpColumn(kJumpSegno, true);
  if (coda < 0 || segno < 0) return -1;
  StopAtCoda = true;
  Play(order, segno, coda);
  StopAtCoda = false;
  return coda;
}

void CRepeatUnroller::FollowDaCapoAlFine(TPlayOrder& order) {
  if (!Take(kJumpDaCapoAlFine)) return;
  const int32_t fine = FindJumpColumn(kJumpFine, false);
  if (fine < 0) return;
  StopAtFine = true;
  Play(order, 0, fine);
}

void CRepeatUnroller::FollowDalSegnoAlFine(TPlayOrder& order) {
  if (!Take(kJumpDalSegnoAlFine)) return;
  const int32_t segno = FindJumpColumn(kJumpSegno, true);
  const int32_t fine = FindJumpColumn(kJumpFine, false);
  if (segno < 0 || fine < 0) return;
  StopAtFine = true;
  Play(order, segno, fine);
}

void CRepeatUnroller::FollowDalSegno(TPlayOrder& order) {
  if (!Take(kJumpDalSegno)) return;
  if (const int32_t segno = FindJumpColumn(kJumpSegno, true); segno >= 0) Play(order, segno, m_count - 1);
}

void CRepeatUnroller::FollowToCoda(TPlayOrder& order) {
  // CodaAllowed is asked first, so a refused To Coda is not used up.
  if (!CodaAllowed() || !Take(kJumpToCoda)) return;
  const int32_t coda = FindJumpColumn(kJumpCoda, true);
  // Inside an al-Coda pass the To Coda only ends that pass.
  if (!StopAtCoda && coda != -1) Play(order, coda, m_count - 1);
}
