#pragma once
// The recorded commands of one document, oldest first, with a cursor on the
// last applied one. Undo applies the inverse of the step at the cursor; redo
// applies the step after it again.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CMultiOperation;
class CVarentolio4Doc;

class CUndoHistory {
 public:
  // Lines shown at most in an Undo or Redo list.
  static constexpr std::size_t kMaxListLines = 1000;

  CUndoHistory();
  CUndoHistory(const CUndoHistory&) = delete;
  CUndoHistory& operator=(const CUndoHistory&) = delete;
  ~CUndoHistory();

  // The document whose autosave the history ticks.
  void SetDocument(CVarentolio4Doc* document) { m_document = document; }

  // Records the group as the newest applied step, dropping every undone step.
  void Add(std::unique_ptr<CMultiOperation> group);
  bool CanUndo() const { return m_applied > 0; }
  bool CanRedo() const { return m_applied < m_steps.size(); }
  // Undo and Redo change the document either fully or not at all. False when
  // there was nothing to do, or when a step could not be applied in full: it
  // was then taken back and the step stays where it was.
  [[nodiscard]] bool Undo();
  [[nodiscard]] bool Redo();
  // Steps from the oldest to the cursor, and steps after the cursor.
  std::size_t GetUndoCount() const { return m_applied; }
  std::size_t GetRedoCount() const { return m_steps.size() - m_applied; }
  // The command id of the step the next Undo takes back; 0 when none.
  uint32_t GetUndoCommandId() const;
  // The labels for the Undo list (the next step to undo first) or the Redo
  // list (the next step to redo first), at most kMaxListLines of them; empty
  // for any other command id.
  void FillList(std::vector<std::string>& lines, uint32_t commandId) const;
  // Deletes the undone steps.
  void DiscardRedo();
  void DeleteAll();

 private:
  // One more edit recorded, undone or redone.
  void NoteEdit();
  void TickAutosave();

  std::vector<std::unique_ptr<CMultiOperation>> m_steps;
  // Number of applied steps: the steps before this index are applied.
  std::size_t m_applied = 0;
  CVarentolio4Doc* m_document = nullptr;
};
