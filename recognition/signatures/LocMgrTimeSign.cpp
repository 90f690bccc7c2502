/*
 * Keeps time signatures as records, one metre with the boxes it was read from, and settles clashes
 * between them. AddSignature stores boxes marked as not from the scan and AddCandidate stores
 * boxes marked as from it; ChooseBetween later weighs records by that mark. ResolveConflicts
 * compares records of one system that share columns, merging equal metres and dropping one of two
 * different ones. The other methods use the boxes held at the time of the call to remove stems and
 * erase mask areas.
 */
#include "recognition/symbols/LocMgrTimeSign.h"

#include <algorithm>
#include <array>
#include <memory>

#include "recognition/page/StaveTable.h"
#include "recognition/symbols/LocExc.h"
#include "recognition/symbols/LocPage.h"
#include "recognition/symbols/LocPageMask.h"

namespace {

bool TimeRectsOverlap(const RECT& a, const RECT& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

bool TimeRectsOverlapInX(const RECT& a, const RECT& b) { return a.left < b.right && b.left < a.right; }

RECT TimeRectUnion(const RECT& a, const RECT& b) {
  return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

struct TTimeSignCode {
  int numerator;
  int denominator;
  int code;
};

// Each pair and each code occurs once, so the two lookups below undo each other. With a duplicate
// the earlier entry would win.
constexpr std::array<TTimeSignCode, 18> kTimeSignCodes = {{
    {2, 1, 163}, {4, 1, 164},                                                       //
    {1, 2, 152}, {2, 2, 127}, {3, 2, 165}, {4, 2, 166},                             //
    {2, 4, 128}, {3, 4, 129}, {4, 4, 130}, {5, 4, 160}, {6, 4, 161}, {7, 4, 162},   //
    {3, 8, 131}, {5, 8, 153}, {6, 8, 132}, {7, 8, 154}, {9, 8, 155}, {12, 8, 156},  //
}};

}  // namespace

// Classes 172 to 190 map to 1 to 19, so 175 gives 4. The -1 for other classes matches no table
// entry and so ends as code 0.
int TimeSignDigitFromClass(int classId) { return classId >= 172 && classId <= 190 ? classId - 171 : -1; }

int TimeSignCodeFromDigits(int numerator, int denominator) {
  for (const TTimeSignCode& entry : kTimeSignCodes) {
    if (entry.numerator == numerator && entry.denominator == denominator) return entry.code;
  }
  return 0;
}

std::pair<int, int> TimeSignFromCode(int code) {
  for (const TTimeSignCode& entry : kTimeSignCodes) {
    if (entry.code == code) return {entry.numerator, entry.denominator};
  }
  return {-1, -1};
}

// The first box replaces rect instead of joining it, so the rect given at construction does not
// widen the union.
void TTimeSignRecord::AddBox(const RECT& r, uint8_t fromScan) {
  boxes.push_back({r, fromScan});
  rect = boxes.size() == 1 ? r : TimeRectUnion(rect, r);
}

// Boxes already taken over from other count as own in the overlap test, so two overlapping boxes
// of other never both get in.
void TTimeSignRecord::MergeBoxes(const TTimeSignRecord& other) {
  for (const TTimeSignBox& box : other.boxes) {
    const bool overlaps = std::any_of(boxes.begin(), boxes.end(),
                                      [&box](const TTimeSignBox& own) { return TimeRectsOverlap(own.rect, box.rect); });
    if (overlaps) continue;
    boxes.push_back(box);
    rect = TimeRectUnion(rect, box.rect);
  }
}

bool TTimeSignRecord::IsAllFromScan() const {
  return std::all_of(boxes.begin(), boxes.end(), [](const TTimeSignBox& box) { return box.fromScan != 0; });
}

int CLocMgrTimeSign::SystemOf(int stave) const {
  const CLocStave* s = GetPage() ? GetPage()->GetStave(stave) : nullptr;
  return s ? s->GetSystemIndex() : -1;
}

bool CLocMgrTimeSign::StaveEndLines(int stave, int& xEnd, int& top, int& bottom) const {
  const CLocStave* s = GetPage() ? GetPage()->GetStave(stave) : nullptr;
  const TStaveRecord* record = s ? s->GetParams().GetStaveRecord() : nullptr;
  if (!record || record->sampleCount < 1) return false;
  xEnd = record->xEnd;
  std::tie(top, bottom) = s->GetOuterLinesAt(xEnd - 10);
  return true;
}

// A box that continues a record is kept only if its metre equals that of the last record, else it
// is discarded. An empty list gets a new record even when newRecord is false.
void CLocMgrTimeSign::AddSignature(bool newRecord, int stave, const RECT& box, int numerator, int denominator) {
  if (!newRecord && GetCount() > 0) {
    TTimeSignRecord& last = GetRecord(GetCount() - 1);
    if (last.numerator == numerator && last.denominator == denominator) last.AddBox(box, 0);
    return;
  }
  auto record = std::make_unique<TTimeSignRecord>(stave, box, numerator, denominator);
  record->AddBox(box, 0);
  Append(std::move(record));
}

void CLocMgrTimeSign::AddCandidate(int numerator, int denominator, const RECT& box, int stave,
                                   std::vector<TTimeSignRecord>& list) const {
  const int system = SystemOf(stave);
  for (TTimeSignRecord& candidate : list) {
    // Only x is compared, so one metre printed on stacked staves of a system gathers in one
    // record, which keeps the stave of its first box.
    if (SystemOf(candidate.stave) != system || !TimeRectsOverlapInX(candidate.rect, box)) continue;
    if (candidate.numerator != numerator || candidate.denominator != denominator) continue;
    candidate.AddBox(box, 1);
    return;
  }
  TTimeSignRecord& added = list.emplace_back(stave, box, numerator, denominator);
  added.AddBox(box, 1);
}

bool CLocMgrTimeSign::ChooseBetween(int i, int j) const {
  const TTimeSignRecord& p = GetRecord(i);
  const TTimeSignRecord& q = GetRecord(j);
  const bool pScan = p.IsAllFromScan();
  const bool qScan = q.IsAllFromScan();
  // Cut time read and checked right of the key beats the net's common time
  // at the same place: the bar through the semicircle tells them apart, and
  // the net may not see it on a coarse page.
  if (p.numerator == 0 && q.numerator == 0 && pScan != qScan) {
    const TTimeSignRecord& read = pScan ? q : p;
    if (read.denominator == 2) return !pScan;
  }
  // A record made up wholly of scan boxes wins over one that is not. With equal origin the larger
  // box count wins, and a tie keeps record i.
  if (pScan != qScan) return pScan;
  return p.boxes.size() >= q.boxes.size();
}

CLocMgrTimeSign::ECompare CLocMgrTimeSign::CompareRecords(int i, int j) const {
  const TTimeSignRecord& p = GetRecord(i);
  const TTimeSignRecord& q = GetRecord(j);
  if (SystemOf(q.stave) != SystemOf(p.stave) || !TimeRectsOverlapInX(p.rect, q.rect)) return ECompare::kApart;
  if (p.numerator == q.numerator && p.denominator == q.denominator) return ECompare::kMergeLater;
  return ChooseBetween(i, j) ? ECompare::kDropLater : ECompare::kDropFirst;
}

// After a removal j stays put, because the next record has moved into that index; advancing would
// skip it.
void CLocMgrTimeSign::ResolveConflicts() {
  for (int i = 0; i < GetCount(); ++i) {
    int j = i + 1;
    while (j < GetCount()) {
      switch (CompareRecords(i, j)) {
        case ECompare::kApart:
          ++j;
          break;
        case ECompare::kMergeLater:
          GetRecord(i).MergeBoxes(GetRecord(j));
          RemoveItem(j);
          break;
        case ECompare::kDropLater:
          RemoveItem(j);
          break;
        case ECompare::kDropFirst:
          // The record that takes P's place is compared from the start.
          RemoveItem(i);
          j = i + 1;
          break;
      }
    }
  }
}

void CLocMgrTimeSign::RemoveStemsUnderDigits(CLocPage& page) {
  for (int n = 0; n < page.GetStaveCount(); ++n) {
    CLocStave* stave = page.GetStave(n);
    if (!stave) continue;
    for (int i = 0; i < GetCount(); ++i) {
      for (const TTimeSignBox& box : GetRecord(i).boxes) {
        int k = 0;
        // k advances only past a stem that stays, since after a removal index k holds the next
        // one. Staves other than the record's own are tested too.
        while (k < stave->GetStemCount()) {
          if (TimeRectsOverlap(stave->GetStem(k)->stemRect, box.rect)) {
            page.RemoveStem(n, k);
          } else {
            ++k;
          }
        }
      }
    }
  }
}

int CLocMgrTimeSign::FindRightmostInSystem(int i) const {
  const int system = SystemOf(GetRecord(i).stave);
  int best = -1;
  for (int k = 0; k < GetCount(); ++k) {
    if (SystemOf(GetRecord(k).stave) != system) continue;
    if (best < 0 || GetRecord(k).rect.right > GetRecord(best).rect.right) best = k;
  }
  return best;
}

// The record must be the rightmost of its system and touch a square as high as the stave at the
// stave's end. With xEnd 2000 and outer lines at 300 and 380 the square spans x 1920 to 2000.
bool CLocMgrTimeSign::IsEndOfSystemCopy(int i) const {
  if (FindRightmostInSystem(i) != i) return false;
  const TTimeSignRecord& record = GetRecord(i);
  int xEnd = 0, top = 0, bottom = 0;
  if (!StaveEndLines(record.stave, xEnd, top, bottom)) return false;
  const int side = bottom - top;
  const RECT square{xEnd - side, top, xEnd, top + side};
  return TimeRectsOverlap(record.rect, square);
}

void CLocMgrTimeSign::EraseFromMask(CLocPageMask& mask) {
  for (int i = 0; i < GetCount(); ++i) {
    // The boxes are erased singly, as the union rect would also wipe out whatever lies between
    // staves.
    for (const TTimeSignBox& box : GetRecord(i).boxes) mask.EraseRect(box.rect);
  }
}
