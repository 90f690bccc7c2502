#pragma once
// The least of the key-signature, time-signature and beam managers that the
// localiser page holds until their finders stand: plain managers whose items
// are a stave and a rectangle.

#include "recognition/localise/LocMgr.h"

class CLocMgrKeySign : public CLocMgr {
 public:
  using CLocMgr::CLocMgr;
};

class CLocMgrTimeSign : public CLocMgr {
 public:
  using CLocMgr::CLocMgr;
};

class CLocMgrBeam : public CLocMgr {
 public:
  using CLocMgr::CLocMgr;
  // Stem k of stave n is about to leave its stave.
  void OnStemRemoved(int n, int k);
};
