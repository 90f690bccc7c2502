/*
 * Turns the recognisers' candidates into the key records of the page. Locate gathers candidates in
 * groups, settles overlaps between them, drops sharps and flats that do not stand at an opening,
 * and merges the rest into the records already held. AddKey and AddCancellingNaturals append their
 * records directly, without comparing them to others; these keep recogniser 0, while records made
 * from candidates get 1. Further passes use the finished records to remove stems under signs, drop
 * weak records beside note heads and erase the signs from a mask.
 */
#include "recognition/symbols/LocMgrKeySign.h"

#include <algorithm>

#include "recognition/page/BarlineTable.h"
#include "recognition/page/PageState.h"
#include "recognition/page/StaveTable.h"
#include "recognition/signatures/KeySignatureRecognizer.h"
#include "recognition/signatures/SharpSignatureRecognizer.h"
#include "recognition/symbols/LocExc.h"
#include "recognition/symbols/LocPage.h"
#include "recognition/symbols/LocPageMask.h"
#include "recognition/symbols/LocStave.h"

namespace {

// Set in a key code for flats; a code without it is filed as sharps.
constexpr int kFlatKeyBit = 0x200;

// Boxes that merely share an edge do not overlap, as right and bottom are exclusive.
bool OverlapStrictly(const RECT& a, const RECT& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

RECT RectOfRle(const TRleRect& r) { return RECT{r.left, r.top, r.right, r.bottom}; }
RECT RectOfLoc(const TLocRect& r) { return RECT{r.left, r.top, r.left + r.width, r.top + r.height}; }

// The first box is copied rather than united, because a cleared rectangle would stretch the union
// to the origin.
void Grow(RECT& into, const RECT& box, bool first) {
  if (first) {
    into = box;
    return;
  }
  into.left = std::min(into.left, box.left);
  into.top = std::min(into.top, box.top);
  into.right = std::max(into.right, box.right);
  into.bottom = std::max(into.bottom, box.bottom);
}

// Overlap of the x extents of a and b, and the smaller width.
int OverlapX(const TLocRect& a, const TLocRect& b) {
  // Gives only the shared width, 0 when the extents are apart; callers find the smaller width
  // themselves.
  return std::max(0, std::min(a.left + a.width, b.left + b.width) - std::max(a.left, b.left));
}

}  // namespace

// The naturals array is not cleared, so its entries are valid only below naturalCount.
void TKeySignRecord::Init(int staveNumber, int flatFlag) {
  stave = staveNumber;
  flat = flatFlag;
  rect = RECT{};
  accidentals.fill(RECT{});
  count = 0;
  naturalCount = 0;
  recogniser = 0;
}

// A sign beyond kMaxSigns is dropped and does not widen rect. Accidentals and naturals share that
// rect, so it starts afresh only when the record holds neither.
void TKeySignRecord::AddAccidental(const RECT& box) {
  if (count >= kMaxSigns) return;
  Grow(rect, box, count == 0 && naturalCount == 0);
  accidentals[static_cast<size_t>(count++)] = box;
}

void TKeySignRecord::AddNatural(const RECT& box) {
  if (naturalCount >= kMaxSigns) return;
  Grow(rect, box, count == 0 && naturalCount == 0);
  naturals[static_cast<size_t>(naturalCount++)] = box;
}

// The cast relies on this manager holding nothing but TKeySignRecord items, and n must be a valid
// index.
TKeySignRecord& CLocMgrKeySign::GetRecord(int n) const { return static_cast<TKeySignRecord&>(*GetItem(n)); }

TKeySignRecord& CLocMgrKeySign::AppendRecord() {
  return static_cast<TKeySignRecord&>(Append(std::make_unique<TKeySignRecord>()));
}

// The count is limited by both the record's capacity and the boxes given, so a larger count cannot
// read past either.
void CLocMgrKeySign::AddScannedKey(int stave, bool flat, int count, std::span<const TRleRect> boxes) {
  TKeySignRecord& record = AppendRecord();
  record.Init(stave, flat ? 1 : 0);
  const int n = std::min({count, TKeySignRecord::kMaxSigns, static_cast<int>(boxes.size())});
  for (int i = 0; i < n; ++i) record.AddAccidental(RectOfRle(boxes[static_cast<size_t>(i)]));
}

// The low byte is the number of signs: 0x203 files three flats, 0x103 three sharps.
void CLocMgrKeySign::AddKey(int stave, int keyCode, std::span<const TRleRect> boxes) {
  AddScannedKey(stave, (keyCode & kFlatKeyBit) != 0, keyCode & 0xff, boxes);
}

// The whole row of naturals is stored as one box, so naturalCount is 1 however many there are. The
// record has no accidentals, and its flat flag says nothing about the cancelled key.
void CLocMgrKeySign::AddCancellingNaturals(int stave, const TRleRect& naturals) {
  TKeySignRecord& record = AppendRecord();
  record.Init(stave, 1);
  record.AddNatural(RectOfRle(naturals));
}

// Tells whether the longer record e has signs beyond n's count that stand apart from its first
// ones. All gaps are measured in e, on the assumption that its first signs are those of n. With
// gaps of 4 and 5, a next gap of 12 is detached because 10 < 12, while one of 10 is not.
bool CLocMgrKeySign::HasDetachedTail(const TKeySignRecord& n, const TKeySignRecord& e) {
  const int count = n.count;
  // At least three signs are needed, so that two gaps set the usual spacing.
  if (count < 3 || e.count <= count) return false;
  int largest = 0;
  for (int i = 0; i + 1 < count; ++i) {
    largest = std::max(largest, static_cast<int>(e.accidentals[static_cast<size_t>(i + 1)].left -
                                                 e.accidentals[static_cast<size_t>(i)].right));
  }
  const int tail = e.accidentals[static_cast<size_t>(count)].left - e.accidentals[static_cast<size_t>(count - 1)].right;
  return 2 * largest < tail;
}

// Settles a new key against the overlapping records of its stave. The new record is built apart
// and appended last, so the loop compares it only with records held before.
void CLocMgrKeySign::AddAccidentals(int stave, bool flat, int count, std::span<const TLocRect> boxes) {
  auto made = std::make_unique<TKeySignRecord>();
  TKeySignRecord& r = *made;
  r.Init(stave, flat ? 1 : 0);
  r.recogniser = 1;
  const int n = std::min(count, static_cast<int>(boxes.size()));
  for (int i = 0; i < n; ++i) r.AddAccidental(RectOfLoc(boxes[static_cast<size_t>(i)]));
  for (int i = 0; i < GetCount();) {
    const TKeySignRecord& e = GetRecord(i);
    if (e.stave != stave || !OverlapStrictly(e.rect, r.rect)) {
      ++i;
      continue;
    }
    // Of the same kind, an equal count keeps the held record and a larger one replaces it. A
    // smaller one wins only if the held record's extra signs are detached. Of opposite kinds, the
    // held record gives way whatever the counts.
    if ((e.flat != 0) == (r.flat != 0)) {
      if (r.count == e.count) return;
      if (r.count < e.count && !HasDetachedTail(r, e)) return;
    }
    // The index stays put, since the next record moves into the freed place.
    RemoveItem(i);
  }
  Append(std::move(made));
}

// Attaches naturals to the key they precede, or files them alone. The first record of the stave
// that meets either test decides: enough overlap means the place is already taken, while a record
// starting close to the right receives the naturals.
void CLocMgrKeySign::AddNaturals(const TKeySigCandidate& candidate) {
  const TLocRect b = candidate.GetBoundingRect();
  const CLocStave& stave = GetPage()->GetOrCreateStave(candidate.stave);
  const TStaffLines lines = KeyStaveLinesAt(stave, b.left + b.width - 1);
  // Six steps are three spaces, the furthest a key may start after the naturals. With spacing 10
  // and naturals ending at column 119, a key starting at column 149 still takes them.
  const int d = lines.GetStepY(6) - lines.GetStepY(0);
  const int bRight = b.left + b.width - 1;
  for (int i = 0; i < GetCount(); ++i) {
    TKeySignRecord& r = GetRecord(i);
    if (r.stave != candidate.stave) continue;
    const TLocRect held = RectToOriginSize(r.rect.left, r.rect.top, r.rect.right, r.rect.bottom);
    const int m = std::min(b.width, held.width);
    // More than a quarter of the narrower width must be shared; below that, the boxes count as
    // neighbours.
    if (m > 0 && OverlapX(b, held) * 1000 / m > 250) return;
    if (r.rect.left >= b.left && r.rect.left - bRight <= d) {
      for (int k = 0; k < std::min(candidate.count, TKeySigCandidate::kMaxAccidentals); ++k) {
        r.AddNatural(RectOfLoc(candidate.rects[static_cast<size_t>(k)]));
      }
      return;
    }
  }
  // With no key close by, the naturals form a record without accidentals.
  TKeySignRecord& made = AppendRecord();
  made.Init(candidate.stave, 1);
  made.recogniser = 1;
  for (int k = 0; k < std::min(candidate.count, TKeySigCandidate::kMaxAccidentals); ++k) {
    made.AddNatural(RectOfLoc(candidate.rects[static_cast<size_t>(k)]));
  }
}

// Kinds 2 and 3 are both handled as naturals; among the others, 1 means flats and the rest sharps.
void CLocMgrKeySign::AddCandidate(const TKeySigCandidate& candidate) {
  if (candidate.accidentalKind == 2 || candidate.accidentalKind == 3) {
    AddNaturals(candidate);
    return;
  }
  AddAccidentals(candidate.stave, candidate.accidentalKind == 1, candidate.count,
                 std::span<const TLocRect>(candidate.rects.data(), candidate.rects.size()));
}

// Compares every candidate with all others, within its own group too, and erases the loser of each
// clash. More signs win; with equal counts the one starting further left wins, and if the left
// edges also match, A goes.
void CLocMgrKeySign::ResolveOverlaps(TCandidateGroups& groups) {
  for (auto& groupA : groups) {
    for (size_t ia = 0; ia < groupA.size();) {
      bool removedA = false;
      for (auto& groupB : groups) {
        for (size_t ib = 0; ib < groupB.size() && !removedA;) {
          if (&groupA == &groupB && ia == ib) {
            ++ib;
            continue;
          }
          const TKeySigCandidate& A = groupA[ia];
          const TKeySigCandidate& B = groupB[ib];
          const TLocRect a = A.GetBoundingRect();
          const TLocRect b = B.GetBoundingRect();
          const int m = std::min(a.width, b.width);
          // A clash needs 15 % of the narrower width: for widths 40 and 20, sharing 3 columns
          // clashes and sharing 2 does not. Empty boxes never clash.
          if (A.stave != B.stave || m <= 0 || OverlapX(a, b) * 1000 / m < 150) {
            ++ib;
            continue;
          }
          if (B.count > A.count || (B.count == A.count && a.left >= b.left)) {
            groupA.erase(groupA.begin() + static_cast<std::ptrdiff_t>(ia));
            removedA = true;
            break;
          }
          groupB.erase(groupB.begin() + static_cast<std::ptrdiff_t>(ib));
          // Erasing an earlier member of the same group shifts A down by one, so its index must
          // follow.
          if (&groupA == &groupB && ib < ia) --ia;
        }
        // After A is erased, ia names the next candidate, which has to be compared with all groups
        // from the start.
        if (removedA) break;
      }
      if (!removedA) ++ia;
    }
  }
}

// With spacing 10, a line starting at 50 admits keys up to column 110, and an end at 200 admits
// columns 195 to 220. The half space before an end allows for boxes that slightly overlap it.
bool CLocMgrKeySign::StandsAtOpening(int left, const TKeyOpenings& openings) {
  const int sp = openings.spacing;
  // A clef of up to three spaces and its margins may precede the key.
  if (left - openings.lineStart <= 6 * sp) return true;
  return std::any_of(openings.ends.begin(), openings.ends.end(), [left, sp](int end) {
    return left - end >= -sp / 2 && left - end <= 2 * sp;
  });
}

// Only sharps and flats can be dropped. Naturals stay, and so does a candidate whose stave number
// is out of range.
void CLocMgrKeySign::KeepKeysAtOpenings(TCandidateGroups& groups, const std::vector<TKeyOpenings>& staves) {
  for (auto& group : groups) {
    std::erase_if(group, [&staves](const TKeySigCandidate& c) {
      if (c.accidentalKind != 0 && c.accidentalKind != 1) return false;
      if (c.stave < 0 || static_cast<size_t>(c.stave) >= staves.size()) return false;
      // A stave without its lines gives no measure to stand in.
      if (staves[static_cast<size_t>(c.stave)].spacing <= 0) return false;
      return !StandsAtOpening(c.GetBoundingRect().left, staves[static_cast<size_t>(c.stave)]);
    });
  }
}

// Collects for each stave the columns after which a key may begin: the line start and the right
// edges of barlines, clefs and naturals. The clefs are read as they stand, so they must be located
// before this runs.
std::vector<CLocMgrKeySign::TKeyOpenings> CLocMgrKeySign::OpeningsOfPage(const TCandidateGroups& groups) const {
  CLocPage* page = GetPage();
  std::vector<TKeyOpenings> staves(static_cast<size_t>(std::max(page->GetStaveCount(), 0)));
  const TPageState* state = page->GetPageState();
  for (size_t n = 0; n < staves.size(); ++n) {
    const CLocStave& stave = page->GetOrCreateStave(static_cast<int>(n));
    TKeyOpenings& o = staves[n];
    const TStaveRecord* lines = stave.GetParams().GetStaveRecord();
    // Skipping the stave leaves its measures unset, so KeepKeysAtOpenings does not judge its keys.
    if (!lines || lines->sampleCount < 1) continue;
    o.spacing = lines->lineSpacing;
    o.lineStart = lines->samples[0].x;
    const TBarlineRow* block = state ? state->GetBarlineBlockOf(static_cast<int>(n)) : nullptr;
    if (!block) continue;
    const TBarlineRow& row = *block;
    for (int k = 1; k <= row.Last(); ++k) o.ends.push_back(row.entries[k].x1);
  }
  for (int i = 0; i < page->clefs.GetCount(); ++i) {
    const CLocMgr::TLocMgrData* clef = page->clefs.GetItem(i);
    if (clef && clef->stave >= 0 && static_cast<size_t>(clef->stave) < staves.size()) {
      staves[static_cast<size_t>(clef->stave)].ends.push_back(clef->rect.right);
    }
  }
  // A new key may follow the naturals that cancel the old one. The groups come in after
  // ResolveOverlaps, so naturals that lost a clash open no place.
  for (const auto& group : groups) {
    for (const TKeySigCandidate& c : group) {
      const bool natural = c.accidentalKind == 2 || c.accidentalKind == 3;
      if (!natural || c.stave < 0 || static_cast<size_t>(c.stave) >= staves.size()) continue;
      const TLocRect b = c.GetBoundingRect();
      staves[static_cast<size_t>(c.stave)].ends.push_back(b.left + b.width);
    }
  }
  return staves;
}

int CLocMgrKeySign::RunTrebleSharps(std::span<TKeySigCandidate> room) {
  TrebleSharpSignatureRecognizer recogniser(GetPage());
  return recogniser.Run(room);
}

int CLocMgrKeySign::RunTrebleFlats(std::span<TKeySigCandidate> room) {
  TrebleFlatSignatureRecognizer recogniser(GetPage());
  return recogniser.Run(room);
}

int CLocMgrKeySign::RunBassSharps(std::span<TKeySigCandidate> room) {
  BassSharpSignatureRecognizer recogniser(GetPage());
  return recogniser.Run(room);
}

// Each clef kind writes into the room left by those before it. Kind 0 has its own recogniser in
// RunTrebleFlats, and kind 4 has no flat steps.
int CLocMgrKeySign::RunFlats(std::span<TKeySigCandidate> room) {
  int n = 0;
  for (int clef : {1, 2, 3, 5}) {
    FlatSignatureRecognizer recogniser(GetPage(), clef);
    n += recogniser.Run(room.subspan(static_cast<size_t>(n)));
  }
  return n;
}

int CLocMgrKeySign::RunCClefSharps(std::span<TKeySigCandidate> room) {
  CClefSharpSignatureRecognizer recogniser(GetPage());
  return recogniser.Run(room);
}

int CLocMgrKeySign::RunNaturals(std::span<TKeySigCandidate> room) {
  NaturalSignatureRecognizer recogniser(GetPage());
  return recogniser.Run(room);
}

// The group number also fixes the order in which Locate adds candidates. Naturals come last so
// that AddNaturals can find the keys they belong to.
int CLocMgrKeySign::RunGroup(int g, std::span<TKeySigCandidate> room) {
  switch (g) {
    case 0: return RunTrebleSharps(room);
    case 1: return RunTrebleFlats(room);
    case 2: return RunBassSharps(room);
    case 3: return RunFlats(room);
    case 4: return RunCClefSharps(room);
    default: return RunNaturals(room);
  }
}

void CLocMgrKeySign::Locate() {
  TCandidateGroups groups;
  for (int g = 0; g < kGroups; ++g) {
    std::vector<TKeySigCandidate>& group = groups[static_cast<size_t>(g)];
    // The recognisers write into a span and cannot grow the vector, so it gets its full size first
    // and is trimmed to the count afterwards.
    group.resize(kMaxKeySigCandidates);
    const int n = RunGroup(g, group);
    group.resize(static_cast<size_t>(std::clamp(n, 0, kMaxKeySigCandidates)));
  }
  // Clashes are settled before positions are checked, so a candidate that lost does not return if
  // its winner is later dropped for its place.
  ResolveOverlaps(groups);
  KeepKeysAtOpenings(groups, OpeningsOfPage(groups));
  for (const auto& group : groups) {
    for (const TKeySigCandidate& candidate : group) AddCandidate(candidate);
  }
}

// Removes stems of the record's own stave that overlap a sign. Each sign's box is tested rather
// than the record's rect, so a stem standing in a gap between signs survives.
void CLocMgrKeySign::RemoveStemsUnderAccidentals() {
  CLocPage* page = GetPage();
  for (int i = 0; i < GetCount(); ++i) {
    const TKeySignRecord& record = GetRecord(i);
    CLocStave& stave = page->GetOrCreateStave(record.stave);
    std::vector<RECT> boxes(record.accidentals.begin(), record.accidentals.begin() + record.count);
    boxes.insert(boxes.end(), record.naturals.begin(), record.naturals.begin() + record.naturalCount);
    for (const RECT& box : boxes) {
      for (int k = 0; k < stave.GetStemCount();) {
        if (OverlapStrictly(stave.GetStem(k)->stemRect, box)) {
          // k is not advanced, because the following stem takes the removed one's index.
          page->RemoveStem(record.stave, k);
        } else {
          ++k;
        }
      }
    }
  }
}

// A short row directly before a note head is more likely that note's accidental than a key.
// Accidentals and naturals together count toward the three signs that protect a record, and
// scanned records, with recogniser 0, are never dropped.
void CLocMgrKeySign::DropWeakNaturalsOnStems() {
  CLocPage* page = GetPage();
  const int staves = page->GetStaveCount();
  for (int n = 0; n < staves; ++n) {
    CLocStave& stave = page->GetOrCreateStave(n);
    const TStaveRecord* lines = stave.GetParams().GetStaveRecord();
    const int sp = lines ? lines->lineSpacing : 0;
    for (int k = 0; k < stave.GetStemCount(); ++k) {
      const RECT& heads = stave.GetStem(k)->headsRect;
      for (int i = 0; i < GetCount();) {
        const TKeySignRecord& record = GetRecord(i);
        RECT widened = record.rect;
        // The extra space on the right catches heads just after the sign: with spacing 10 and a
        // right edge at 100, a head starting at column 109 counts and one at 110 does not.
        widened.right += sp;
        const bool weak = record.recogniser != 0 && record.count + record.naturalCount < 3;
        if (weak && OverlapStrictly(widened, heads)) {
          RemoveItem(i);
        } else {
          ++i;
        }
      }
    }
  }
}

// Erases sign by sign, so whatever lies between the signs of a key stays in the mask.
void CLocMgrKeySign::EraseFromMask(CLocPageMask& mask) {
  for (int i = 0; i < GetCount(); ++i) {
    const TKeySignRecord& record = GetRecord(i);
    for (int k = 0; k < record.count; ++k) mask.EraseRect(record.accidentals[static_cast<size_t>(k)]);
    for (int k = 0; k < record.naturalCount; ++k) mask.EraseRect(record.naturals[static_cast<size_t>(k)]);
  }
}
