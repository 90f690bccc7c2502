#pragma once
// The dynamics recogniser of one signs pass: each candidate box of ink is
// fitted to its ink, described by six moment invariants and its black-pixel
// count, and filed with the dynamics or pedal symbol whose shape test gives
// the smallest distance below the accepting limit. Pedal winners must be
// confirmed by the pedal net. Boxes already fitted are remembered so that
// the same ink is not fitted twice in a pass.

#include <algorithm>
#include <cstdint>
#include <memory>

#include "recognition/page/WinRect.h"
#include "recognition/symbols/LocSymbol.h"

class CLocPage;
class CRleImage;
struct TLocRect;
struct TStaveTable;

// The option that lets the recogniser file pedal marks.
constexpr int kOptionPedalMarks = 522;

class CDynamicsRecognizer {
 public:
  static constexpr int kCandidates = 15;
  static constexpr int kFeatures = 7;
  static constexpr int kAcceptLimit = 80;

  CDynamicsRecognizer(CRleImage* rle, TStaveTable* const* staveCursor, const TStaveTable* staveTable,
                      uint16_t* profileBuffer, CLocPage* page);
  CDynamicsRecognizer(const CDynamicsRecognizer&) = delete;
  CDynamicsRecognizer& operator=(const CDynamicsRecognizer&) = delete;

  // The page's dynamics and pedal symbols as candidates, each lent the stave
  // table and the profile buffer.
  void AttachManagers(const TStaveTable* staveTable, uint16_t* profileBuffer);
  // True when a dynamics or pedal mark was filed for the box of stave s.
  // The box changes only when it meets a mark already filed (it then becomes
  // that mark's box).
  bool Recognize(RECT& box, int s);
  // The examined boxes forgotten.
  void Release();

  // A filed dynamics or pedal mark meets the box: the box becomes its
  // rectangle.
  bool IsKnownSymbol(RECT& box) const;
  // The box (edges inclusive) fitted to its ink on stave s; false when it
  // is no plausible mark, the box then as far as fitting moved it.
  bool FitBox(RECT& box, int s);
  void ComputeFeatures(const RECT& box);
  // Features measured elsewhere, for the shape tests to judge.
  void SetFeatures(const int (&features)[kFeatures]) { std::copy(features, features + kFeatures, m_features); }

  const int* GetFeatures() const { return m_features; }
  int GetAcceptLimit() const { return m_acceptLimit; }
  CRleImage* GetRle() const { return m_rle; }
  const CSymbol& GetExamined() const { return m_examined; }

 private:
  // The candidates from first to last (indices) asked in turn; a smaller
  // distance makes a new winner.
  void AskCandidates(int first, int last, const RECT& box, int s, const CDynamicsRecognizer& features,
                     int& best, CSymbol*& winner) const;
  // The pedal net agrees with the pedal winner.
  bool PedalNetAgrees(const RECT& box, const CSymbol* winner) const;
  // A p may be the right letter of pp, mp or fp: the box widened to the left
  // by its own width, tried as those. True when one was filed.
  bool TryWidenedP(const RECT& box, int s);

  CRleImage* m_rle;
  TStaveTable* const* m_staveCursor;
  CSymbol m_examined;
  const TStaveTable* m_staveTable;
  uint16_t* m_profileBuffer;
  CSymbol* m_candidates[kCandidates] = {};
  int m_features[kFeatures] = {};
  int m_acceptLimit = kAcceptLimit;
  CLocPage* m_page;
};

// The index of the smallest distance (0 or more) below limit, the earliest
// of equal ones; -1 when none is below it. Negative distances are no
// verdict.
int FirstNearest(const int* distances, int count, int limit);

// The box made square about its middle and padded by an eighth of its side
// on every side.
TLocRect SquarePadRect(const TLocRect& rect);
