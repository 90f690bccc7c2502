#pragma once
// The localiser page: one per page recogniser, built once and cleared for
// every page. So far it holds the page's stave slots and the index of the
// staff-line ink.

#include <array>
#include <memory>

#include "recognition/localise/LocStave.h"
#include "recognition/pipeline/StaffLineSlices.h"

class CPageRecognizer;
class CRleImage;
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

  // The stave of slot n, null when it was never created. Throws
  // CLocExc_BadNumStave for n outside the slots.
  CLocStave* GetStave(int n) const;
  // Creates the stave on first use. Throws CLocExc_BadNumStave for n outside
  // the slots, CLocExc_NoMemory when the stave cannot be made.
  CLocStave& GetOrCreateStave(int n);
  // Slots in use, counted up to the first empty one.
  int GetStaveCount() const;

  CStaffLineSlices& GetStaffLineSlices() { return m_staffLineSlices; }

 private:
  const CRleImage* m_page;
  TStaveTable* const* m_staveTableHolder;
  CPageRecognizer* m_recognizer;
  std::array<std::unique_ptr<CLocStave>, kStaveSlots> m_staves;
  CStaffLineSlices m_staffLineSlices;
};
