// A staff drawn as percussion, as tablature or as an ordinary five-line
// staff, and the conversions between these forms.

#include <algorithm>
#include <vector>

#include "app/progress/JobProgress.h"
#include "editing/undo/CommandIds.h"
#include "editing/undo/EditLevel.h"
#include "editing/undo/OperationSupport.h"
#include "notation/ClefChunk.h"
#include "notation/DurationChunk.h"
#include "score/chunks/VerticalEventChunk.h"
#include "score/model/Measure.h"
#include "score/model/Staff.h"
#include "score/model/SystemManager.h"
#include "score/model/TagCast.h"

namespace {

// Turns a staff from one form into another by changing the line settings of its measures and
// replacing its clefs, not by translating the music. ConvertFromTablature is the shared way back
// to five lines and runs first when the staff starts out as tablature going to percussion, or as
// percussion going to tablature. Conversions to or from tablature delete the rests and chords,
// while an ordinary staff made into percussion keeps them. Old clefs are deleted before
// InsertStartClef adds the new one.
constexpr int32_t kNylonGuitarTemplate = 9;
constexpr int32_t kFingeredBassTemplate = 13;

}  // namespace

// Does not look for a clef already there, so callers delete the old ones first. The result is null
// when the staff has no measure, no id can be had or the insertion fails.
CClefChunk* CStaff::InsertStartClef(CEditTransaction& transaction, int32_t kind) {
  CMeasure* first = GetFirstMeasure();
  if (!first) return nullptr;
  const uint32_t id = NewObjectId(transaction, m_manager ? m_manager->GetIdCounter() : nullptr);
  if (id == 0) return nullptr;
  CClefChunk* clef = InsertClef(transaction, first, 0, id);
  if (clef) clef->SetClefType(transaction, kind);
  return clef;
}

void CStaff::DeleteAllRestsAndChords(CEditTransaction& transaction, CJobProgress progress, bool dropEmptyColumns) {
  CProgressStage stage(progress, GetMeasureCount());
  for (CMeasure* measure : m_measures) {
    if (!measure) continue;
    // The columns are gathered before any chunk is deleted, so the deletions do not disturb the
    // walk.
    std::vector<CVerticalEventChunk*> columns;
    measure->CollectColumns(columns);
    for (CVerticalEventChunk* column : columns) {
      for (int32_t slot = 0; slot < CVerticalEventChunk::kVoiceCount; ++slot) {
        // The chunk is in its column, so it goes.
        if (CDurationChunk* chunk = column->GetVoiceChunk(slot)) (void)chunk->Delete(transaction, 0);
      }
    }
    // Runs once all voices of the measure are empty; the gathered column pointers are not used
    // after it.
    if (dropEmptyColumns) measure->DeleteEmptyColumns(transaction);
    stage.Step();
  }
}

void CStaff::MakePercussionStaff(CEditTransaction& transaction, CJobProgress progress) {
  if (IsPercussionStaff()) return;
  CEditLevel level(transaction, cmd::kStepInsertClef);
  CProgressStage stage(progress, 2);
  // This method sets no line count or spacing itself, so a tablature staff has to be brought back
  // to five lines here.
  if (IsTablatureStaff()) ConvertFromTablature(transaction, progress);
  stage.Step();
  // Also removes the clef that ConvertFromTablature has just inserted, so that the percussion clef
  // replaces it.
  DeleteAllClefs(transaction, true);
  DeleteAllKeySignatures(transaction);
  InsertStartClef(transaction, CClefChunk::kPercussion);
  level.End();
  stage.Step();
}

