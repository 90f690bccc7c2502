#pragma once
// The kinds of system a new score can start with (solo part, piano, quartet
// ...), read from "SysTempl.dat" among the program's resources, and the system layout
// that a new score is built from.
//
// The file is plain text, tokens separated by white space: the number of
// templates, then for each one its name, a second name, the first value for
// every paper but A4 and the one for A4, the staff count, the measures value,
// a word that is "T" for tablature, a word that is "P" for percussion, and for
// each staff eight values: two byte values (other papers, A4), a byte value,
// two 16-bit values (other papers, A4), a code of six hexadecimal digits and
// two 32-bit values.

#include <array>
#include <cstdint>
#include <string>

#include "platform/io/LoadResult.h"
#include "score/layout/PageLayout.h"
#include "score/model/PartDescription.h"

// One staff of a template: s1 .. s8 in the order of the file.
struct TSystemTemplateStaff {
  int32_t byteValue = 0;       // s1, every paper but A4
  int32_t byteValueA4 = 0;     // s2
  int32_t secondByte = 0;      // s3
  int32_t wordValue = 0;       // s4, every paper but A4
  int32_t wordValueA4 = 0;     // s5
  int32_t code = 0;            // s6, from the six-digit hexadecimal word
  int32_t staffValueA = 0;     // s7
  int32_t staffValueB = 0;     // s8
};

struct TSystemTemplate {
  static constexpr int kMaxStaves = 32;

  TSystemTemplate();
  ~TSystemTemplate();

  std::string name;
  std::string secondName;
  // The template's score file in the program's "Templates" folder.
  std::string fileName;
  int32_t firstValue = 0;
  int32_t firstValueA4 = 0;
  int32_t staffCount = 0;
  int32_t fourthValue = 0;
  bool tablature = false;
  bool percussion = false;
  std::array<TSystemTemplateStaff, kMaxStaves> staves{};
};

class CSystemTemplates {
 public:
  static constexpr int kMaxTemplates = 20;
  static constexpr const char* kFileName = "SysTempl.dat";

  // Reads the templates file of the program's resources folder; a missing or damaged file
  // leaves the templates read before the damage (none when it is missing).
  CSystemTemplates();
  // An empty table.
  struct TEmpty {};
  explicit CSystemTemplates(TEmpty) {}

  // Replaces the table with the templates of the text. A damaged text keeps the
  // templates before the damage and says where it is; a template whose staff
  // count is below 0 or above 32 is left out.
  TLoadResult ReadText(const std::string& text);
  TLoadResult ReadFile(const std::string& path);

  // The index of the first template whose name equals name exactly, or -1.
  int FindTemplateByName(const std::string& name) const;

  int GetCount() const { return m_count; }
  const TSystemTemplate& GetTemplate(int index) const { return m_templates.at(static_cast<size_t>(index)); }

  // The 16-bit value of the last four characters of a six-character text, the
  // first two not looked at; a character that is no hexadecimal digit counts
  // 0. 0 for a text of any other length.
  static int32_t ParseHexWord(const std::string& text);

  friend void DestroySystemTemplateArray(CSystemTemplates& table);

 private:
  std::array<TSystemTemplate, kMaxTemplates> m_templates;
  int32_t m_count = 0;
};
using TSystemTemplates = CSystemTemplates;

// Empties every entry of the table, the last first, and its count.
void DestroySystemTemplateArray(CSystemTemplates& table);

struct TSystemLayoutStaff {
  uint8_t a = 100;
  uint8_t b = 0;
  int16_t c = 200;
  int16_t d = 0;
  int32_t e = 1;
  int32_t f = 0;
};

// The layout of one system, copied whole by its users.
struct TSystemLayout {
  static constexpr int kMaxStaves = 100;

  TSystemLayout();

  int16_t firstValue = 0;
  uint16_t staffCount = 1;
  int16_t thirdValue = 3;
  std::array<TSystemLayoutStaff, kMaxStaves> staves{};
};

// Paper kinds of the layout: 0 Letter, 1 A4 (the one that takes the template's
// A4 values), 2 Legal.
inline constexpr int kPaperKindA4 = 1;

// Fills the layout from template `index` of the table for the paper kind;
// staves past the template's get the default entry. False, the layout
// unchanged, when the index names no template of the table.
[[nodiscard]] bool BuildSystemLayoutFromTemplate(TSystemLayout& layout, const CSystemTemplates& templates, int index,
                                                 int paperKind);

// What the New Score dialog hands over to build a new score or part from.
struct TNewScoreInfo {
  static constexpr int kMaxStaves = 64;
  // The template that is built from the part description, reading no score
  // file: the last of the shipped list, "IDR_ST_SYSTEM_CUSTOM".
  static constexpr int32_t kCustomTemplate = 17;
  // The high 16 bits of the kind that ask for a template by its name.
  static constexpr int32_t kKindSoloPart = 1;
  static constexpr int32_t kKindPiano = 2;

  TNewScoreInfo();
  // Every staff's first value becomes 1 and its second 0.
  void ResetStaffValues();

  std::string title;
  std::string composer;
  // Into the system-template list; negative for none.
  int32_t templateIndex = kCustomTemplate;
  int32_t templateKind = 0;
  TPartInfo part;
  TPageLayout pageLayout;
  int32_t furtherValue = 0;
  int32_t tempoBeatUnit = 4;
  int32_t tempoDots = 0;
  int32_t tempoBeatsPerMinute = 120;
  // The two values of each staff's entry of the system layout.
  std::array<int32_t, kMaxStaves> staffValuesA{};
  std::array<int32_t, kMaxStaves> staffValuesB{};
};
