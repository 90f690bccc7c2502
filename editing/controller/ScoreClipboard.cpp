#include "editing/controller/ScoreClipboard.h"

#include <algorithm>
#include <cassert>
#include <set>
#include <vector>

#include "app/document/Varentolio4Doc.h"
#include "app/settings/AppSettings.h"
#include "editing/undo/Change.h"
#include "editing/undo/CommandIds.h"
#include "editing/undo/EditTransaction.h"
#include "editing/undo/EditLevel.h"
#include "editing/undo/ScoreOperations.h"
#include "notation/LongChunkData.h"
#include "notation/TextChunk.h"
#include "score/chunks/MeasureChunk.h"
#include "score/chunks/VerticalEventChunk.h"
#include "score/model/Measure.h"
#include "score/model/Part.h"
#include "score/model/Score.h"
#include "score/model/Staff.h"
#include "score/model/System.h"
#include "score/model/SystemManager.h"
#include "score/model/TagCast.h"
#include "score/model/Tags.h"

namespace {

constexpr int32_t kClipBar = CMeasureChunk::kMaxPosition;

// Content that a paste at a position lines up: not a clef, a span's marker
// or segment, or a 'meta' event.
bool IsClipContent(const CMeasureChunk& chunk) {
  return chunk.GetTag() != tags::kClef && chunk.GetTag() != tags::kMeta && !chunk.IsSpanEnd() &&
         !chunk.IsSpanSegment();
}

// The ids of the staves (or columns) to take out of the copy, by index.
std::vector<uint32_t> ClipStaffIdsToDrop(const CSystemManager& grid, const std::vector<bool>& keep) {
  std::vector<uint32_t> ids;
  for (int32_t s = 0; s < grid.GetStaffCount(); ++s) {
    if (static_cast<size_t>(s) >= keep.size() || !keep[static_cast<size_t>(s)]) ids.push_back(grid.GetStaff(s)->GetId());
  }
  return ids;
}

// For each staff, which of its time columns (in order over all its bar
// columns) hold selected material. The copy has the source's shape until
// it is trimmed, and its objects may have taken new ids: its columns are
// found by their place.
std::vector<std::vector<bool>> ClipMarkedColumns(const CSystemManager& grid) {
  std::vector<std::vector<bool>> marks(static_cast<size_t>(grid.GetStaffCount()));
  for (int32_t s = 0; s < grid.GetStaffCount(); ++s) {
    for (int32_t c = 0; c < grid.GetSystemCount(); ++c) {
      const CMeasure* measure = grid.GetSystem(c)->GetMeasure(s);
      if (!measure) continue;
      std::vector<CVerticalEventChunk*> columns;
      measure->CollectColumns(columns);
      for (const CVerticalEventChunk* column : columns) marks[static_cast<size_t>(s)].push_back(column->IsCopyMarked());
    }
  }
  return marks;
}

// A staff of the copy starts at its first selected time column and ends at
// its last: the time columns before (the leading trim) and after (the
// trailing trim) go, in whatever bar they stand. Clefs, keys and other
// symbols stay, and so does everything between; a staff with no selected
// time column keeps its columns.
void ClipTrimStaffColumns(const CSystemManager& grid, const std::vector<std::vector<bool>>& marks,
                          CEditTransaction& trim) {
  for (int32_t s = 0; s < grid.GetStaffCount() && static_cast<size_t>(s) < marks.size(); ++s) {
    const std::vector<bool>& marked = marks[static_cast<size_t>(s)];
    std::vector<CVerticalEventChunk*> columns;
    for (int32_t c = 0; c < grid.GetSystemCount(); ++c) {
      if (const CMeasure* measure = grid.GetSystem(c)->GetMeasure(s)) measure->CollectColumns(columns);
    }
    // A copy of another shape than its source is not trimmed.
    if (columns.size() != marked.size()) continue;
    const auto first = std::find(marked.begin(), marked.end(), true);
    if (first == marked.end()) continue;
    const size_t begin = static_cast<size_t>(first - marked.begin());
    const size_t end = marked.size() - static_cast<size_t>(std::find(marked.rbegin(), marked.rend(), true) - marked.rbegin());
    for (size_t i = 0; i < columns.size(); ++i) {
      if (i < begin || i >= end) (void)columns[i]->Delete(trim, 0);  // the copy records nothing
    }
  }
}

CStaff* ClipStaffById(const CSystemManager& grid, uint32_t id) {
  for (int32_t s = 0; s < grid.GetStaffCount(); ++s) {
    if (grid.GetStaff(s) && grid.GetStaff(s)->GetId() == id) return grid.GetStaff(s);
  }
  return nullptr;
}

// The measures of a staff from the first, hidden ones left out.
std::vector<CMeasure*> ClipShownMeasures(const CStaff& staff) {
  std::vector<CMeasure*> measures;
  for (CMeasure* m = staff.GetMeasure(0); m; m = m->GetNextMeasureInStaff()) {
    if (m->IsVisible()) measures.push_back(m);
  }
  return measures;
}

// Every free text of the part's measures.
template <typename Visit>
void ForEachClipText(const CPart& part, Visit visit) {
  const CSystemManager* grid = part.GetGrid();
  for (int32_t c = 0; grid && c < grid->GetSystemCount(); ++c) {
    const CSystem* column = grid->GetSystem(c);
    for (int32_t s = 0; s < column->GetMeasureCount(); ++s) {
      const CMeasure* measure = column->GetMeasure(s);
      if (!measure) continue;
      for (CMeasureChunk* chunk : measure->GetChunks()) {
        if (auto* text = DynCast<CTextChunk>(chunk)) visit(*text);
      }
    }
  }
}

}  // namespace

