#pragma once
// A chord of a tablature staff ('tstm'): fret numbers on strings. Its notes
// stay in the order they were added; it has no head layout and no
// articulation record, and voice 1 counts as stem down.

#include <cstdint>
#include <vector>

#include "notation/StemChunk.h"
#include "score/model/Tags.h"

class CPasteAssociationsMap;
class CTabulatureNoteChunk;

class CTabulatureStemChunk : public CStemChunk {
 public:
  static bool classof(const CScoreObject* object) { return object->GetTag() == tags::kTabStem; }
  using TNoteList = std::vector<CTabulatureNoteChunk*>;

  CTabulatureStemChunk(uint32_t id, int32_t durationCode, int32_t dots)
      : CStemChunk(tags::kTabStem, id, durationCode, dots) {}
  // The notes go with the chord.
  ~CTabulatureStemChunk() override;
  CTabulatureStemChunk(const CTabulatureStemChunk&) = delete;
  CTabulatureStemChunk& operator=(const CTabulatureStemChunk&) = delete;

  // A tablature chord of the code in the column's voice, as a staff chord is
  // inserted; an existing chord there is the result. Without a transaction
  // it is inserted directly with an id of the score's counter.
  static CDurationChunk* InsertTabChordInColumn(CEditTransaction& transaction, CVerticalEventChunk* column,
                                                int32_t voice, int32_t code);

  const TNoteList& GetNotes() const { return m_notes; }
  // A note's place in the list (-1 when not here), and moving it to a place
  // (clamped to the list).
  int32_t IndexOfNote(const CNoteBaseChunk* note) const;
  void MoveNoteTo(CNoteBaseChunk* note, int32_t index);
  bool HasNoteOnString(int32_t string) const { return NoteOnString(string) != nullptr; }
  CTabulatureNoteChunk* NoteOnString(int32_t string) const;
  // The smallest fret above 0; 0x7fffffff without one.
  int32_t LowestFret() const;
  void CollectNotes(std::vector<CTabulatureNoteChunk*>& list) const;
  // The notes of the other chord on strings free here come over; the longer
  // value stays.
  void MergeFrom(CEditTransaction& transaction, CTabulatureStemChunk& other);
  // Steps of the tablature's bottom line and its line count.
  int32_t GetBottomLine() const;
  int32_t GetLineCount() const;
  // The staff position of a string's line or space.
  int32_t GetStringPosition(int32_t string) const;
  // The column lays itself out again inside the transaction; when its
  // tablature notes cannot be played as they stand, it first gives them
  // strings and frets anew.
  void RelayoutWithTransaction(CEditTransaction& transaction);

  // A copy in the column's voice, recorded in the map: a tablature chord on
  // a tablature staff, else a staff chord whose heads sound the same pitches.
  CDurationChunk* CopyToColumn(CVerticalEventChunk* column, int32_t voice, CEditTransaction& transaction,
                               CPasteAssociationsMap& map) const override;

  // An item over the tablature beside the column (right of it unless in
  // voice 1), and one over each fret number.
  void BuildDisplayItems(TDisplayItemPool& pool, int32_t x, int32_t space, std::vector<int32_t>& newItems) override;

  // The fret numbers, and the note value when the score prints them.
  void Draw(IScorePainter& painter, const TDisplayItem* item, uint32_t flags, int32_t extra) override;

  bool AddHead(CNoteBaseChunk* head) override;
  void RemoveHead(CNoteBaseChunk* head) override;
  CNoteBaseChunk* CreateHead(uint32_t id) override;
  std::vector<CNoteBaseChunk*> GetSoundingHeads() const override;
  void CollectPitches(TPitchList& list) override;
  bool HasContent() const override { return !m_notes.empty(); }
  // The notes, then the chord: a load keeps what the chord holds.
  void Collect(CScoreObjectList& list) override;
  CChunk* FindChildById(uint32_t id) const override;
  void SaveDependents(CZidWriter& writer, bool copyMarkedOnly) const override;
  bool Delete(CEditTransaction& transaction, int32_t flag) override;

  void PrepareReferences() override;
  void ReadPayload(CZidReader& reader, TZidLoadContext& context) override;
  void WritePayload(CZidWriter& writer, bool copyMarkedOnly) const override;
  void ResolveReference(CScoreObject* object) override;
  void AfterLoad() override {}

 private:
  TNoteList m_notes;
};
