#pragma once
// The dynamics and pedal-mark managers that the localiser page holds: the
// symbol base with its shape-test slot, the pedal symbols and the thirteen
// dynamics. The dynamics recogniser lends them the stave table and a profile
// buffer for one run of the signs pass and asks each for a distance.

#include <array>
#include <cstdint>

#include "recognition/symbols/LocMgr.h"
#include "recognition/symbols/LocRectUtils.h"

class CDynamicsRecognizer;
struct TStaveTable;

class CSymbol : public CLocMgr {
 public:
  using CLocMgr::CLocMgr;
  using CLocMgr::AddItem;
  // The tenth slot: how far the fitted box is from the symbol's shape, 0 or
  // more; -1 when the box is no instance of it.
  virtual int ShapeTest(const RECT& box, int s, const CDynamicsRecognizer& recogniser);
  // The index of the first item that meets the box (which becomes the item's
  // rectangle), -1 for none.
  int FindOverlapping(RECT& box) const;
  bool Overlaps(RECT& box) const { return FindOverlapping(box) != -1; }
  // An item of stave s holds the whole box.
  bool ContainsBox(const RECT& box, int s) const;
  void AddItem(int stave, const RECT& box) { AddRectItem(stave, box); }

  // Lent by the recogniser; the symbol never frees them.
  void Lend(const TStaveTable* staveTable, uint16_t* profileBuffer) {
    m_staveTable = staveTable;
    m_profileBuffer = profileBuffer;
  }
  const TStaveTable* GetStaveTable() const { return m_staveTable; }
  uint16_t* GetProfileBuffer() const { return m_profileBuffer; }
  int GetPaletteId() const { return m_paletteId; }
  const int* GetReference() const { return m_reference; }
  int GetDistanceLimit() const { return m_distanceLimit; }

 protected:
  void SetShape(int paletteId, const int (&reference)[6], int distanceLimit);
  void SetPaletteId(int paletteId) { m_paletteId = paletteId; }
  // The line spacing of stave s; 0 without a stave table or such a stave.
  int Spacing(int s) const;

 private:
  const TStaveTable* m_staveTable = nullptr;
  int m_paletteId = 0;
  uint16_t* m_profileBuffer = nullptr;
  int m_reference[6] = {};
  int m_distanceLimit = 20;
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
  virtual const TPedalShapeReference& GetPedalReference() const = 0;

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
  const TPedalShapeReference& GetPedalReference() const override { return kReference; }
  // The truncated distance, or -1 when the box is no Ped sign.
  int TestShape(const RECT& box, int s, const TPedalShapeFeatures& features) const;
  int ShapeTest(const RECT& box, int s, const CDynamicsRecognizer& recogniser) override;
  // A box of w by h fits the sign at line spacing E.
  static bool FitsSize(int w, int h, int E);

 private:
  bool HasPedShape(const RECT& box, int spacing) const;
};

class CPedalStar : public CPedalSymbol {
 public:
  // The reference is a star with a solid centre. Many editions print the
  // star as knobs on spokes about a hollow ring, whose ink lies further out:
  // its first invariant reads 259 to 267 from 400 down to 200 dpi, the
  // others as the reference's, so the limit reaches 42.
  static constexpr TPedalShapeReference kReference{16533, {227, 8, 5, 2, 0, 0}, 42};
  using CPedalSymbol::CPedalSymbol;
  const TPedalShapeReference& GetPedalReference() const override { return kReference; }
  // The truncated distance, or -1 when the box is no release star.
  int ShapeTest(const RECT& box, int s, const TPedalShapeFeatures& features) const;
  int ShapeTest(const RECT& box, int s, const CDynamicsRecognizer& recogniser) override;

 private:
  bool HasStarShape(const RECT& box, int spacing) const;
};

class CDynamicSymbol : public CSymbol {
 public:
  using CSymbol::CSymbol;
  // Sorted, then every item as a dynamics letter of the class's code; a
  // class without a code of its own hands nothing on.
  void EmitAll(CScoreCursor* cursor, int slot) override;

  // The letter tests the shape tests share; box edges as fitted.
  bool TestLeadingM(const RECT& box, int s) const;
  bool TestTrailingF(const RECT& box, int s) const;
  bool TestLetterP(const RECT& box, int s) const;
  bool TestLeftP(const RECT& box, int s) const;
  bool TestRightP(const RECT& box, int s) const;

 protected:
  // The distance of the recogniser's six invariant features from the
  // reference, or -1 beyond the limit.
  int FeatureDistance(const CDynamicsRecognizer& recogniser) const;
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
  explicit CDynamicPP(CLocPage* page);
  int ShapeTest(const RECT& box, int s, const CDynamicsRecognizer& recogniser) override;
};
class CDynamicP : public CDynamicSymbol {
 public:
  explicit CDynamicP(CLocPage* page);
  int ShapeTest(const RECT& box, int s, const CDynamicsRecognizer& recogniser) override;
};
class CDynamicMP : public CDynamicSymbol {
 public:
  explicit CDynamicMP(CLocPage* page);
  int ShapeTest(const RECT& box, int s, const CDynamicsRecognizer& recogniser) override;
};
class CDynamicFP : public CDynamicSymbol {
 public:
  explicit CDynamicFP(CLocPage* page);
  int ShapeTest(const RECT& box, int s, const CDynamicsRecognizer& recogniser) override;
};
class CDynamicMF : public CDynamicSymbol {
 public:
  explicit CDynamicMF(CLocPage* page);
  int ShapeTest(const RECT& box, int s, const CDynamicsRecognizer& recogniser) override;
};
class CDynamicF : public CDynamicSymbol {
 public:
  explicit CDynamicF(CLocPage* page);
  int ShapeTest(const RECT& box, int s, const CDynamicsRecognizer& recogniser) override;
};
class CDynamicFF : public CDynamicSymbol {
 public:
  explicit CDynamicFF(CLocPage* page);
  int ShapeTest(const RECT& box, int s, const CDynamicsRecognizer& recogniser) override;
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
  explicit CDynamicSF(CLocPage* page);
  int ShapeTest(const RECT& box, int s, const CDynamicsRecognizer& recogniser) override;
};
class CDynamicSFZ : public CDynamicSymbol {
 public:
  explicit CDynamicSFZ(CLocPage* page);
  int ShapeTest(const RECT& box, int s, const CDynamicsRecognizer& recogniser) override;
};

// The score's dynamics code of a palette id; 0 for an id that has none.
int DynamicsCodeOfPalette(int paletteId);
