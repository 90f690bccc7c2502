// Commands for the whole part that every staff of the grid carries out.

#include <algorithm>
#include <string>

#include "score/model/Measure.h"
#include "score/model/Staff.h"
#include "score/model/StaffVisits.h"
#include "score/model/System.h"
#include "score/model/SystemManager.h"
#include "score/model/Tags.h"

// Carries part-wide commands down to the staves: a method walks m_staves in order, skips empty
// slots and lets the staff do the work, passing on the caller's transaction where it has one.
// Slots can be empty because RemoveStaff clears one before it destroys the staff. The loops run
// over m_staves itself, so a staff call made here must not add or remove staves. GetUsedVoices and
// DeleteVoices share one table layout, a row per staff position and a column per voice.
// CountSelectedColumns walks the bar columns instead, and its sum steers JoinSelectedStems.
void CSystemManager::UpdateAllPedalMarks() {
  for (const auto& staff : m_staves) {
    if (staff) staff->ReevaluatePedals();
  }
}

void CSystemManager::UnifyKeySignaturesByStaff(CEditTransaction& transaction) {
  for (const auto& staff : m_staves) {
    if (staff) staff->ResetKeySignature(transaction);
  }
}

void CSystemManager::UnifyClefs(CEditTransaction& transaction, bool parseChanges) {
  for (const auto& staff : m_staves) {
    if (!staff) continue;
    if (parseChanges) {
      staff->RemoveRedundantClefs(transaction);
    } else {
      staff->ResetClef(transaction, false);
    }
  }
}

bool CSystemManager::FlipSelectedStems(CEditTransaction& transaction) {
  bool any = false;
  for (const auto& staff : m_staves) {
    // The staff call sits in the condition and any is only set, not tested, so a success on one
    // staff does not keep the later staves from being run. The other loops that gather any rely on
    // the same form.
    if (staff && staff->FlipSelectedStems(transaction)) any = true;
  }
  return any;
}

void CSystemManager::SwapSelectedVoices(CEditTransaction& transaction) {
  for (const auto& staff : m_staves) {
    if (staff) staff->SwapSelectedVoices(transaction);
  }
}

void CSystemManager::SetDefaultVoices(CEditTransaction& transaction) {
  for (const auto& staff : m_staves) {
    if (staff) staff->ClearSelectedPermanentVoices(transaction);
  }
}

// Rows follow the position in m_staves, ossia staves included. The whole table is zeroed first, so
// rows past the last staff and rows of empty slots read as unused; staves from position 100 on are
// not reported.
void CSystemManager::GetUsedVoices(std::array<std::array<int32_t, 4>, 100>& used) const {
  for (auto& row : used) row.fill(0);
  for (size_t i = 0; i < m_staves.size() && i < used.size(); ++i) {
    if (!m_staves[i]) continue;
    for (int32_t voice = 0; voice < 4; ++voice) used[i][static_cast<size_t>(voice)] = m_staves[i]->AnyVoiceUsed(voice);
  }
}

bool CSystemManager::CompressVelocities(CEditTransaction& transaction, double factor) {
  bool any = false;
  for (const auto& staff : m_staves) {
    if (staff && staff->CompressVelocities(transaction, factor)) any = true;
  }
  return any;
}

bool CSystemManager::ResetVelocities(CEditTransaction& transaction) {
  bool any = false;
  for (const auto& staff : m_staves) {
    if (staff && staff->ResetVelocities(transaction)) any = true;
  }
  return any;
}

void CSystemManager::CopyFirstMeasureSpacing(CEditTransaction& transaction) {
  for (const auto& staff : m_staves) {
    if (staff) staff->SpreadFirstVisibleSpacing(transaction);
  }
}

void CSystemManager::RefreshTimeColumns() {
  for (const auto& staff : m_staves) {
    if (staff) staff->LayoutAllVoices();
  }
}

bool CSystemManager::ResetTempoControllers(CEditTransaction& transaction) {
  bool any = false;
  for (const auto& staff : m_staves) {
    if (staff && staff->DeleteHiddenTempoMarks(transaction)) any = true;
  }
  return any;
}

void CSystemManager::ToggleSelectedChordParam5(CEditTransaction& transaction) {
  for (const auto& staff : m_staves) {
    if (staff) staff->ToggleSelectedChordFlag(transaction);
  }
}

void CSystemManager::RebuildAllStartClefs() {
  for (const auto& staff : m_staves) {
    if (staff) staff->RebuildStartClefs();
  }
}

