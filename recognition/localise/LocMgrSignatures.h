#pragma once
// The least of the key-signature and time-signature managers that the
// localiser page holds until their finders stand: plain managers whose items
// are a stave and a rectangle.

#include "recognition/localise/LocMgr.h"
#include "recognition/localise/LocMgrKeySign.h"

class CLocMgrTimeSign : public CLocMgr {
 public:
  using CLocMgr::CLocMgr;
};
