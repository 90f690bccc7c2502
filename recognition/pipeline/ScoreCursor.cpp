/*
 * Tracks one part through its pages: NewPart opens it, SetUpPage moves to the next page, and
 * FinishPage counts that page and returns to the part state.
 */
#include "recognition/pipeline/ScoreCursor.h"

#include <memory>

#include "recognition/pipeline/RecogJob.h"
#include "score/model/Part.h"
#include "score/model/Score.h"

CScoreCursor::CScoreCursor(CScore* pageScore, uint32_t passThrough)
    : m_pageScore(pageScore), m_idCounter(pageScore ? pageScore->GetIdCounter() : nullptr), m_passThrough(passThrough) {
  if (!m_idCounter) m_idCounter = &m_ownCounter;
}

// Increments before returning, so a counter at 0 gives 1 first.
uint32_t CScoreCursor::NextId() { return ++*m_idCounter; }

CPart* CScoreCursor::NewPart() {
  if (!m_pageScore) return nullptr;
  auto part = std::make_unique<CPart>(NextId());
  // Taken before the move below empties the unique_ptr.
  m_part = part.get();
  m_pageScore->AddPart(std::move(part));
  m_pageState = kStatePart;
  // SetUpPage increments first, so a new part's first page gets index 0, while m_pageCounter runs
  // on across parts.
  m_pageIndex = -1;
  return m_part;
}

void CScoreCursor::ClearPart() {
  m_part = nullptr;
  m_pageState = kStateNone;
}

void CScoreCursor::SetUpPage(const TRecogJob* job, int32_t pageNumber, const TPageSetup& pageSetup, int32_t dpi) {
  m_pageState = kStatePageSetUp;
  ++m_pageCounter;
  ++m_pageIndex;
  if (job && m_part) m_part->SetPageImage(m_pageIndex, job->path, pageNumber);
  m_pageSetup = pageSetup;
  m_dpi = dpi;
}

void CScoreCursor::FinishPage() {
  m_pageState = kStatePart;
  ++m_pages;
}
