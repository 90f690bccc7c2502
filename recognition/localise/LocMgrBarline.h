#pragma once
// The barline manager of the localiser page: the barlines of a page, kept in
// order of stave, then left x, until they are checked, grouped and emitted.

#include <cstdint>
#include <vector>

class CLocMgrBarline {
 public:
  struct TBarlineRecord {
    int32_t stave;
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
    int32_t style;
    int32_t flag;
  };

  // A new record goes before the records of the same stave and the same left x.
  void AddBarline(int32_t stave, int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t flag,
                  int32_t style);
  const std::vector<TBarlineRecord>& GetBarlines() const { return m_barlines; }
  void Clear() { m_barlines.clear(); }

 private:
  std::vector<TBarlineRecord> m_barlines;
};