CScoreClipboard::CScoreClipboard() {
  m_options.pasteBeforeBarline = 1;
  m_options.insert = 0;
  m_options.wholeCopy = 0;
  m_options.clearTarget = 0;
}

CScoreClipboard::~CScoreClipboard() { Clear(); }

void CScoreClipboard::Clear() {
  if (m_score) {
    while (m_score->GetPartCount() > 0) m_score->RemovePartAt(0);
  }
  m_part = nullptr;
  m_document.reset();
  m_score = nullptr;
}

void CScoreClipboard::EnsurePrivateScore() {
  if (!m_document) m_document = std::make_unique<CVarentolio4Doc>();
  if (!m_document->GetScore()) m_document->SetScore(std::make_unique<CScore>());
  m_score = m_document->GetScore();
  m_score->SetDocument(m_document.get());
}

void CScoreClipboard::CopyPart(CPart& part, bool trimColumns, bool trimStaves) {
  MakeCopy(part, trimColumns, -1, trimStaves);
}

void CScoreClipboard::CopyStaff(CPart& part, int32_t staffIndex, bool trimColumns) {
  MakeCopy(part, trimColumns, staffIndex, false);
}

void CScoreClipboard::MakeCopy(CPart& part, bool trimColumns, int32_t keepStaff, bool trimStaves) {
  const CSystemManager* source = part.GetGrid();
  if (!source) return;
  // What the selection covers, by index: the copy has the source's order.
  (void)part.TakeSelectionAsCopyMark();  // the marks are read column by column below
  std::vector<bool> columns;
  std::vector<bool> staves;
  for (int32_t c = 0; c < source->GetSystemCount(); ++c) {
    columns.push_back(!trimColumns || source->GetSystem(c)->IsCopyMarked());
  }
  for (int32_t s = 0; s < source->GetStaffCount(); ++s) {
    const bool marked = source->GetStaff(s)->IsCopyMarked();
    staves.push_back(keepStaff >= 0 ? s == keepStaff : (!trimStaves || marked));
  }
  if (std::none_of(columns.begin(), columns.end(), [](bool b) { return b; }) ||
      std::none_of(staves.begin(), staves.end(), [](bool b) { return b; })) {
    Clear();
    return;
  }

  const std::vector<std::vector<bool>> markedColumns = ClipMarkedColumns(*source);
  EnsurePrivateScore();
  std::unique_ptr<CPart> copy = part.Clone(m_score);
  while (m_score->GetPartCount() > 0) m_score->RemovePartAt(0);
  m_part = nullptr;
  if (!copy) {
    Clear();
    return;
  }
  m_score->AddPart(std::move(copy));
  m_part = m_score->GetPartAt(0);
  if (const CScore* from = part.GetScore()) m_score->CopyTablesFrom(*from);

  // Trimming records nothing: it runs in a transaction of the private
  // document without a history, whose steps find their targets in the copy.
  CEditTransaction trim(m_document.get(), nullptr, m_document->GetIdCounter());
  trim.SetScoreOverride(m_score);
  CSystemManager* grid = m_part->GetGrid();
  ClipTrimStaffColumns(*grid, markedColumns, trim);
  for (int32_t c = grid->GetSystemCount() - 1; c >= 0 && grid->GetSystemCount() > 1; --c) {
    if (!columns[static_cast<size_t>(c)]) grid->GetSystem(c)->Delete(trim);
  }
  for (uint32_t id : ClipStaffIdsToDrop(*grid, staves)) {
    CStaff* staff = ClipStaffById(*grid, id);
    // An ossia may have gone with its staff; a staff the grid keeps stays.
    if (staff && grid->GetStaffCount() > 1) (void)staff->Delete(trim);
  }
  const bool keptColumn = std::find(columns.begin(), columns.end(), true) != columns.end();
  if (grid->GetStaffCount() == 0 || grid->GetSystemCount() == 0 || !keptColumn) {
    Clear();
    return;
  }
  (void)m_score->RebuildPages(m_part);  // the copy's layout counter is not needed
}

