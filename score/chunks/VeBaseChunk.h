#pragma once
// The common base of time columns and their visiting copies: the clef in
// force, the accidental state of the staff before and after the column, and
// the copies of the column shown in the staff above and below.

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "score/chunks/MeasureChunk.h"
#include "score/model/Tags.h"

class CClefChunk;
class IScorePainter;
class CVisitingVe;

// One row per octave, one value per note name: alterations of -2 to 2, a
// byte each, as every column keeps two tables.
using TAccidentalTable = std::array<std::array<int8_t, 7>, 11>;
// A note and its MIDI pitch.
using TPitchList = std::vector<std::pair<CChunk*, int32_t>>;

class CVeBaseChunk : public CMeasureChunk {
 public:
  static bool classof(const CScoreObject* object) { return object->GetTag() == tags::kVertical || object->GetTag() == tags::kVisitingVertical; }
  // Cross-staff sides, the same bits that mark cross-staff note positions.
  static constexpr int32_t kSideAbove = 0x200000;
  static constexpr int32_t kSideBelow = 0x10000;
  static constexpr int32_t kOwnStaff = 0x80000;

  CVeBaseChunk(uint32_t id, uint32_t tag) : CMeasureChunk(id, tag) {}
  // Leaves the clef's list of columns.
  ~CVeBaseChunk() override;

  CClefChunk* GetClef() const { return m_clef; }
  // Moves the column from the former clef's list to the new one's.
  void SetClef(CClefChunk* clef);
  const TAccidentalTable& GetStateAfter() const { return m_stateAfter; }
  const TAccidentalTable& GetStateBefore() const { return m_stateBefore; }

  // The state before the column is the running one; its chords add their
  // accidentals, read their heads' steps and alterations, and the running
  // state goes on as the state after it.
  virtual void ApplyAccidentalState(TAccidentalTable& running) = 0;
  // Side -1 above the staff, +1 below it.
  virtual void DrawLedgerLines(IScorePainter& painter, int32_t side) = 0;
  virtual void CollectPitches(TPitchList& list) = 0;

 protected:
  TAccidentalTable m_stateAfter{};
  TAccidentalTable m_stateBefore{};

 private:
  CClefChunk* m_clef = nullptr;
};
