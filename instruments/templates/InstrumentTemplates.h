#pragma once
// Instrument templates: how a staff of an instrument is named, played and
// coloured. One fixed-capacity table type serves as a score's instrument table,
// the user's templates ("instemp.def"), the templates dialog's working copy and
// the copies an undo operation keeps. The table is a plain value: copied whole,
// records addressed by index only.
//
// Records keep their names as characters of the Western code page (one byte
// each), as score files and "instemp.def" have them; the table's getters and
// setters speak UTF-8.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class CZidReader;
class CZidWriter;

struct TInstrumentTemplate {
  static constexpr int kNameSize = 26;       // at most 25 characters and a terminator
  static constexpr int kShortNameSize = 12;  // at most 11 characters and a terminator

  int16_t index = 0;  // the record's own position in the table
  char name[kNameSize] = {};
  char shortName[kShortNameSize] = {};
  int16_t program = 0;    // MIDI program, or the drum kit of a percussion template
  int16_t transpose = 0;  // semitones
  uint32_t color = 0;     // 0x00BBGGRR
  uint8_t percussion = 0;
};

class CInstrumentTemplates {
 public:
  static constexpr int kCapacity = 256;

  // The user's templates, else the built-in ones.
  CInstrumentTemplates();

  int GetCount() const { return m_count; }
  bool IsValidIndex(int i) const { return i >= 0 && i < m_count; }
  // Record i, which must be a valid index.
  const TInstrumentTemplate& GetRecord(int i) const { return m_records[static_cast<size_t>(i)]; }
  int GetInstrumentBank() const { return m_instrumentBank; }
  int GetDrumBank() const { return m_drumBank; }
  void SetInstrumentBank(int bank) { m_instrumentBank = static_cast<int16_t>(bank); }
  void SetDrumBank(int bank) { m_drumBank = static_cast<int16_t>(bank); }

  // Record fields; getters give empty or 0 for an index outside the table,
  // setters ignore it.
  std::string GetName(int i) const;
  std::string GetInstrumentShortName(int i) const;
  void SetName(int i, std::string_view text);
  void SetShortName(int i, std::string_view text);
  void SetProgram(int i, int program);
  void SetTranspose(int i, int transpose);
  void SetColor(int i, uint32_t color);
  void SetPercussion(int i, bool percussion);
  // The name of record i's program in the instrument bank, and of its drum kit
  // in the drum bank.
  std::string GetProgramName(int i) const;
  std::string GetDrumSetName(int i) const;

  // The first record of exactly that name and program; -1 when none.
  int FindByNameAndProgram(std::string_view name, int program) const;
  // A fresh "Piano" record at i (0 to 255); the colour stays as it was.
  int InitRecord(int i);
  // Appends a fresh record; -1 when the table is full.
  int AddRecord();
  // First record equal to record i of other in name, short name, program,
  // transpose, colour and percussion; -1 when none.
  int FindIdentical(const CInstrumentTemplates& other, int i) const;
  // FindIdentical, else record i of other appended; -1 when full.
  int AddOrFind(const CInstrumentTemplates& other, int i);
  // AddOrFind for every record of other in order; indices receives, for each of
  // them, its index here (-1 when the table was full).
  void MergeFrom(const CInstrumentTemplates& other, std::vector<int>& indices);
  // First record with this program and exactly this name; -1 when none.
  int FindByProgramAndName(std::string_view name, int program) const;

  // The instrument-table block of the score record. Reading keeps the drum
  // bank; a stored count above the capacity keeps the first 256 records and
  // steps over the others. False when the block ran past the end of the stream.
  [[nodiscard]] bool ReadFromZid(CZidReader& reader);
  void WriteToZid(CZidWriter& writer) const;

  // The "instemp.def" text form. A text or file that cannot be read whole
  // leaves the table as it was.
  bool ParseText(std::string_view text);
  std::string FormatText() const;
  [[nodiscard]] bool LoadFile(const std::string& path);
  // Saved through a temporary file, so a failed save keeps the old file.
  [[nodiscard]] bool WriteFile(const std::string& path) const;
  [[nodiscard]] bool LoadUserFile();
  [[nodiscard]] bool LoadBuiltIn();

 private:
  TInstrumentTemplate* Record(int i) { return IsValidIndex(i) ? &m_records[static_cast<size_t>(i)] : nullptr; }
  bool ParseRecordLine(std::string_view line, int i);
  bool ParseTextInPlace(std::string_view text);

  int16_t m_count = 0;
  int16_t m_instrumentBank = 0;
  int16_t m_drumBank = 7;
  std::array<TInstrumentTemplate, kCapacity> m_records{};
};

// The user's "instemp.def" into or from the given table.
[[nodiscard]] bool LoadUserInstrumentTemplates(CInstrumentTemplates& table);
[[nodiscard]] bool SaveUserInstrumentTemplates(const CInstrumentTemplates& table);
