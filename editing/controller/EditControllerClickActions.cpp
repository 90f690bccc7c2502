// The single clicks of the edit modes besides inserting, deleting and
// opening properties: picking a symbol's tool, toggling visibility, giving a
// symbol the current voice, pasting at the click, tempo marks from the tempo
// controller, placing a program change, the stem hint while hovering and
// nudging the selection. Each is one undo step or none.

#include <algorithm>

#include "app/document/ToolTable.h"
#include "editing/controller/ClickTools.h"
#include "editing/controller/EditController.h"
#include "editing/controller/EditHost.h"
#include "editing/controller/ScoreClipboard.h"
#include "editing/controller/ScoreViewServices.h"
#include "editing/undo/ChunkOperations.h"
#include "editing/undo/CommandIds.h"
#include "editing/undo/EditLevel.h"
#include "editing/undo/EditTransaction.h"
#include "midi/Midi.h"
#include "midi/MidiSystem.h"
#include "midi/MidiTrack.h"
#include "notation/BarlineChunk.h"
#include "notation/KeySignatureChunk.h"
#include "notation/LongChunk.h"
#include "notation/LongChunkData.h"
#include "notation/NoteChunk.h"
#include "notation/RestChunk.h"
#include "notation/StemChunk.h"
#include "notation/TempoMarkChunk.h"
#include "notation/TimeSignatureChunk.h"
#include "notation/TupletChunk.h"
#include "notation/TupletChunkData.h"
#include "editing/undo/KeySignatureOperations.h"
#include "editing/undo/TimeSignatureOperations.h"
#include "score/chunks/VerticalEventChunk.h"
#include "score/layout/DisplayItem.h"
#include "score/layout/StaffRow.h"
#include "score/model/Measure.h"
#include "score/model/Part.h"
#include "score/model/Score.h"
#include "score/model/Staff.h"
#include "score/model/System.h"
#include "score/model/SystemManager.h"
#include "score/model/TagCast.h"
#include "score/model/Tags.h"

namespace {

// Visibility toggles also see hidden symbols.
constexpr uint32_t kHiddenToggleMask = 0x131BF58;
// MIDI's program change status byte, 0xC0, with the channel bits left at zero.
constexpr uint32_t kProgramChangeStatus = 192;
// A tempo-controller press: the fine step above the controller's base, up
// to 22 steps, gives a quarter-note tempo of 30 to 200.
constexpr int32_t kControllerFineStepMask = 0xD0FFFFFF;
constexpr int32_t kControllerBase = 0x7FF900;
// This is 22 * 256 fine steps, and both ends are accepted: offset 0 gives tempo 30, and 5632 / 33
// = 170 in whole numbers gives 200.
constexpr int32_t kControllerRange = 5632;

// The tags whose chunks carry their own visibility.
constexpr uint32_t kVisibilityTags[] = {
    MakeTag("acc~"), MakeTag("al8~"), tags::kClef,         MakeTag("cre~"),
    tags::kDynamics,       MakeTag("dyn~"), MakeTag("guch"), tags::kPedal,
    MakeTag("slu~"), tags::kTempoSymbol,    MakeTag("tri~"), MakeTag("tup~"),
};

// The tool that makes the chunk, and the further tools it shows (dots,
// grace note, head shape, accidental).
int ToolOfChunk(const CChunk& chunk) {
  // A chord is asked for its palette tool instead of its general tool id; other chunks answer with
  // GetToolId.
  if (const auto* chord = DynCast<CStemChunk>(&chunk)) return static_cast<int>(chord->GetPaletteTool());
  return static_cast<int>(chunk.GetToolId());
}

// The item's kind is read as bit flags that say which area of the symbol was touched, so the same
// chord or note can give different further tools. A result of 0 means no tool and is filtered out
// at the end, so callers can choose each entry without checking it.
std::vector<int> FurtherToolsOf(const CChunk& chunk, int32_t itemKind) {
  std::vector<int> tools;
  const auto flags = static_cast<uint32_t>(itemKind);
  if (const auto* chord = DynCast<CStemChunk>(&chunk)) {
    tools = {static_cast<int>(chord->GetGraceTool(flags)), static_cast<int>(chord->GetDotsTool(flags)),
             static_cast<int>(chord->GetHeadTool())};
  } else if (const auto* note = DynCast<CNoteChunk>(&chunk)) {
    // A note adds its accidental tool only when the touched area is the accidental; elsewhere on
    // the note the list stays empty.
    if (flags & CStemChunk::kAccidentalArea) tools = {static_cast<int>(note->GetPaletteTool(flags))};
  } else if (const auto* rest = DynCast<CRestChunk>(&chunk)) {
    // Two or more dots all map to the double-dot tool, one dot to the single-dot tool, and none to
    // 0, which is removed below.
    tools = {rest->GetDots() >= 2 ? cmd::kToolDoubleDot : rest->GetDots() == 1 ? cmd::kToolDot : 0};
  }
  tools.erase(std::remove(tools.begin(), tools.end(), 0), tools.end());
  return tools;
}

}  // namespace

