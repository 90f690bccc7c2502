// The head tries of a stem: a head-sized rectangle on each side of the stem
// at every staff position its rows reach, the line positions taken from the
// staff lines and the ledger lines beside it, away from the beams at its
// ends.

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "recognition/page/StaffLines.h"
#include "recognition/page/StaveTable.h"
#include "recognition/stems/LedgerLineFinder.h"
#include "recognition/symbols/LocExc.h"
#include "recognition/symbols/LocPage.h"
#include "recognition/symbols/LocRectUtils.h"
#include "recognition/symbols/LocStem.h"
#include "recognition/symbols/StaveParams.h"

namespace {

constexpr int kMaxLinePositions = 32;

// The line positions a band beside the stem sees, and what they rest on.
struct TTryBand {
  std::array<int, kMaxLinePositions> positions{};
  int count = 0;
  int topStep = -1;
  int ledgers = 0;
  RECT span{};
};

TTryBand FindTryBand(const CLocPage& page, const RECT& band, const TStaffLines& lines, const RECT& exclusion,
                     const CStaveParams& params) {
  TTryBand found;
  found.ledgers = FindLedgerLines(page, band, lines, found.positions.data(), found.count, found.topStep, found.span,
                                  kMaxLinePositions, exclusion, params);
  return found;
}

// A head's width together with its stem, measured from the head's far edge
// to the stem's far edge.
int WidthWithStem(const RECT& head, const RECT& stem) {
  const int headCentre = head.left + head.right;
  const int stemCentre = stem.left + stem.right;
  if (headCentre < stemCentre) return stem.right - head.left;
  if (headCentre > stemCentre) return head.right - stem.left;
  return head.right - head.left;
}

// The tries of one side of the stem walking down the line positions.
class CTryWalk {
 public:
  CTryWalk(CLocStem& stem, int side, int left, int right) : m_stem(stem), m_side(side), m_left(left), m_right(right) {}

  void Add(int y, int height, int step) {
    const int top = y - height / 2;
    m_stem.hollowTries.push_back(TLocHeadTry{RECT{m_left, top, m_right, top + height}, m_side, step});
  }

 private:
  CLocStem& m_stem;
  int m_side;
  int m_left;
  int m_right;
};

}  // namespace

std::pair<int, int> ExpectedHeadSize(const CStaveParams& params, const TStaffLines& lines) {
  const int width = params.GetAverage1() * 9 / 8;
  const int n = std::clamp(lines.count, 0, kMaxStaffLines);
  int spacing = 0;
  if (n >= 2) {
    spacing = (lines.y[n - 1] - lines.y[0] + 2) / (n - 1);
  } else if (const TStaveRecord* record = params.GetStaveRecord()) {
    spacing = record->lineSpacing;
  }
  return {width, spacing - 2};
}

TLocRect TypicalFilledHead(const CLocPage* page, CStaveParams* params) {
  const CLocStave* stave = page ? page->FindStaveOfParams(params) : nullptr;
  if (!stave) return TLocRect{};
  struct TWidth {
    const CLocNote* head;
    const CLocStem* stem;
    int width;
  };
  std::vector<TWidth> widths;
  for (int i = 0; i < stave->GetStemCount(); ++i) {
    const CLocStem& stem = *stave->GetStem(i);
    for (int k = 0; k < stem.noteCount; ++k) {
      const CLocNote* head = stem.GetNote(k);
      if (head->filled) widths.push_back({head, &stem, WidthWithStem(head->rect, stem.stemRect)});
    }
  }
  if (widths.empty()) return TLocRect{};
  double mean = 0;
  for (const TWidth& w : widths) mean += w.width;
  mean /= static_cast<double>(widths.size());
  const TWidth* best = &widths.front();
  for (const TWidth& w : widths) {
    if (std::abs(w.width - mean) < std::abs(best->width - mean)) best = &w;
  }
  const RECT& head = best->head->rect;
  const RECT& stem = best->stem->stemRect;
  const int left = head.left + head.right > stem.left + stem.right ? stem.left : head.left;
  return TLocRect{left, head.top, best->width, head.bottom - head.top};
}

