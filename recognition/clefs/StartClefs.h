#pragma once
// The clef each stave of the page starts with, as the clef pass left it,
// for the passes that read from the end of it (the key signature scan).

#include <functional>

#include "recognition/page/WinRect.h"

struct TPageState;

// The clef code of stave n (0 when none was found) and its rectangle.
int StartClefOf(const TPageState& page, int n, RECT& rect);

// A function may answer instead (tests that know the clefs they drew):
// returns the one it replaces; an empty function restores the default.
using StartClefFunction = std::function<int(const TPageState& page, int n, RECT& rect)>;
StartClefFunction SetStartClefFunction(StartClefFunction function);