// Sets or clears the stem hint bit in the palette's mode word from the pointer's height in the
// current row. Without a view, palette or row, or in view-only mode, the bit keeps its last value.
void CEditController::UpdateStemDirectionHint(int32_t y) {
  CPaletteState* palette = m_view ? m_view->GetPalette() : nullptr;
  if (!palette || (palette->modeFlags & TEditMode::kViewOnly)) return;
  CStaffRow* row = GetCurrentRow();
  if (!row) return;
  const bool low = RowStaffStep(y) < kStemFlipStep;
  const bool flip = (palette->modeFlags & TEditMode::kStemFlip) != 0;
  // The comparison works as an exclusive or. Below kStemFlipStep the hint is set unless flipping
  // is on; at or above that step it is set only when flipping is on. The old bit is cleared first
  // so it can't linger.
  const uint32_t word = (palette->modeFlags & ~TEditMode::kStemHint) | ((flip != low) ? TEditMode::kStemHint : 0);
  // The pointer can move far without crossing the threshold, so the palette is refreshed only when
  // the bit really changes.
  if (word == palette->modeFlags) return;
  palette->modeFlags = word;
  m_view->RefreshPalette();
}

// Sets the palette to match what was clicked: the touched symbol if there is one, otherwise the
// measure under the point. The picking flag is switched before any tool is chosen and switched
// back on the last line, so a new early return in between would leave it standing.
void CEditController::PickToolFromObject(const TViewPoint& point) {
  (void)RefreshCursor();  // an empty score leaves the cursor empty
  CToolTable* tools = GetTools();
  if (!tools) return;
  (void)tools->ModifyFlags(0, TEditMode::kPickingTool);
  if (TDisplayItem* item = m_touchedItem; item && item->chunk) {
    // Checked tools are cleared first, so the palette ends up with just this symbol's main tool
    // and its further tools, not a mix with the earlier choice.
    tools->UncheckTools(true);
    const int tool = ToolOfChunk(*item->chunk);
    if (tool == cmd::kToolTimeSignature) {
      if (auto* time = DynCast<CTimeSignatureChunk>(item->chunk)) {
        int32_t numerator = 0;
        int32_t denominator = 0;
        time->GetSignature(numerator, denominator);
        // The numbers go into the palette before ChooseTool runs below, so a 6/8 signature has 6
        // and 8 stored by the time its tool is selected.
        tools->SetCustomValue(CToolTable::kTimeNumerator, static_cast<int16_t>(numerator));
        tools->SetCustomValue(CToolTable::kTimeDenominator, static_cast<int16_t>(denominator));
      }
    } else if (tool == cmd::kToolCustomRhythmicGroup) {
      auto* segment = dynamic_cast<CLongChunk*>(item->chunk);
      // The touched chunk is one segment of a longer symbol; the group's numbers live in the span
      // it belongs to. If either cast fails, the custom values stay as they were and the tool is
      // still chosen.
      if (auto* tuplet = segment ? dynamic_cast<CTupletChunkData*>(segment->GetSpan()) : nullptr) {
        tools->SetCustomValue(CToolTable::kGroupDivisions, static_cast<int16_t>(tuplet->GetActual()));
        tools->SetCustomValue(CToolTable::kGroupValue, static_cast<int16_t>(tuplet->GetNormal()));
      }
    }
    // A symbol without a tool of its own skips this, yet its further tools are still chosen.
    if (tool != 0) ChooseTool(tool);
    for (int further : FurtherToolsOf(*item->chunk, item->kind)) ChooseTool(further);
  } else {
    int32_t offset = 0;
    CMeasure* measure = MeasureAtX(LayoutX(point), offset, false);
    if (measure && measure->IsRepeatLast()) {
      tools->UncheckTools(true);
      ChooseTool(cmd::kToolRepeatLastMeasure);
    }
    // Tested after the repeat case and clearing the tools again, so a measure that meets both
    // conditions ends up with the multiple-rest tool.
    if (measure && measure->GetSystem() && measure->GetSystem()->GetMultiRestCount() > 0) {
      tools->UncheckTools(true);
      tools->SetCustomValue(CToolTable::kMultiRestCount,
                            static_cast<int16_t>(measure->GetSystem()->GetMultiRestCount()));
      ChooseTool(cmd::kToolMultipleMeasureRest);
    }
  }
  (void)tools->ModifyFlags(TEditMode::kPickingTool, 0);
}

