/*
 * Turns leftover rectangles into classified music symbols and files the confident ones with the
 * page. Run moves the rectangles through a chain of lists, one stage reading what the stage before
 * left: inside the page, regrown, symbol-sized, then accepted or rejected. Regrowing draws on a
 * private copy of the working image, where staff-line pieces are painted out and put back where an
 * object touches them. StoreResults is a separate step after Run. The page image and the CLocPage
 * have to be set first, since without either no rectangle of positive size reaches the net.
 */
#include "recognition/classifiers/nets/NetSymbolPass.h"

// Has to stand before CImg.h, which then leaves out its window code and needs no display library.
#define cimg_display 0
#include <CImg.h>

#include <algorithm>
#include <cmath>

#include "recognition/classifiers/Morvane.h"
#include "recognition/classifiers/RegionGrower.h"
#include "recognition/page/StaffLines.h"
#include "recognition/page/StaveTable.h"
#include "recognition/symbols/LocExc.h"
#include "recognition/symbols/LocNote.h"
#include "recognition/symbols/LocPage.h"
#include "recognition/symbols/LocStave.h"
#include "recognition/symbols/StaffLineSlices.h"

namespace {

constexpr float kAcceptScore = 0.5F;
constexpr TLocRect kNoObject{-1, -1, -1, -1};

bool NetPassLessByLeftTop(const TLocRect& a, const TLocRect& b) {
  return a.left != b.left ? a.left < b.left : a.top < b.top;
}

RECT NetPassWinRect(const TLocRect& r) { return RECT{r.left, r.top, r.left + r.width, r.top + r.height}; }
RECT NetPassWinRect(const morvane::SymbolData& d) { return RECT{d.x, d.y, d.x + d.width, d.y + d.height}; }
TLocRect NetPassLocRect(const morvane::SymbolData& d) { return TLocRect{d.x, d.y, d.width, d.height}; }

const TStaveRecord* NetPassRecordOf(const CLocStave& stave) { return stave.GetParams().GetStaveRecord(); }

// The stave's lines at column x; false when the stave has no line table.
bool NetPassLinesAt(const CLocStave& stave, int x, TStaffLines& lines) {
  const TStaveRecord* record = NetPassRecordOf(stave);
  if (!record || record->sampleCount < 1) return false;
  lines.x = x;
  // Limited before the interpolation and tested again after it, so that callers may read
  // lines.y[lines.count - 1] when the answer is true.
  lines.count = std::clamp(record->samples[0].count, 1, kMaxStaffLines);
  InterpolateStaffLines(lines, *record);
  return lines.count >= 1 && lines.count <= kMaxStaffLines;
}

// Top not above the top line - t, bottom not below the bottom line + t, at
// the middle column.
bool NetPassInsideBand(const CLocStave& stave, const morvane::SymbolData& d, int t) {
  TStaffLines lines;
  if (!NetPassLinesAt(stave, (2 * d.x + d.width) / 2, lines)) return false;
  // d.y + d.height is the row after the last: with lines from 100 to 140 and t = 5, the object may
  // cover rows 95 to 144.
  return d.y >= lines.y[0] - t && d.y + d.height <= lines.y[lines.count - 1] + t;
}

// Kind 2 or 3 for a block rest between the second and the middle line, 0 for
// none.
int NetPassBlockRestKind(const CLocStave& stave, const morvane::SymbolData& d, int s) {
  TStaffLines lines;
  if (!NetPassLinesAt(stave, d.x + (d.width - 1) / 2, lines) || lines.count != 5) return 0;
  const int a = lines.GetLineY(1);
  const int b = lines.GetLineY(2);
  if (a > b || d.height <= 0) return 0;
  const int bottom = d.y + d.height - 1;
  // Both ends count, hence the + 1: rows 111 to 115 between lines at 110 and 120 overlap by 5 of
  // 5.
  const int overlap = std::max(0, std::min(bottom, b) - std::max(d.y, a) + 1);
  const bool block = d.height <= s && d.width <= 2 * s && d.height < d.width &&
                     static_cast<float>(overlap) / static_cast<float>(d.height) >= 0.7F;
  if (!block) return 0;
  // The nearer line decides and a tie gives 3. Rows 111 to 115 lie 1 from the line at 110 and 5
  // from the one at 120, so the kind is 2.
  return b - bottom <= d.y - a ? 3 : 2;
}

}  // namespace

void CStaffLinePieces::Add(const TLocRect& piece) {
  // Inserting in place keeps the order by left, then top, that the binary search of
  // CollectOverlapping needs.
  const auto at = std::upper_bound(m_pieces.begin(), m_pieces.end(), piece, NetPassLessByLeftTop);
  m_pieces.insert(at, piece);
  m_widest = std::max(m_widest, piece.width);
}

