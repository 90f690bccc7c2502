#pragma once
// The key-signature and time-signature managers that the localiser page
// holds.

#include "recognition/localise/LocMgrKeySign.h"
#include "recognition/localise/LocMgrTimeSign.h"
