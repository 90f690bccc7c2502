/*
 * Holds the staves of a part or page line as rows that can be edited without touching the score,
 * then writes them back. A load call fills the rows with copies of each staff's names, template
 * and voice programs. The setters change only those copies, while each row keeps the pointer to
 * the staff it came from. The functions at the end follow these pointers and make their changes
 * through an edit transaction. Their visibility lists are matched to rows by position, whereas
 * voice flags are ordered by the staff's place in the part's grid.
 */
#include "formatting/symbols/StaffRowTable.h"

#include <algorithm>
#include <cctype>

#include "app/progress/JobProgress.h"
#include "editing/undo/EditTransaction.h"
#include "instruments/templates/InstrumentTemplates.h"
#include "midi/MidiInstrument.h"
#include "score/layout/PageLine.h"
#include "score/layout/StaffRow.h"
#include "score/model/Measure.h"
#include "score/model/Part.h"
#include "score/model/Score.h"
#include "score/model/Staff.h"
#include "score/model/System.h"
#include "score/model/SystemManager.h"

namespace {

// Controlling system (two entries), then apply-to (five entries).
constexpr int32_t kSystemScopeCodes[] = {128, 8, 128, 4, 32, 8, 16};
// Codes 128 and 8 stand in both halves of the table, so a search for an apply-to entry has to
// start here.
constexpr int kFirstApplyTo = 2;
constexpr size_t kShortAbbreviation = 16;
// Fourteen characters and the period make 15, which is under the limit of 16, so abbreviating a
// result again leaves it alone.
constexpr size_t kAbbreviationKept = 14;
constexpr int32_t kFiveLineSpacing = 457;

std::string TrimmedStaffName(const std::string& text) {
  const auto first = std::find_if_not(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c); });
  const auto last = std::find_if_not(text.rbegin(), text.rend(), [](unsigned char c) { return std::isspace(c); });
  // For a text of blanks only, first is the end and last.base() the beginning, so the test fails
  // and an empty string is returned.
  return first < last.base() ? std::string(first, last.base()) : std::string();
}

bool SameStaffName(const std::string& a, const std::string& b) {
  // The sizes are compared first because std::equal takes no end for b and would read past it if b
  // were shorter.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
           return std::tolower(x) == std::tolower(y);
         });
}

}  // namespace

int32_t GetSystemScopeCode(int position) {
  if (position < 0 || position >= static_cast<int>(std::size(kSystemScopeCodes))) return -1;
  return kSystemScopeCodes[position];
}

int FindApplyToIndex(int32_t code) {
  for (int p = kFirstApplyTo; p < static_cast<int>(std::size(kSystemScopeCodes)); ++p) {
    // Code 8 is met at position 5 and gives entry 3; the 8 at position 1 belongs to the
    // controlling systems.
    if (kSystemScopeCodes[p] == code) return p - kFirstApplyTo;
  }
  return -1;
}

// "Contrabass Clarinet" has 19 characters and becomes "Contrabass Cla."; a name of 15 is returned
// whole.
std::string MakeStaffAbbreviation(const std::string& name) {
  if (name.size() < kShortAbbreviation) return name;
  return name.substr(0, kAbbreviationKept) + ".";
}

// The voice's own program wins, then the program of the staff's template, then 0 when the staff
// has neither.
int32_t ReadVoiceProgram(const CStaff& staff, int voice) {
  const CMidiInstrument* instrument = staff.GetSlotInstrument(voice);
  if (instrument && instrument->HasOwnProgram()) return instrument->GetOwnProgram();
  const TInstrumentTemplate* current = staff.GetCurrentTemplate();
  return current ? current->program : 0;
}

// ---- the table ----