// A zero in keep deletes that voice: the row {1, 0, 1, 0} removes voices 1 and 3 from the measures
// visited. Rows are matched by staff position, so the table must be filled for the present staff
// order. Staves beyond the table keep their voices.
void CSystemManager::DeleteVoices(CEditTransaction& transaction, const std::array<std::array<int32_t, 4>, 100>& keep) {
  for (size_t i = 0; i < m_staves.size() && i < keep.size(); ++i) {
    if (!m_staves[i]) continue;
    const std::array<int32_t, 4>& row = keep[i];
    m_staves[i]->ApplyToRange(
        [&transaction, &row](CMeasure& measure) {
          for (int32_t voice = 0; voice < 4; ++voice) {
            if (row[static_cast<size_t>(voice)] == 0) measure.DeleteVoice(transaction, voice);
          }
        },
        nullptr, nullptr);
  }
}

// The map is indexed by the old number and holds the new one. With {0, 2, 1}, a staff on 1 goes to
// 2 and a staff on 2 goes to 1; each staff is looked up once, so a swap is not undone on the way.
// An index outside the map, or one mapped to itself, records no change.
void CSystemManager::RemapStaffTemplates(CEditTransaction& transaction, const std::vector<int32_t>& map) {
  for (const auto& staff : m_staves) {
    if (!staff) continue;
    const int32_t index = staff->GetInstrumentIndex();
    if (index < 0 || static_cast<size_t>(index) >= map.size()) continue;
    const int32_t mapped = map[static_cast<size_t>(index)];
    if (mapped != index) staff->SetStaffTemplate(transaction, mapped);
  }
}

void CSystemManager::BeamSelected(CEditTransaction& transaction) {
  for (const auto& staff : m_staves) {
    if (!staff || !(staff->AnySelected(tags::kStem) || staff->AnySelected(tags::kTabStem))) continue;
    // Beaming a group that is one beam already takes the beam away.
    if (!staff->UnbeamSelectedChords(transaction)) {
      for (int32_t voice = 0; voice < CStaff::kVoices; ++voice) {
        staff->BeamSelectedChords(transaction, voice, false);
        staff->BeamSelectedChords(transaction, voice, true);
      }
    }
    // These two passes run whether the beam was taken away or made, but not for staves without a
    // selected stem.
    staff->UnbeamLoneChords(transaction);
    staff->RemoveIncompleteSpans(transaction);
  }
}

void CSystemManager::SplitSelectedStems(CEditTransaction& transaction) {
  for (const auto& staff : m_staves) {
    if (staff) staff->ApplyToSelectedChords(transaction);
  }
}

int32_t CSystemManager::CountSelectedColumns() const {
  int32_t count = 0;
  for (int32_t i = 0; i < GetSystemCount(); ++i) {
    if (const CSystem* column = GetSystem(i)) count += column->CountSelectedColumns();
  }
  return count;
}

void CSystemManager::JoinSelectedStems(CEditTransaction& transaction) {
  // Counted once, before anything is edited, so the first staff's change cannot switch the choice
  // for the next. The sum covers the whole grid: one selected column in each of two bars gives 2,
  // and all staves are asked to merge.
  const int32_t selected = CountSelectedColumns();
  if (selected == 0) return;
  for (const auto& staff : m_staves) {
    if (!staff) continue;
    if (selected == 1) {
      staff->SplitSelectedColumns(transaction);
    } else {
      staff->MergeSelectedColumns(transaction);
    }
  }
}

void CSystemManager::SetTupletNumbers(CEditTransaction& transaction, int32_t actual, int32_t normal,
                                      const std::string& text) {
  for (const auto& staff : m_staves) {
    if (staff) staff->SetTupletText(transaction, actual, normal, text);
  }
}

void CSystemManager::ApplyPatternTuplets(CEditTransaction& transaction, const std::string& pattern, int32_t actual,
                                         int32_t normal, const std::string& text) {
  for (const auto& staff : m_staves) {
    if (staff) staff->ConvertBeamsToTuplets(transaction, pattern, actual, normal, text);
  }
}

// Needs two passes, because the lowest position of the whole part must be known before a symbol
// moves. If the staves report 7 and 3, the tagged symbols of both go to 3. The result is true once
// a position was found, even if nothing had to move.
bool CSystemManager::AlignSymbols(CEditTransaction& transaction, uint32_t tag, bool selectedOnly) {
  // Serves as both the starting value and the sign for nothing found, which holds only while
  // kAbsent is greater than any real position.
  int32_t lowest = CStaff::kAbsent;
  for (const auto& staff : m_staves) {
    if (staff) lowest = std::min(lowest, staff->GetMinOverMeasures(tag, selectedOnly));
  }
  if (lowest == CStaff::kAbsent) return false;
  for (const auto& staff : m_staves) {
    if (!staff) continue;
    staff->ApplyToTagged([&transaction, lowest](CMeasureChunk& chunk) { chunk.SetPitchPosition(transaction, lowest); },
                         tag, selectedOnly);
  }
  return true;
}
