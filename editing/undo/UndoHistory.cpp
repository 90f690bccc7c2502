/*
 * One cursor moves through a single vector, so undone steps stay in place until they are redone or
 * dropped. Undo and Redo share a fixed order: hold the channels, put off twin and chord layout
 * work, apply the step whole, flush, and move the cursor only on success. Add, Undo and Redo all
 * end in NoteEdit.
 */
#include "editing/undo/UndoHistory.h"

#include <algorithm>

#include "app/document/Varentolio4Doc.h"
#include "editing/undo/AutosaveTick.h"
#include "editing/undo/CommandFlush.h"
#include "editing/undo/CommandIds.h"
#include "editing/undo/InstrumentOutputs.h"
#include "editing/undo/MultiOperation.h"
#include "notation/ChordLayoutQueue.h"
#include "platform/strings/StringTable.h"

namespace {

CCommandMarks MarksOf(const CMultiOperation& step) {
  CCommandMarks marks;
  marks.Take(step);
  return marks;
}

}  // namespace

CUndoHistory::CUndoHistory() = default;

// Defined here because destroying the vector's unique_ptrs needs the complete CMultiOperation,
// which the header only declares.
CUndoHistory::~CUndoHistory() = default;

void CUndoHistory::TickAutosave() {
  if (!m_document || !m_document->HasScore()) return;
  if (IAutosaveTick* autosave = m_document->GetAutosave()) autosave->OnUndoTick();
}

void CUndoHistory::NoteEdit() {
  // The score no longer matches its file; a MIDI document has no score to
  // save.
  if (m_document && m_document->HasScore()) m_document->SetEdited(true);
  TickAutosave();
}

void CUndoHistory::Add(std::unique_ptr<CMultiOperation> group) {
  if (!group) return;
  // With five steps of which three are applied, this leaves three; the push then makes four and
  // the cursor becomes 4.
  DiscardRedo();
  m_steps.push_back(std::move(group));
  m_applied = m_steps.size();
  // After the step, so that a copy saved now holds it.
  NoteEdit();
}

bool CUndoHistory::Undo() {
  if (!CanUndo()) return false;
  // The step gives back the channels; a fresh assignment would not.
  const CChannelHold hold(m_document);
  DeferTwinsToCommandEnd(m_document);
  BeginDeferredChordLayouts();
  const bool undone = m_steps[m_applied - 1]->CreateInverseGroup()->ApplyWhole();
  // The flushes run even when the step failed, so that the work put off above is not left waiting.
  FlushDeferredChordLayouts();
  FlushAtCommandEnd(m_document, MarksOf(*m_steps[m_applied - 1]));
  if (undone) --m_applied;
  NoteEdit();
  return undone;
}

bool CUndoHistory::Redo() {
  if (!CanRedo()) return false;
  const CChannelHold hold(m_document);
  DeferTwinsToCommandEnd(m_document);
  BeginDeferredChordLayouts();
  // The cursor is a count, so it is also the index of the first undone step; the last applied one
  // is at m_applied - 1.
  const bool redone = m_steps[m_applied]->ApplyWhole();
  FlushDeferredChordLayouts();
  FlushAtCommandEnd(m_document, MarksOf(*m_steps[m_applied]));
  if (redone) ++m_applied;
  NoteEdit();
  return redone;
}

void CUndoHistory::FillList(std::vector<std::string>& lines, uint32_t commandId) const {
  lines.clear();
  if (commandId == cmd::kUndo) {
    const std::size_t count = std::min(m_applied, kMaxListLines);
    // With five steps and three applied, Undo lists steps 2, 1, 0 and Redo lists 3, 4.
    for (std::size_t i = 0; i < count; ++i) lines.emplace_back(LoadString(m_steps[m_applied - 1 - i]->GetCommandId()));
  } else if (commandId == cmd::kRedo) {
    const std::size_t count = std::min(GetRedoCount(), kMaxListLines);
    for (std::size_t i = 0; i < count; ++i) lines.emplace_back(LoadString(m_steps[m_applied + i]->GetCommandId()));
  }
}

uint32_t CUndoHistory::GetUndoCommandId() const { return m_applied > 0 ? m_steps[m_applied - 1]->GetCommandId() : 0; }

void CUndoHistory::DiscardRedo() { m_steps.resize(m_applied); }

void CUndoHistory::DeleteAll() {
  m_steps.clear();
  // The cursor has to fall with the steps, or CanUndo would still report one.
  m_applied = 0;
}
