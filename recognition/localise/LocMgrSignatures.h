#pragma once
// The key-signature and time-signature managers that the localiser page
// holds. The key manager stays a plain manager of a stave and a rectangle
// until its finder stands.

#include "recognition/localise/LocMgr.h"
#include "recognition/localise/LocMgrTimeSign.h"

class CLocMgrKeySign : public CLocMgr {
 public:
  using CLocMgr::CLocMgr;
};
