/*
 * Keeps a score selection as lists of borrowed pointers: picked display items, the score objects
 * behind them, and measures. Items and measures are added from outside, RebuildObjects derives the
 * objects from the items for the current tool, and CollectOwnerMeasures derives measures from the
 * objects. The lists do not follow one another by themselves, so after the items change the
 * objects stay as they were until RebuildObjects runs again. The remaining methods read the lists
 * or pass them on for highlighting and selected flags.
 */
#include "editing/controller/ScoreSelection.h"

#include <algorithm>

#include "app/document/PaletteState.h"
#include "app/document/PaletteTools.h"
#include "editing/controller/EditController.h"
#include "editing/controller/EditModes.h"
#include "editing/controller/SelectionRect.h"
#include "notation/DurationChunk.h"
#include "notation/NoteBaseChunk.h"
#include "notation/StemChunk.h"
#include "score/model/Measure.h"
#include "score/model/Part.h"
#include "score/model/Staff.h"
#include "score/model/System.h"
#include "score/model/SystemManager.h"
#include "score/model/TagCast.h"

namespace {
template <typename T>
bool Holds(const std::list<T*>& list, const T* value) {
  return std::find(list.begin(), list.end(), value) != list.end();
}

// A measure without a staff counts as -1, which NormaliseMeasureBlock skips and FindFirstMeasure
// sorts ahead of staff 0.
int32_t StaffIndexOf(const CMeasure& measure) { return measure.GetStaff() ? measure.GetStaff()->GetIndex() : -1; }
int32_t ColumnIndexOf(const CMeasure& measure) { return measure.GetSystem() ? measure.GetSystem()->GetIndex() : -1; }
// A measure without a system still takes part in the first and last bar number, as bar 0.
int32_t BarNumberOf(const CMeasure& measure) {
  return measure.GetSystem() ? measure.GetSystem()->GetStartBarNumber() : 0;
}

// The measure that holds a note, a chord or a rest; null for anything else.
CMeasure* OwnerMeasure(const CChunk* object) {
  // A note reaches its measure through its chord; one without a chord answers null here and is not
  // tried as a duration.
  if (const auto* note = DynCast<CNoteBaseChunk>(object)) {
    const CStemChunk* chord = note->GetStem();
    return chord ? chord->GetMeasure() : nullptr;
  }
  if (const auto* duration = DynCast<CDurationChunk>(object)) return duration->GetMeasure();
  return nullptr;
}
}  // namespace

bool CScoreSelection::ContainsPickedItem(const TDisplayItem* item) const { return Holds(m_pickedItems, item); }

bool CScoreSelection::ContainsMeasure(const CMeasure* measure) const { return Holds(m_measures, measure); }

void CScoreSelection::SetBand(const CSelectionRect* band) {
  m_band = band;
  if (!band) return;
  const TGfxPoint start = band->GetStart();
  const TGfxPoint current = band->GetCurrent();
  // The corners are copied at this call, so later moves of the band do not show until SetBand is
  // called again. They are not ordered: a drag to the left gives a right below its left.
  m_bandRect = {start.x, start.y, current.x, current.y};
}

std::unique_ptr<CScoreSelection> CScoreSelection::Difference(const CScoreSelection& other) const {
  // The result has no objects, no band and state 0; a caller that needs its objects calls
  // RebuildObjects on it.
  auto result = std::make_unique<CScoreSelection>();
  for (TDisplayItem* item : m_pickedItems)
    if (!other.ContainsPickedItem(item)) result->AddPickedItem(item);
  for (CMeasure* measure : m_measures)
    if (!other.ContainsMeasure(measure)) result->AddMeasure(measure);
  return result;
}

void CScoreSelection::RebuildObjects(const CPaletteState& palette) {
  m_objects.clear();
  const uint32_t mode = palette.modeFlags & TEditMode::kExclusive;
  const auto tool = static_cast<uint32_t>(GetCheckedTool(palette));
  // Duplicates are not filtered here: a chunk behind two picked items that both pass is listed
  // twice.
  for (const TDisplayItem* item : m_pickedItems)
    if (item && item->chunk && item->HitTest(mode, tool, mode)) m_objects.push_back(item->chunk);
}

