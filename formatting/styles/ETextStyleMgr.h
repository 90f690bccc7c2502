#pragma once
// A score's text styles: a growable array addressed by index (texts store the
// index). Entries 0 to 4 are the standard styles; style 0 is the one texts fall
// back to. An index outside the array raises std::invalid_argument.

#include <map>
#include <vector>

#include "formatting/styles/TextStyle.h"

class CZidReader;
class CZidWriter;

class CETextStyleMgr {
 public:
  static constexpr int kStandardStyleCount = 5;

  // The five standard styles.
  CETextStyleMgr();
  virtual ~CETextStyleMgr() = default;
  CETextStyleMgr(const CETextStyleMgr&) = default;
  CETextStyleMgr& operator=(const CETextStyleMgr&) = default;

  int GetSize() const { return static_cast<int>(m_styles.size()); }
  // Callers stay below GetSize.
  const tagETextStyle& GetAt(int i) const;
  tagETextStyle& ElementAt(int i);
  // False, with nothing changed, for an index outside the array.
  [[nodiscard]] bool SetAt(int i, const tagETextStyle& style);
  // Appends a copy; returns its index.
  int Add(const tagETextStyle& style);
  // False, with nothing changed, for an index outside the array.
  [[nodiscard]] bool RemoveAt(int i);
  void RemoveAll() { m_styles.clear(); }
  // New entries are all zero. False, with nothing changed, for a negative size.
  [[nodiscard]] bool SetSize(int n);

  // Writes the standard styles into entries 0 to 4 (name, height, character
  // set, weight, italic, colour, face), leaving their other fields. False,
  // with nothing changed, when the array holds fewer than five entries.
  [[nodiscard]] bool SetDefaultStyles();

  // First entry equal to style by StylesEqual; -1 when none.
  int FindStyle(const tagETextStyle& style) const;
  // The index here of a style equal to other's entry i, appending it when
  // there is none; -1 when other has no entry i.
  int FindOrAddFrom(const CETextStyleMgr& other, int i);
  // For every entry i of other in order: the equal style here, else a copy
  // appended; map receives (i, index here) unless it holds i already.
  void MergeFrom(const CETextStyleMgr& other, std::map<int, int>& map);

  // The first style from index 5 on whose height is -size and whose italic
  // flag matches; -1 when none.
  int FindRecognitionStyle(int size, bool italic) const;
  // Appends a copy of style 0 named "Recognition <size>" with height -size and
  // the italic flag; returns its index, or -1 when the array is empty.
  int AddRecognitionStyle(int size, bool italic);
  // FindRecognitionStyle, else AddRecognitionStyle.
  int FindOrAdd(int size, bool italic);

  // The text-style block of the score record. On a damaged block the array is
  // left as it was and the result is false.
  [[nodiscard]] bool ReadFromZid(CZidReader& reader);
  void WriteToZid(CZidWriter& writer) const;

 private:
  bool IsIndex(int i) const;
  static bool ReadZidStyle(CZidReader& reader, tagETextStyle& style);
  static void WriteZidStyle(CZidWriter& writer, const tagETextStyle& style);

  std::vector<tagETextStyle> m_styles;
};
