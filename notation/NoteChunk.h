#pragma once
// A note head of a staff chord ('note'): its vertical position (a step with
// its staff bits), its accidental, its place left or right of the stem, and
// the ties and glissandi that start or end at it. Its pitch follows from the
// clef, the key and the accidentals in force, and the octave lines over its
// chord.

#include <atomic>
#include <cstdint>
#include <utility>

#include "editing/undo/CommandIds.h"
#include "notation/NoteBaseChunk.h"
#include "score/model/Tags.h"

class CGlissChunkData;
class CMeasure;
class CPasteAssociationsMap;
class CTabulatureNoteChunk;
class CTabulatureStemChunk;
class CStaff;
class CVeBaseChunk;

class CNoteChunk : public CNoteBaseChunk {
 public:
  static bool classof(const CScoreObject* object) { return object->GetTag() == tags::kNote; }
  enum EParam : int32_t {
    kParamAccidental = 0,
    kParamPosition = 1,
    kParamPositionOnly = 2,
    kParamHeadShape = 4,
  };
  // Staff bits of a position.
  static constexpr int32_t kOwnStaff = 0x80000;
  static constexpr int32_t kStaffAbove = 0x200000;
  static constexpr int32_t kStaffBelow = 0x10000;
  static constexpr int32_t kStaffBits = kOwnStaff | kStaffAbove | kStaffBelow;
  // The middle line of a five-line staff: ties at or below it bend down.
  static constexpr int32_t kMiddleLine = 32772;
  // The line part of a position is 16 bits wide.
  static constexpr int32_t kMaxLine = 0xFFFF;
  static int32_t StoredPosition(int32_t stored);
  // Request flag of a click on the accidental.
  static constexpr uint32_t kAccidentalArea = 0x100;
  static constexpr int32_t kHeadShapes = 6;

  CNoteChunk(uint32_t id, int32_t position, int32_t accidental)
      : CNoteBaseChunk(tags::kNote, id), m_position(position), m_accidental(accidental) {}
  // Both ties and both glissandi forget the head.
  ~CNoteChunk() override;

  // A new head in the chord at the position; its id from the transaction.
  // One undo step with its place, inside the caller's level or its own.
  static CNoteChunk* InsertNote(CEditTransaction& transaction, CStemChunk* chord, int32_t position);
  // Copies into a staff chord (same place, accidental, shape and velocity;
  // recorded in the map) and into a tablature chord (the same pitch).
  CNoteChunk* CopySameKind(CEditTransaction& transaction, CStemChunk* chord, CPasteAssociationsMap& map) const;
  CTabulatureNoteChunk* CopyOtherKind(CEditTransaction& transaction, CTabulatureStemChunk* chord) const;

  CStemChunk* GetStem() const override { return m_chord; }
  void SetStem(CStemChunk* chord) override { m_chord = chord; }
  int32_t GetPosition() const { return m_position; }
  int32_t GetAccidental() const { return m_accidental; }
  int32_t GetHeadShape() const { return m_headShape; }
  // Set by the chord's layout, which a read waits for.
  bool IsLeftColumn() const;
  void SetLeftColumn(bool left) { m_leftColumn = left ? 1 : 0; }
  int32_t GetAccidentalOffset() const { return m_accidentalOffset; }
  void SetAccidentalOffset(int32_t offset) { m_accidentalOffset = offset; }
  int32_t GetStep() const { return m_step; }
  int32_t GetKeyAlteration() const { return m_keyAlteration; }
  // The staff bits of the position (own staff when it has none).
  int32_t GetStaffBits() const;

  int32_t GetParam(int32_t index) const override;
  void SetParam(int32_t index, int32_t value) override;
  // Without noPropagate the notes tied to this one take the position too.
  void SetPosition(int32_t position, bool noPropagate);
  void SetAccidental(int32_t code);

  // Pitch.
  int32_t GetMidiPitch(bool own) const override;
  int32_t GetMidiPitchFor(int32_t position, int32_t code) const;
  // The step of the position under the clef of its staff.
  void RecomputeStep();
  // What the key and the accidentals before give the step; a tied note
  // keeps the alteration of the note before it.
  void RecomputeKeyAlteration();
  // The note and its tied notes take the pitch; the other notes of the
  // measures they span keep sounding as before.
  void SetMidiPitch(int32_t pitch, CEditTransaction& transaction);
  // Writes the pitch at this note's place: position and accidental.
  void Renotate(int32_t pitch, CEditTransaction& transaction);
  // The accidental a note written with `needed` shows where `inForce` is the
  // alteration its step already has.
  static int32_t WrittenAccidental(int32_t inForce, int32_t needed);
  // A head that shares its line in the column with a head of another
  // alteration would read whichever accidental the column sets last: it
  // shows its own, a natural too.
  static int32_t OwnAccidental(int32_t needed);

  // Undoable changes.
  void ChangePosition(CEditTransaction& transaction, int32_t position, bool noPropagate);
  // Also down the chain of notes tied after it, in one step.
  void ChangeAccidental(CEditTransaction& transaction, int32_t code);
  void ChangeParam4(CEditTransaction& transaction, int32_t shape);
  using CNoteBaseChunk::Delete;
  // A click on the accidental (flag 0x100) clears only the accidental.
  bool Delete(CEditTransaction& transaction, int32_t flag) override;

