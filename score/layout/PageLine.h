#pragma once
// One line of a page: the bar columns laid out side by side, from the
// line's left edge. Spans ask it where a page x falls.

#include <cstdint>
#include <vector>

class CMeasure;
class CSystem;

class CPageLine {
 public:
  // Appends the bar column at the right end of the line.
  void AddColumn(CSystem* column);
  CSystem* GetFirstSystem() const { return m_columns.empty() ? nullptr : m_columns.front(); }
  CSystem* GetLastSystem() const { return m_columns.empty() ? nullptr : m_columns.back(); }
  // Null when i is out of range.
  CSystem* GetSystem(int32_t i) const;
  int32_t GetColumnCount() const { return static_cast<int32_t>(m_columns.size()); }
  // Whether the measure's bar column begins (ends) the line.
  bool IsFirstMeasure(const CMeasure* measure) const;
  bool IsLastMeasure(const CMeasure* measure) const;
  // Whether the line holds the measure's bar column; x then becomes the
  // page x relative to that column's left edge.
  bool FindMeasureAtX(const CMeasure* measure, int32_t pageX, int32_t& x) const;

 private:
  std::vector<CSystem*> m_columns;
};
