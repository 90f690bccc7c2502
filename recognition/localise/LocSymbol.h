#pragma once
// The least of the dynamics and pedal-mark managers that the localiser page
// holds: the symbol base with its shape-test slot, the pedal symbols and the
// thirteen dynamics. The pedal symbols have their shape tests and are
// stored as pedal marks; the dynamics' recogniser, shape tests and emission
// are not built yet, and the page asks them only whether an item lies over
// a box.

#include <array>

#include "recognition/localise/LocMgr.h"
#include "recognition/localise/LocRectUtils.h"

class CSymbol : public CLocMgr {
 public:
  using CLocMgr::CLocMgr;
  // The tenth slot: how far a box is from the symbol's shape; -1 for no
  // verdict.
  virtual int ShapeTest(int box, int s, int recogniser) { return DefaultShapeTest(box, s, recogniser); }
  // The index of the first item that meets the box (which becomes the item's
  // rectangle), -1 for none.
  int FindOverlapping(RECT& box) const;
};

// What the dynamics recogniser measures of a candidate box for a pedal
// shape test: the six moment invariants times 1000 and the black pixels.
struct TPedalShapeFeatures {
  std::array<int, 6> invariants{};
  int blackPixels = 0;
};

// The reference shape of a pedal symbol: the palette tool it stands for,
// its six invariants and how far a candidate may lie from them.
struct TPedalShapeReference {
  int paletteId = 0;
  std::array<int, 6> invariants{};
  int distanceLimit = 0;
};

class CPedalSymbol : public CSymbol {
 public:
  using CSymbol::CSymbol;
  bool FindItemOver(RECT& r) const { return FindOverlapping(r) >= 0; }
  // Stored as a pedal mark: kind 1 presses the pedal, 0 releases it.
  void EmitItem(int i, CScoreCursor* cursor, int slot) override;
  virtual const TPedalShapeReference& GetReference() const = 0;

 protected:
  // The line spacing of stave s, 0 when the page has no such stave.
  int LineSpacing(int s) const;
  // The first line of stave s at column x lies below the box's bottom.
  bool IsAboveStave(int bottom, int x, int s) const;
  // The distance of the features from the reference.
  double Distance(const TPedalShapeFeatures& features) const;
};

class CPedalPed : public CPedalSymbol {
 public:
  static constexpr TPedalShapeReference kReference{16532, {278, 167, 25, 13, 0, 5}, 45};
  using CPedalSymbol::CPedalSymbol;
  const TPedalShapeReference& GetReference() const override { return kReference; }
  // The truncated distance, or -1 when the box is no Ped sign.
  int TestShape(const RECT& box, int s, const TPedalShapeFeatures& features) const;
  // A box of w by h fits the sign at line spacing E.
  static bool FitsSize(int w, int h, int E);

 private:
  bool HasPedShape(const RECT& box, int spacing) const;
};

class CPedalStar : public CPedalSymbol {
 public:
  static constexpr TPedalShapeReference kReference{16533, {227, 8, 5, 2, 0, 0}, 35};
  using CPedalSymbol::CPedalSymbol;
  using CPedalSymbol::ShapeTest;
  const TPedalShapeReference& GetReference() const override { return kReference; }
  // The truncated distance, or -1 when the box is no release star.
  int ShapeTest(const RECT& box, int s, const TPedalShapeFeatures& features) const;

 private:
  bool HasStarShape(const RECT& box, int spacing) const;
};

class CDynamicSymbol : public CSymbol {
 public:
  using CSymbol::CSymbol;
};

class CDynamicPPPP : public CDynamicSymbol {
 public:
  using CDynamicSymbol::CDynamicSymbol;
};
class CDynamicPPP : public CDynamicSymbol {
 public:
  using CDynamicSymbol::CDynamicSymbol;
};
class CDynamicPP : public CDynamicSymbol {
 public:
  using CDynamicSymbol::CDynamicSymbol;
};
class CDynamicP : public CDynamicSymbol {
 public:
  using CDynamicSymbol::CDynamicSymbol;
};
class CDynamicMP : public CDynamicSymbol {
 public:
  using CDynamicSymbol::CDynamicSymbol;
};
class CDynamicFP : public CDynamicSymbol {
 public:
  using CDynamicSymbol::CDynamicSymbol;
};
class CDynamicMF : public CDynamicSymbol {
 public:
  using CDynamicSymbol::CDynamicSymbol;
};
class CDynamicF : public CDynamicSymbol {
 public:
  using CDynamicSymbol::CDynamicSymbol;
};
class CDynamicFF : public CDynamicSymbol {
 public:
  using CDynamicSymbol::CDynamicSymbol;
};
class CDynamicFFF : public CDynamicSymbol {
 public:
  using CDynamicSymbol::CDynamicSymbol;
};
class CDynamicFFFF : public CDynamicSymbol {
 public:
  using CDynamicSymbol::CDynamicSymbol;
};
class CDynamicSF : public CDynamicSymbol {
 public:
  using CDynamicSymbol::CDynamicSymbol;
};
class CDynamicSFZ : public CDynamicSymbol {
 public:
  using CDynamicSymbol::CDynamicSymbol;
};