CScoreClipboard::TStyleMerge CScoreClipboard::MergeStyles(CScore& target, CEditTransaction& transaction) {
  TStyleMerge merge;
  merge.before = target.GetTextStyles().GetSize();
  target.ChangeTextStyles(m_score->GetTextStyles(), transaction, merge.map);
  return merge;
}

void CScoreClipboard::CompactStyles(CScore& target, CPart& targetPart, const TStyleMerge& merge,
                                    CEditTransaction& transaction) {
  // The texts this paste made, found among the part's chunks so that no
  // copy deleted again later in the paste is touched.
  std::set<const CScoreObject*> made;
  ForEachClipText(*m_part, [&](const CTextChunk& text) { made.insert(Find(text.GetId())); });
  std::vector<CTextChunk*> texts;
  ForEachClipText(targetPart, [&](CTextChunk& text) {
    if (made.count(&text)) texts.push_back(&text);
  });
  // The joined table keeps the target's own styles; of the copy's, only
  // those a pasted text uses follow, in order.
  std::set<int> used;
  for (CTextChunk* text : texts) {
    const auto joined = merge.map.find(text->GetText().GetStyleIndex());
    if (joined != merge.map.end()) used.insert(joined->second);
  }
  const CETextStyleMgr& joinedStyles = target.GetTextStyles();
  CETextStyleMgr compact;
  compact.RemoveAll();
  for (int i = 0; i < merge.before && i < joinedStyles.GetSize(); ++i) (void)compact.Add(joinedStyles.GetAt(i));
  std::map<int, int> finalIndex;
  for (int i = 0; i < joinedStyles.GetSize(); ++i) {
    if (i < merge.before) {
      finalIndex[i] = i;
    } else if (used.count(i)) {
      finalIndex[i] = compact.Add(joinedStyles.GetAt(i));
    }
  }
  for (CTextChunk* text : texts) {
    const auto joined = merge.map.find(text->GetText().GetStyleIndex());
    if (joined == merge.map.end()) continue;
    const int wanted = finalIndex.count(joined->second) ? finalIndex[joined->second] : 0;
    if (wanted != text->GetText().GetStyleIndex()) text->SetStyle(transaction, wanted);
  }
  // The step names the score's style list, so it applies.
  Change<COpScoreTextStylesChange>(transaction, &target.GetTextStyles(), compact);
}

