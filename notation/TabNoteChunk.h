#pragma once
// A note of a tablature chord ('tnot'): a fret number on a string. Its pitch
// is the open pitch of the string under the staff's tuning plus the fret.

#include <cstdint>
#include <vector>

#include "notation/NoteBaseChunk.h"
#include "score/model/Tags.h"

class CNoteChunk;
class CStemChunk;
class CTabulatureStemChunk;

class CTabulatureNoteChunk : public CNoteBaseChunk {
 public:
  static bool classof(const CScoreObject* object) { return object->GetTag() == tags::kTabNote; }
  // The file version from which a note stores its velocity and pitch.
  static constexpr uint16_t kVelocityVersion = 579;
  // A fret number has two digits at most.
  static constexpr int32_t kFretLimit = 100;
  // Frets reachable on one string before the next string is taken.
  static constexpr int32_t kFretReach = 24;

  explicit CTabulatureNoteChunk(uint32_t id) : CNoteBaseChunk(tags::kTabNote, id) {}
  // Its MIDI note goes with it.
  ~CTabulatureNoteChunk() override;
  CTabulatureNoteChunk(const CTabulatureNoteChunk&) = delete;
  CTabulatureNoteChunk& operator=(const CTabulatureNoteChunk&) = delete;

  // A new note on the string of the chord, its id from the transaction.
  static CTabulatureNoteChunk* InsertTabNote(CEditTransaction& transaction, CTabulatureStemChunk* chord,
                                             int32_t string);
  // The string is read from a position code on the tablature.
  static CTabulatureNoteChunk* InsertTabNoteAtPosition(CEditTransaction& transaction, CTabulatureStemChunk* chord,
                                                       int32_t position);

  CStemChunk* GetStem() const override;
  void SetStem(CStemChunk* chord) override;
  CTabulatureStemChunk* GetChord() const { return m_chord; }
  int32_t GetString() const { return m_string; }
  int32_t GetFret() const { return m_fret; }
  bool IsFreshEntry() const { return m_freshEntry != 0; }
  void SetFreshEntry(bool fresh) { m_freshEntry = fresh ? 1 : 0; }
  // Fret typing: 0 not selected, 1 selected fresh (the next digit replaces
  // the fret), 2 selected continuing (the next digit is appended).
  uint8_t GetEntryState() const { return m_freshEntry; }
  void SetEntryState(uint8_t state) { m_freshEntry = state; }

  int32_t GetParam(int32_t index) const override;
  void SetParam(int32_t index, int32_t value) override;
  int32_t GetMidiPitch(bool own) const override;
  // The open pitch of a string of the chord's staff.
  int32_t GetOpenPitch(int32_t string) const;
  // Takes another string when the fret would leave its reach; a pitch no
  // string reaches changes nothing.
  void SetMidiPitch(int32_t pitch, CEditTransaction& transaction);
  // One more digit of the fret number (a fresh entry starts it anew), or
  // one digit less.
  void TypeFretDigit(CEditTransaction& transaction, int32_t digit);
  void EraseFretDigit(CEditTransaction& transaction);
  // A copy in a tablature chord on the same string with the same fret, or a
  // head of a staff chord at this note's pitch and velocity.
  CTabulatureNoteChunk* CopySameKind(CEditTransaction& transaction, CTabulatureStemChunk* chord) const;
  CNoteChunk* CopyOtherKind(CEditTransaction& transaction, CStemChunk* chord) const;
  // One handle on the note's string; dragged two steps or more away it takes
  // the next string that way, its pitch kept (a note there takes the old
  // string). False when no string is taken or a fret would leave 0..99.
  void CreateNudgeHandles(TNudgeHandlePool& pool, std::vector<int32_t>& newIndices,
                          const TDisplayItem* selected) override;
  void Drag(TNudgeHandle& handle, int32_t x, int32_t value, CEditTransaction& transaction) override;
  bool MoveToStringNear(CEditTransaction& transaction, int32_t value);
  // "Delete notehead": the note leaves its chord, undoably when the
  // transaction records.
  using CNoteBaseChunk::Delete;
  bool Delete(CEditTransaction& transaction, int32_t flag) override;
  // A tablature has two voices: the voice is taken modulo 2.
  void ChangeVoice(CEditTransaction& transaction, int32_t voice) override;

  void PrepareReferences() override;
  void ReadPayload(CZidReader& reader, TZidLoadContext& context) override;
  void WritePayload(CZidWriter& writer, bool copyMarkedOnly) const override;
  void ResolveReference(CScoreObject* object) override;

 private:
  static constexpr size_t kChordList = 0;
  static constexpr size_t kLinkList = 1;
  static constexpr size_t kLinkCount = 4;
  int32_t LineCount() const;

  CTabulatureStemChunk* m_chord = nullptr;
  int32_t m_string = 0;
  int32_t m_fret = 0;
  uint8_t m_freshEntry = 0;
};
