/*
 * Decides whether a box of ink on a stave is a dynamics or pedal mark and files it with the
 * matching symbol. Recognize drops boxes already examined or lying on filed marks, fits the others
 * to their ink, measures them and puts them to the candidates' shape tests, carrying the nearest
 * distance from one group to the next. The candidates are the page's own symbols, shared by
 * pointer, and hold a lent stave table and buffer between AttachManagers and Release. A pedal
 * winner also needs the pedal net's consent.
 */
#include "recognition/signs/DynamicsRecognizer.h"

#include <algorithm>

#include "app/settings/AppSettings.h"
#include "app/settings/PropertiesOwner.h"
#include "recognition/classifiers/Morvane.h"
#include "recognition/page/LocRect.h"
#include "recognition/page/RleImage.h"
#include "recognition/page/StaffLines.h"
#include "recognition/page/StaveTable.h"
#include "recognition/signs/DynamicsProfiles.h"
#include "recognition/signs/ShapeMoments.h"
#include "recognition/symbols/LocPage.h"

namespace {

// Candidate indices in the order of the contest.
constexpr int kFirstDynamic = 0;
// The indices must match the order of the symbols array in AttachManagers. The first group stops
// at P so that Recognize can try the widened box before it asks the rest.
constexpr int kLastBeforeMP = 3;  // PPPP, PPP, PP, P
constexpr int kIndexP = 3;
constexpr int kIndexMP = 4;
constexpr int kLastDynamic = 12;  // ... SF, SFZ
constexpr int kIndexPed = 13;
constexpr int kIndexStar = 14;
// The pedal net's classes of the pedal-down mark and the release star.
constexpr int kNetClassPed = 158;
constexpr int kNetClassStar = 159;

bool PedalMarksWanted() {
  // Without settings, pedal marks count as wanted.
  IPropertiesOwner* settings = GetAppSettings();
  return settings == nullptr || settings->GetSettingBool(kOptionPedalMarks);
}

// Outside the page is an answer of its own: the loops in FitBox go on only while a probe is inked
// or only while it is clear, so the page's edge stops growing and shrinking alike.
enum class EProbe { kOutside, kClear, kInked };

// Column x free of ink from row top to bottom, as one white run.
EProbe ProbeColumn(const CRleImage& rle, int x, int top, int bottom) {
  const TDynamicsRun run = DynamicsColumnRun(rle, x, top);
  if (run.IsEmpty()) return EProbe::kOutside;
  // The look-up gives the single run at top; ink further down shows as a white run that ends
  // before bottom.
  return !run.black && run.start <= top && run.end >= bottom ? EProbe::kClear : EProbe::kInked;
}

EProbe ProbeRow(const CRleImage& rle, int y, int left, int right) {
  const TDynamicsRun run = DynamicsRowRun(rle, left, y);
  if (run.IsEmpty()) return EProbe::kOutside;
  return !run.black && run.start <= left && run.end >= right ? EProbe::kClear : EProbe::kInked;
}

// Row y above the box counts as free when clear, or when all it holds from
// left is one thin stroke followed by white up to right (a stem or a serif
// poking up does not pull the box upwards).
EProbe ProbeRowAbove(const CRleImage& rle, int y, int left, int right, int spacing) {
  const EProbe probe = ProbeRow(rle, y, left, right);
  if (probe != EProbe::kInked) return probe;
  TDynamicsRun run = DynamicsRowRun(rle, left, y);
  if (!run.black) run = DynamicsRowRun(rle, run.end, y);
  if (run.IsEmpty() || !run.black) return EProbe::kClear;
  // With a spacing of 20 the limit is 4 pixels: a stroke of 3 may still pass as free, one of 4
  // makes the row inked.
  if (run.end - run.start >= 0.2 * spacing) return EProbe::kInked;
  const TDynamicsRun after = DynamicsRowRun(rle, run.end, y);
  return after.IsWhite() && after.end >= right ? EProbe::kClear : EProbe::kInked;
}

bool StaveLinesAt(const TStaveRecord& stave, int x, TStaffLines& lines) {
  lines = TStaffLines{};
  lines.x = x;
  lines.count = 5;
  InterpolateStaffLines(lines, stave);
  // Checked after interpolation because callers index the last line by count - 1.
  return lines.count > 0 && lines.count <= kMaxStaffLines;
}

}  // namespace