void CScoreClipboard::PasteBars(CSystemManager& target, int32_t columnIndex, CEditTransaction& transaction,
                                int replace) {
  if (!m_part) return;
  columnIndex = std::clamp(columnIndex, 0, target.GetSystemCount());
  ClearAll();
  m_options.includeHidden = 0;
  m_options.withSignatures = 1;
  if (replace != 0) {
    m_options.insert = 0;
    m_options.clearTarget = static_cast<uint8_t>(replace);
  }
  if (m_showDialog && GetAppPropBool(kAskOptionsOption) && m_dialog && !m_dialog->Run(*this)) return;
  CPart* targetPart = target.GetPart();
  CScore* targetScore = targetPart ? targetPart->GetScore() : nullptr;
  if (!targetScore) return;
  CEditLevel level(transaction, cmd::kStepPaste);

  // The copy's instruments join the target's table; the pasted staves then
  // keep only those they play.
  const CInstrumentTemplates own = targetScore->GetInstrumentTable();
  TTemplateIndexMap instruments{};
  m_score->MergeInstrumentTableInto(*targetScore, transaction, instruments);
  std::copy(instruments.begin(), instruments.end(), m_options.templateMap.begin());
  const TStyleMerge styles = MergeStyles(*targetScore, transaction);
  ClearAll();

  std::set<uint32_t> standing;
  for (int32_t s = 0; s < target.GetStaffCount(); ++s) standing.insert(target.GetStaff(s)->GetId());
  m_part->CopyInto(target, columnIndex, transaction, *this, &m_options);

  const CInstrumentTemplates joined = targetScore->GetInstrumentTable();
  CInstrumentTemplates compact = own;
  std::map<int, int> finalIndex;
  std::vector<CStaff*> added;
  for (int32_t s = 0; s < target.GetStaffCount(); ++s) {
    CStaff* staff = target.GetStaff(s);
    if (standing.count(staff->GetId())) continue;
    // A staff the paste made plays the copy's instrument.
    added.push_back(staff);
    const int merged = MapTemplateIndex(instruments, staff->GetInstrumentIndex());
    if (merged >= own.GetCount() && !finalIndex.count(merged)) finalIndex[merged] = -1;
  }
  for (auto& [merged, index] : finalIndex) index = std::max(compact.AddOrFind(joined, merged), 0);
  for (CStaff* staff : added) {
    const int merged = MapTemplateIndex(instruments, staff->GetInstrumentIndex());
    const int wanted = merged < own.GetCount() ? merged : finalIndex[merged];
    if (wanted != staff->GetInstrumentIndex()) staff->SetStaffTemplate(transaction, wanted);
  }
  // The step names the score's voice table, so it applies.
  Change<COpScoreVoicesChange>(transaction, targetScore, compact);
  CompactStyles(*targetScore, *targetPart, styles, transaction);
}

