// The other symbols of a NIFF staff, read after its notes: breath marks,
// jumps, dynamics, hairpins, fingerings, tempo marks, words and lines, pedal
// marks and octave lines.

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <string>
#include <utility>

#include "import/niff/NiffImport.h"

namespace {

constexpr uint8_t kSymbolMeasureStart = 1;
constexpr uint8_t kSymbolsTagReference = 3;
constexpr uint8_t kTagHeight = 17;
constexpr uint8_t kSymbolsTagHidden = 19;
constexpr uint8_t kSymbolsTagWidth = 48;
constexpr uint32_t kBreathShape = 14;
constexpr uint32_t kRepeatLastCode = 7;
constexpr int32_t kCrescendo = 1;
constexpr int32_t kDiminuendo = 2;
// The range of metronome marks.
constexpr uint32_t kSlowestBeat = 30;
constexpr uint32_t kFastestBeat = 200;
// Beat units as duration codes.
constexpr int32_t kHalfUnit = 3;
constexpr int32_t kNiffQuarterUnit = 4;
constexpr int32_t kEighthUnit = 5;

// The jump kind of a repeat sign code; 0 for none.
int32_t JumpKind(uint32_t code) {
  // Codes 2 and 18 both give kind 8, so a kind can't be turned back into its code. Code 7 has no
  // row because ImportJump handles it before asking here.
  static constexpr std::array<std::pair<uint32_t, int32_t>, 12> kKinds{
      {{1, 6}, {2, 8}, {11, 11}, {12, 3}, {13, 4}, {15, 12}, {16, 7}, {17, 5}, {18, 8}, {19, 9}, {20, 1}, {21, 2}}};
  for (const auto& [from, kind] : kKinds) {
    if (from == code) return kind;
  }
  return 0;
}

// Strips spaces only, so a text with a tab at either end keeps it and matches no tempo word. Two
// spaces, "Largo" and one space give first = 2, last = 6 and a length of 5. A text of nothing but
// spaces comes back empty.
std::string Trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

bool SameIgnoringCase(const std::string& a, const char* b) {
  const std::string other(b);
  // The size test comes first because std::equal would otherwise read past the end of a shorter
  // second text. The casts are needed because tolower is undefined for negative char values.
  return a.size() == other.size() && std::equal(a.begin(), a.end(), other.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// The tempo word of a text, or 0.
int32_t TempoWord(const std::string& text) {
  static constexpr std::array<const char*, 9> kWords{"Lento",  "Largo",      "Adagio",      "Andante", "Allegro",
                                                     "Allegretto", "Presto", "Prestissimo", "a tempo"};
  for (std::size_t i = 0; i < kWords.size(); ++i) {
    // The code is the word's place in kWords plus one, which leaves 0 free for no match: "Largo"
    // gives 2 and "a tempo" gives 9. Reordering the words changes the codes.
    if (SameIgnoringCase(text, kWords[i])) return static_cast<int32_t>(i) + 1;
  }
  return 0;
}

// The tempo line kind of a text, or 0.
int32_t TempoLineKind(const std::string& text) {
  // The whole text has to match, full stop included: "Rit." is found, "Rit" is not.
  static constexpr std::array<std::pair<const char*, int32_t>, 5> kLines{
      {{"Rit.", 9}, {"Ritenuto", 9}, {"Accel.", 3}, {"Accelerando", 3}, {"Decel.", 4}}};
  for (const auto& [word, kind] : kLines) {
    if (SameIgnoringCase(text, word)) return kind;
  }
  return 0;
}

}  // namespace

// Positions are summed in 64 bits during the walk, so they are clamped here rather than wrapped
// when narrowed for CurrentStaffDistance.
int32_t CNiffImport::SymbolX(int cursor, int64_t x) const {
  return CurrentStaffDistance(cursor, static_cast<int32_t>(std::clamp<int64_t>(x, INT32_MIN, INT32_MAX)));
}

// Walks the chunks of the staff at the cursor once, in file order, and hands each known symbol to
// its importer with a running x. The importers fetch the same chunk again through GetCurrentChunk,
// so none of them may move the cursor. Chunks with other ids are passed over.
bool CNiffImport::ImportOtherSymbols(int cursor) {
  int64_t base = 0;
  int64_t current = 0;
  // Restarting the walk answers no chunk.
  (void)m_reader.NextStaffChunk(cursor, CNiffRead::kNone);
  for (auto chunk = m_reader.NextStaffChunk(cursor, CNiffRead::kNext); chunk;
       chunk = m_reader.NextStaffChunk(cursor, CNiffRead::kNext)) {
    int x = 0;
    int y = 0;
    const bool placed = m_reader.GetPlacement(cursor, x, y);
    // A symbol's own offset counts from the latest time slice; without a placement it takes that
    // slice's x. Some importers instead drop a symbol that isn't placed.
    const int64_t at = placed ? current + x : current;
    const bool hidden = m_reader.FindTag(*chunk, kSymbolsTagHidden).has_value();
    const uint32_t id = chunk->id;
    if (id == NiffId("tmsl")) {
      // A slice's x counts from the start of its measure, and a measure start's x from the
      // previous measure start. Starts at 100 and then 500 with an event slice at 40 between them
      // give 100, 140 and 600: the event moves current but leaves base at 100.
      current = base + x;
      if (m_reader.ReadField(*chunk, 0, 1) == kSymbolMeasureStart) base = current;
    } else if (id == NiffId("rest")) {
      ImportBreath(cursor, at, placed);
    } else if (id == NiffId("rept")) {
      ImportJump(cursor, at);
    } else if (id == NiffId("dynm")) {
      ImportDynamic(cursor, at);
    } else if (id == NiffId("hrpn")) {
      ImportHairpin(cursor, at, placed, hidden);
    } else if (id == NiffId("fing")) {
      ImportFingering(cursor, at, placed);
    } else if (id == NiffId("tmpo")) {
      ImportTempo(cursor, at, hidden);
    } else if (id == NiffId("pdlp")) {
      ImportPedal(cursor, at);
    } else if (id == NiffId("octv")) {
      ImportOctave(cursor, at, placed, hidden);
    }
  }
  // The walk also stops early at a damaged chunk, so its end alone doesn't show success. Symbols
  // created before the damage stay in the builder.
  return m_reader.DamageOffset() < 0;
}

void CNiffImport::ImportBreath(int cursor, int64_t x, bool placed) {
  const auto chunk = m_reader.GetCurrentChunk(cursor);
  // Rest chunks of other shapes are ignored here; only shape 14 stands for a breath mark.
  if (!chunk || !placed || m_reader.ReadField(*chunk, 0, 1) != kBreathShape) return;
  m_builder->CreateBreath(SymbolX(cursor, x), m_reader.FindTag(*chunk, kSymbolsTagHidden).has_value());
}

void CNiffImport::ImportJump(int cursor, int64_t x) {
  const auto chunk = m_reader.GetCurrentChunk(cursor);
  const auto code = chunk ? m_reader.ReadField(*chunk, 0, 2) : std::nullopt;
  if (!code) return;
  // This code marks the measure at x instead of creating a jump, so it has to be caught before
  // JumpKind, which would answer 0 and drop it.
  if (*code == kRepeatLastCode) {
    m_builder->MarkMeasure(SymbolX(cursor, x));
    return;
  }
  const int32_t kind = JumpKind(*code);
  if (kind != 0) m_builder->CreateJump(SymbolX(cursor, x), kind, m_reader.FindTag(*chunk, kSymbolsTagHidden).has_value());
}

void CNiffImport::ImportDynamic(int cursor, int64_t x) {
  const auto chunk = m_reader.GetCurrentChunk(cursor);
  const auto code = chunk ? m_reader.ReadField(*chunk, 0, 1) : std::nullopt;
  if (!code) return;
  const bool hidden = m_reader.FindTag(*chunk, kSymbolsTagHidden).has_value();
  if (*code == 1) {
    m_builder->CreateDynamic(SymbolX(cursor, x), 13, hidden);
  } else if (*code >= 2 && *code <= 9) {
    // Codes 2 to 9 shift up by one, to 3 to 10, while 1 and 10 fall outside that run and become 13
    // and 14. Codes 16 to 19 make a crescendo or diminuendo, and the rest create nothing.
    m_builder->CreateDynamic(SymbolX(cursor, x), static_cast<int32_t>(*code) + 1, hidden);
  } else if (*code == 10) {
    m_builder->CreateDynamic(SymbolX(cursor, x), 14, hidden);
  } else if (*code == 16 || *code == 17) {
    m_builder->CreateCrescendo(SymbolX(cursor, x), kCrescendo);
  } else if (*code == 18 || *code == 19) {
    m_builder->CreateCrescendo(SymbolX(cursor, x), kDiminuendo);
  }
}

void CNiffImport::ImportHairpin(int cursor, int64_t x, bool placed, bool hidden) {
  const auto chunk = m_reader.GetCurrentChunk(cursor);
  const auto type = chunk ? m_reader.ReadField(*chunk, 0, 1) : std::nullopt;
  const auto widthTag = chunk ? m_reader.FindTag(*chunk, kSymbolsTagWidth) : std::nullopt;
  const auto width = widthTag ? m_reader.ReadTagField(*widthTag, 0, 2) : std::nullopt;
  const auto heightTag = chunk ? m_reader.FindTag(*chunk, kTagHeight) : std::nullopt;
  // The height tag must be present and readable although its value isn't used; a hairpin without
  // it is dropped like one without a width.
  if (!type || !placed || !width || !heightTag || !m_reader.ReadTagField(*heightTag, 0, 2)) return;
  // The width is a signed 16-bit value: 0xFFF6 is -10 and puts the end left of the start.
  const int64_t end = x + static_cast<int16_t>(*width);
  m_builder->CreateHairpin(SymbolX(cursor, x), SymbolX(cursor, end), *type == 1 ? 2 : 1, hidden);
}

void CNiffImport::ImportFingering(int cursor, int64_t x, bool placed) {
  const auto chunk = m_reader.GetCurrentChunk(cursor);
  const auto shape = chunk ? m_reader.ReadField(*chunk, 0, 1) : std::nullopt;
  const auto reference = chunk ? m_reader.FindTag(*chunk, kSymbolsTagReference) : std::nullopt;
  // A fingering hangs on a time slice, not on a note.
  if (!shape || !placed || !reference || m_reader.ReadTagField(*reference, 0, 4) != NiffId("tmsl")) return;
  if (*shape < 1 || *shape > 10) return;
  // Shapes 1 to 10 become 0 to 9, so shape 1 is passed on as 0.
  m_builder->CreateRehearsal(SymbolX(cursor, x), static_cast<int32_t>(*shape) - 1,
                             m_reader.FindTag(*chunk, kSymbolsTagHidden).has_value());
}

void CNiffImport::ImportTempo(int cursor, int64_t x, bool hidden) {
  const auto chunk = m_reader.GetCurrentChunk(cursor);
  const auto text = chunk ? m_reader.ReadStringOffset(*chunk, 0) : std::nullopt;
  if (!text) return;
  // The string offset at the front takes 2 or 4 bytes, and the numbers follow it. With short
  // offsets numerator, denominator and beats lie at 2, 4 and 6, with long ones at 4, 6 and 8.
  const std::size_t fields = m_reader.HasLongStringOffsets() ? 4 : 2;
  // Zero is a valid string offset. Only a negative one means there is no text and the tempo is
  // given as numbers; a text that matches no known word creates nothing and doesn't fall through
  // to them.
  if (*text >= 0) {
    const std::string words = Trimmed(m_reader.GetString(*text));
    if (words.empty()) return;
    if (const int32_t word = TempoWord(words)) {
      m_builder->CreateTempoWord(SymbolX(cursor, x), word, hidden);
    } else if (const int32_t kind = TempoLineKind(words)) {
      m_builder->CreateTempoLine(SymbolX(cursor, x), kind);
    }
    return;
  }
  const auto numerator = m_reader.ReadField(*chunk, fields, 2);
  const auto denominator = m_reader.ReadField(*chunk, fields + 2, 2);
  auto beats = m_reader.ReadField(*chunk, fields + 4, 2);
  if (!numerator || !denominator || !beats || *numerator == 0 || *denominator == 0 || *beats == 0) return;
  // Both limits are allowed: 30 and 200 make a mark, 29 and 201 don't.
  if (*beats < kSlowestBeat || *beats > kFastestBeat) return;
  int32_t unit = 0;
  bool dotted = false;
  if (*numerator == 1) {
    // The fraction is the note value of one beat: 1/8, 1/4 and 1/2 have a unit of their own, and
    // 3/8 below is a dotted quarter. Others, such as 3/4, leave unit at 0 and create no mark.
    unit = *denominator == 8 ? kEighthUnit : *denominator == 4 ? kNiffQuarterUnit : *denominator == 2 ? kHalfUnit : 0;
  } else if (*numerator == 3 && *denominator == 8) {
    unit = kNiffQuarterUnit;
    dotted = true;
  }
  if (unit != 0) m_builder->CreateTempoMark(SymbolX(cursor, x), unit, dotted, static_cast<int32_t>(*beats), hidden);
}

void CNiffImport::ImportPedal(int cursor, int64_t x) {
  const auto chunk = m_reader.GetCurrentChunk(cursor);
  const auto type = chunk ? m_reader.ReadField(*chunk, 0, 1) : std::nullopt;
  if (!type || (*type != 1 && *type != 2)) return;
  // Type 1 is passed as true and type 2 as false; other types were dropped above.
  m_builder->CreatePedal(SymbolX(cursor, x), *type == 1, m_reader.FindTag(*chunk, kSymbolsTagHidden).has_value());
}

void CNiffImport::ImportOctave(int cursor, int64_t x, bool placed, bool hidden) {
  const auto chunk = m_reader.GetCurrentChunk(cursor);
  const auto octaves = chunk ? m_reader.ReadField(*chunk, 0, 1) : std::nullopt;
  const auto direction = chunk ? m_reader.ReadField(*chunk, 1, 1) : std::nullopt;
  const auto widthTag = chunk ? m_reader.FindTag(*chunk, kSymbolsTagWidth) : std::nullopt;
  const auto width = widthTag ? m_reader.ReadTagField(*widthTag, 0, 2) : std::nullopt;
  // The octave count only has to be readable and not zero; its size isn't passed on, so 1 and 2
  // give the same line.
  if (!octaves || !direction || !placed || !width || *octaves == 0) return;
  const int64_t end = x + static_cast<int16_t>(*width);
  m_builder->CreateOctaveLine(SymbolX(cursor, x), SymbolX(cursor, end), *direction == 1 ? 5 : 6, hidden);
}