// Flips the visibility of the touched item, which HitTest keeps up to date, so the point itself
// isn't needed. The chunk's tag decides how the change is made; a tag outside the branches below
// changes nothing.
void CEditController::ToggleHiddenAt(const TViewPoint& point) {
  (void)point;
  (void)RefreshCursor();  // an empty score leaves the cursor empty
  if (IsOverviewState()) return;
  // The wider mask lets a hidden symbol be accepted too; otherwise it could be hidden by a click
  // but not shown again by one. A non-null result always has a chunk.
  TDisplayItem* item = AcceptingTouched(0, kHiddenToggleMask);
  if (!item) return;
  CChunk* chunk = item->chunk;
  const uint32_t tag = chunk->GetTag();
  if (std::find(std::begin(kVisibilityTags), std::end(kVisibilityTags), tag) != std::end(kVisibilityTags)) {
    // The static casts here and below rely on the tag alone, so a tag may be added to
    // kVisibilityTags only if its chunk class derives from CMeasureChunk.
    auto* symbol = static_cast<CMeasureChunk*>(chunk);
    symbol->SetVisibility(m_transaction, !symbol->IsHidden());
  } else if (tag == tags::kStem || tag == tags::kRest) {
    auto* duration = static_cast<CDurationChunk*>(chunk);
    duration->ChangeVisibility(m_transaction, !duration->IsHidden());
  } else if (tag == tags::kNote) {
    // A note head is shown or hidden through its stem, so clicking one head toggles the whole
    // chord. A head without a stem is left alone.
    if (CStemChunk* chord = static_cast<CNoteChunk*>(chunk)->GetStem()) chord->ChangeVisibility(m_transaction, !chord->IsHidden());
  } else if (tag == tags::kTimeSignature) {
    auto* time = static_cast<CTimeSignatureChunk*>(chunk);
    // Time and key signatures change through an operation object handed to the transaction, built
    // with the state to reach: true to hide, false to show.
    m_transaction.Perform(std::make_unique<COpHideTimeSignature>(time, !time->IsHidden()), cmd::kStepChangeChunkVisibility);
  } else if (tag == tags::kKeySignature) {
    auto* key = static_cast<CKeySignatureChunk*>(chunk);
    m_transaction.Perform(std::make_unique<COpHideKeySignature>(key, !key->IsHidden()), cmd::kStepChangeChunkVisibility);
  }
}