void CStaffLinePieces::AddSlices(const CStaffLineSlices& slices) {
  for (int s = 0; s < slices.GetStaveCount(); ++s) {
    for (int l = 0; l < slices.GetLineCount(s); ++l) {
      for (const TLocRect& slice : slices.GetSlices(s, l)) {
        m_pieces.push_back(slice);
        m_widest = std::max(m_widest, slice.width);
      }
    }
  }
  std::stable_sort(m_pieces.begin(), m_pieces.end(), NetPassLessByLeftTop);
}

void CStaffLinePieces::CollectOverlapping(const TLocRect& query, std::vector<TLocRect>& out) const {
  // A piece that starts left of this column ends before the query, even at the greatest width.
  // With m_widest 4 and a query from column 100 the search starts at 96; INT32_MIN keeps the
  // topmost piece of that column in.
  const TLocRect from{query.left - m_widest, INT32_MIN, 0, 0};
  auto it = std::lower_bound(m_pieces.begin(), m_pieces.end(), from, NetPassLessByLeftTop);
  for (; it != m_pieces.end() && it->left < query.left + query.width; ++it) {
    const bool columns = it->left + it->width > query.left;
    const bool rows = it->top < query.top + query.height && it->top + it->height > query.top;
    if (columns && rows) out.push_back(*it);
  }
}

const std::vector<TLocRect>& CStaffLinePieces::GetAll() const { return m_pieces; }

CNetSymbolPass::CNetSymbolPass(morvane::Morvane* engine) : m_engine(engine) {}

CNetSymbolPass::~CNetSymbolPass() = default;

morvane::SymbolDataPtr CNetSymbolPass::Classify(const TLocRect& r) {
  if (!m_engine) return std::make_shared<morvane::SymbolData>();
  return m_engine->ClassifyMusicalSymbol(r);
}

void CNetSymbolPass::ClearLists() {
  for (auto* list : {&m_candidates, &m_inside, &m_toRegrow, &m_regrown, &m_outOfSize, &m_symbolSized}) list->clear();
  for (auto* list : {&m_rejected, &m_accepted, &m_unplaced, &m_placed}) list->clear();
}

void CNetSymbolPass::Run(const std::vector<TLocRect>& rects, const CNetSymbolPass* previous) {
  // previous must be another pass: this one's results are emptied here, so it would have nothing
  // to lend itself.
  ClearLists();
  m_candidates = rects;
  SelectInside();
  RegrowAll();
  for (const TLocRect& r : m_regrown) (IsSymbolSized(r) ? m_symbolSized : m_outOfSize).push_back(r);
  ClassifyAll(previous);
}

void CNetSymbolPass::SelectInside() {
  // Without a page image the bounds are 0 by 0 and every rectangle of positive size is dropped.
  // The sums below use 64 bits so that they cannot overflow.
  const int width = m_pageImage ? m_pageImage->width : 0;
  const int height = m_pageImage ? m_pageImage->height : 0;
  for (const TLocRect& r : m_candidates) {
    const bool inside = r.left >= 0 && r.top >= 0 && int64_t{r.left} + r.width <= width &&
                        int64_t{r.top} + r.height <= height;
    if (inside) m_inside.push_back(r);
  }
  m_toRegrow = m_inside;
}

void CNetSymbolPass::RegrowAll() {
  if (!m_pieces || !m_workingImage) {
    m_regrown = m_toRegrow;
    return;
  }
  // Pixels of its own to draw on, even when the working image is a view of
  // the page (a plain copy of a view would be the same view).
  TGreyImage copy(*m_workingImage, false);
  // Painted as paper, so that growth does not run along a staff line into the neighbouring
  // symbols. draw_rectangle includes both corners, hence the - 1.
  for (const TLocRect& piece : m_pieces->GetAll()) {
    copy.draw_rectangle(piece.left, piece.top, piece.left + piece.width - 1, piece.top + piece.height - 1,
                        std::array<unsigned char, 1>{255}.data());
  }
  CRegionGrower grower(copy);
  // The rectangles share one copy: pieces put back for one are still ink when the next is grown.
  for (const TLocRect& r : m_toRegrow) InsertRegrown(Regrow(r, grower, copy));
}

void CNetSymbolPass::InsertRegrown(const TLocRect& r) {
  const auto at = std::lower_bound(m_regrown.begin(), m_regrown.end(), r, NetPassLessByLeftTop);
  // Two leftovers of one object can grow to the same rectangle; the second is dropped here.
  if (at != m_regrown.end() && *at == r) return;
  m_regrown.insert(at, r);
}

