#pragma once
// The square that the head nets look at round a head.

#include "recognition/pipeline/LocRect.h"

// Side 2 (3 spacing / 2), centred on the head's centre pixel.
TLocRect GetHeadClassificationSquare(const TLocRect& head, int spacing);