void CStaffRowTable::LoadRow(CStaff& staff, CStaffRow* systemStaff, bool inSystem) {
  TStaffRow row;
  row.staff = &staff;
  row.systemStaff = systemStaff;
  row.name = staff.GetName();
  row.abbreviation = staff.GetShortName();
  row.templateIndex = staff.GetInstrumentIndex();
  for (int v = 0; v < 4; ++v) row.voices[static_cast<size_t>(v)] = ReadVoiceProgram(staff, v);
  row.inSystem = inSystem ? 1 : 0;
  row.ossia = staff.IsOssia() ? 1 : 0;
  m_rows.push_back(row);
}

void CStaffRowTable::LoadPart(CPart& part) {
  // The part is set and the old rows dropped before the grid is checked, so a part without a grid
  // leaves an empty table instead of the previous part's rows.
  m_part = &part;
  m_rows.clear();
  const CSystemManager* grid = part.GetGrid();
  if (!grid) return;
  for (CStaff* staff : grid->GetStaves()) {
    if (staff && !staff->IsOssia()) LoadRow(*staff, nullptr, false);
  }
}

// Unlike LoadPart this keeps ossia staves. Line rows without a staff are skipped, so a table index
// may be smaller than the line's row index.
void CStaffRowTable::LoadPageLine(CPart& part, CPageLine& line) {
  m_part = &part;
  m_rows.clear();
  for (int32_t j = 0; j < line.GetRowCount(); ++j) {
    CStaffRow* row = line.GetRow(j);
    if (row && row->GetStaff()) LoadRow(*row->GetStaff(), row, true);
  }
}

// LoadPart first resets every row to "not in the system"; rows are then matched by staff pointer,
// not by name. The other table must not be this one, whose rows are cleared at the start.
void CStaffRowTable::LoadPartMarking(CPart& part, const CStaffRowTable& system) {
  LoadPart(part);
  for (TStaffRow& row : m_rows) {
    const int in = system.Find(row.staff);
    if (in < 0) continue;
    row.inSystem = 1;
    row.systemStaff = system.GetRow(in).systemStaff;
  }
}

// Replaces the whole row, its staff pointer included, so the row may write to another staff
// afterwards.
void CStaffRowTable::SetRow(int i, const TStaffRow& row) {
  if (IsValidIndex(i)) m_rows[static_cast<size_t>(i)] = row;
}

int CStaffRowTable::Find(const CStaff* staff) const {
  for (int i = 0; i < GetSize(); ++i) {
    if (GetRow(i).staff == staff) return i;
  }
  return -1;
}

void CStaffRowTable::SetName(int i, const std::string& name) {
  if (IsValidIndex(i)) GetRow(i).name = name;
}

void CStaffRowTable::SetAbbreviation(int i, const std::string& abbreviation) {
  if (IsValidIndex(i)) GetRow(i).abbreviation = abbreviation;
}

// A bad row or voice reads as 0, which a caller can't tell from program 0.
int32_t CStaffRowTable::GetVoice(int i, int voice) const {
  if (!IsValidIndex(i) || voice < 0 || voice > 3) return 0;
  return GetRow(i).voices[static_cast<size_t>(voice)];
}

void CStaffRowTable::SetVoice(int i, int voice, int32_t program) {
  if (IsValidIndex(i) && voice >= 0 && voice <= 3) GetRow(i).voices[static_cast<size_t>(voice)] = program;
}

// Staff pointers and the system and ossia marks stay, so the row still writes to its own staff.
void CStaffRowTable::FillFromTemplate(int i, const CInstrumentTemplates& templates, int32_t j) {
  if (!IsValidIndex(i) || !templates.IsValidIndex(j)) return;
  TStaffRow& row = GetRow(i);
  row.name = templates.GetName(j);
  row.abbreviation = templates.GetInstrumentShortName(j);
  row.templateIndex = j;
  row.voices.fill(templates.GetRecord(j).program);
}

