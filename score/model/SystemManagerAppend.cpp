// Appending another part's grid behind this one: a recognised page that
// continues the score's last part.

#include <algorithm>
#include <utility>
#include <vector>

#include "editing/undo/DirectTransaction.h"
#include "notation/BarlineChunk.h"
#include "notation/ClefChunk.h"
#include "notation/LongChunkData.h"
#include "score/model/Measure.h"
#include "score/model/Staff.h"
#include "score/model/System.h"
#include "score/model/SystemManager.h"

namespace {

// The kind of clef a staff starts with, as far as the alignment cares.
int32_t StartClefClass(const CStaff& staff) {
  const CMeasure* first = staff.GetFirstMeasure();
  const CClefChunk* clef = first ? first->GetStartClef() : nullptr;
  const int32_t kind = clef ? clef->GetKind() : 0;
  return kind == CClefChunk::kPercussion || kind == CClefChunk::kTablature ? kind : 0;
}

bool StavesMatch(const CStaff& a, const CStaff& b) {
  return a.GetOssiaKind() == b.GetOssiaKind() && StartClefClass(a) == StartClefClass(b);
}

using TRow = std::pair<CStaff*, CStaff*>;

// A mismatch is never tried against later staves: it gives two rows.
std::vector<TRow> AlignStaves(const std::vector<CStaff*>& mine, const std::vector<CStaff*>& theirs, bool fromBottom) {
  std::vector<TRow> rows;
  const size_t n = std::max(mine.size(), theirs.size());
  for (size_t k = 0; k < n; ++k) {
    // From the bottom the k-th staff counted from the end, rows built in reverse.
    CStaff* a = k < mine.size() ? mine[fromBottom ? mine.size() - 1 - k : k] : nullptr;
    CStaff* b = k < theirs.size() ? theirs[fromBottom ? theirs.size() - 1 - k : k] : nullptr;
    if (a && b && StavesMatch(*a, *b)) {
      rows.emplace_back(a, b);
    } else {
      // Reversed from the bottom, the other grid's staff then stands above
      // this grid's.
      if (a) rows.emplace_back(a, nullptr);
      if (b) rows.emplace_back(nullptr, b);
    }
  }
  if (fromBottom) std::reverse(rows.begin(), rows.end());
  return rows;
}

// Every row without a staff of the grid gets one at the row's index, with a
// measure in each of the grid's columns.
void FillRows(CSystemManager& grid, std::vector<TRow>& rows, bool mineSide) {
  for (size_t k = 0; k < rows.size(); ++k) {
    CStaff*& own = mineSide ? rows[k].first : rows[k].second;
    const CStaff* partner = mineSide ? rows[k].second : rows[k].first;
    if (own) continue;
    own = grid.CreateStaffAt(0, partner->GetOssiaKind(), static_cast<int32_t>(k));
    grid.CreateMeasuresForStaff(own->GetIndex(), DirectTransaction());
  }
}

}  // namespace

bool CSystemManager::AppendGrid(CSystemManager& other, bool alignFromBottom) {
  if (&other == this || other.m_part == m_part || m_systems.empty() || other.m_systems.empty()) return false;
  std::vector<TRow> rows = AlignStaves(GetStaves(), other.GetStaves(), alignFromBottom);
  FillRows(*this, rows, true);
  FillRows(other, rows, false);

  CBarlineChunk* seam = GetLastSystem()->GetRightBarline();
  CSystem* firstMoved = other.GetFirstSystem();
  CBarlineChunk* joined = firstMoved->GetLeftBarline();
  m_systems.reserve(m_systems.size() + other.m_systems.size());
  for (std::unique_ptr<CSystem>& column : other.m_systems) {
    column->SetManager(this);
    m_systems.push_back(std::move(column));
  }
  other.m_systems.clear();
  if (seam && joined) seam->MergeFrom(*joined);
  // The first moved column lets go of its own left barline, which goes.
  firstMoved->SetBarline(true, seam);
  for (const auto& column : m_systems) {
    if (column->GetRightBarline()) column->GetRightBarline()->SetPart(m_part);
  }
  RenumberBars();
  for (const TRow& row : rows) row.first->AppendStaff(*row.second);
  return true;
}

void CStaff::AppendStaff(CStaff& other) {
  for (CMeasure* measure : other.m_measures) {
    if (!measure) continue;
    m_measures.push_back(measure);
    measure->SetStaff(this);
  }
  other.m_measures.clear();
  const std::vector<CLongChunkData*> spans = std::move(other.m_spans);
  other.m_spans.clear();
  other.m_tempoLineCount = 0;
  other.m_spanIndexCount = 0;
  other.m_spanReach.TouchAll();
  m_spanReach.TouchAll();
  for (CLongChunkData* span : spans) {
    span->SetStaffLink(nullptr);
    AddSpan(span);
  }
}
