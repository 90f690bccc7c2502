// The barlines of each system lined up across its staves, joined into double
// and repeat barlines, written back as the measures' barlines and handed on
// (the runner hands them to the localiser page's barline manager).

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

#include "recognition/barlines/BarlineAlignment.h"
#include "recognition/page/PageState.h"
#include "recognition/page/StaveTable.h"
#include "recognition/page/WinRect.h"
#include "recognition/systems/BarlineCodes.h"
#include "recognition/systems/SystemBarlines.h"

namespace {

using barlinerow::Has;
using barlinerow::Header;
using barlinerow::InsertEntry;
using barlinerow::RemoveEntry;
using barlinerow::SetHeader;
using barlinerow::TAligner;

// Without systems in the page builder: the runs of staves joined by the
// continued flag, placed where their lines begin.
std::vector<TSystemView> SystemsOfTable(const TStaveTable& table) {
  std::vector<TSystemView> systems;
  for (int first = 0; first < table.count;) {
    int end = first + 1;
    while (end < table.count && (table.staves[end - 1].groupFlags & kGroupContinued)) ++end;
    TSystemView view;
    view.top = TopLine(table.staves[first].samples[0]);
    for (int s = first; s < end; ++s) {
      const TStaveRecord& stave = table.staves[s];
      view.staves.push_back(s);
      view.x.push_back(stave.xStart);
      view.y.push_back(TopLine(stave.samples[0]));
      view.bottom = std::max(view.bottom, BottomLine(LastSample(stave)));
      view.right = std::max(view.right, stave.xEnd);
    }
    systems.push_back(std::move(view));
    first = end;
  }
  return systems;
}

// A barline narrower than 2 units is widened, mostly to the left.
void Widen(int& left, int& right, int unit) {
  const int width = right - left;
  if (width >= 2 * unit) return;
  const int J = (2 * unit - width + 1) / 2;
  left -= unit + J;
  right += J;
}

// A barline of the system's first stave handed on, its rectangle counted
// from the page builder's stave entry.
void HandOver(const BarlineHandOver& handOver, const TSystemView& system, int left, int right, int32_t code) {
  if (!handOver) return;
  const int x = system.x[0];
  const int y = system.y[0];
  handOver(system.staves[0], RECT{left - x, system.top - y, right - x, system.bottom - y}, BarlineStyleFromCode(code));
}

// The index of the system's first measure barline in every row (kept in
// word 1 of each row's header): strokes before the staves' starts (braces,
// brackets) are none, a barline at the staves' start is centred on it, and
// strokes closer than a few units to the barline before them belong to it.
int FirstMeasureBarline(TAligner& walk, const TStaveTable& staves, const TSystemView& system, int U) {
  const int n = walk.Size();
  TBarlineRow& firstRow = walk.Row(0);
  const int header = Header(firstRow);
  int F = 1;
  auto endsBeforeStart = [&](int index) {
    for (int k = 0; k < n; ++k) {
      const TBarlineRow& row = walk.Row(k);
      if (Has(row, index) && row.entries[index].x1 < staves.staves[system.staves[static_cast<size_t>(k)]].xStart - 2 * U)
        return true;
    }
    return false;
  };
  while (F < header - 1 && endsBeforeStart(F)) ++F;
  for (int k = 0; k < n; ++k) walk.Row(k).entries[0].x1 = static_cast<int16_t>(F);

  const TStaveRecord& t = staves.staves[system.staves[0]];
  if (Has(firstRow, F) && firstRow.entries[F].x0 - t.xStart < 4 * U) {
    for (int k = 0; k < n; ++k) {
      TBarlineRow& row = walk.Row(k);
      if (!Has(row, F)) continue;
      const int x = system.x[static_cast<size_t>(k)];
      TBarlineEntry& entry = row.entries[F];
      const int G = entry.x1 - entry.x0 + 1;
      int left = x;
      int right = x + G;
      if (G < 2 * U) {
        const int J = (2 * U - G + 1) / 2;
        left = x - U - J;
        right = x + G + J;
      }
      entry.x0 = static_cast<int16_t>(left);
      entry.x1 = static_cast<int16_t>(right);
      entry.y0 = row.entries[1].y0;
      entry.y1 = row.entries[1].y1;
    }
    ++F;
  }
  while (F >= 2 && F < header) {
    int largest = 0;
    int wide = 0;
    for (int k = 0; k < n; ++k) {
      const TBarlineRow& row = walk.Row(k);
      if (!Has(row, F)) continue;
      const int gap = row.entries[F].x0 - row.entries[F - 1].x1;
      largest = std::max(largest, gap);
      if (gap >= 3 * U) ++wide;
    }
    if (largest < 3 * U || (largest < 5 * U && wide <= (n + 2) / 4)) ++F;
    else break;
  }
  return F;
}

// Where the writing of a system's measure barlines stopped: the next entry
// to read and the next to write.
struct TWrittenBarlines {
  int next = 0;
  int out = 0;
};

// The measure barlines from F on, written over the rows from entry F: a
// stroke with one or two close neighbours becomes one double or repeat
// barline. The first stave's are handed on as well.
TWrittenBarlines WriteMeasureBarlines(TAligner& walk, const TSystemView& system, int F, int header,
                                      const BarlineHandOver& handOver, int U) {
  const int n = walk.Size();
  int j = F + 1;
  int out = F;
  auto closeAfter = [&](const TBarlineRow& row, int a) {
    return Has(row, a) && Has(row, a + 1) && row.entries[a + 1].x0 - row.entries[a].x0 < 8 * U;
  };
  while (j < header && out < kBarlineRowEntries) {
    bool joined = false;
    std::vector<TBarlineEntry> written(static_cast<size_t>(n));
    std::vector<bool> present(static_cast<size_t>(n), false);
    for (int k = 0; k < n; ++k) {
      TBarlineRow& row = walk.Row(k);
      // A system without a barline at its start has its first measure
      // barline at entry 1: a triple there is looked ahead for as well, or
      // its first two strokes would be taken for a pair and the third for a
      // barline of its own.
      if (j >= 2 && closeAfter(row, j - 1) && closeAfter(row, j)) ++j;
      if (!Has(row, j - 1)) continue;
      const TBarlineEntry& before = row.entries[j - 1];
      int left = before.x0;
      int right = before.x1;
      int32_t code = SingleBarlineCode(before.kind);
      if (j > 2 && closeAfter(row, j - 2) && closeAfter(row, j - 1)) {
        left = row.entries[j - 2].x0;
        right = row.entries[j].x1;
        code = TripleBarlineCode(row.entries[j - 2].kind, before.kind, row.entries[j].kind);
        joined = true;
      } else if (closeAfter(row, j - 1)) {
        right = row.entries[j].x1;
        code = PairBarlineCode(before.kind, row.entries[j].kind, row.entries[j].x0 - before.x1, U);
        joined = true;
      }
      // The barline handed on keeps its drawn edges: the page score splits
      // its system at the left one.
      if (k == 0) HandOver(handOver, system, left, right, code);
      Widen(left, right, U);
      TBarlineEntry entry = before;
      entry.x0 = static_cast<int16_t>(left);
      entry.x1 = static_cast<int16_t>(right);
      written[static_cast<size_t>(k)] = entry;
      present[static_cast<size_t>(k)] = true;
    }
    // Written only now: the entries read above must not be overwritten
    // while other staves still read them.
    for (int k = 0; k < n; ++k) {
      if (present[static_cast<size_t>(k)]) walk.Row(k).entries[out] = written[static_cast<size_t>(k)];
    }
    ++out;
    j += joined ? 2 : 1;
  }
  return {j, out};
}

// The last stroke of every row, written at out, centred on the system's
// right end when it lies within an eighth of the system's height of it. One
// further in is the last inner barline of a system whose end has none drawn:
// the first stave's is handed on like the others.
void WriteClosingBarline(TAligner& walk, const TSystemView& system, int j, int out, const BarlineHandOver& handOver) {
  const int height = system.bottom - system.top;
  for (int k = 0; k < walk.Size(); ++k) {
    TBarlineRow& row = walk.Row(k);
    if (!Has(row, j - 1)) continue;
    TBarlineEntry entry = row.entries[j - 1];
    if (std::abs(entry.x1 - system.right) <= height / 8) {
      const int half = (entry.x1 - entry.x0) / 2;
      entry.x0 = static_cast<int16_t>(system.right - half);
      entry.x1 = static_cast<int16_t>(system.right + half);
    } else if (k == 0) {
      HandOver(handOver, system, entry.x0, entry.x1, SingleBarlineCode(entry.kind));
    }
    row.entries[out] = entry;
  }
}

}  // namespace