CDynamicsRecognizer::CDynamicsRecognizer(CRleImage* rle, TStaveTable* const* staveCursor,
                                         const TStaveTable* staveTable, uint16_t* profileBuffer, CLocPage* page)
    : m_rle(rle),
      m_staveCursor(staveCursor),
      m_examined(page),
      m_staveTable(staveTable),
      m_profileBuffer(profileBuffer),
      m_page(page) {
  AttachManagers(staveTable, profileBuffer);
}

// Each recogniser on a page lends to the same symbol objects, so a second one working on that page
// disturbs what the first has lent.
void CDynamicsRecognizer::AttachManagers(const TStaveTable* staveTable, uint16_t* profileBuffer) {
  CLocPage& p = *m_page;
  CSymbol* const symbols[kCandidates] = {&p.dynamicPPPP, &p.dynamicPPP, &p.dynamicPP, &p.dynamicP, &p.dynamicMP,
                                         &p.dynamicFP,   &p.dynamicMF,  &p.dynamicF,  &p.dynamicFF, &p.dynamicFFF,
                                         &p.dynamicFFFF, &p.dynamicSF,  &p.dynamicSFZ, &p.pedalPed, &p.pedalStar};
  for (int i = 0; i < kCandidates; ++i) {
    m_candidates[i] = symbols[i];
    m_candidates[i]->Lend(staveTable, profileBuffer);
  }
  m_examined.Lend(staveTable, profileBuffer);
  m_acceptLimit = kAcceptLimit;
}

// The candidate pointers stay set, so AttachManagers can lend again; it has to run before more
// boxes are tested.
void CDynamicsRecognizer::Release() {
  m_examined.Clear();
  // What was lent goes back with the pass: no symbol keeps it.
  for (CSymbol* symbol : m_candidates) {
    if (symbol) symbol->Lend(nullptr, nullptr);
  }
}

bool CDynamicsRecognizer::IsKnownSymbol(RECT& box) const {
  for (int i = kFirstDynamic; i <= kLastDynamic; ++i) {
    if (m_candidates[i]->FindOverlapping(box) != -1) return true;
  }
  return m_page->pedalStar.FindItemOver(box) || m_page->pedalPed.FindItemOver(box);
}

