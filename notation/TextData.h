#pragma once
// The text of a free text, title, name or lyric: its lines and the index of
// its text style in the score's styles.

#include <string>
#include <utility>
#include <vector>

class CTextData {
 public:
  CTextData() = default;
  CTextData(std::vector<std::string> lines, int styleIndex) : m_lines(std::move(lines)), m_styleIndex(styleIndex) {}

  const std::vector<std::string>& GetLines() const { return m_lines; }
  std::vector<std::string>& GetLines() { return m_lines; }
  int GetStyleIndex() const { return m_styleIndex; }
  void SetStyleIndex(int index) { m_styleIndex = index; }

 private:
  std::vector<std::string> m_lines;
  int m_styleIndex = 0;
};