  // Ties and glissandi.
  CTieChunkData* GetTie(int32_t direction) const override { return direction == kTieIn ? m_tieIn : m_tieOut; }
  CNoteBaseChunk* GetTiedNext() const override;
  CNoteBaseChunk* GetTiedPrevious() const override;
  CGlissChunkData* GetGlissando(bool incoming) const { return incoming ? m_glissandoIn : m_glissandoOut; }
  // The tie span's side: it takes or drops the note.
  void SetTieLink(CTieChunkData* tie, bool incoming);
  // The note whose pitch the tie chain sounds: its first note, or in a
  // closed ring of ties the note tied from this one.
  const CNoteChunk* GetChainFirst() const;
  // Called before the note this one is tied from changes (its incoming tie,
  // or that tie's first note): the first notes found through it no longer
  // count.
  void TiedPreviousChanging();
  void SetGlissandoLink(CGlissChunkData* glissando, bool incoming);
  CNoteChunk* FindTieTarget() const;
  CNoteChunk* FindTieSource() const;
  bool CanTieForward() const;
  // A tie from this note to the target in one step "Insert tie"; null when
  // either end is taken or the target is no staff note.
  CTieChunkData* TieTo(CEditTransaction& transaction, CNoteBaseChunk* target, bool hidden, bool below);
  // The side from the position: at or below the middle line the tie bends
  // down.
  CTieChunkData* TieToDefault(CEditTransaction& transaction, CNoteBaseChunk* target, bool hidden);
  CTieChunkData* TieToNextNote(CEditTransaction& transaction, bool hidden, bool below);
  CTieChunkData* TieToNextDefault(CEditTransaction& transaction, bool hidden);
  void DeleteOutgoingTie(CEditTransaction& transaction);
  CNoteChunk* FindGlissandoTarget() const;
  bool CanGlissando() const;
  CGlissChunkData* InsertGlissando(CEditTransaction& transaction);
  void DeleteOutgoingGlissando(CEditTransaction& transaction);

  // Layout.
  // Quarters of a head width from the chord's column.
  int32_t GetHeadOffset() const;
  // The accidental's reach, parentheses counted.
  void GetAccidentalExtent(int32_t& above, int32_t& below, int32_t& width) const;
  // Two voices may share this head when the document allows it.
  bool IsSameHead(const CNoteChunk& other) const;
  // Whether the point lies near the head's rectangle on the page image on
  // the given side (right when set), and its weighted squared distance.
  std::pair<bool, int64_t> ImageDistance(int32_t x, int32_t y, bool right, bool pointBelow) const;

  // The head's handle (kind 6) dragged to a position code: the head moves,
  // to the staff above or below too.
  void Drag(TNudgeHandle& handle, int32_t x, int32_t value, CEditTransaction& transaction) override;
  static constexpr int32_t kHeadHandle = 6;

  // Palette feedback.
  uint32_t GetPaletteTool(uint32_t flags) const;
  uint32_t GetHeadShapeTool() const { return cmd::kToolHeadShape0 + static_cast<uint32_t>(m_headShape); }
  bool HitTest(const TDisplayItem& item, uint32_t hitFlags, uint32_t toolId, uint32_t mode) const override;
  // The head with its accidental, as its chord draws it: what a highlight of
  // the head's own item shows. Nothing for the accidental's item.
  void Draw(IScorePainter& painter, const TDisplayItem* item, uint32_t flags, int32_t extra) override;

  // The record.
  void PrepareReferences() override;
  void ReadPayload(CZidReader& reader, TZidLoadContext& context) override;
  void WritePayload(CZidWriter& writer, bool copyMarkedOnly) const override;
  void ResolveReference(CScoreObject* object) override;
  // The converter of old files names the ties by id.
  void SetStoredTieId(bool incoming, uint32_t id);
  // The measure of the staff the position lies on: own, above or below.
  CMeasure* GetMeasureFor(int32_t position) const;
  // The clef kind that reads the position (treble without a clef).
  int32_t GetClefKindFor(int32_t position) const;

 private:
  int32_t AlterationInForce() const;
  // The chain of notes tied after this one, ChangeAccidental's way.
  void ReapplyAccidentalDownChain(CEditTransaction& transaction);
  // The chord sorts and lays its heads out after a change of the head.
  void RelayoutChord();
  CStaff* GetChordStaff() const;
  CMeasure* GetChordMeasure() const;
  // The column, or its visiting copy on the position's other staff, that
  // holds the clef and the accidentals in force there; null when missing.
  const CVeBaseChunk* GetStateHolder(int32_t position) const;
  // The alteration in force for a step on the position's staff, after the
  // chord's column or before it; 0 outside the table.
  int32_t GetAlterationInForce(int32_t position, int32_t step, bool before) const;

  CStemChunk* m_chord = nullptr;
  int32_t m_position;
  uint8_t m_leftColumn = 1;
  int32_t m_accidental;
  int32_t m_accidentalOffset = 0;
  int32_t m_step = 0;
  int32_t m_keyAlteration = 0;
  int32_t m_headShape = 0;
  CTieChunkData* m_tieIn = nullptr;
  CTieChunkData* m_tieOut = nullptr;
  CGlissChunkData* m_glissandoIn = nullptr;
  CGlissChunkData* m_glissandoOut = nullptr;
  // The chain's first note, found while the epoch was the one beside it:
  // every note of a long chain asks for it, and each walk back fills the
  // notes it passes, which are then passed (another note's answer rests on
  // theirs). A change of the note tied from one forgets that note's answer
  // alone while no other rests on it, else every answer (a new epoch).
  mutable const CNoteChunk* m_chainFirst = nullptr;
  mutable uint64_t m_chainFirstEpoch = 0;
  mutable bool m_chainPassed = false;
  static inline std::atomic<uint64_t> s_chainEpoch{1};
};