bool CDynamicsRecognizer::FitBox(RECT& box, int s) {
  if (!m_staveTable || m_staveTable->count <= 0 || s < 0 || s >= std::min(m_staveTable->count, kMaxStaves)) {
    return false;
  }
  const CRleImage& rle = *m_rle;
  const TStaveRecord& stave = m_staveTable->staves[s];
  const int sp = stave.lineSpacing;
  // Caps both width and height while growing: at a spacing of 20, an edge that brings the box to
  // 81 ends the fit.
  const int L = 4 * sp;
  int32_t& left = box.left;
  int32_t& top = box.top;
  int32_t& right = box.right;
  int32_t& bottom = box.bottom;
  const int centre = static_cast<int>((left + right) / 2);
  TStaffLines lines;
  const TStaveRecord& first = m_staveTable->staves[0];
  // Boxes far from the staves are dropped. With the first stave's top line at 300 and a spacing of
  // 20, a bottom edge at 219 fails and one at 220 passes.
  if (!StaveLinesAt(first, centre, lines) || bottom < lines.y[0] - 4 * first.lineSpacing) return false;
  const TStaveRecord& last = m_staveTable->staves[std::min(m_staveTable->count, kMaxStaves) - 1];
  if (!StaveLinesAt(last, centre, lines) || top > lines.y[lines.count - 1] + 4 * last.lineSpacing) return false;
  // The probes capture the edges by reference, so each one spans the box as moved so far. Changing
  // the order of the steps below changes the result.
  const auto column = [&](int32_t x) { return ProbeColumn(rle, static_cast<int>(x), static_cast<int>(top),
                                                       static_cast<int>(bottom)); };
  const auto row = [&](int32_t y) { return ProbeRow(rle, static_cast<int>(y), static_cast<int>(left),
                                                 static_cast<int>(right)); };
  const auto rowAbove = [&](int32_t y) {
    return ProbeRowAbove(rle, static_cast<int>(y), static_cast<int>(left), static_cast<int>(right), sp);
  };
  const auto growRight = [&] {
    while (column(right + 1) == EProbe::kInked) {
      if (++right - left > L) return false;
    }
    return true;
  };
  const auto growTop = [&] {
    while (rowAbove(top - 1) == EProbe::kInked) {
      if (bottom - --top > L) return false;
    }
    return true;
  };
  while (column(left) == EProbe::kClear) {
    if (++left >= right) return false;
  }
  if (!growRight()) return false;
  while (column(left - 1) == EProbe::kInked) {
    if (right - --left > L) return false;
  }
  while (row(bottom + 1) == EProbe::kInked) {
    if (++bottom - top > L) return false;
  }
  if (!growTop()) return false;
  if (!StaveLinesAt(stave, centre, lines)) return false;
  const int bottomLine = lines.y[lines.count - 1];
  // A box that the stave's lowest line cuts through is refused; one that merely touches the line
  // goes on.
  if (top < bottomLine && bottomLine < bottom) return false;
  const std::vector<int> rows = DynamicsRowProfile(rle, static_cast<int>(left), static_cast<int>(top),
                                                   static_cast<int>(right), static_cast<int>(bottom));
  if (!rows.empty() && *std::min_element(rows.begin(), rows.end()) == 0) {
    // An empty row in the upper half cuts off what lies above it.
    int k = 0;
    // The last empty row in the upper half wins. In a box 40 high with empty rows at 5 and 12, the
    // top moves down by 12, and the trimming that follows steps past the empty row itself. Empty
    // rows in the lower half cut nothing.
    for (int i = 0; i < static_cast<int>(rows.size()) && i < (bottom - top) / 2; ++i) {
      if (rows[static_cast<size_t>(i)] == 0) k = i;
    }
    top += k;
  }
  while (row(top) == EProbe::kClear && top < bottom) ++top;
  while (row(bottom) == EProbe::kClear && bottom > top) --bottom;
  // The top and bottom have moved since the first growth, so a column to the right that was clear
  // then may be inked now.
  if (!growRight()) return false;
  while (column(right) == EProbe::kClear) {
    if (--right <= left) return false;
  }
  if (!growTop()) return false;
  return bottom - top >= sp;
}

void CDynamicsRecognizer::ComputeFeatures(const RECT& box) {
  CShapeMoments moments(m_rle);
  moments.Compute(static_cast<int>(box.left), static_cast<int>(box.top), static_cast<int>(box.right),
                  static_cast<int>(box.bottom));
  const double invariants[6] = {moments.Invariant1(),     moments.Invariant2Root(), moments.Invariant3Root(),
                                moments.Invariant4Root(), moments.Invariant5Root(), moments.Invariant6Root()};
  // Scaled and cut to whole numbers, so 0.2657 becomes 265. An invariant below 0.001 becomes 0,
  // and the p test refuses a box whose sixth value is 0.
  for (int i = 0; i < 6; ++i) m_features[i] = static_cast<int>(invariants[i] * 1000);
  m_features[6] = moments.BlackCount();
}

void CDynamicsRecognizer::AskCandidates(int first, int last, const RECT& box, int s,
                                        const CDynamicsRecognizer& features, int& best, CSymbol*& winner) const {
  int distances[kCandidates] = {};
  for (int i = first; i <= last; ++i) {
    CSymbol* symbol = m_candidates[i];
    distances[i - first] = symbol ? symbol->ShapeTest(box, s, features) : -1;
  }
  // The best distance so far is the limit, so a later group must beat it outright: after a 30,
  // another 30 changes nothing and a 29 takes over.
  const int nearest = FirstNearest(distances, last - first + 1, best);
  if (nearest < 0) return;
  best = distances[nearest];
  winner = m_candidates[first + nearest];
}