void CStaff::ConvertFromTablature(CEditTransaction& transaction, CJobProgress progress) {
  CEditLevel level(transaction, cmd::kStepInsertClef);
  CProgressStage stage(progress, 2);
  // The form and the line count are read before the loop below overwrites the line settings; the
  // choice of clef depends on the old values.
  const bool wasTablature = IsTablatureStaff();
  const CMeasure* first = GetFirstMeasure();
  const int32_t lines = first ? first->GetLineCount() : CMeasure::kDefaultLineCount;
  PrepareVoicesForConversion();
  for (CMeasure* measure : m_measures) {
    if (!measure) continue;
    const int32_t count = measure->GetLineCount();
    // Five lines take the height the old lines took.
    if (count > 2) {
      const int32_t spacing = measure->GetParam(CMeasure::kParamLineDistance);
      // Six lines at distance 8 span 5 * 8 = 40, and 40 / 4 gives 10 for five lines. The division
      // drops any remainder, and one or two lines keep their distance.
      measure->ChangeParam(transaction, CMeasure::kParamLineDistance, (count - 1) * spacing / 4);
    }
    measure->ChangeParam(transaction, CMeasure::kParamLineCount, CMeasure::kDefaultLineCount);
    measure->ChangeParam(transaction, CMeasure::kParamBottomLinePosition, CMeasure::kReferenceLine);
  }
  DeleteAllClefs(transaction, true);
  // A four-string tablature gets a bass clef. Six or more strings, or a percussion staff on its
  // way to tablature, get a treble clef.
  InsertStartClef(transaction, wasTablature && lines < 6 ? CClefChunk::kBass : CClefChunk::kTreble);
  stage.Step();
  DeleteAllRestsAndChords(transaction, progress, false);
}

bool CStaff::MakeTablatureStaff(CEditTransaction& transaction, int32_t strings, const int32_t* pitches,
                                bool redoTablature, CJobProgress progress) {
  // The spacing is shared out between strings - 1 gaps.
  if (strings < 2) return false;
  CEditLevel level(transaction, cmd::kStepInsertClef);
  CProgressStage stage(progress, 2);
  // With redoTablature false, a staff that is already tablature is rescaled from its present line
  // count instead.
  if (IsPercussionStaff() || (redoTablature && IsTablatureStaff())) ConvertFromTablature(transaction, nullptr);
  PrepareVoicesForConversion();
  for (CMeasure* measure : m_measures) {
    if (!measure) continue;
    const int32_t count = measure->GetLineCount();
    const int32_t spacing = measure->GetParam(CMeasure::kParamLineDistance);
    // The total height is kept: five lines at distance 10 span 40, which six strings share as 40 /
    // 5 = 8. The old count must be read before the next line replaces it.
    measure->ChangeParam(transaction, CMeasure::kParamLineDistance, spacing * (count - 1) / (strings - 1));
    measure->ChangeParam(transaction, CMeasure::kParamLineCount, strings);
    // Six strings give 32767 and four give 32769, so each further string lowers the value by one.
    measure->ChangeParam(transaction, CMeasure::kParamBottomLinePosition, 32773 - strings);
  }
  DeleteAllClefs(transaction, true);
  DeleteAllKeySignatures(transaction);
  // A non-null pitches must hold at least as many entries as there are strings. With six strings,
  // pitches[0] goes to string 5 and pitches[5] to string 0.
  if (CClefChunk* clef = InsertStartClef(transaction, CClefChunk::kTablature); clef && pitches) {
    // The pitches run from the highest string down.
    for (int32_t i = 0; i < strings; ++i) clef->SetTabStringPitch(transaction, strings - 1 - i, pitches[i]);
  }
  stage.Step();
  DeleteAllRestsAndChords(transaction, progress, true);
  stage.Step();
  SetNames(transaction, {}, {});
  for (int voice = 0; voice < kVoices; ++voice) SetVoiceInstrument(transaction, voice, 255);
  // Any count other than six, seven included, takes the bass template.
  SetStaffTemplate(transaction, strings == 6 ? kNylonGuitarTemplate : kFingeredBassTemplate);
  // The spans are rebuilt only after the chords are gone, and laid out only after they are
  // rebuilt.
  FixSpanLinks();
  LayoutSpans();
  UpdateAllColumnTimes();
  return true;
}
