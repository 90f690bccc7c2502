#pragma once
// The stemless head search runs the head search along a stem, in beam mode
// (filled heads only), on an imaginary stem at a group's edge. Tests put a
// function in its place to see where the search runs.

#include <functional>

class CLocStem;
class CStaveParams;

using BeamedHeadSearchFunction = std::function<int(CLocStem& stem, CStaveParams* params)>;
// Returns the function it replaces; an empty function restores the search.
BeamedHeadSearchFunction SetBeamedHeadSearch(BeamedHeadSearchFunction search);
