#pragma once
// Undoable steps on an arpeggio, found by its column's measure, the column
// and its own id.

#include <cstdint>
#include <memory>
#include <utility>

#include "editing/undo/ScoreAtomOperation.h"
#include "editing/undo/ValueChangeOperation.h"

class CArpeggioChunk;
class CVerticalEventChunk;

class CArpeggioAtomOperation : public CScoreAtomOperation {
 public:
  // Null when the path no longer leads to an arpeggio.
  CArpeggioChunk* FindTarget();

 protected:
  explicit CArpeggioAtomOperation(CArpeggioChunk* arpeggio);
  CArpeggioAtomOperation(const TScorePathIds& ids, CScore* score);
};

// The spread of the arpeggio.
class COpArpeggioProperty
    : public TValueChangeOperation<COpArpeggioProperty, CArpeggioAtomOperation, CArpeggioChunk, int32_t> {
 public:
  COpArpeggioProperty(CArpeggioChunk* arpeggio, int32_t spread);
  static void ApplyDirect(CArpeggioChunk* arpeggio, int32_t spread);
  static void Store(CArpeggioChunk& arpeggio, int32_t spread);
};

// The upper and lower limit of the notes it covers.
class COpArpeggioChangePitches
    : public TValueChangeOperation<COpArpeggioChangePitches, CArpeggioAtomOperation, CArpeggioChunk,
                                   std::pair<int32_t, int32_t>> {
 public:
  COpArpeggioChangePitches(CArpeggioChunk* arpeggio, int32_t upper, int32_t lower);
  static void ApplyDirect(CArpeggioChunk* arpeggio, int32_t upper, int32_t lower);
  static void Store(CArpeggioChunk& arpeggio, const std::pair<int32_t, int32_t>& limits);
};

// A new arpeggio of the id and direction in the column.
class COpArpeggioIns : public CScoreAtomOperation {
 public:
  COpArpeggioIns(CVerticalEventChunk* column, uint32_t id, int32_t direction);
  COpArpeggioIns(const TScorePathIds& ids, CScore* score, int32_t direction);
  bool Apply() override;
  std::unique_ptr<COperation> CreateInverse() const override;

 private:
  int32_t m_direction;
};

// The arpeggio leaves its column and is destroyed.
class COpArpeggioDel : public CArpeggioAtomOperation {
 public:
  explicit COpArpeggioDel(CArpeggioChunk* arpeggio);
  static void ApplyDirect(CArpeggioChunk* arpeggio);
  COpArpeggioDel(const TScorePathIds& ids, CScore* score, int32_t direction);
  bool Apply() override;
  std::unique_ptr<COperation> CreateInverse() const override;

 private:
  int32_t m_direction = 0;
};

// Links the upper arpeggio to the lower one as its arpeggio below, or
// unlinks them.
class COpArpeggioConnect : public CArpeggioAtomOperation {
 public:
  COpArpeggioConnect(CArpeggioChunk* upper, CArpeggioChunk* lower, bool connect);
  static void ApplyDirect(CArpeggioChunk* upper, CArpeggioChunk* lower, bool connect);
  bool Apply() override;
  std::unique_ptr<COperation> CreateInverse() const override;
  std::vector<const TScorePathIds*> GetOtherPaths() const override { return {&m_lowerIds}; }

 private:
  TScorePathIds m_lowerIds{};
  TScorePathObjects m_lowerObjects{};
  bool m_connect;
};
