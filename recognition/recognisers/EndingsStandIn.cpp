// Until the ending finder stands, no run is taken as an ending.

#include "recognition/recognisers/LocLongMarks.h"

bool CLocLongMarks::TryEnding(const RECT&) { return false; }
