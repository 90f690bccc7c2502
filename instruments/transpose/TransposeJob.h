#pragma once
// One transposition of a range of measures inside the document's open edit
// transaction: a change of clef, of key or of pitch. Every note of the range
// gets its new position and the accidental to print; rests, chord symbols
// and slur ends move along, chord symbols are spelled anew, ties, stems and
// beams are repaired, and the range takes its new keys or clefs. Every change
// is an undoable step of the open transaction, so the caller's one step
// takes it all back.

#include <array>
#include <cstdint>
#include <set>
#include <vector>

#include "instruments/transpose/TransposeState.h"

class CBeamChunkData;
class CEditTransaction;
class CMeasure;
class CNoteChunk;
class CProgressTask;
class CScoreEditController;
class CStemChunk;
class CTieChunkData;
class CVerticalEventChunk;

class CTransposeJob {
 public:
  // Strategies of spelling.
  static constexpr int32_t kKeepLineSpace = 0;
  static constexpr int32_t kLinkAccidentalsToKey = 1;

  // The range is copied, in range order. The part, the measure numbers, the
  // keys and the staff serve the sheet; the run reads only the range and
  // the choices after them.
  CTransposeJob(CScoreEditController* controller, const std::vector<CMeasure*>& range, int32_t part,
                int32_t firstMeasure, int32_t lastMeasure, int32_t oldKey, int32_t newKey, int32_t staff,
                int32_t voice, bool adjustStems, bool transposeSymbols, int32_t kind, int32_t strategy,
                int32_t oldClef, bool moveRests);

  // For a clef change the amount is the new clef kind and the direction the
  // octaves; for a key change the amount is new key less old key and the
  // direction 0 (keep), 1 (up), -1 (down) or 2 (closest); for a pitch
  // change the amount is in semitones.
  void SetParameters(CEditTransaction& transaction, int32_t amount, int32_t direction, bool askChord);
  // 1 when the job ran, 0 when it was not ready.
  int32_t RunWithProgress();
  int32_t Run(CProgressTask& task);
  static int32_t Work(CProgressTask& task, void* data);

  // Set when a note lay outside what the tables reach: the caller takes the
  // transaction back.
  bool IsFailed() const { return m_failed; }
  bool IsReady() const { return m_ready; }
  const std::vector<CMeasure*>& GetRange() const { return m_range; }

  // Repairs, each in the transaction.
  void FixStemDirection(CStemChunk& chord);
  void FixBeamDirection(CBeamChunkData& beam);
  // The end note takes the start note's position; false when the tie lacks
  // a note or a note its chord.
  bool FixTie(CTieChunkData& tie);
  void ChangeKeys(CProgressTask& task, int32_t amount);
  void ChangeClefs(CProgressTask& task, int32_t clefKind);

 private:
  void TransposeMeasure(CMeasure& measure, TTransposeState& source, TTransposeState& target);
  void TransposeColumn(CVerticalEventChunk& column, TTransposeState& source, TTransposeState& target,
                       bool oneVoice);
  void TransposeNote(CNoteChunk& note, TTransposeState& source, TTransposeState& target);
  // The two sides of a measure in its key and clef.
  void PrepareSides(TTransposeState& source, TTransposeState& target, int32_t key) const;
  // Ties that end at the note bend by its new line, back along the chain.
  void BendTiesInto(CNoteChunk& note, int32_t newPosition);
  // A position of a symbol that carries no accidental: the note tables are
  // consulted, not changed.
  int32_t MovePosition(int32_t position, TTransposeState& source, TTransposeState& target);
  void CollectTie(CTieChunkData* tie);
  void RepairTies();
  void RemoveRepeatedKeys();

  CScoreEditController* m_controller;
  std::vector<CMeasure*> m_range;
  int32_t m_part;
  int32_t m_firstMeasure;
  int32_t m_lastMeasure;
  int32_t m_oldKey;
  int32_t m_newKey;
  int32_t m_staff;
  int32_t m_voice;
  bool m_adjustStems;
  bool m_moveRests;
  bool m_transposeSymbols;
  int32_t m_kind;
  int32_t m_strategy;
  int32_t m_oldClef;
  bool m_failed = false;
  CEditTransaction* m_transaction = nullptr;
  int32_t m_amount = 0;
  int32_t m_direction = 0;
  bool m_askChord = false;
  bool m_ready = false;
  // The run's own values: the clef kind a clef change brings, the direction
  // type and amount the intervals are computed with.
  int32_t m_newClef = 0;
  int32_t m_intervalType = 0;
  int32_t m_intervalAmount = 0;
  std::vector<CTieChunkData*> m_ties;
  // The notes this run has placed: a note tied on from one of them sounds
  // what its start sounds and follows it.
  std::set<const CNoteChunk*> m_placed;
  // Heads written on the staff above (0) or below (1) of their chord's
  // measure are read under that staff's clef and key, with accidentals of
  // their own; set up at the first such head of each measure.
  struct TOtherStaff {
    bool ready = false;
    TTransposeState source;
    TTransposeState target;
  };
  std::array<TOtherStaff, 2> m_otherStaves;
};
