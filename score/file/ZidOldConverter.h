#pragma once
// The converter of score files older than version 512. Those files hold the
// score page by page: after a few score-wide blocks come the parts, each with
// its staves and its scanned pages; a page lists its lines of music, and each
// line, for every staff on it, the element records of its symbols in page
// pixels. The converter reads that layout whole and then turns it into the
// objects and part ids that the record reader gives for a current file.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "formatting/styles/ETextStyleMgr.h"
#include "score/file/ZidOldElement.h"
#include "score/layout/PageSetup.h"
#include "score/model/ScoreObject.h"

class CScore;
class CZidReader;

struct TOldStaffEntry {
  uint8_t staffIndex = 0;
  uint8_t sizeIndex = 0;
  // Distance to the next staff, scaled.
  int32_t gap = 0;
};

// The content of one staff on one line of music.
struct TOldStaffLine {
  // Scaled; element x values are relative to x0, the line's left edge.
  int32_t x0 = 0, second = 0, x2 = 0, fourth = 0;
  uint16_t areaSize = 0;
  std::vector<TOldElement> elements;
  std::vector<uint8_t> textTable;
};

struct TOldPageLine {
  std::vector<TOldStaffEntry> entries;
  // One for each entry, in entry order.
  std::vector<TOldStaffLine> staffLines;
};

struct TOldPage {
  TPageSetup setup;
  int32_t dpi = 300;
  std::string imagePath;
  uint16_t imagePage = 0;
  std::vector<TOldPageLine> lines;
};

struct TOldStaff {
  std::array<uint8_t, 4> programs{};
  uint16_t bracketFlags = 0;
  int16_t templateIndex = -1;
  std::string name;
  std::string shortName;
};

struct TOldPart {
  std::vector<TOldStaff> staves;
  std::string name;
  std::vector<TOldPage> pages;
};

struct TOldInstrument {
  uint16_t flagAndValue = 0;
  std::string name;
  std::string shortName;
};

struct TOldScoreLayout {
  CETextStyleMgr textStyles;
  // The staff size of each entry of the staff-size table (signed).
  std::vector<int16_t> staffSizes;
  std::vector<TOldInstrument> instruments;
  std::string drumStyle;
  std::string title;
  std::string composer;
  std::vector<TOldPart> parts;
};

// A syllable of a lyric entry and the character that follows it: '-' a
// hyphen, '_' an extender line, ' ' a space.
struct TOldSyllable {
  std::string text;
  char ending = ' ';
  bool operator==(const TOldSyllable&) const = default;
};

struct TOldText {
  std::string text;
  int style = 0;
};

class CZidOldConverter {
 public:
  CZidOldConverter(CZidReader& reader, CScore& score, CScoreObjectList& objects, std::vector<uint32_t>& partIds)
      : m_reader(reader), m_score(score), m_objects(objects), m_partIds(partIds) {}

  // False when the file cannot be converted; nothing is added then.
  [[nodiscard]] bool Run();

  // Reads everything after the header; false when the bytes end or a count
  // cannot be, the reader then saying where.
  [[nodiscard]] bool ReadLayout();
  const TOldScoreLayout& GetLayout() const { return m_layout; }

  void ReadTextStyles(CETextStyleMgr& styles);
  void SkipOldTable();
  void ReadPart(TOldPart& part);
  void ReadPageLine(TOldPageLine& line, int32_t dpi);
  void ReadStaffLine(TOldStaffLine& staffLine, int32_t dpi);
  void ReadTextTable(TOldStaffLine& staffLine, uint16_t length);

  // The text and style of a text key of a staff line's table; none when the
  // key or the entry's back-offset points outside the table.
  static std::optional<TOldText> LookupText(const std::vector<uint8_t>& table, uint16_t key, uint16_t version);
  // The syllables of a lyric entry, one for each verse line.
  static std::optional<std::vector<TOldSyllable>> LookupLyrics(const std::vector<uint8_t>& table, uint16_t key);

 private:
  // A text field cut to at most `limit` bytes, as stored (code page 1252).
  std::string ReadOldText(size_t limit);
  void ReadStaffSizes();
  void ReadInstruments();
  void ReadDrumSettings();
  void SkipIgnoredValues();
  void ReadPage(TOldPage& page);
  bool Failed() const;

  CZidReader& m_reader;
  CScore& m_score;
  CScoreObjectList& m_objects;
  std::vector<uint32_t>& m_partIds;
  TOldScoreLayout m_layout;
};

// The chords of a converted file sort and lay out their note heads.
void FinishConvertedStems(const CScoreObjectList& objects);
