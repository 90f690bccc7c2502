#pragma once
// The recorder through which every change to a document is made. A command
// opens it with a command id, executes its operations one by one (each takes
// effect at once) and closes it; at the outermost close the command's
// operations become one step of the undo history. Without a history the
// operations are applied and kept only until the outermost close, so that an
// import, a recognition or the preparation of a paste can still be aborted.
// A direct transaction (CDirectTransaction) applies each operation and keeps
// nothing: it serves code that builds or loads a score nobody edits yet.
// It also hands out the ids of new objects.

#include <cstdint>
#include <memory>

#include "editing/undo/InstrumentOutputs.h"
#include "score/model/ObjectIds.h"

class CMultiOperation;
class COperation;
class CScore;
class CUndoHistory;
class CVarentolio4Doc;

class CEditTransaction {
 public:
  // Without a counter the transaction keeps one of its own, starting at 0.
  CEditTransaction(CVarentolio4Doc* document, CUndoHistory* history, uint32_t* idCounter);
  CEditTransaction(const CEditTransaction&) = delete;
  CEditTransaction& operator=(const CEditTransaction&) = delete;
  ~CEditTransaction();

  // True for a transaction that applies each operation and keeps nothing.
  bool IsDirect() const { return m_direct; }

  // Opens one level; only the outermost level's command id labels the step.
  // Routines hold their level with CEditLevel, which ends it on every return.
  void Begin(uint32_t commandId);
  // Applies the operation inside the open level and takes it in every case.
  // With no level open it opens one of its own, labelled by commandId, and
  // closes it again: no change is made without its step. False when the
  // operation was null or could not be applied; nothing of it is kept then.
  // A direct transaction applies it and drops it.
  [[nodiscard]] bool Execute(std::unique_ptr<COperation> operation, uint32_t commandId = 0);
  // Executes an operation the caller knows applies (its targets stand where
  // it names them); a refusal is a fault, which stops a debug build.
  void Perform(std::unique_ptr<COperation> operation, uint32_t commandId = 0);
  // Closes one level; the outermost close hands a non-empty group to the
  // history.
  void End();
  // Takes back everything executed since the outermost Begin and closes
  // every level.
  void Abort();

  // The next object id: the counter incremented first.
  uint32_t NewObjectId() { return NextObjectId(*m_idCounter); }
  bool HasHistory() const { return m_history != nullptr; }
  // A build that is never aborted (a conversion into a new score) keeps
  // none of the operations it applies: each goes once applied. An Abort
  // then takes nothing back.
  void DropAppliedOperations() { m_dropApplied = true; }
  // Score atoms executed here work on this score instead of the document's
  // (a score being built before it becomes the document's); null clears it.
  void SetScoreOverride(CScore* score) { m_scoreOverride = score; }
  int GetNestingDepth() const { return m_depth; }
  // True inside a level, and always for a direct transaction, which keeps
  // none: a routine that works in its caller's level asserts it.
  bool IsLevelOpen() const { return m_direct || m_depth > 0; }
  // Counts the aborts, so that a level can tell whether one closed it.
  uint32_t GetAbortCount() const { return m_aborts; }

 protected:
  struct DirectMode {};
  explicit CEditTransaction(DirectMode);

 private:
  bool m_direct = false;
  bool m_dropApplied = false;
  int m_depth = 0;
  uint32_t m_aborts = 0;
  CVarentolio4Doc* m_document;
  CScore* m_scoreOverride = nullptr;
  std::unique_ptr<CMultiOperation> m_group;
  // Where the instruments stood when the outermost level opened.
  TInstrumentOutputs m_outputsBefore;
  CUndoHistory* m_history;
  std::unique_ptr<uint32_t> m_ownCounter;
  uint32_t* m_idCounter;
};
