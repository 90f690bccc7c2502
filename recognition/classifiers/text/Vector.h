#pragma once
// A fixed number of reals, zero at first: the glyph features.

#include <cstddef>
#include <vector>

class CVector {
 public:
  explicit CVector(int size) : m_values(static_cast<size_t>(size > 0 ? size : 0), 0.0) {}
  int GetSize() const { return static_cast<int>(m_values.size()); }
  double& operator[](int i) { return m_values[static_cast<size_t>(i)]; }
  double operator[](int i) const { return m_values[static_cast<size_t>(i)]; }
  const double* GetData() const { return m_values.data(); }

 private:
  std::vector<double> m_values;
};