CSystemBarlines::CSystemBarlines(TPageState& page, std::vector<TSystemView> builderSystems, BarlineHandOver handOver)
    : m_page(page), m_builderSystems(std::move(builderSystems)), m_handOver(std::move(handOver)) {}

std::vector<TSystemView> CSystemBarlines::SystemsOf(const TStaveTable& table) const {
  return m_builderSystems.empty() ? SystemsOfTable(table) : m_builderSystems;
}

EStepResult CSystemBarlines::AlignSystemBarlines(TStaveTable& staves, TBarlineTable& staveBarlines) {
  if (static_cast<int>(staveBarlines.size()) < staves.count) return EStepResult::kDone;
  for (const TSystemView& system : SystemsOf(staves)) TAligner{staveBarlines, system, m_page.unit}.Align();
  return EStepResult::kDone;
}

EStepResult CSystemBarlines::EmitSystemBarlines(TStaveTable& staves, TBarlineTable& staveBarlines, int32_t flag) {
  (void)flag;
  if (static_cast<int>(staveBarlines.size()) < staves.count) return EStepResult::kDone;
  AlignSystemBarlines(staves, staveBarlines);
  const int U = m_page.unit;
  for (const TSystemView& system : SystemsOf(staves)) {
    TAligner walk{staveBarlines, system, U};
    const int header = Header(walk.Row(0));
    const int F = FirstMeasureBarline(walk, staves, system, U);
    const TWrittenBarlines written = WriteMeasureBarlines(walk, system, F, header, m_handOver, U);
    int out = written.out;
    if (written.next == header && out < kBarlineRowEntries) WriteClosingBarline(walk, system, written.next, out++, m_handOver);
    for (int k = 0; k < walk.Size(); ++k) SetHeader(walk.Row(k), out);
  }
  FixStaveStartBarlines(staveBarlines);
  return EStepResult::kDone;
}

void CSystemBarlines::FixStaveStartBarlines(TBarlineTable& staveBarlines) {
  const TStaveTable& table = *m_page.staveTable;
  const std::vector<TSystemView> systems = SystemsOf(table);
  for (const TSystemView& system : systems) {
    for (size_t k = 0; k < system.staves.size(); ++k) {
      TBarlineRow& row = staveBarlines[static_cast<size_t>(system.staves[k])];
      if (!Has(row, 1) || row.entries[1].x0 <= system.x[k] + m_page.sixth) continue;
      const TStaveRecord& stave = table.staves[system.staves[k]];
      TBarlineEntry entry = row.entries[1];
      entry.x0 = static_cast<int16_t>(stave.xStart);
      entry.x1 = static_cast<int16_t>(stave.xStart + m_page.unit);
      if (InsertEntry(row, 1, entry)) ++row.entries[0].x1;
    }
  }
  for (const TSystemView& system : systems) {
    for (size_t k = 0; k < system.staves.size(); ++k) {
      TBarlineRow& row = staveBarlines[static_cast<size_t>(system.staves[k])];
      if (Has(row, 2) && row.entries[2].x0 < system.x[k] + 4 * m_page.unit) RemoveEntry(row, 1);
    }
  }
}
