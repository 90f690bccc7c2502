#pragma once
// The text of a free text, title, name or lyric: its lines and the index of
// its text style in the score's styles. The in-place editor changes it one
// character or one line break at a time; positions count bytes of the UTF-8
// lines.

#include <string>
#include <utility>
#include <vector>

class CZidReader;
class CZidWriter;

class CTextData {
 public:
  CTextData() = default;
  CTextData(std::vector<std::string> lines, int styleIndex) : m_lines(std::move(lines)), m_styleIndex(styleIndex) {}

  bool operator==(const CTextData&) const = default;

  const std::vector<std::string>& GetLines() const { return m_lines; }
  std::vector<std::string>& GetLines() { return m_lines; }
  int GetStyleIndex() const { return m_styleIndex; }
  void SetStyleIndex(int index) { m_styleIndex = index; }

  // One empty line in style 0.
  void Init();
  bool IsEmpty() const;
  // Indices outside the text (or past a line's end) change nothing.
  void InsertChar(int line, int position, char character);
  void DeleteChar(int line, int position);
  // The line keeps its first position characters; the rest becomes a new
  // line right after it.
  void SplitLine(int position, int line);
  // The line after it is appended to the line.
  void JoinLines(int line);

  // Style (16 bits), line count (16 bits), then the lines in UTF-8.
  void Write(CZidWriter& writer) const;
  void Read(CZidReader& reader);

 private:
  bool HasLine(int line) const { return line >= 0 && static_cast<size_t>(line) < m_lines.size(); }

  std::vector<std::string> m_lines;
  int m_styleIndex = 0;
};