TLocRect CNetSymbolPass::Regrow(const TLocRect& rect, CRegionGrower& grower, TGreyImage& copy) const {
  const POINT seed = FindFirstBlackFromTop(copy, rect);
  // The (-1, -1, -1, -1) answer is still listed as regrown; its width fails IsSymbolSized, so it
  // ends in m_outOfSize.
  if (seed.x < 0 || !m_locPage) return kNoObject;
  RECT near = NetPassWinRect(rect);
  int index = 0;
  const CLocStave* stave = nullptr;
  try {
    stave = m_locPage->FindNearestStaveChecked(&near, &index);
  } catch (const CLocExc&) {
    // Local to this region: without a stave near it, it is not regrown.
    stave = nullptr;
  }
  const int H = stave ? stave->GetParams().GetStaveHeight() : 0;
  if (H <= 0) return kNoObject;
  const int imageWidth = copy.width();
  TLocRect grown{};
  // Seed and clip box stay the same while the pieces put back add ink. The loop ends when a growth
  // meets no piece or equals the one before; first keeps the empty starting value out of that
  // comparison.
  for (bool first = true;; first = false) {
    TLocRect clip{};
    // With H = 40 and the seed at (100, 100) the box covers columns 80 to 119 and rows 60 to 139,
    // cut at the image's sides.
    clip.left = std::max(0, seed.x - H / 2);
    clip.top = seed.y - H;
    clip.height = 2 * H;
    clip.width = std::min(H, imageWidth - clip.left);
    const TLocRect next = grower.GrowRegion(seed.x, seed.y, &clip);
    if (!first && next == grown) return next;
    grown = next;
    if (!RestorePieces(grown, copy)) return grown;
  }
}

bool CNetSymbolPass::RestorePieces(const TLocRect& g, TGreyImage& image) const {
  // One row more on either side finds pieces that only touch the region: rows 50 to 59 are
  // searched as 49 to 60.
  const TLocRect query{g.left, g.top - 1, g.width, g.height + 2};
  std::vector<TLocRect> found;
  m_pieces->CollectOverlapping(query, found);
  const unsigned char black = 0;
  for (const TLocRect& piece : found) {
    const int left = std::max(piece.left, query.left);
    const int right = std::min(piece.left + piece.width, query.left + query.width);
    if (right <= left) continue;
    image.draw_rectangle(left, piece.top, right - 1, piece.top + piece.height - 1, &black);
  }
  // True even when the pieces were ink already, which is why Regrow also compares two growths.
  return !found.empty();
}

CLocStave* CNetSymbolPass::NearestStave(const TLocRect& r, int& index) const {
  if (!m_locPage) return nullptr;
  RECT near = NetPassWinRect(r);
  try {
    return m_locPage->FindNearestStave(&near, &index);
  } catch (const CLocExc&) {
    // Local to this candidate: without a stave near it, the net's answer is not placed.
    return nullptr;
  }
}

bool CNetSymbolPass::IsSymbolSized(const TLocRect& r) {
  int index = 0;
  const CLocStave* stave = NearestStave(r, index);
  const TStaveRecord* record = stave ? NetPassRecordOf(*stave) : nullptr;
  // Without a stave record s is 0 and nothing passes. A line spacing of 15 lets through widths 8
  // to 81 and heights 8 to 149.
  const float s = record ? static_cast<float>(record->lineSpacing) : 0.0F;
  const int c = static_cast<int>(0.5F * s);
  return r.height > c && r.width > c && r.width < static_cast<int>(5.5F * s) && r.height < 10.0F * s;
}

void CNetSymbolPass::ClassifyAll(const CNetSymbolPass* previous) {
  for (const TLocRect& r : m_symbolSized) {
    if (!previous) {
      morvane::SymbolDataPtr result = Classify(r);
      (result->score >= kAcceptScore ? m_accepted : m_rejected).push_back(std::move(result));
      continue;
    }
    // A previous pass takes the place of the net: a rectangle it has no answer for gets none here
    // either.
    const auto same = [&r](const morvane::SymbolDataPtr& d) { return NetPassLocRect(*d) == r; };
    if (auto it = std::find_if(previous->m_accepted.begin(), previous->m_accepted.end(), same);
        it != previous->m_accepted.end()) {
      m_accepted.push_back(std::make_shared<morvane::SymbolData>(**it));
    } else if (auto jt = std::find_if(previous->m_rejected.begin(), previous->m_rejected.end(), same);
               jt != previous->m_rejected.end()) {
      m_rejected.push_back(std::make_shared<morvane::SymbolData>(**jt));
    }
  }
}

