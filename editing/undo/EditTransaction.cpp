#include "editing/undo/EditTransaction.h"

#include <cassert>
#include <utility>

#include "editing/undo/CommandFlush.h"
#include "editing/undo/MultiOperation.h"
#include "editing/undo/ScoreAtomOperation.h"
#include "editing/undo/UndoHistory.h"
#include "notation/ChordLayoutQueue.h"

CEditTransaction::CEditTransaction(CVarentolio4Doc* document, CUndoHistory* history, uint32_t* idCounter)
    : m_document(document), m_history(history), m_idCounter(idCounter) {
  if (!m_idCounter) {
    m_ownCounter = std::make_unique<uint32_t>(0);
    m_idCounter = m_ownCounter.get();
  }
}

CEditTransaction::CEditTransaction(DirectMode) : CEditTransaction(nullptr, nullptr, nullptr) { m_direct = true; }

CEditTransaction::~CEditTransaction() = default;

void CEditTransaction::Begin(uint32_t commandId) {
  if (m_direct) return;
  if (m_depth++ != 0) return;
  m_group = std::make_unique<CMultiOperation>(commandId);
  if (m_history) m_outputsBefore = TakeInstrumentOutputs(m_document);
  DeferTwinsToCommandEnd(m_document);
  // A user's edit lays out its chords once, when it closes; an import or a
  // recognition lays them out as it builds.
  if (m_history) BeginDeferredChordLayouts();
}

bool CEditTransaction::Execute(std::unique_ptr<COperation> operation, uint32_t commandId) {
  if (!operation) return false;
  if (m_direct) {
    operation->SetContext(m_document);
    return operation->Apply();
  }
  if (m_depth == 0) {
    Begin(commandId);
    const bool done = Execute(std::move(operation));
    End();
    return done;
  }
  if (!m_group) return false;
  operation->SetContext(m_document);
  if (m_scoreOverride) {
    if (auto* atom = dynamic_cast<CScoreAtomOperation*>(operation.get())) atom->SetScore(m_scoreOverride);
  }
  if (!operation->Apply()) return false;
  // Kept even when nothing records: an Abort takes it back.
  if (!m_dropApplied) m_group->Add(std::move(operation));
  return true;
}

void CEditTransaction::Perform(std::unique_ptr<COperation> operation, uint32_t commandId) {
  [[maybe_unused]] const bool applied = Execute(std::move(operation), commandId);
  assert(applied);
}

void CEditTransaction::End() {
  if (m_depth == 0) return;
  if (--m_depth != 0) return;
  std::unique_ptr<CMultiOperation> group = std::move(m_group);
  // Only an edit of the user's flushes here: an import or a recognition
  // builds without a history and brings its score up to date once it is
  // whole.
  if (!m_history) {
    FlushDeferredTwins(m_document);
    return;
  }
  FlushDeferredChordLayouts();
  CCommandMarks marks;
  if (group) marks.Take(*group);
  CMultiOperation* step = group && group->GetChildCount() > 0 ? group.get() : nullptr;
  if (step) m_history->Add(std::move(group));
  const TInstrumentOutputs before = std::exchange(m_outputsBefore, {});
  FlushAtCommandEnd(m_document, marks);
  // The channels the closing check gave the instruments are part of what
  // the command did.
  if (step) RecordInstrumentMoves(*step, m_document, before);
}

void CEditTransaction::Abort() {
  if (!m_group) return;
  std::unique_ptr<CMultiOperation> group = std::move(m_group);
  // A step whose target is gone cannot be taken back; every other one is.
  (void)group->CreateInverseGroup()->Apply();
  m_depth = 0;
  ++m_aborts;
  if (!m_history) {
    FlushDeferredTwins(m_document);
    return;
  }
  FlushDeferredChordLayouts();
  CCommandMarks marks;
  marks.Take(*group);
  const TInstrumentOutputs before = std::exchange(m_outputsBefore, {});
  {
    const CChannelHold hold(m_document);
    FlushAtCommandEnd(m_document, marks);
  }
  // A check inside the command may have moved instruments without a step.
  RestoreInstrumentOutputs(m_document, before);
}
