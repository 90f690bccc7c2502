/*
 * Keeps the page's staves in numbered slots, made on demand; both lookups pass the same range
 * check, so a bad number throws before the array is touched.
 */
#include "recognition/localise/LocPage.h"

#include <new>

#include "recognition/localise/LocExc.h"

CLocPage::CLocPage(const CRleImage* page, TStaveTable* const* staveTableHolder, CPageRecognizer* recognizer)
    : m_page(page), m_staveTableHolder(staveTableHolder), m_recognizer(recognizer), m_staffLineSlices(*this) {}

CLocPage::~CLocPage() = default;

namespace {

size_t SlotOf(int n) {
  // One unsigned test catches negative numbers too.
  if (static_cast<unsigned>(n) >= static_cast<unsigned>(CLocPage::kStaveSlots)) throw CLocExc_BadNumStave(n);
  return static_cast<size_t>(n);
}

}  // namespace

CLocStave* CLocPage::GetStave(int n) const { return m_staves[SlotOf(n)].get(); }

CLocStave& CLocPage::GetOrCreateStave(int n) {
  auto& slot = m_staves[SlotOf(n)];
  if (!slot) {
    try {
      slot = std::make_unique<CLocStave>(n);
    } catch (const std::bad_alloc&) {
      // Callers then meet only the localiser's own exception for a failed allocation.
      throw CLocExc_NoMemory();
    }
  }
  return *slot;
}

// Stops at the first gap: with slots 0, 1 and 3 filled it returns 2.
int CLocPage::GetStaveCount() const {
  int count = 0;
  while (count < kStaveSlots && m_staves[static_cast<size_t>(count)]) ++count;
  return count;
}