void CNetSymbolPass::StoreResults() {
  m_placed.clear();
  m_unplaced.clear();
  std::vector<morvane::SymbolDataPtr> accidentals;
  for (const morvane::SymbolDataPtr& result : m_accepted) {
    const int id = result->classId;
    // Accidentals wait until the other answers are handled. Ids that are neither rest, pedal nor
    // accidental go to m_unplaced.
    if (id >= 120 && id <= 124) {
      accidentals.push_back(result);
      continue;
    }
    bool placed = false;
    if (id >= 112 && id <= 119) placed = StoreRest(*result);
    if (id == 158 || id == 159) placed = StorePedal(*result);
    (placed ? m_placed : m_unplaced).push_back(result);
  }
  for (const morvane::SymbolDataPtr& result : accidentals) {
    (StoreAccidental(*result) ? m_placed : m_unplaced).push_back(result);
  }
}

bool CNetSymbolPass::StoreRest(const morvane::SymbolData& d) {
  int index = 0;
  const CLocStave* stave = NearestStave(NetPassLocRect(d), index);
  const TStaveRecord* record = stave ? NetPassRecordOf(*stave) : nullptr;
  if (!record) return false;
  const int s = record->lineSpacing;
  const double h = d.height;
  int kind = 0;
  switch (d.classId) {
    case 112:
    case 113:
      kind = NetPassBlockRestKind(*stave, d, s);
      break;
    case 114:
      if (h > 1.5 * s && d.width > s / 2 && NetPassInsideBand(*stave, d, s / 2)) kind = 4;
      break;
    case 115:
      if (h > 1.5 * s && NetPassInsideBand(*stave, d, s / 2)) kind = 5;
      break;
    case 116:
      if (h > 2.0 * s && NetPassInsideBand(*stave, d, s / 2)) kind = 6;
      break;
    default:
      // Ids 117 to 119 become kinds 7 to 9 and may not pass the outer lines. The subtraction
      // relies on StoreResults sending only ids 112 to 119.
      if (h > 2.0 * s && NetPassInsideBand(*stave, d, 0)) kind = d.classId - 110;
      break;
  }
  if (kind == 0) return false;
  m_locPage->rests.AddRest(index, NetPassWinRect(d), kind, 0);
  return true;
}

bool CNetSymbolPass::StorePedal(const morvane::SymbolData& d) {
  int index = 0;
  const CLocStave* stave = NearestStave(NetPassLocRect(d), index);
  const TStaveRecord* record = stave ? NetPassRecordOf(*stave) : nullptr;
  TStaffLines lines;
  if (!record || !NetPassLinesAt(*stave, d.x + (d.width - 1) / 2, lines)) return false;
  // The mark has to lie under the stave: its top row must be below the lowest line at its middle
  // column.
  if (lines.y[lines.count - 1] >= d.y) return false;
  const int H = stave->GetParams().GetStaveHeight();
  if (d.width >= H || d.height >= H || d.height <= record->lineSpacing) return false;
  CPedalSymbol& manager = d.classId == 158 ? static_cast<CPedalSymbol&>(m_locPage->pedalPed) : m_locPage->pedalStar;
  manager.AddItem(index, NetPassWinRect(d));
  return true;
}

bool CNetSymbolPass::StoreAccidental(const morvane::SymbolData& d) {
  struct TAccidental {
    int code;
    bool lowerThird;
  };
  // Indexed by class id - 120, so the entries follow ids 120 to 124 and no other id may come in.
  static constexpr TAccidental kAccidentals[] = {{0x80, false}, {0x20, true}, {0x08, false}, {0x30, true}, {0xC0, false}};
  const TAccidental& kind = kAccidentals[d.classId - 120];
  const int x = d.x + d.width - 1;
  // For a box from row 100 and 30 high this is row 119 with lowerThird and row 114 without.
  const int y = kind.lowerThird ? d.y + (2 * d.height) / 3 - 1 : (2 * d.y + d.height - 1) / 2;
  int index = 0;
  CLocStave* stave = NearestStave(NetPassLocRect(d), index);
  const TStaveRecord* record = stave ? NetPassRecordOf(*stave) : nullptr;
  if (!record || record->lineSpacing / 2 >= d.width) return false;
  CLocNote* head = nullptr;
  try {
    head = stave->FindNoteAt(x, y);
  } catch (const CLocExc&) {
    // Local to this accidental: without a head there, it is not placed.
    head = nullptr;
  }
  // Only a head whose accidentalKind is -1 takes the accidental, so one set earlier is not
  // overwritten.
  if (!head || head->accidentalKind != -1) return false;
  TRleRect box;
  box.Set(d.x, d.y, d.x + d.width, d.y + d.height);
  head->SetAccidental(kind.code, box, 0);
  return true;
}