// The target comes first: row a is overwritten, row b is only read.
void CStaffRowTable::CopyRow(int a, int b) {
  if (!IsValidIndex(a) || !IsValidIndex(b)) return;
  TStaffRow& to = GetRow(a);
  const TStaffRow& from = GetRow(b);
  to.name = from.name;
  to.abbreviation = from.abbreviation;
  to.templateIndex = from.templateIndex;
  to.voices = from.voices;
}

void CStaffRowTable::TakeTypedName(int i, const std::string& typed, const CInstrumentTemplates& templates) {
  if (!IsValidIndex(i)) return;
  const std::string name = TrimmedStaffName(typed);
  // Other rows are tried before the templates, so voices already changed on a row of that name are
  // carried over. With "Flute" in row 2, typing " flute " in row 0 copies row 2, its spelling
  // included. Row i is left out so that it can't match its own old name.
  for (int other = 0; other < GetSize(); ++other) {
    if (other != i && !name.empty() && SameStaffName(GetRow(other).name, name)) {
      CopyRow(i, other);
      return;
    }
  }
  for (int j = 0; j < templates.GetCount(); ++j) {
    if (!name.empty() && SameStaffName(templates.GetName(j), name)) {
      FillFromTemplate(i, templates, j);
      return;
    }
  }
  // An unknown or empty name lands here; the template index and the voices stay as they were.
  GetRow(i).name = name;
  GetRow(i).abbreviation = MakeStaffAbbreviation(name);
}

// ---- the table's lines ----

std::vector<uint8_t> BuildLineFlags(const std::vector<int>& stavesPerPart, int currentPart,
                                    const std::vector<uint8_t>& inSystem, bool visibilityFixed) {
  // As many flags as lines, however many staves the score holds.
  std::vector<uint8_t> flags;
  // With staves {2, 3}, current part 1, inSystem {1, 0} and nothing fixed, the lines are 0x11,
  // 0x11, 0x01, 0, 0: a staff past the end of inSystem counts as not visible.
  for (int p = 0; p < static_cast<int>(stavesPerPart.size()); ++p) {
    // A negative count is raised to 0, as it would turn into a huge size in the cast below.
    const int staves = std::max(stavesPerPart[static_cast<size_t>(p)], 0);
    if (p != currentPart) {
      flags.insert(flags.end(), static_cast<size_t>(staves), static_cast<uint8_t>(kLineVisible | kLineOtherPart));
      continue;
    }
    for (int i = 0; i < staves; ++i) {
      uint8_t line = i < static_cast<int>(inSystem.size()) && inSystem[static_cast<size_t>(i)] ? kLineVisible : 0;
      if (visibilityFixed) line |= kLineFixed;
      flags.push_back(line);
    }
  }
  return flags;
}

// ---- writing the changes ----

void ApplyNamesAndVoices(CEditTransaction& transaction, const CStaffRowTable& rows, bool partNames, bool voices) {
  if (partNames) {
    for (int i = 0; i < rows.GetSize(); ++i) {
      const TStaffRow& row = rows.GetRow(i);
      CStaff* staff = row.staff;
      if (!staff) continue;
      staff->SetStaffTemplate(transaction, row.templateIndex);
      // This comparison is exact, unlike the one for typed names: "drum" takes the other branch.
      if (row.name == "Drum") {
        staff->MakePercussionStaff(transaction, CJobProgress());
      } else if (staff->IsTablatureStaff() || staff->IsPercussionStaff()) {
        // Asked before the conversion, since the staff is no longer a tablature staff after it.
        // Only a former tablature staff gets the five-line spacing, over all its measures; a
        // percussion staff's spacing isn't set here.
        const bool wasTablature = staff->IsTablatureStaff();
        staff->ConvertFromTablature(transaction, CJobProgress());
        if (wasTablature) staff->SetLineSpacing(transaction, kFiveLineSpacing, 0, staff->GetMeasureCount() - 1);
      }
      // Written last, so the row's names are what remains after the template and conversion calls.
      staff->SetNames(transaction, row.name, row.abbreviation);
    }
  }
  if (!voices) return;
  // The voices go in a second pass, after every row's template has been set.
  for (int i = 0; i < rows.GetSize(); ++i) {
    const TStaffRow& row = rows.GetRow(i);
    if (!row.staff) continue;
    for (int v = 0; v < 4; ++v) row.staff->SetVoiceInstrument(transaction, v, row.voices[static_cast<size_t>(v)]);
  }
}