void CEditController::ApplyCurrentVoice(const TViewPoint& point) {
  (void)point;
  (void)RefreshCursor();  // an empty score leaves the cursor empty
  if (IsOverviewState()) return;
  TDisplayItem* item = AcceptingTouched(0);
  if (!item) return;
  CChunk* chunk = item->chunk;
  {
    // The level spans both the voice change and the reordering, so one undo takes back both. It
    // closes with the block, before the column times are updated.
    CEditLevel level(m_transaction, cmd::kStepChangeVoice);
    // The current voice counts from 1 while the chunk takes an index from 0: voice 2 is passed as
    // 1.
    chunk->ChangeVoice(m_transaction, m_currentVoice - 1);
    if (chunk->GetTag() == tags::kStem || chunk->GetTag() == tags::kRest) {
      if (CMeasure* measure = static_cast<CDurationChunk*>(chunk)->GetMeasure()) {
        // Only stems and rests trigger the reordering; other chunks may change voice without it.
        measure->ReorderVoices(m_transaction, false, false);
      }
    }
  }
  // Column times are recomputed after the edit, and the cursor is checked last, once the grid has
  // settled.
  if (CPart* part = GetCurrentPart(); part && part->GetGrid()) part->GetGrid()->UpdateAllColumnTimes();
  EnsureCursorValid();
}

// Chooses the paste target from the chunk: a barline inserts between systems, while an event
// column pastes into its measure at its own position. Other chunks paste nothing, though the part
// is still rebuilt.
void CEditController::PasteAtObject(CScoreClipboard& clipboard, CChunk* chunk, bool replace) {
  (void)replace;
  if (IsOverviewState() || !chunk) return;
  CPart* part = GetCurrentPart();
  CSystemManager* grid = part ? part->GetGrid() : nullptr;
  if (auto* barline = dynamic_cast<CBarlineChunk*>(chunk); barline && grid) {
    CSystem* after = barline->GetRightSystem();
    CSystem* before = barline->GetLeftSystem();
    // The paste index is that of the system to the right of the barline. At a closing barline
    // there is none, so it is one past the left system: after system 7 the index is 8. With
    // neither neighbour, -1 blocks the paste.
    const int32_t index = after ? grid->IndexOfSystem(after) : before ? grid->IndexOfSystem(before) + 1 : -1;
    if (index >= 0) PasteAtBarline(clipboard, *grid, index);
  } else if (auto* column = DynCast<CVerticalEventChunk>(chunk); column && column->GetMeasure()) {
    PasteIntoMeasure(clipboard, *column->GetMeasure(), column->GetPosition(), true);
  }
  RebuildPartAndResync();
}

// Pastes into the measure under the point, at the position worked out from the distance into it. A
// point outside the measures ends here without a rebuild.
void CEditController::PasteAtX(CScoreClipboard& clipboard, const TViewPoint& point, bool replace) {
  (void)replace;
  if (IsOverviewState()) return;
  int32_t offset = 0;
  CMeasure* measure = MeasureAtX(LayoutX(point), offset, false);
  if (!measure) return;
  PasteIntoMeasure(clipboard, *measure, OffsetToPosition(*measure, offset));
  RebuildPartAndResync();
}

void CEditController::InsertTempoFromController(const TViewPoint& point, int32_t fineStep) {
  (void)RefreshCursor();  // an empty score leaves the cursor empty
  // After masking and subtracting the base, c is the controller's distance from its lowest value.
  // Presses outside the range are dropped before the score is touched.
  const int32_t c = (fineStep & kControllerFineStepMask) - kControllerBase;
  if (c < 0 || c > kControllerRange) return;
  int32_t offset = 0;
  CMeasure* measure = MeasureAtX(LayoutX(point), offset, true);
  if (!measure) return;
  // A click in the inset before the content gives a negative position, and one past its end gives
  // more than 32767, so both are pulled into the valid range.
  const int32_t position = std::clamp(OffsetToPosition(*measure, offset), 1, 32767);
  if (!measure->IsVisible()) measure->SetVisible(m_transaction, true);
  // Each 33 fine steps add one to the tempo: c = 1650 gives 50 + 30 = 80. If the insertion fails,
  // the line's controllers aren't refreshed.
  if (!InsertLineTempo(m_transaction, measure, position, m_transaction.NewObjectId(), c / 33 + 30)) return;
  RefreshLineControllers();
}