bool CDynamicsRecognizer::TryWidenedP(const RECT& box, int s) {
  RECT widened = box;
  // Moves the left edge out by one box width: 100 to 130 becomes 70 to 130.
  widened.left = 2 * box.left - box.right;
  FitBox(widened, s);
  CSymbol* winner = nullptr;
  {
    // A recogniser of its own keeps this one's features intact; if no letter pair fits, the
    // contest goes on with them for the narrow box.
    CDynamicsRecognizer widenedFeatures(m_rle, m_staveCursor, m_staveTable, m_profileBuffer, m_page);
    widenedFeatures.ComputeFeatures(widened);
    CSymbol* const letters[] = {&m_page->dynamicPP, &m_page->dynamicMP, &m_page->dynamicFP};
    int distances[3] = {};
    for (int i = 0; i < 3; ++i) distances[i] = letters[i]->ShapeTest(widened, s, widenedFeatures);
    // The limit is the general one, not the p's own distance: a pp at 70 is filed even when the p
    // alone scored 20.
    const int nearest = FirstNearest(distances, 3, m_acceptLimit);
    if (nearest >= 0) winner = letters[nearest];
    widenedFeatures.Release();
  }
  // The temporary recogniser took back what it lent; this pass goes on.
  AttachManagers(m_staveTable, m_profileBuffer);
  if (!winner) return false;
  winner->AddItem(s, widened);
  return true;
}

bool CDynamicsRecognizer::PedalNetAgrees(const RECT& box, const CSymbol* winner) const {
  morvane::Morvane* engine = m_page->GetEngine();
  // Without an engine no pedal mark can be confirmed, so none is filed.
  if (!engine) return false;
  const TLocRect rect = SquarePadRect(RectToOriginSize(static_cast<int>(box.left), static_cast<int>(box.top),
                                                       static_cast<int>(box.right), static_cast<int>(box.bottom)));
  morvane::SymbolData result;
  engine->ClassifyPedal(result, rect);
  if (result.classId == kNetClassPed) return winner == m_candidates[kIndexPed];
  if (result.classId == kNetClassStar) return winner == m_candidates[kIndexStar];
  return false;
}

bool CDynamicsRecognizer::Recognize(RECT& box, int s) {
  if (m_examined.ContainsBox(box, s)) return false;
  if (IsKnownSymbol(box)) return false;
  RECT fitted = box;
  if (!FitBox(fitted, s)) {
    // A failed fit is remembered too, with the edges as far as they were moved.
    m_examined.AddItem(s, fitted);
    return false;
  }
  // IsKnownSymbol overwrites its argument on a hit, so it gets a copy. The second check is needed
  // because fitting may have moved the box onto a filed mark.
  RECT known = fitted;
  if (IsKnownSymbol(known)) return false;
  m_examined.AddItem(s, fitted);
  ComputeFeatures(fitted);
  int best = m_acceptLimit;
  CSymbol* winner = nullptr;
  AskCandidates(kFirstDynamic, kLastBeforeMP, fitted, s, *this, best, winner);
  if (winner == m_candidates[kIndexP] && TryWidenedP(fitted, s)) return true;
  AskCandidates(kIndexMP, kLastDynamic, fitted, s, *this, best, winner);
  if (PedalMarksWanted()) AskCandidates(kIndexPed, kIndexPed, fitted, s, *this, best, winner);
  if (PedalMarksWanted()) AskCandidates(kIndexStar, kIndexStar, fitted, s, *this, best, winner);
  if (!winner || best >= m_acceptLimit) return false;
  // When the net disagrees nothing is filed; the runner-up is not asked for.
  if ((winner == m_candidates[kIndexPed] || winner == m_candidates[kIndexStar]) && !PedalNetAgrees(fitted, winner)) {
    return false;
  }
  winner->AddItem(s, fitted);
  return true;
}

int FirstNearest(const int* distances, int count, int limit) {
  int nearest = -1;
  int best = limit;
  for (int i = 0; i < count; ++i) {
    // The strict comparison keeps the earliest of equals: 40, -1, 25, 25 under a limit of 80 gives
    // index 2.
    if (distances[i] >= 0 && distances[i] < best) best = distances[i], nearest = i;
  }
  return nearest;
}

TLocRect SquarePadRect(const TLocRect& rect) {
  TLocRect r = rect;
  const int d = r.width - r.height;
  // Negative for a tall box, so adding it to left moves that edge outwards: width 10 and height 30
  // give -10.
  const int c = d / 2;
  if (d > 0) {
    r.top -= c;
    r.height = r.width;
  } else {
    r.left += c;
    r.width = r.height;
  }
  // A box 40 wide and 20 high becomes 40 square, then gains 5 on each side and ends at 50. Sides
  // under 8 get no padding.
  const int f = r.width / 8;
  r.left -= f;
  r.top -= f;
  r.width += 2 * f;
  r.height += 2 * f;
  return r;
}
