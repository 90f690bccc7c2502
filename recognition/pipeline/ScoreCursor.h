#pragma once
// The page builder: one per page job, it builds the page's own score (one
// part) while the page is recognised. So far it holds what the workers' job
// loop and the page set-up give it: the page score with its part, the page's
// image, resolution and set-up, and the page counts.

#include <cstdint>

#include "score/layout/PageSetup.h"

class CPart;
class CScore;
struct TRecogJob;

class CScoreCursor {
 public:
  // Page states.
  enum : int32_t { kStateNone = 0, kStatePart = 1, kStatePageSetUp = 2, kStateStaves = 3 };

  // The ids of what the builder creates come from the page score's document
  // counter, or from a counter of its own without a document.
  CScoreCursor(CScore* pageScore, uint32_t passThrough);
  CScoreCursor(const CScoreCursor&) = delete;
  CScoreCursor& operator=(const CScoreCursor&) = delete;

  // A new part with the next id, owned by the page score.
  CPart* NewPart();
  // Forgets the part (the page score keeps it).
  void ClearPart();
  // With a job, the part records the page's image (path and page number) at
  // the page index.
  void SetUpPage(const TRecogJob* job, int32_t pageNumber, const TPageSetup& pageSetup, int32_t dpi);
  void FinishPage();

  CScore* GetPageScore() const { return m_pageScore; }
  CPart* GetPart() const { return m_part; }
  uint32_t GetPassThrough() const { return m_passThrough; }
  int32_t GetPageState() const { return m_pageState; }
  int32_t GetPageCounter() const { return m_pageCounter; }
  int32_t GetPageIndex() const { return m_pageIndex; }
  int32_t GetDpi() const { return m_dpi; }
  const TPageSetup& GetPageSetup() const { return m_pageSetup; }
  uint8_t GetNewPartFlag() const { return m_newPart; }
  void SetNewPartFlag(uint8_t flag) { m_newPart = flag; }

  // Statistics of the finished pages.
  int32_t GetSystemCount() const { return m_systems; }
  int32_t GetPagesFinished() const { return m_pages; }
  int32_t GetLargestStaves() const { return m_largestStaves; }
  int32_t GetLargestCount() const { return m_largestCount; }
  int32_t GetLargestPage() const { return m_largestPage; }
  int32_t GetSmallestStaves() const { return m_smallestStaves; }
  int32_t GetSmallestCount() const { return m_smallestCount; }
  int32_t GetSmallestPage() const { return m_smallestPage; }

 private:
  uint32_t NextId();

  CScore* m_pageScore;
  CPart* m_part = nullptr;
  uint32_t* m_idCounter;
  uint32_t m_ownCounter = 0;
  uint32_t m_passThrough;
  int32_t m_pageCounter = -1;
  int32_t m_pageIndex = -1;
  TPageSetup m_pageSetup;
  int32_t m_dpi = 0;
  int32_t m_pageState = kStateNone;
  uint8_t m_newPart = 0;
  int32_t m_systems = 0;
  int32_t m_pages = 0;
  int32_t m_largestStaves = 0;
  int32_t m_largestCount = 0;
  int32_t m_largestPage = 0;
  int32_t m_smallestStaves = INT32_MAX;
  int32_t m_smallestCount = 0;
  int32_t m_smallestPage = 0;
};
