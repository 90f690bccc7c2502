// The stave analysers' time-signature test: the key scan asks it whether
// the sign it met is the first figure pair of a time signature, so that
// the figures after a clef are not read as a key. The box spans the stave
// from its top line to its bottom line; the figure net reads its upper and
// lower halves, and only a pair that makes a time signature counts.

#include <utility>

#include "recognition/classifiers/Morvane.h"
#include "recognition/localise/LocMgrTimeSign.h"
#include "recognition/localise/LocPage.h"
#include "recognition/pipeline/PageRecognizer.h"

namespace {

int FigureAt(morvane::Morvane& engine, CLocPage& page, TLocRect rect) {
  page.ClipRectToPage(rect);
  if (rect.width <= 0 || rect.height <= 0) return -1;
  morvane::SymbolData result;
  return TimeSignDigitFromClass(engine.ClassifyTimeSignNumber(result, rect).classId);
}

}  // namespace

int CPageRecognizer::TestTimeSignatureAt(const TRleRect& box, uint16_t*, const TStaveRecord&) const {
  morvane::Morvane* engine = m_locPage->GetEngine();
  if (!engine || box.IsEmpty()) return 0;
  const int middle = (box.top + box.bottom) / 2;
  const int a = (box.bottom - box.top + 8) / 16;
  const int width = box.right - box.left + 1;
  const TLocRect upper{box.left, box.top - a, width, middle - box.top + 2 * a};
  const TLocRect lower{box.left, middle - a, width, box.bottom - middle + 2 * a};
  const int numerator = FigureAt(*engine, *m_locPage, upper);
  const int denominator = FigureAt(*engine, *m_locPage, lower);
  if (TimeSignCodeFromDigits(numerator, denominator) == 0) return 0;
  const auto [num, den] = TimeSignFromCode(TimeSignCodeFromDigits(numerator, denominator));
  return num * 256 + den;
}
