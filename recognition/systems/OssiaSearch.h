#pragma once
// The ossia search of one measure: a short extra stave printed above a stave
// over one or a few of its measures, which stave detection does not keep
// since it spans too little of the system.

#include <cstdint>

class CRleImage;
struct TMeasureSpan;
struct TStaveRecord;
struct TStaveTable;

// The page is pageWidth by pageHeight pixels. True, with the ossia's stave record filled (its line start and end, line
// spacing, summed line weight and two line samples), when an ossia stands
// above the measure of stave d whose span is given. What it must be:
// - as many lines as the stave, one above the other at an even gap of half
//   the stave's spacing up to its spacing, each no thicker than a third of
//   that gap (two pixels at least), and each long enough to be inked in half
//   of the measure's columns;
// - its bottom line between one and five of the stave's spacings above the
//   stave's top line, and below any stave above;
// - its lines unbroken (gaps of two columns at most) from its line start to
//   its line end, which lie within the stave's columns (give or take a
//   spacing), are at least four spacings apart and cover no more than three
//   quarters of the stave's length;
// - not a stave of the table already, nor the ossia found in an earlier
//   measure of the same stave.
bool FindOssiaAbove(const CRleImage& page, int pageWidth, int pageHeight, const TMeasureSpan& span,
                    const TStaveTable& staves, int32_t d, TStaveRecord& ossia);
