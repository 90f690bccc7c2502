#pragma once
// A page job made from a saved page state: its 1-bit page with the header's
// resolution and palette, and the grey page the nets read, made from it as
// the driver makes one from a 1-bit page (ink 0, paper 255).

#include "images/library/ImageRec.h"
#include "recognition/page/RecogJob.h"

struct TSavedPageState;

class CSavedPageJob {
 public:
  explicit CSavedPageJob(const TSavedPageState& state);
  CSavedPageJob(const CSavedPageJob&) = delete;
  CSavedPageJob& operator=(const CSavedPageJob&) = delete;

  // False when the page's images could not be made.
  bool IsMade() const { return m_page && m_grey; }
  TRecogJob& Job() { return m_job; }

 private:
  TImageRecPtr m_page;
  TImageRecPtr m_grey;
  TRecogJob m_job{};
};
