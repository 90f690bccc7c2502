#pragma once
// The localiser page: one per page recogniser, built once and cleared for
// every page. It holds the localiser managers of the page; so far the barline
// manager, and the ossia check of the measure scans.

#include <cstdint>
#include <functional>

#include "recognition/localise/LocMgrBarline.h"

class CPageRecognizer;
class CRleImage;
struct TMeasureSpan;
struct TStaffLines;
struct TStaveRecord;
struct TStaveTable;

class CLocPage {
 public:
  // The stave-table holder is the address of the recogniser's pointer to the
  // current page's stave table.
  CLocPage(const CRleImage* page, TStaveTable* const* staveTableHolder, CPageRecognizer* recognizer)
      : m_page(page), m_staveTableHolder(staveTableHolder), m_recognizer(recognizer) {}

  CLocMgrBarline& GetBarlineManager() { return m_barlines; }
  // Every manager and the page's own state emptied.
  void ClearPage() { m_barlines.Clear(); }

  // Checks the measure span of stave d for an ossia; one that it accepts is
  // inserted into the stave table at index d, before the stave it belongs
  // to, with the ossia mark. 1 when a stave was inserted. A full table takes
  // no ossia.
  int InsertOssiaStave(TStaffLines* workLines, const TMeasureSpan& span, int32_t staveIndex, int32_t& counter,
                       TStaveTable& staves, int32_t flag);

 private:
  const CRleImage* m_page;
  TStaveTable* const* m_staveTableHolder;
  CPageRecognizer* m_recognizer;
  CLocMgrBarline m_barlines;
};

// Until the ossia search stands, a function decides whether a measure span
// holds an ossia and fills its stave record (lines, start and end); without
// one no span does. Returns the function it replaces.
using OssiaCheckFunction = std::function<bool(const TMeasureSpan& span, int32_t staveIndex, TStaveRecord& ossia)>;
OssiaCheckFunction SetOssiaCheck(OssiaCheckFunction check);
