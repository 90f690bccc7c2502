#pragma once
// The converter of score files older than version 512. Those files hold the
// score page by page: after a few score-wide blocks come the parts, each with
// its staves and its scanned pages; a page lists its lines of music, and each
// line, for every staff on it, the element records of its symbols in page
// pixels. The converter reads that layout whole and then turns it into the
// objects and part ids that the record reader gives for a current file.

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "formatting/styles/ETextStyleMgr.h"
#include "instruments/drums/AutoDrumTrack.h"
#include "score/file/ZidOldElement.h"
#include "score/layout/PageSetup.h"
#include "score/model/ScoreObject.h"

class CArpeggioChunk;
class CBarlineChunk;
class CBeamChunkData;
class CLongChunkData;
class CLongChunkEnd;
class CLongPedalChunkData;
class CMeasure;
class CMeasureChunk;
class CNoteChunk;
class CPart;
class CScore;
class CStaff;
class CStemChunk;
class CSystem;
class CTieChunkData;
class CVerticalEventChunk;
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
  int16_t program = 0;
  int16_t transpose = 0;
  uint32_t color = 0;
};

struct TOldScoreLayout {
  CETextStyleMgr textStyles;
  // The staff size of each entry of the staff-size table (signed).
  std::vector<int16_t> staffSizes;
  std::vector<TOldInstrument> instruments;
  CAutoDrumTrack drumTrack;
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

// A bar column of the line being converted: where it starts from the line's
// left edge and how wide it is, in layout units.
struct TOldLineColumn {
  CSystem* column = nullptr;
  int32_t start = 0;
  int32_t width = 0;
  CBarlineChunk* left = nullptr;
  CBarlineChunk* right = nullptr;
};

// A measure of the line being converted and the x inside it where its notes
// begin, past the clef and signatures at its start.
struct TOldLineMeasure {
  CMeasure* measure = nullptr;
  int32_t headerEnd = 0;
};

// Where an x of a staff line lies: the measure, its line column and the
// position inside the measure.
struct TOldPlace {
  TOldLineMeasure* measure = nullptr;
  size_t column = 0;
  int32_t position = 0;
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

  // The number of bar columns a line's element records make, and the column
  // of each record (-1 for none); records after the end mark take -1.
  static int CountLineColumns(const std::vector<TOldElement>& elements, std::vector<int>& columns);

 private:
  // A text field cut to at most `limit` bytes, as stored (code page 1252).
  std::string ReadOldText(size_t limit);
  void ReadStaffSizes();
  void ReadInstruments();
  void ReadDrumSettings();
  void SkipIgnoredValues();
  void ReadPage(TOldPage& page);
  bool Failed() const;

  // ---- conversion ----
  // Turns the layout read into the objects of the list and the part ids.
  void Convert();
  enum class ELinkKind : uint8_t { kBeam, kTie, kTuplet, kArpeggio, kPedal };
  // A tuplet's end marker stays unplaced until the conversion ends, since
  // later records may move it on.
  struct TTupletEnd {
    CLongChunkEnd* marker = nullptr;
    CMeasure* measure = nullptr;
  };
  struct TTie {
    CTieChunkData* tie = nullptr;
    CNoteChunk* start = nullptr;
  };
  struct TPedalLine {
    CLongPedalChunkData* line = nullptr;
    uint16_t stepCount = 0;
    int32_t x1 = 0;
  };

