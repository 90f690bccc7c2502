#pragma once
// One stave of the localiser page.

#include "recognition/localise/StaveParams.h"

class CLocStave {
 public:
  explicit CLocStave(int number) : m_number(number) {}

  // The stave's page-wide number.
  int GetNumber() const { return m_number; }
  CStaveParams& GetParams() { return m_params; }
  const CStaveParams& GetParams() const { return m_params; }

 private:
  int m_number;
  CStaveParams m_params;
};
