#pragma once
// One stave of the localiser page: its page-wide number, the page it belongs
// to and its parameters.

#include "recognition/localise/StaveParams.h"

class CLocPage;

class CLocStave {
 public:
  CLocStave(CLocPage* page, int number) : m_page(page), m_number(number) {}
  explicit CLocStave(int number) : CLocStave(nullptr, number) {}
  CLocStave(const CLocStave&) = delete;
  CLocStave& operator=(const CLocStave&) = delete;

  // The stave's page-wide number (its slot).
  int GetNumber() const { return m_number; }
  CLocPage* GetPage() const { return m_page; }
  CStaveParams& GetParams() { return m_params; }
  const CStaveParams& GetParams() const { return m_params; }

 private:
  CStaveParams m_params;
  CLocPage* m_page;
  int m_number;
};
