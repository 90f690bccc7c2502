#pragma once
// Reads the number of a tuplet in a search rectangle: a digit the signs
// pass already left in the page's region list, or the ink found around the
// rectangle's middle read by the text recogniser, then a second digit
// beside the first. Digits of a time signature are never tuplet numbers.

#include <functional>
#include <list>
#include <vector>

#include "recognition/classifiers/text/TextGlyph.h"
#include "recognition/page/StaffLines.h"
#include "recognition/page/WinRect.h"

class CLocPage;
class CLocRegionList;
class CRleImage;
class CStaveParams;

// The glyphs read in one box of the page (right and bottom exclusive).
using TDigitReader = std::function<std::vector<ocr::TTextGlyph>(const RECT& box)>;

class CTupletNumberReader {
 public:
  CTupletNumberReader(const CRleImage& image, const CLocPage& page, const CStaveParams& params,
                      CLocRegionList* regions, TDigitReader reader);

  // The number found (0 or more) with its rectangle in out, or -1. A single
  // read takes one digit; tried holds the boxes read so far by one request.
  int ReadNumberAt(RECT& out, const RECT& search, bool single, std::list<RECT>* tried);
  // One digit in the box, its glyph's rectangle in out; -1 for none.
  int ReadDigitAt(const RECT& box, RECT& out) const;
  // The digit of the first region entry sharing more than 60 % of the
  // smaller area with r, r becoming the entry's rectangle; -1 for none.
  static int LookupRegionDigit(CLocRegionList* regions, RECT& r);

  // The ink around the search rectangle's middle column, and the ways it is
  // grown before it is read.
  RECT FindInkBox(const RECT& search) const;
  RECT GrowInkBox(const RECT& box, const RECT& search) const;
  RECT WidenToInk(const RECT& box) const;
  // The box carried up and down over the short blank rows that split a
  // thin glyph of a page printed small, taking the ink beyond them.
  RECT BridgeInkGaps(const RECT& box, const RECT& search) const;
  // The search moved off a staff line that crosses it; false when none does.
  bool ShiftInkBox(const RECT& search, RECT& moved) const;

 private:
  int ReadAt(RECT& out, const RECT& search, bool single, std::list<RECT>& tried, int depth);
  int AddSecondDigit(RECT& r, int d, std::list<RECT>& tried, int depth);
  bool AcceptRun(RECT& box, int s, int e, int row, int searchLeft, int searchRight) const;
  // The black run of the row at x or, from white, the nearer one beside it.
  bool FindRunNear(int x, int row, int& s, int& e) const;
  bool IsBlack(int x, int y) const;
  TStaffLines LinesAt(int x) const;
  bool IsTimeSignature(const RECT& search) const;

  const CRleImage& m_image;
  const CLocPage& m_page;
  const CStaveParams& m_params;
  CLocRegionList* m_regions;
  TDigitReader m_reader;
  int m_S = 0;
  // One line's thickness, and the widest ink box.
  int m_t = 0;
  int m_g = 0;
};
