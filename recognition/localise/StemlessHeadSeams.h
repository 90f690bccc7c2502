#pragma once
// What the stemless head search asks of the head search along a stem: the
// heads of a stem searched in beam mode (filled heads only), and the width a
// filled head is expected to have on a stave.

#include <functional>

class CLocStem;
class CStaveParams;

// The heads the stem keeps.
int SearchStemHeadsBeamed(CLocStem& stem, CStaveParams* params);
// Nine eighths of the stave's running mean width of filled heads.
int ExpectedFilledHeadWidth(const CStaveParams& params);

// Until the beam-mode search stands, a function searches the stem in its
// place; without one a stem keeps no heads. Returns the function it
// replaces.
using BeamedHeadSearchFunction = std::function<int(CLocStem& stem, CStaveParams* params)>;
BeamedHeadSearchFunction SetBeamedHeadSearch(BeamedHeadSearchFunction search);
