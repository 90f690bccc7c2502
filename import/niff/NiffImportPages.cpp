// The pages of a NIFF import: a page set-up for each NIFF page, a bar column
// for each system with its staves placed as the file places them, then the
// music pass over every system.

#include <algorithm>
#include <limits>
#include <string>

#include "import/ImportLimits.h"
#include "import/niff/NiffImport.h"
#include "import/niff/NiffUnits.h"
#include "score/layout/PageLayout.h"
#include "score/model/Measure.h"
#include "score/model/Part.h"
#include "score/model/System.h"
#include "score/model/SystemManager.h"

namespace {

// A cursor cloned for a look around, freed on every return.
class CClonedCursor {
 public:
  CClonedCursor(CNiffRead& reader, int cursor) : m_reader(reader), m_cursor(reader.CloneCursor(cursor)) {}
  ~CClonedCursor() {
    if (m_cursor >= 0) (void)m_reader.FreeCursor(m_cursor);  // in use, so freeing it cannot fail
  }
  CClonedCursor(const CClonedCursor&) = delete;
  CClonedCursor& operator=(const CClonedCursor&) = delete;
  int Get() const { return m_cursor; }

 private:
  CNiffRead& m_reader;
  int m_cursor;
};

// Half a distance, cut towards zero; staves that overlap keep no space.
int32_t HalfGap(int32_t from, int32_t to) { return std::max<int32_t>(0, (to - from) / 2); }

}  // namespace

void CNiffImport::ImportPages() {
  const int cursor = m_reader.AllocCursor();
  if (cursor < 0) return;
  // The part's pages are the file's pages.
  TPageLayout layout = m_part->GetLayout();
  layout.Mode = kLayoutFromRecognition;
  m_part->SetLayoutDirect(layout);
  // Systems past the part's last bar column, and pages past the last a
  // saved part holds, are neither laid out nor read.
  bool room = true;
  int32_t pages = 0;
  int64_t systemsLeft = 0;
  for (int page = m_reader.SeekPage(cursor, 0); page >= 0; page = m_reader.SeekPage(cursor, CNiffRead::kNext)) {
    if (!room || pages >= kImportMaxPages) {
      for (int system = m_reader.SeekSystem(cursor, 0); system >= 0;
           system = m_reader.SeekSystem(cursor, CNiffRead::kNext)) {
        ++systemsLeft;
      }
      ++pages;
      continue;
    }
    ++pages;
    int32_t scale = 0;
    MakePageSetup(cursor, scale);
    for (int system = m_reader.SeekSystem(cursor, 0); system >= 0;
         system = m_reader.SeekSystem(cursor, CNiffRead::kNext)) {
      if (!room) {
        ++systemsLeft;
        continue;
      }
      const size_t before = m_builder->GetSystemStarts().size();
      LayoutSystem(cursor, scale);
      room = m_builder->GetSystemStarts().size() > before;
      if (!room) {
        ++systemsLeft;
        continue;
      }
      for (int staff = m_reader.SeekStaff(cursor, 0); staff >= 0;
           staff = m_reader.SeekStaff(cursor, CNiffRead::kNext)) {
        LayoutStaff(cursor, scale);
      }
    }
  }
  if (!room) {
    // Each system left out would have made a bar column at least.
    NoteCap(ImportTooManyBarsText(int64_t{m_part->GetGrid()->GetSystemCount()} + systemsLeft));
  } else if (pages > kImportMaxPages) {
    NoteCap(ImportTooManyPagesText(pages));
  }
  m_builder->ResetSystem();
  size_t left = m_builder->GetSystemStarts().size();
  bool going = left > 0;
  bool stopped = false;
  for (int page = m_reader.SeekPage(cursor, 0); page >= 0 && going;
       page = m_reader.SeekPage(cursor, CNiffRead::kNext)) {
    for (int system = m_reader.SeekSystem(cursor, 0); system >= 0 && going;
         system = m_reader.SeekSystem(cursor, CNiffRead::kNext)) {
      m_builder->NextSystem();
      stopped = !ImportSystem(cursor);
      going = !stopped && --left > 0;
    }
  }
  // A music pass that stopped early leaves its ties untied.
  if (stopped) m_ties.clear();
  MakeTies();
  // The cursor was allocated above, so freeing it cannot fail.
  (void)m_reader.FreeCursor(cursor);
}

void CNiffImport::NoteCap(const std::string& text) {
  if (m_reporter) m_reporter->Report(0, text);
  // The part keeps what was built, as after a music pass that stopped.
  if (m_stop) m_stop = TLoadResult::Failed(ELoadStatus::kCorrupted, 0, text);
}

