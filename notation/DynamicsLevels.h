#pragma once

#include <cstdint>

// The volume a dynamics level (0 to 15) plays at until the user's volume
// option for the level says otherwise; the options are declared with it.
int32_t DeclaredDynamicsVolume(int32_t level);
