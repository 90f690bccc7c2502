#pragma once
// The rules of the System Manager without its window: the staves of a part
// as rows with their names, templates and voice instruments; the scope codes
// of its two combos; the flags of its table lines; and the changes it writes
// to the score (names and voices, staff visibility over a scope).

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class CEditTransaction;
class CInstrumentTemplates;
class CPageLine;
class CPart;
class CScore;
class CStaff;
class CStaffRow;

// The codes of the controlling-system entries (positions 0 and 1) and of the
// apply-to entries (positions 2 to 6); -1 outside.
int32_t GetSystemScopeCode(int position);
// The apply-to entry (0 to 4) of a code; -1 when it has none.
int FindApplyToIndex(int32_t code);

enum : int32_t {
  kScopeActive = 128,
  kScopeSuper = 8,
  kScopeSystem = 128,
  kScopeSystemOn = 4,
  kScopeScorePart = 32,
  kScopeSuperSystem = 8,
  kScopeAll = 16,
};

// The abbreviation a typed staff name gets: the name itself when shorter
// than 16 characters, else its first 14 characters and ".".
std::string MakeStaffAbbreviation(const std::string& name);

// A voice's program as the staff plays it, without making the voice's
// instrument where it has none yet.
int32_t ReadVoiceProgram(const CStaff& staff, int voice);

struct TStaffRow {
  CStaff* staff = nullptr;
  // The staff's row on the current page line; null when not in the system.
  CStaffRow* systemStaff = nullptr;
  std::string name;
  std::string abbreviation;
  int32_t templateIndex = 0;
  std::array<int32_t, 4> voices{};
  uint8_t inSystem = 0;
  uint8_t ossia = 0;
};

class CStaffRowTable {
 public:
  // Every regular staff of the part, in staff order, not in the system.
  void LoadPart(CPart& part);
  // The staves of the page line's rows, in the system.
  void LoadPageLine(CPart& part, CPageLine& line);
  // The part's staves, those that the other table holds marked in system.
  void LoadPartMarking(CPart& part, const CStaffRowTable& system);

  int GetSize() const { return static_cast<int>(m_rows.size()); }
  CPart* GetPart() const { return m_part; }
  bool IsValidIndex(int i) const { return i >= 0 && i < GetSize(); }
  const TStaffRow& GetRow(int i) const { return m_rows[static_cast<size_t>(i)]; }
  TStaffRow& GetRow(int i) { return m_rows[static_cast<size_t>(i)]; }
  void SetRow(int i, const TStaffRow& row);
  // -1 when the staff is not in the table.
  int Find(const CStaff* staff) const;
  const std::string& GetName(int i) const { return GetRow(i).name; }
  const std::string& GetAbbreviation(int i) const { return GetRow(i).abbreviation; }
  void SetName(int i, const std::string& name);
  void SetAbbreviation(int i, const std::string& abbreviation);
  int32_t GetVoice(int i, int voice) const;
  void SetVoice(int i, int voice, int32_t program);
  // Name, short name, template index and the template's program in the four
  // voices, from template j.
  void FillFromTemplate(int i, const CInstrumentTemplates& templates, int32_t j);
  // Row b's name, abbreviation, template and voices onto row a.
  void CopyRow(int a, int b);

  // A typed name: another row's of that name (case-insensitive) is copied,
  // a template's of that name fills the row, any other gets its own
  // abbreviation. The name is trimmed first.
  void TakeTypedName(int i, const std::string& typed, const CInstrumentTemplates& templates);

 private:
  void LoadRow(CStaff& staff, CStaffRow* systemStaff, bool inSystem);

  CPart* m_part = nullptr;
  std::vector<TStaffRow> m_rows;
};

// The flags of the table's lines: every regular staff of every part, part
// after part (stavesPerPart), the current part's lines (one a row of its
// table) visible where inSystem says so.
enum : uint8_t { kLineVisible = 0x01, kLineOtherPart = 0x10, kLineFixed = 0x20 };
std::vector<uint8_t> BuildLineFlags(const std::vector<int>& stavesPerPart, int currentPart,
                                    const std::vector<uint8_t>& inSystem, bool visibilityFixed);

// The rows' templates, names and voices into their staves: with part names
// the template (a row named "Drum" becomes a percussion staff, a tablature
// or percussion staff of another name a five-line staff again) and the
// names; with voices the four voice instruments.
void ApplyNamesAndVoices(CEditTransaction& transaction, const CStaffRowTable& rows, bool partNames, bool voices);

// The voices of the part's staves that the rows leave shown: four flags a
// staff of the part's grid (staff index × 4 + voice), 1 for every voice of
// a staff without a row.
std::vector<uint8_t> MakeVoiceFlags(const CStaffRowTable& rows, const std::vector<std::array<uint8_t, 4>>& shown);

// Every voice whose flag is 0 hidden over the scope: on the line
// (kScopeSystem), from the line to the part's end (kScopeSystemOn), or in
// the whole part (kScopeScorePart and kScopeAll).
void ApplyVoiceVisibility(CEditTransaction& transaction, const CStaffRowTable& rows,
                          const std::vector<uint8_t>& voiceFlags, CPageLine* line, int32_t scope);

// Each row's staff shown (flag 1) or hidden over the scope: the line's
// measures (kScopeSystem), from the line to the part's end (kScopeSystemOn),
// or the whole staff (kScopeScorePart). kScopeAll deletes the hidden staves
// and shows the others throughout.
void ApplyStaffVisibility(CEditTransaction& transaction, const CStaffRowTable& rows, const std::vector<uint8_t>& shown,
                          const CPageLine* line, int32_t scope);
