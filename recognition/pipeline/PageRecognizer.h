#pragma once
// The page recogniser: turns one prepared page into a recognised page. Every
// worker owns one for its whole life. So far it holds the page bitmap and
// clips rectangles to it.

#include "recognition/pipeline/PageBitmap.h"

class CProgressTask;
class CRecogThread;
struct TRecogJob;
struct TRleRect;

class CPageRecognizer {
 public:
  CPageRecognizer() = default;
  explicit CPageRecognizer(CRecogThread* owner) : m_owner(owner) {}

  // Nonzero when the page was recognised. A first attempt that finds the page
  // skewed fails with the job's skew request set, so that the worker retries
  // the page rotated.
  int RecognizePage(TRecogJob& job, CProgressTask* progress);
  CRecogThread* GetOwner() const { return m_owner; }

  const TPageBitmap& GetPageBitmap() const { return m_pageBitmap; }
  void SetPageBitmap(const TPageBitmap& page) { m_pageBitmap = page; }

  // False for an empty input; else out is the input clipped to the page and the
  // result tells whether it is non-empty.
  bool ClipRleRect(TRleRect& out, const TRleRect& in) const;
  // Grows the rectangle by dx and dy on each side, clipped to the page; true
  // when the clipping changed nothing.
  bool InflateRleRect(TRleRect& rect, int dx, int dy) const;

 private:
  CRecogThread* m_owner = nullptr;
  TPageBitmap m_pageBitmap;
};
