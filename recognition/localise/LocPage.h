#pragma once
// The localiser page: one per page recogniser, built once and cleared for
// every page. It holds the localiser managers of the page (so far the barline
// manager), the page's stave slots, the index of the staff-line ink and the
// ossia check of the measure scans.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

#include "recognition/localise/LocMgrBarline.h"
#include "recognition/localise/LocStave.h"
#include "recognition/pipeline/StaffLineSlices.h"

class CPageRecognizer;
class CRleImage;
struct TMeasureSpan;
struct TStaffLines;
struct TStaveRecord;
struct TStaveTable;

class CLocPage {
 public:
  static constexpr int kStaveSlots = 64;

  // The stave-table holder is the address of the recogniser's pointer to the
  // current page's stave table.
  CLocPage(const CRleImage* page, TStaveTable* const* staveTableHolder, CPageRecognizer* recognizer);
  ~CLocPage();
  CLocPage(const CLocPage&) = delete;
  CLocPage& operator=(const CLocPage&) = delete;

  CLocMgrBarline& GetBarlineManager() { return m_barlines; }
  // Every manager and the page's own state emptied.
  void ClearPage() { m_barlines.Clear(); }

  // The stave of slot n, null when it was never created. Throws
  // CLocExc_BadNumStave for n outside the slots.
  CLocStave* GetStave(int n) const;
  // Creates the stave on first use. Throws CLocExc_BadNumStave for n outside
  // the slots, CLocExc_NoMemory when the stave cannot be made.
  CLocStave& GetOrCreateStave(int n);
  // Slots in use, counted up to the first empty one.
  int GetStaveCount() const;

  CStaffLineSlices& GetStaffLineSlices() { return m_staffLineSlices; }

  // Checks the measure span of stave d for an ossia; one that it accepts is
  // inserted into the stave table at index d, before the stave it belongs
  // to, with the ossia mark: true when a stave was inserted. A full table
  // takes no ossia.
  bool InsertOssiaStave(TStaffLines* workLines, const TMeasureSpan& span, int32_t staveIndex, int32_t& counter,
                       TStaveTable& staves, int32_t flag);

 private:
  const CRleImage* m_page;
  TStaveTable* const* m_staveTableHolder;
  CPageRecognizer* m_recognizer;
  CLocMgrBarline m_barlines;
  std::array<std::unique_ptr<CLocStave>, kStaveSlots> m_staves;
  CStaffLineSlices m_staffLineSlices;
};

// Until the ossia search stands, a function decides whether a measure span
// holds an ossia and fills its stave record (lines, start and end); without
// one no span does. Returns the function it replaces.
using OssiaCheckFunction = std::function<bool(const TMeasureSpan& span, int32_t staveIndex, TStaveRecord& ossia)>;
OssiaCheckFunction SetOssiaCheck(OssiaCheckFunction check);
