#pragma once
// The least of the dynamics and pedal-mark managers that the localiser page
// holds: the symbol base with its shape-test slot, the pedal symbols and the
// thirteen dynamics. Their recognisers, shape tests and emission are not
// built yet; the page asks them only whether an item lies over a box.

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

class CPedalSymbol : public CSymbol {
 public:
  using CSymbol::CSymbol;
  bool FindItemOver(RECT& r) const { return FindOverlapping(r) >= 0; }
};

class CPedalPed : public CPedalSymbol {
 public:
  using CPedalSymbol::CPedalSymbol;
};

class CPedalStar : public CPedalSymbol {
 public:
  using CPedalSymbol::CPedalSymbol;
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