void CScoreClipboard::PasteAtPosition(CMeasure& targetMeasure, int32_t position, CEditTransaction& transaction,
                                      int replace) {
  // The caller's level makes the paste and what its caller does after it
  // one step.
  assert(transaction.IsLevelOpen());
  if (!m_part) return;
  position = std::clamp(position, 0, kClipBar);
  m_options.clearTarget = static_cast<uint8_t>(replace);
  m_options.includeHidden = 0;
  m_options.withSignatures = 0;
  CStaff* targetStaff = targetMeasure.GetStaff();
  CPart* targetPart = targetStaff ? targetStaff->GetPart() : nullptr;
  CScore* targetScore = targetPart ? targetPart->GetScore() : nullptr;
  const CSystemManager* copyGrid = m_part->GetGrid();
  if (!targetScore || !copyGrid) return;
  CEditLevel level(transaction, cmd::kStepPaste);
  const TStyleMerge styles = MergeStyles(*targetScore, transaction);
  ClearAll();

  // Where the copied material starts: the earliest content of the first
  // column that has any, after a bar for each column before it.
  int32_t leading = 0;
  int32_t earliest = 0;
  for (int32_t c = 0; c < copyGrid->GetSystemCount(); ++c) {
    const CSystem* column = copyGrid->GetSystem(c);
    int32_t found = -1;
    for (int32_t s = 0; s < column->GetMeasureCount(); ++s) {
      const CMeasure* measure = column->GetMeasure(s);
      if (!measure || !measure->IsVisible()) continue;
      for (const CMeasureChunk* chunk : measure->GetChunks()) {
        if (!IsClipContent(*chunk)) continue;
        if (found < 0 || chunk->GetPosition() < found) found = chunk->GetPosition();
      }
    }
    if (found >= 0) {
      earliest = found;
      break;
    }
    leading += kClipBar;
  }

  // The target goes back a bar for each leading empty column, and one more
  // when the click lies before the copy's first content, so that every
  // offset stays within the bars.
  CMeasure* target = &targetMeasure;
  for (int32_t back = leading; back >= kClipBar && target->GetPrevMeasureInStaff(); back -= kClipBar) {
    target = target->GetPrevMeasureInStaff();
  }
  int32_t offset = position - earliest;
  while (offset < 0 && target->GetPrevMeasureInStaff()) {
    target = target->GetPrevMeasureInStaff();
    offset += kClipBar;
  }
  offset = std::max(offset, 0);

  const CSystemManager* targetGrid = targetPart->GetGrid();
  const int32_t column = target->GetSystem() ? target->GetSystem()->GetIndex() : 0;
  int32_t targetRow = targetStaff->GetIndex();
  for (int32_t s = 0; s < copyGrid->GetStaffCount(); ++s) {
    const CStaff* copied = copyGrid->GetStaff(s);
    const std::vector<CMeasure*> measures = ClipShownMeasures(*copied);
    if (measures.empty()) continue;
    // The clicked staff takes the first copied staff; the others go to the
    // next target staves whose measures in the column show.
    CMeasure* destination = nullptr;
    for (; targetRow < targetGrid->GetStaffCount() && !destination; ++targetRow) {
      CMeasure* candidate = targetGrid->GetStaff(targetRow)->GetMeasure(column);
      if (candidate && (candidate->IsVisible() || candidate->GetStaff() == targetStaff)) destination = candidate;
    }
    if (!destination) break;
    if (replace != 0) {
      int32_t start = -1;
      int32_t end = -1;
      for (size_t i = 0; i < measures.size(); ++i) {
        for (const CMeasureChunk* chunk : measures[i]->GetChunks()) {
          // Clefs, markers and 'meta' events cover no range of their own.
          if (!IsClipContent(*chunk)) continue;
          const int32_t at = static_cast<int32_t>(i) * kClipBar + chunk->GetPosition();
          if (start < 0 || at < start) start = at;
          end = std::max(end, at);
        }
      }
      if (start >= 0) {
        start += offset;
        end += offset;
        for (CMeasure* m = destination; m && end >= 0; m = m->GetNextMeasureInStaff()) {
          if (start <= kClipBar) {
            m->DeleteChunksInRange(transaction, 0, std::max(start, 0), std::min(end, kClipBar), false, false);
          }
          start -= kClipBar;
          end -= kClipBar;
        }
      }
    }
    for (size_t i = 0; i < measures.size(); ++i) {
      measures[i]->PasteInto(destination, transaction, *this, &m_options,
                             offset + static_cast<int32_t>(i) * kClipBar);
    }
    for (const CLongChunkData* span : copied->GetSpans()) {
      // The map records each copy; a span that cannot be copied is left out.
      (void)span->CopyTo(destination->GetStaff(), transaction, *this, offset);
    }
  }
  CompactStyles(*targetScore, *targetPart, styles, transaction);
}

CDialogPaste::CDialogPaste(CScoreClipboard& clipboard) : m_clipboard(clipboard) {}

void CDialogPaste::Click(EControl control) {
  TPasteOptions& options = m_clipboard.GetOptions();
  switch (control) {
    case kShowDialog:
      m_showChecked = !m_showChecked;
      m_clipboard.SetShowDialog(m_showChecked);
      break;
    case kBeforeBarline:
    case kAfterBarline:
      options.pasteBeforeBarline = control == kBeforeBarline ? 1 : 0;
      break;
    case kInsertBars:
    case kMergeBars:
    case kReplaceBars:
      options.insert = control == kInsertBars ? 1 : 0;
      options.clearTarget = control == kReplaceBars ? 1 : 0;
      break;
  }
}

bool CDialogPaste::IsChecked(EControl control) const {
  const TPasteOptions& options = m_clipboard.GetOptions();
  switch (control) {
    case kShowDialog:
      return m_showChecked;
    case kBeforeBarline:
      return options.pasteBeforeBarline == 1;
    case kAfterBarline:
      return options.pasteBeforeBarline != 1;
    case kInsertBars:
      return options.insert == 1;
    case kMergeBars:
      return options.insert != 1 && options.clearTarget == 0;
    case kReplaceBars:
      return options.insert != 1 && options.clearTarget != 0;
  }
  return false;
}

bool CDialogPaste::IsBarlineChoiceEnabled() const { return m_clipboard.GetOptions().insert == 1; }
