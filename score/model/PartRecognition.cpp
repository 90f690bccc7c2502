// Completing a part that recognition has just built: it is made ready for
// editing and playing before the user first sees it.

#include <cstdio>
#include <string>
#include <vector>

#include "app/progress/JobProgress.h"
#include "app/settings/AppSettings.h"
#include "editing/undo/EditLevel.h"
#include "editing/undo/EditTransaction.h"
#include "instruments/templates/InstrumentTemplates.h"
#include "notation/ClefChunk.h"
#include "notation/ClefKinds.h"
#include "platform/strings/StringTable.h"
#include "score/chunks/VerticalEventChunk.h"
#include "score/model/Measure.h"
#include "score/model/Part.h"
#include "score/model/Score.h"
#include "score/model/Staff.h"
#include "score/model/SystemManager.h"

namespace {

constexpr long kRecognizedPartName = 61480;
constexpr long kRecognizedPartAbbreviation = 61481;

// The instrument of each regular staff of a part of one to four regular
// staves, top staff first: option id and the template it falls back to.
struct TInstrumentDefault {
  int id;
  int32_t instrument;
};
constexpr TInstrumentDefault kInstrumentDefaults[4][4] = {
    {{1872, 9}},
    {{1873, 0}, {1874, 1}},
    {{1875, 21}, {1876, 0}, {1877, 1}},
    {{1878, 66}, {1879, 67}, {1880, 0}, {1881, 1}},
};

constexpr int32_t kPianoUpper = 0;
constexpr int32_t kPianoLower = 1;
constexpr int32_t kSixStringTemplate = 9;
constexpr int32_t kFourStringTemplate = 13;

int32_t InstrumentOption(const TInstrumentDefault& entry) {
  const int value = GetAppPropInt(entry.id);
  return value >= 0 ? value : entry.instrument;
}

// A staff with words under its notes is sung.
bool HasLyrics(const CStaff& staff) {
  std::vector<CVerticalEventChunk*> columns;
  for (int32_t m = 0; m < staff.GetMeasureCount(); ++m) {
    const CMeasure* measure = staff.GetMeasure(m);
    if (!measure) continue;
    columns.clear();
    measure->CollectColumns(columns);
    for (const CVerticalEventChunk* column : columns) {
      if (column->CountLyrics() > 0) return true;
    }
  }
  return false;
}

// The voice a sung staff's clef is written for, by its name in the table
// (the user's table may hold other instruments at other places); -1 when the
// table has none of that name.
int32_t VoiceTemplate(const CStaff& staff, const CInstrumentTemplates& table) {
  const CMeasure* first = staff.GetFirstMeasure();
  // The clef written at its start, which a chain not yet linked may not name.
  const CClefChunk* clef = first ? first->GetClefAt(0) : nullptr;
  const char* voice = "Soprano";
  switch (clef ? clef->GetKind() : kClefTreble) {
    case kClefBass:
    case kClefBassOctaveUp:
    case kClefBassOctaveDown: voice = "Bass"; break;
    case kClefTenor:
    case kClefTrebleOctaveDown: voice = "Tenor"; break;
    case kClefMezzoSoprano:
    case kClefAlto: voice = "Alto"; break;
    default: break;
  }
  for (int i = 0; i < table.GetCount(); ++i) {
    if (table.GetName(i) == voice) return i;
  }
  return -1;
}

// The staff's instrument: the option of its place, but a sung staff sounds
// a voice while that option is left at its default (a guitar an octave
// down is no voice); a user's own choice holds.
int32_t StaffInstrument(const CStaff& staff, const TInstrumentDefault& entry, const CInstrumentTemplates* table) {
  const int32_t option = InstrumentOption(entry);
  if (option != entry.instrument || !table || !HasLyrics(staff)) return option;
  const int32_t voice = VoiceTemplate(staff, *table);
  return voice >= 0 ? voice : option;
}

std::string Numbered(long format, int32_t number) {
  char text[64];
  std::snprintf(text, sizeof text, LoadString(format).c_str(), number);
  return text;
}

void SetInstruments(CSystemManager& grid, CEditTransaction& transaction, const CInstrumentTemplates* table) {
  const int32_t regular = grid.CountRegularStaves();
  if (regular < 1 || regular > 4) {
    for (int32_t k = 0; k < regular; ++k) {
      grid.GetRegularStaff(k)->SetNames(transaction, Numbered(kRecognizedPartName, k + 1),
                                        Numbered(kRecognizedPartAbbreviation, k + 1));
    }
    return;
  }
  for (int32_t k = 0; k < regular; ++k) {
    CStaff* staff = grid.GetRegularStaff(k);
    staff->SetStaffTemplate(transaction, StaffInstrument(*staff, kInstrumentDefaults[regular - 1][k], table));
  }
}

// A tablature staff plays a guitar or a bass by its string count and shows
// the instrument's names.
void SetTablatureInstruments(CSystemManager& grid, CEditTransaction& transaction) {
  for (int32_t k = 0; k < grid.CountRegularStaves(); ++k) {
    CStaff* staff = grid.GetRegularStaff(k);
    if (!staff->IsTablatureStaff()) continue;
    const CMeasure* first = staff->GetFirstMeasure();
    staff->SetNames(transaction, "", "");
    staff->SetStaffTemplate(transaction,
                            first && first->GetLineCount() == 6 ? kSixStringTemplate : kFourStringTemplate);
  }
}

}  // namespace

void CPart::CompleteRecognizedContent(uint32_t value, CJobProgress progress) {
  if (!m_grid) return;
  CScore* score = GetScore();
  // Applied at once and recorded nowhere: the part has no history yet.
  CEditTransaction transaction(score ? score->GetDocument() : nullptr, nullptr,
                               score ? score->GetIdCounter() : nullptr);
  if (score) transaction.SetScoreOverride(score);
  CEditLevel level(transaction, 0);
  m_grid->FinishRecognition(transaction, value, progress);
  SetInstruments(*m_grid, transaction, score ? &score->GetInstrumentTable() : nullptr);
  const int32_t regular = m_grid->CountRegularStaves();
  if (regular >= 2 && regular <= 4) SetupPianoStaffPairs(transaction);
  m_grid->MergeConsecutiveOssiaStaves();
  SetTablatureInstruments(*m_grid, transaction);
  m_grid->ReorderFirstColumnVoices(transaction);
}

void CPart::SetupPianoStaffPairs(CEditTransaction& transaction) {
  if (!m_grid) return;
  const int32_t regular = m_grid->CountRegularStaves();
  for (int32_t k = 0; k + 1 < regular; ++k) {
    CStaff* upper = m_grid->GetRegularStaff(k);
    CStaff* lower = m_grid->GetRegularStaff(k + 1);
    if (upper->GetInstrumentIndex() != kPianoUpper || lower->GetInstrumentIndex() != kPianoLower) continue;
    m_grid->SetPianoPans(transaction, upper, lower);
    if (regular == 2) m_grid->JoinTwoStavesWithBrace(transaction);
  }
}
