#pragma once
// The measures of the beam tracing that reach beyond one traced line: the
// tracing tolerance of a stave, the black of a slanted strip column by
// column, and the search for a further beam line parallel to a known one.

#include <cstdint>

class CLocPage;
class CStaveParams;

// The thinnest run of black that the tracing takes for a beam: a quarter
// spacing, three tenths of the line ink or half the beam thickness.
int GetBeamTraceTolerance(CStaveParams* params);

// values[i] receives the black pixels of column x + i in the rows from
// y + slope * i on, height rows down, inside the page; min, max and mean of
// those columns. Nothing (all 0) for a strip of no width or height.
void CountBlackInSlantedBand(int x, int y, int width, int height, double slope, uint16_t values[], int& min,
                             int& max, int& mean, CStaveParams* params, const CLocPage* page);

// From the band y0 .. y1 of a known beam line, between columns x0 and x1,
// a further line parallel to it in the direction from y0 to y1: true with
// y0 and y1 moved to it and far at its edge away from the known line.
bool FindParallelBeamBand(int& y0, int& y1, int& far, int x0, int x1, double slope, CStaveParams* params,
                          const CLocPage* page);
