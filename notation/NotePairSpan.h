#pragma once
// A span that joins two note heads directly, without markers in the
// measures (ties and glissandi): the first note given starts it, the next one
// ends it, and each note knows it as its outgoing or incoming link.

#include <cstdint>

#include "notation/LongChunkData.h"

class CNoteChunk;

class CNotePairSpan : public CLongChunkData {
 public:
  using CLongChunkData::CLongChunkData;

  CNoteChunk* GetFirstNote() const { return m_first; }
  CNoteChunk* GetSecondNote() const { return m_second; }
  void AddNote(CNoteChunk* note);
  void RemoveNote(CNoteChunk* note);

  bool IsComplete() const override { return m_first && m_second; }
  // One step: the notes go (the second, then the first), then the span.
  bool DeleteUndoable(CEditTransaction* transaction, int32_t flag) override;

 protected:
  // Sets (linked) or clears the note's link on the given side to this span.
  virtual void SetNoteLink(CNoteChunk* note, bool incoming, bool linked) = 0;
  virtual bool IsLinkedFrom(const CNoteChunk* note, bool incoming) const = 0;
  virtual uint32_t GetDeleteCommand() const = 0;
  // What a recording delete keeps of the span before its notes go.
  virtual void RecordStateBeforeDelete(CEditTransaction& transaction) { (void)transaction; }
  // For the destructors of the kinds, while their links still resolve.
  void ReleaseNotes();

 private:
  CNoteChunk* m_first = nullptr;
  CNoteChunk* m_second = nullptr;
};