void CNiffImport::MakePageSetup(int cursor, int32_t& scale) {
  scale = m_scale;
  const TNiffSize size = m_reader.GetPageSize(cursor);
  m_pageSetup = TPageSetup();
  m_pageSetup.Width = NiffScaled(size.width, scale);
  m_pageSetup.Height = NiffScaled(size.height, scale);
  m_pageSetup.TopMargin = 0;
  m_pageSetup.BottomMargin = 0;
  ComputeMargins(cursor, scale, m_pageSetup.LeftMargin, m_pageSetup.RightMargin);
  TPageLayout layout = m_part->GetLayout();
  layout.AddRecognizedPage(m_pageSetup);
  m_part->SetLayoutDirect(layout);
}

void CNiffImport::ComputeMargins(int cursor, int32_t scale, int32_t& left, int32_t& right) {
  left = std::numeric_limits<int32_t>::max();
  right = std::numeric_limits<int32_t>::max();
  const CClonedCursor look(m_reader, cursor);
  for (int system = m_reader.SeekSystem(look.Get(), 0); system >= 0;
       system = m_reader.SeekSystem(look.Get(), CNiffRead::kNext)) {
    const TNiffRect rect = NiffScaledRect(m_reader.GetSystemRect(look.Get()), scale);
    left = std::min(left, rect.left);
    right = std::min(right, m_pageSetup.Width - rect.right);
  }
  if (left == std::numeric_limits<int32_t>::max()) left = right = 0;
  if (right < left) left = right;
}

void CNiffImport::LayoutSystem(int cursor, int32_t scale) {
  CSystem* column = m_builder->NewBarColumn();
  if (!column) return;
  const TNiffRect rect = NiffScaledRect(m_reader.GetSystemRect(cursor), scale);
  column->SetParam(kSystemLeftIndent, rect.left - m_pageSetup.LeftMargin);
  column->SetParam(kSystemRightIndent, m_pageSetup.Width - m_pageSetup.RightMargin - rect.right);
}

void CNiffImport::LayoutStaff(int cursor, int32_t scale) {
  const TNiffRect rect = NiffScaledRect(m_reader.GetStaffRect(cursor), scale);
  int32_t index = m_reader.GetScoreStaffIndex(cursor);
  if (index < 0) index = m_reader.GetStaffIndex(cursor);
  CMeasure* measure = m_builder->SetStaffGeometry(index, rect);
  if (!measure) return;
  const CClonedCursor look(m_reader, cursor);
  int32_t below = m_pageSetup.Height - rect.bottom - 1;
  if (m_reader.SeekStaff(look.Get(), CNiffRead::kNext) >= 0) {
    below = HalfGap(rect.bottom, NiffScaledRect(m_reader.GetStaffRect(look.Get()), scale).top);
  } else if (m_reader.SeekSystem(look.Get(), CNiffRead::kNext) >= 0) {
    below = HalfGap(rect.bottom, NiffScaledRect(m_reader.GetSystemRect(look.Get()), scale).top);
  }
  const CClonedCursor back(m_reader, cursor);
  int32_t above = rect.top;
  if (m_reader.SeekStaff(back.Get(), CNiffRead::kPrevious) >= 0) {
    above = HalfGap(NiffScaledRect(m_reader.GetStaffRect(back.Get()), scale).bottom, rect.top);
  } else if (m_reader.SeekSystem(back.Get(), CNiffRead::kPrevious) >= 0) {
    above = HalfGap(NiffScaledRect(m_reader.GetSystemRect(back.Get()), scale).bottom, rect.top);
  }
  measure->SetParam(CMeasure::kParamTopDistance, std::max(above, 0));
  measure->SetParam(CMeasure::kParamBottomDistance, std::max(below, 0));
}

bool CNiffImport::ImportSystem(int cursor) {
  if (!ImportBarlines(cursor)) return false;
  // The n-th NIFF staff feeds the n-th shown score staff.
  m_builder->ResetStaff();
  // Restarting the walk answers no staff; the loop below seeks each one.
  (void)m_reader.SeekStaff(cursor, CNiffRead::kNone);
  while (m_builder->NextStaff() && m_reader.SeekStaff(cursor, CNiffRead::kNext) >= 0) {
    bool graces = false;
    bool intact = ImportSigns(cursor) && ImportNotes(cursor, 0, graces);
    if (intact && graces) intact = ImportNotes(cursor, 1, graces);
    intact = intact && ImportOtherSymbols(cursor);
    // Slurs and trill lines end in their staff; the halves left are dropped.
    MakeSlurs();
    MakeTrills();
    if (!intact) {
      StopAt(kStringNiffBadData, m_reader.DamageOffset());
      return false;
    }
  }
  return true;
}
