#pragma once
// The finders a stem asks about what stands around it, under the names the
// stem's searches use: dot candidates and the dot net, a piece of ink, the
// flags at the stem's free end and the ledger lines beside it. Each is a
// finder over the page's state; these only hand the stem's terms on.

#include <cstdint>
#include <vector>

#include "recognition/page/LocRect.h"
#include "recognition/page/RleRect.h"
#include "recognition/page/WinRect.h"
#include "recognition/stems/LedgerLineFinder.h"

class CLocPage;
class CStaveParams;

// A dot of size minimumGap to size in the search rectangle, its right edge
// gap short of the rectangle's: the column past which the next search
// starts (the dot's rightmost), 0 when there is none. The buffers are work
// buffers of the stave (one for the rows' profile, one for the dot's edges).
int FindDotCandidate(const CLocPage& page, const TRleRect& search, uint16_t* profile, uint16_t* edges,
                     int minimumGap, int size, int gap, TRleRect& out);
// The dot net on the square of the given side round the candidate's centre;
// false for a side that is not positive or a square leaving the page.
bool CheckDotWithNet(const CLocPage& page, const TLocRect& candidate, int side);
// A fermata in the band of six spacings above the symbol (or its stave's
// top line, the higher) and in the band below: 4 for one above, 8 below,
// each with its rectangle.
int FindFermata(const CLocPage& page, const TRleRect& symbol, int spacing, int width, int topLine, int bottomLine,
                const CStaveParams& params, TRleRect& above, TRleRect& below);
// A dot-sized piece of ink in the search rectangle apart from the
// rectangles to leave out; empty when none.
TLocRect FindInkInRect(const CLocPage& page, TLocRect& out, const TLocRect& search, const TLocRect* leaveOut,
                       int count, const CStaveParams& params);
// The flags at the free end of a stem (stemUp: the free end is its top),
// counted geometrically or by the flag net: how many, 0 for none, and their
// rectangle.
int FindStemFlags(const CLocPage& page, const RECT& stem, bool stemUp, RECT& flags, const CStaveParams& params);
int FindStemFlagsWithNet(const CLocPage& page, const RECT& stem, bool stemUp, RECT& flags,
                         const CStaveParams& params);
// The ledger lines of the stave between columns a and b above (or below) it,
// one stack of them a column of notes, appended to out.
void CollectStavePieces(const CLocPage& page, int a, int b, bool above, const CStaveParams& params,
                        std::vector<TLedgerStack>& out);