int CLocStem::BuildHollowTries(CStaveParams* params) {
  if (!hollowTries.empty()) return static_cast<int>(hollowTries.size());
  const TStaveRecord* record = params ? params->GetStaveRecord() : nullptr;
  if (!page || !record) return 0;
  const int pageWidth = page->GetPageWidth();
  const int pageHeight = page->GetPageHeight();
  TStaffLines lines;
  lines.x = (stemRect.left + stemRect.right + 1) / 2;
  lines.count = 5;
  InterpolateStaffLines(lines, *record);
  if (lines.count < 1) return 0;
  const auto [u, height] = ExpectedHeadSize(*params, lines);
  const int x = lines.x;

  const int a = (params->GetStaveHeight() + 4) / 8;
  int searchTop = std::max(stemRect.top - a, 0);
  int searchBottom = std::min(stemRect.bottom + a, pageHeight - 1);
  // The beams at the stem's ends: ledger lines seen there are beams.
  RECT exclusion{stemRect.left, searchBottom, stemRect.right, searchTop};
  const TLocStemEnd& top = endInfo[0];
  const TLocStemEnd& bottom = endInfo[1];
  for (const auto& [beams, far] : {std::pair{top.leftBeams, top.leftFarY}, std::pair{top.rightBeams, top.rightFarY}}) {
    if (beams <= 0) continue;
    exclusion.top = std::min<int>(exclusion.top, top.endY);
    exclusion.bottom = std::max<int>(exclusion.bottom, far);
  }
  for (const auto& [beams, far] :
       {std::pair{bottom.leftBeams, bottom.leftFarY}, std::pair{bottom.rightBeams, bottom.rightFarY}}) {
    if (beams <= 0) continue;
    exclusion.top = std::min<int>(exclusion.top, far);
    exclusion.bottom = std::max<int>(exclusion.bottom, bottom.endY);
  }

  // A band on each side of the stem; the one that sees more ledger lines
  // (or as many at no more positions) lays the tries out.
  const RECT bandA{std::max(x - (5 * u + 2) / 4 + 1, 0), searchTop, std::min(x + (u + 2) / 4 - 2, pageWidth - 1),
                   searchBottom};
  const RECT bandB{std::max(x - (u + 2) / 4, 0), searchTop, std::min(x + (5 * u + 2) / 4, pageWidth - 1),
                   searchBottom};
  const TTryBand left = FindTryBand(*page, bandA, lines, exclusion, *params);
  const TTryBand right = FindTryBand(*page, bandB, lines, exclusion, *params);
  const bool useLeft = left.ledgers > right.ledgers || (left.ledgers == right.ledgers && left.count <= right.count);
  const TTryBand& used = useLeft ? left : right;
  rowCount = used.ledgers;
  rowSpan = used.span;
  if (used.count == 0) return 0;

  // The tries keep away from the beams.
  for (const auto& [beams, far] : {std::pair{top.leftBeams, top.leftFarY}, std::pair{top.rightBeams, top.rightFarY}}) {
    if (beams > 0) searchTop = std::max(searchTop, far + top.thickness / 2);
  }
  for (const auto& [beams, far] :
       {std::pair{bottom.leftBeams, bottom.leftFarY}, std::pair{bottom.rightBeams, bottom.rightFarY}}) {
    if (beams > 0) searchBottom = std::min(searchBottom, far + bottom.thickness / 2);
  }

  const int spacing = lines.count >= 2 ? (lines.y[lines.count - 1] - lines.y[0] + 2) / (lines.count - 1)
                                       : record->lineSpacing;
  const int* pos = used.positions.data();
  const int n = used.count;
  try {
    for (int side = 0; side < 2; ++side) {
      CTryWalk walk(*this, side, side == 0 ? std::max(stemRect.left - u, 0) : stemRect.right,
                    side == 0 ? stemRect.left : std::min(stemRect.right + u, pageWidth));
      int N = spacing, O = height;
      int c = used.topStep;
      int i = 0;
      for (; i < n && pos[i] < searchTop; ++i) c -= 2;
      if (i == n) continue;
      if (pos[i] - searchTop > 3 * N / 4) {
        // The space above the first position the stem reaches.
        const int gap = i > 0 ? pos[i] - pos[i - 1] : N;
        walk.Add(pos[i] - gap / 2, i > 0 ? gap - 2 : O, c + 1);
      }
      int y = pos[i];
      const auto measureFrom = [&](int k) {
        if (k + 1 < n) N = pos[k + 1] - pos[k], O = (7 * N + 4) / 8;
      };
      if (pos[i] - searchTop <= N / 4) {
        --c;
        measureFrom(i);
        y = pos[i] + N / 2;
      }
      for (;;) {
        if (y >= searchBottom - O / 4 || y - O / 2 + O >= pageHeight) break;
        walk.Add(y, O, c);
        --c;
        if (c % 2 != 0) {
          y = pos[i] + N / 2;
        } else {
          if (++i >= n) break;
          y = pos[i];
          measureFrom(i);
        }
      }
    }
  } catch (const CLocExc& fault) {
    // Local to this stem: the tries made so far stay.
    NoteDroppedElement(fault);
  }
  return static_cast<int>(hollowTries.size());
}
