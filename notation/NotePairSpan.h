#pragma once
// A span that joins two note heads directly, without markers in the
// measures (ties and glissandi): the first note given starts it, the next one
// ends it, and each note knows it as its outgoing or incoming link.

#include <cstdint>

#include "notation/LongChunkData.h"

class CMeasure;
class CNoteChunk;
class CPasteAssociationsMap;
class CStemChunk;

class CNotePairSpan : public CLongChunkData {
 public:
  using CLongChunkData::CLongChunkData;

  CNoteChunk* GetFirstNote() const { return m_first; }
  CNoteChunk* GetSecondNote() const { return m_second; }
  void AddNote(CNoteChunk* note);
  void RemoveNote(CNoteChunk* note);
  // Note 0 starts the span, note 1 ends it; a note already there leaves.
  void SetNote(int index, CNoteChunk* note);

  bool IsComplete() const override { return m_first && m_second; }

  // One step: the notes go (the second, then the first), then the span.
  bool DeleteUndoable(CEditTransaction& transaction, int32_t flag) override;
  // The span and markers, then a link to each chord (note) it joins.
  void PushRecreateOps(CMultiOperation& list) override;

  // Entry 2 of the stored references holds the two note ids.
  void PrepareReferences() override;
  // The notes named by the stored ids, each on its side.
  void ResolveReference(CScoreObject* object) override;
  // A span that did not get both notes leaves its staff and is deleted.
  bool DropIfIncomplete(CEditTransaction& transaction) override;
  // The notes' chords on two staves delete the span; on another staff than
  // the span's, the span moves there.
  void MoveToEndsStaff(CEditTransaction& transaction) override;

  // The chord of a note, and that chord's measure; null without them.
  static CStemChunk* ChordOf(const CNoteChunk* note);
  static CMeasure* MeasureOf(const CNoteChunk* note);

 protected:
  // Sets (linked) or clears the note's link on the given side to this span.
  virtual void SetNoteLink(CNoteChunk* note, bool incoming, bool linked) = 0;
  // The note's link of this kind on the given side, or null.
  virtual const CLongChunkData* GetNoteLink(const CNoteChunk* note, bool incoming) const = 0;
  bool IsLinkedFrom(const CNoteChunk* note, bool incoming) const { return GetNoteLink(note, incoming) == this; }
  bool IsTaken(const CNoteChunk* note, bool incoming) const {
    const CLongChunkData* link = GetNoteLink(note, incoming);
    return link && link != this;
  }
  virtual uint32_t GetDeleteCommand() const = 0;
  // The measures of the notes' chords, and the chords' stem x.
  bool GetEndMeasures(CMeasure*& first, CMeasure*& last) const override;
  int32_t GetStartX() const override;
  int32_t GetEndX() const override;
  // A span of the same kind on the staff, joining the copies of the notes the
  // paste made; one copied note leaves it incomplete.
  CNotePairSpan* PasteCopy(CStaff* staff, CEditTransaction& transaction, const CPasteAssociationsMap& map) const;
  // What a recording delete keeps of the span before its notes go.
  virtual void RecordStateBeforeDelete(CEditTransaction& transaction) { (void)transaction; }
  // The second note is tied from the first: it hears of a change of the first.
  void FirstNoteChanging();
  // For the destructors of the kinds, while their links still resolve.
  void ReleaseNotes();
  // The two note ids of the record, first then second.
  void ReadNoteIds(CZidReader& reader);
  void WriteNoteIds(CZidWriter& writer) const;

 private:
  CNoteChunk* m_first = nullptr;
  CNoteChunk* m_second = nullptr;
};

// A builder that lays out every span of the score once it is complete (a
// conversion's last step) has no use for the layout a tie or glissando gets
// when its second note joins: the shape is measured again in the bars' final
// widths. Within such a stretch the joining only places the span's segments.
// Kept per thread: a build runs on one.
class CSpanLayoutDeferral {
 public:
  CSpanLayoutDeferral();
  ~CSpanLayoutDeferral();
  CSpanLayoutDeferral(const CSpanLayoutDeferral&) = delete;
  CSpanLayoutDeferral& operator=(const CSpanLayoutDeferral&) = delete;

  // True within such a stretch on this thread.
  static bool IsActive();

 private:
  bool m_outer = false;
};