void CEditController::PlaceProgramChange(const TViewPoint& point) {
  CStaffRow* row = GetCurrentRow();
  CStaff* staff = row ? row->GetStaff() : nullptr;
  CMidi* midi = m_score ? m_score->GetMidi() : nullptr;
  CMidiTrack* track = staff ? staff->GetMidiTrack() : nullptr;
  if (!m_host || !midi || !track) return;
  int32_t offset = 0;
  CMeasure* measure = MeasureAtX(LayoutX(point), offset, true);
  if (!measure) return;
  const CSystem* column = measure->GetSystem();
  const CMidiSystem* bar = column ? column->GetMidiSystem() : nullptr;
  // At least 1, so an empty column can't cause a division by zero.
  const int64_t width = std::max(1, measure->GetColumnWidth());
  // Scales the distance into the column to ticks, in 64 bits so the product can't overflow. With
  // offset 120, width 480, 1920 ticks per bar and a start at 3840, the tick is 480 + 3840 = 4320.
  // Without MIDI bar data it is 0.
  const int32_t tick =
      bar ? static_cast<int32_t>(int64_t{offset} * bar->GetBarTicks() / width) + bar->GetStartTick() : 0;
  CEditTransaction* opened = nullptr;
  bool created = false;
  CMidiTrackEvent* event = m_host->FindOrInsertProgramChange(*midi, *track, kProgramChangeStatus, opened, tick, created);
  if (event) {
    m_host->OpenMidiEventEditor(event);
  } else if (opened) {
    // The host may have opened a transaction before failing to deliver an event, so it is aborted
    // here.
    opened->Abort();
  }
}

void CEditController::ShiftSelectedVertically(int32_t steps) {
  (void)RefreshCursor();  // an empty score leaves the cursor empty
  if (!m_score) return;
  {
    // One level encloses the walk over all parts, so a selection spread across several of them is
    // moved and undone as one step.
    CEditLevel level(m_transaction, cmd::kStepEditShapeAndPosition);
    // What is selected may lie in any part: a song's voice and its piano
    // are parts of their own, and the cursor stands in one of them.
    for (int p = 0; p < m_score->GetPartCount(); ++p) {
      const CSystemManager* grid = m_score->GetPartAt(p)->GetGrid();
      for (CSystem* column : grid ? grid->GetSystems() : std::vector<CSystem*>{}) {
        for (int32_t s = 0; s < column->GetMeasureCount(); ++s) {
          // A column may have empty measure slots, which are skipped.
          if (CMeasure* measure = column->GetMeasure(s)) ShiftSelectedInMeasure(*measure, steps);
        }
      }
    }
  }
  RebuildPartAndResync();
}

void CEditController::ShiftSelectedInMeasure(CMeasure& measure, int32_t steps) {
  // The loop runs over a copy of the list, so a move that changes the measure's chunks can't
  // invalidate it.
  for (CMeasureChunk* chunk : std::vector<CMeasureChunk*>(measure.GetChunks())) {
    auto* time = DynCast<CVerticalEventChunk>(chunk);
    for (int32_t v = 0; time && v < CVerticalEventChunk::kVoiceCount; ++v) {
      CDurationChunk* voice = time->GetVoiceChunk(v);
      if (!voice) continue;
      if (voice->IsSelected()) {
        voice->MoveVertically(m_transaction, steps, 0);
        // A selected chord or rest has already moved as a whole; going on to its heads would shift
        // the selected ones twice.
        continue;
      }
      // A head picked alone in a chord of several moves alone.
      auto* chord = DynCast<CStemChunk>(voice);
      if (!chord || chord->GetTag() != tags::kStem) continue;
      for (CNoteChunk* head : std::vector<CNoteChunk*>(chord->GetHeads())) {
        if (!head->IsSelected()) continue;
        const int32_t position = head->GetPosition();
        const int32_t line = (position & ~CNoteChunk::kStaffBits) + steps;
        head->ChangePosition(m_transaction, (position & CNoteChunk::kStaffBits) | line, false);
      }
    }
  }
}