std::vector<uint8_t> MakeVoiceFlags(const CStaffRowTable& rows, const std::vector<std::array<uint8_t, 4>>& shown) {
  const CPart* part = rows.GetPart();
  const CSystemManager* grid = part ? part->GetGrid() : nullptr;
  // Every flag starts as 1, and only staves with a row are overwritten: voice 3 of the staff at
  // grid index 2 is flag 11. Without a part or grid the result is empty.
  std::vector<uint8_t> flags(grid ? static_cast<size_t>(grid->GetStaffCount()) * 4 : 0, 1);
  for (int i = 0; i < rows.GetSize() && i < static_cast<int>(shown.size()); ++i) {
    const int32_t staff = grid ? grid->IndexOfStaff(rows.GetRow(i).staff) : -1;
    if (staff < 0) continue;
    for (size_t v = 0; v < 4; ++v) flags[static_cast<size_t>(staff) * 4 + v] = shown[static_cast<size_t>(i)][v];
  }
  return flags;
}

void ApplyVoiceVisibility(CEditTransaction& transaction, const CStaffRowTable& rows,
                          const std::vector<uint8_t>& voiceFlags, CPageLine* line, int32_t scope) {
  // If no voice is to be hidden, or the list is empty, the score isn't touched.
  if (std::all_of(voiceFlags.begin(), voiceFlags.end(), [](uint8_t flag) { return flag != 0; })) return;
  if (scope == kScopeSystem || scope == kScopeSystemOn) {
    if (line) line->HideVoices(transaction, voiceFlags, scope == kScopeSystemOn);
    return;
  }
  if (CPart* part = rows.GetPart()) part->HideVoices(transaction, voiceFlags);
}

void ApplyStaffVisibility(CEditTransaction& transaction, const CStaffRowTable& rows, const std::vector<uint8_t>& shown,
                          const CPageLine* line, int32_t scope) {
  const CSystem* first = line ? line->GetFirstSystem() : nullptr;
  const int32_t firstColumn = first ? first->GetIndex() : 0;
  // A line that starts at column 12 and has 4 columns ends at 15.
  const int32_t lastColumn = line ? firstColumn + line->GetColumnCount() - 1 : -1;
  std::vector<CStaff*> deleted;
  for (int i = 0; i < rows.GetSize(); ++i) {
    CStaff* staff = rows.GetRow(i).staff;
    if (!staff) continue;
    // A row without an entry in shown counts as hidden, and kScopeAll would delete its staff, so
    // shown must cover every row.
    const bool show = i < static_cast<int>(shown.size()) && shown[static_cast<size_t>(i)] != 0;
    if (scope == kScopeScorePart || scope == kScopeAll) {
      if (show) {
        staff->ShowAllMeasures(transaction);
      } else if (scope == kScopeAll) {
        // Only collected here and deleted after the loop, so that no staff goes while the others
        // are still being handled.
        deleted.push_back(staff);
      } else {
        staff->HideAllMeasures(transaction);
      }
      continue;
    }
    if (!line) continue;
    // To the part's end means to this staff's own last measure; the other line scopes stop at the
    // line's last column.
    const int32_t last = scope == kScopeSystemOn ? staff->GetMeasureCount() - 1 : lastColumn;
    for (int32_t c = firstColumn; c <= last; ++c) {
      if (CMeasure* measure = staff->GetMeasure(c)) measure->SetVisible(transaction, show);
    }
  }
  for (CStaff* staff : deleted) (void)staff->Delete(transaction);  // a staff already gone stays gone
}
