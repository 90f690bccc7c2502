// The tables the MusicXML reader shares between measures and notes.

#include <array>
#include <string_view>

#include "import/xml/MusicXmlImport.h"
#include "notation/TupletChunkData.h"

namespace {

// Turns MusicXML words and numbers into the integer codes the importer works with. Type names,
// accidentals and step letters go through one linear search over constant tables, with a fallback
// for text that has no row; durations and percussion positions are computed from their numbers
// instead. Nothing here keeps state, so the calls can come in any order.
template <typename T>
struct TTextValue {
  std::string_view text;
  T value;
};

// The match is exact and case-sensitive. T is deduced from the table and the fallback alike, so
// both must have the same type.
template <typename T, size_t N>
T Lookup(const std::array<TTextValue<T>, N>& table, const std::string& text, T fallback) {
  for (const auto& row : table) {
    if (row.text == text) return row.value;
  }
  return fallback;
}

}  // namespace

// Gives 0 for an unknown or empty type, a value no row uses. "long" shares 1 with "breve", and
// "256th" shares 9 with "128th".
int32_t CMusicXmlImport::TypeToCode(const std::string& type) {
  static constexpr std::array<TTextValue<int32_t>, 11> kTypes = {{{"long", 1},
                                                                  {"breve", 1},
                                                                  {"whole", 2},
                                                                  {"half", 3},
                                                                  {"quarter", 4},
                                                                  {"eighth", 5},
                                                                  {"16th", 6},
                                                                  {"32nd", 7},
                                                                  {"64th", 8},
                                                                  {"128th", 9},
                                                                  {"256th", 9}}};
  return Lookup(kTypes, type, 0);
}

// Yields the same codes as TypeToCode, for a length counted in quarters.
void CMusicXmlImport::DurationToCode(double quarters, int32_t& code, int32_t& dots) {
  struct Row {
    double atLeast;
    int32_t code;
    int32_t dots;
  };
  // The rows must stay in descending order, since the first one not above the length wins: 1.75
  // passes 2 by and stops at 1.5, giving code 4 with one dot. Below a quarter no row has dots, so
  // 0.75 gives code 5 and 0 dots.
  static constexpr Row kRows[] = {{8, 1, 0},   {6, 2, 1},   {4, 2, 0},    {3.5, 3, 2},    {3, 3, 1},
                                  {2, 3, 0},   {1.5, 4, 1}, {1, 4, 0},    {0.5, 5, 0},    {0.25, 6, 0},
                                  {0.125, 7, 0}, {0.0625, 8, 0}};
  for (const Row& row : kRows) {
    if (quarters >= row.atLeast) {
      code = row.code;
      dots = row.dots;
      return;
    }
  }
  // Whatever is shorter than 0.0625, zero and negative lengths included, ends up here.
  code = 9;
  dots = 0;
}

// A natural has a nonzero byte of its own, so 0 means only that the text is not in the table.
int32_t CMusicXmlImport::AccidentalByte(const std::string& text) {
  static constexpr std::array<TTextValue<int32_t>, 9> kAccidentals = {{{"sharp", 0x80},
                                                                        {"natural-sharp", 0x80},
                                                                        {"flat", 0x20},
                                                                        {"natural-flat", 0x20},
                                                                        {"natural", 0x08},
                                                                        {"double-sharp", 0xC0},
                                                                        {"sharp-sharp", 0xC0},
                                                                        {"flat-flat", 0x30},
                                                                        {"double-flat", 0x30}}};
  return Lookup(kAccidentals, text, 0);
}

// Unknown text gives 0, which is also the step of C; the caller can't tell them apart.
int32_t CMusicXmlImport::StepOfLetter(const std::string& text) {
  static constexpr std::array<TTextValue<int32_t>, 7> kSteps = {
      {{"C", 0}, {"D", 1}, {"E", 2}, {"F", 3}, {"G", 4}, {"A", 5}, {"B", 6}}};
  return Lookup(kSteps, text, 0);
}

int32_t CMusicXmlImport::PercussionPosition(int32_t lineCount, int32_t step, int32_t octave) {
  // Indexed by the line count itself; entry 0 only fills the place, as the guard below starts at
  // 1.
  static constexpr int32_t kAdjustment[] = {0, 2, 4, 2, -1, -2};
  const int32_t adjustment = lineCount >= 1 && lineCount <= 5 ? kAdjustment[lineCount] : 0;
  // With five lines, step 6 in octave 4 gives 6 + 28 + 32740 - 2 = 32772, the middle line
  // NotesPointDown computes for such a staff.
  return step + 7 * octave + 32740 + adjustment;
}

// The argument order flips here: normal 2 and actual 3 are passed on as 3, 2.
std::string CMusicXmlImport::MakeTupletText(int32_t normal, int32_t actual) {
  return CTupletChunkData::StandardTupletText(actual, normal);
}
