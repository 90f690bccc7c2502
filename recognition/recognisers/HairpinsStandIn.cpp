// Until the hairpin finder stands, no run is taken as a hairpin.

#include "recognition/recognisers/LocLongMarks.h"

bool CLocLongMarks::TryCrescendo(const RECT&) { return false; }
bool CLocLongMarks::TryDecrescendo(const RECT&) { return false; }
