#pragma once
// The key-signature and time-signature managers that the localiser page
// holds.

#include "recognition/symbols/LocMgrKeySign.h"
#include "recognition/symbols/LocMgrTimeSign.h"