  uint32_t NextId();
  // Every object is made through here: it joins the list at once, which
  // deletes it should the load fail.
  template <class T, class... Args>
  T* Create(Args&&... args);
  void ConvertScoreBlocks();
  void ConvertPart(TOldPart& part);
  void ConvertStaves(const TOldPart& part);
  void ConvertPageLine(TOldPageLine& line, int32_t dpi);
  void BuildLineColumns(const TOldPageLine& line);
  CBarlineChunk* LineBarline(const TOldElement& element, int column);
  void ClearLineElements(TOldStaffLine& staffLine);
  // The line column at x and x's offset from its start; none without columns.
  std::optional<std::pair<size_t, int32_t>> ColumnAtX(int32_t x) const;
  std::optional<TOldPlace> MeasureAtX(size_t row, int32_t x);
  int32_t VerticalCode(int32_t y) const;
  void ConvertStaffLine(size_t row, TOldStaffLine& staffLine, int32_t space);
  void ConvertElement(const TOldElement& element);
  void ConvertSignature(const TOldElement& element);
  void ConvertTimeColumn(const TOldElement& element);
  void ConvertStem(const TOldElement& element);
  void ConvertNote(const TOldElement& element);
  void ConvertBeamEnd(const TOldElement& element);
  void ConvertTie(const TOldElement& element);
  void ConvertTuplet(const TOldElement& element);
  void ConvertLineSpan(const TOldElement& element);
  void ConvertPedalLine(const TOldElement& element);
  void ConvertPedalStep(const TOldElement& element);
  void ConvertArpeggio(const TOldElement& element);
  void ConvertMeasureSymbol(const TOldElement& element);
  void ConvertJump(const TOldElement& element);
  void PlaceTupletEnd(const TTupletEnd& end);
  void PlaceTupletEnds();
  // A chunk placed at a position of a measure, which stores it.
  void PlaceInMeasure(CMeasureChunk* chunk, const TOldPlace& place);
  void PlaceInMeasure(CMeasureChunk* chunk, CMeasure* measure, int32_t position);
  // The span joins the staff of the row being converted.
  void AddStaffSpan(CLongChunkData* span);
  // Start and end markers of a span at two x values; false, making nothing,
  // when either x lies in no measure.
  bool CreateSpanEnds(CLongChunkData* span, uint32_t startTag, int32_t startX, uint32_t endTag, int32_t endX);
  // False when the link was taken by a symbol of another kind.
  bool ClaimLink(uint16_t link, ELinkKind kind);

  uint32_t m_ownCounter = 0;
  CPart* m_part = nullptr;
  std::vector<CStaff*> m_staves;
  std::vector<TOldLineColumn> m_lineColumns;
  // By staff index, one for each line column.
  std::vector<std::vector<TOldLineMeasure>> m_lineMeasures;
  CBarlineChunk* m_lastBarline = nullptr;
  uint32_t m_lastBarlineLeftColumn = 0;
  // The staff line being converted.
  size_t m_row = 0;
  int32_t m_space = 1;
  const TOldStaffLine* m_staffLine = nullptr;
  // The time column, chord and note the following records belong to.
  CVerticalEventChunk* m_column = nullptr;
  // The current time column's measure, bar column and position: objects
  // that outlive the line, as the context may.
  CMeasure* m_columnMeasure = nullptr;
  CSystem* m_columnSystem = nullptr;
  int32_t m_columnPosition = 0;
  uint8_t m_usedSlots = 0;
  CStemChunk* m_chord = nullptr;
  // Where the current chord's beam meets it: the top of its record for a
  // stem up, else the bottom. Kept by value, since the chord's records go
  // with their staff line while the chord stays current.
  int32_t m_chordBeamY = 0;
  CNoteChunk* m_note = nullptr;
  std::map<uint16_t, ELinkKind> m_linkKinds;
  std::map<uint16_t, CBeamChunkData*> m_beams;
  std::map<uint16_t, TTie> m_ties;
  // The note each tied note is tied to (null while its tie has no end yet),
  // and the notes a tie ends on.
  std::map<CNoteChunk*, CNoteChunk*> m_tiedNext;
  std::set<CNoteChunk*> m_tiedInto;
  std::map<uint16_t, TTupletEnd> m_tupletEnds;
  std::map<uint16_t, CArpeggioChunk*> m_arpeggios;
  std::map<uint16_t, TPedalLine> m_pedals;

  CZidReader& m_reader;
  CScore& m_score;
  CScoreObjectList& m_objects;
  std::vector<uint32_t>& m_partIds;
  TOldScoreLayout m_layout;
};

template <class T, class... Args>
T* CZidOldConverter::Create(Args&&... args) {
  auto* object = new T(NextId(), std::forward<Args>(args)...);
  m_objects.push_back(object);
  return object;
}

// The chords of a converted file sort and lay out their note heads.
void FinishConvertedStems(const CScoreObjectList& objects);