int32_t CScoreSelection::GetCommonValue() const {
  if (m_objects.empty()) return kNoObjects;
  const uint32_t first = m_objects.front()->GetExtraValue();
  for (const CChunk* object : m_objects)
    if (object->GetExtraValue() != first) return kMixedValues;
  return static_cast<int32_t>(first);
}

void CScoreSelection::HighlightAll(CEditController& controller, bool on) const {
  for (const TDisplayItem* item : m_pickedItems)
    if (item && item->chunk) controller.HighlightChunk(item->chunk, on, true);
  for (CMeasure* measure : m_measures) controller.HighlightMeasure(measure, on);
}

void CScoreSelection::MarkSelected() {
  for (CChunk* object : m_objects) object->Select();
  for (CMeasure* measure : m_measures) measure->SelectMeasure();
}

CMeasure* CScoreSelection::FindFirstMeasure(int32_t staffIndex) const {
  CMeasure* first = nullptr;
  for (CMeasure* measure : m_measures) {
    const int32_t staff = StaffIndexOf(*measure);
    if (staffIndex != -1 && staff != staffIndex) continue;
    // Strict comparisons keep the earlier list entry among equals. Of (staff 1, column 0), (0, 4)
    // and (0, 2) the answer is (0, 2).
    if (!first || staff < StaffIndexOf(*first) ||
        (staff == StaffIndexOf(*first) && ColumnIndexOf(*measure) < ColumnIndexOf(*first)))
      first = measure;
  }
  return first;
}

int32_t CScoreSelection::GetFirstBarNumber() const {
  // Without measures the start value is the answer, so the first bar number then lies above the
  // last.
  int32_t first = kNoFirstBar;
  for (const CMeasure* measure : m_measures) first = std::min(first, BarNumberOf(*measure));
  return first;
}

int32_t CScoreSelection::GetLastBarNumber() const {
  int32_t last = kNoLastBar;
  for (const CMeasure* measure : m_measures) last = std::max(last, BarNumberOf(*measure));
  return last;
}

int32_t CScoreSelection::NormaliseMeasureBlock(const CPart& part) {
  // The ranges start inside out, so the first measure with a place sets both ends. Staff 1, column
  // 4 and staff 3, column 2 span staves 1 to 3 and columns 2 to 4, up to nine measures.
  int32_t firstStaff = INT32_MAX, lastStaff = -1, firstColumn = INT32_MAX, lastColumn = -1;
  for (const CMeasure* measure : m_measures) {
    const int32_t staff = StaffIndexOf(*measure);
    const int32_t column = ColumnIndexOf(*measure);
    // A measure outside a grid gives no place in the block.
    if (staff < 0 || column < 0) continue;
    firstStaff = std::min(firstStaff, staff);
    lastStaff = std::max(lastStaff, staff);
    firstColumn = std::min(firstColumn, column);
    lastColumn = std::max(lastColumn, column);
  }
  m_measures.clear();
  // No measure had a place in the grid, and the list is already empty by now.
  if (lastStaff < 0) return -1;
  const CSystemManager* grid = part.GetGrid();
  for (int32_t s = firstStaff; grid && s <= lastStaff; ++s) {
    const CStaff* staff = grid->GetStaff(s);
    if (!staff) continue;
    for (int32_t c = firstColumn; c <= lastColumn; ++c)
      if (CMeasure* measure = staff->GetMeasure(c)) m_measures.push_back(measure);
  }
  return firstStaff;
}

void CScoreSelection::CollectOwnerMeasures() {
  std::list<CMeasure*> owners;
  for (const CChunk* object : m_objects) {
    CMeasure* owner = OwnerMeasure(object);
    // Several notes of one measure add it once, and the owners keep the order in which the objects
    // first name them.
    if (owner && !Holds(owners, owner)) owners.push_back(owner);
  }
  if (!owners.empty()) m_measures = std::move(owners);
}
