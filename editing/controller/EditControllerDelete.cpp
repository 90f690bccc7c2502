// Delete mode's click: the touched object goes, or the part of it that the
// chosen tool names (an accidental, a dot, an articulation, a fermata, a
// tremolo, an ending); without a touched object the click clears the
// measure's repeat sign or its bar column's multi-measure rest. Each is one
// undo step.

#include "editing/controller/ClickTools.h"
#include "editing/controller/EditController.h"
#include "editing/controller/EditHost.h"
#include "editing/controller/ScoreViewServices.h"
#include "editing/undo/CommandIds.h"
#include "editing/undo/EditLevel.h"
#include "editing/undo/EditTransaction.h"
#include "notation/BarlineChunk.h"
#include "notation/GlissChunkData.h"
#include "notation/KeySignatureChunk.h"
#include "notation/LongTremoloChunkData.h"
#include "notation/NoteChunk.h"
#include "notation/StemChunk.h"
#include "notation/TieChunkData.h"
#include "notation/TimeSignatureChunk.h"
#include "notation/TrillChunkData.h"
#include "score/chunks/VerticalEventChunk.h"
#include "score/layout/DisplayItem.h"
#include "score/layout/PageLine.h"
#include "score/layout/StaffRow.h"
#include "score/model/Measure.h"
#include "score/model/Part.h"
#include "score/model/System.h"
#include "score/model/TagCast.h"
#include "score/model/Tags.h"

namespace {

// Turns one click in delete mode into undoable edits. DeleteWithTool refreshes the cursor and
// passes the click to DeleteTouched, which picks a branch from the chosen tool and the tag of the
// touched chunk. If no touched item remains after that, the measure under the point is examined
// for a repeat sign or a multi-measure rest. The helpers record their changes through the shared
// m_transaction inside a CEditLevel, so a deletion and its tidying are undone together. Pages and
// cursor are rebuilt before the selection is read back.
constexpr uint32_t kDeleteTrillSegment = MakeTag("tri~");
constexpr uint32_t kDeleteGuitarChord = MakeTag("guch");
constexpr uint32_t kAskLineEndBarline = 54055;
// Items of a barline at the start or the end of a line.
constexpr int32_t kDeleteLineStart = 0x4;
constexpr int32_t kDeleteLineEnd = 0x8;
// A chord's articulation areas.
constexpr int32_t kArticulationAreas = 0x200 | 0x400;

// Tool 0 stands for no chosen tool, so a plain click reaches the same chord and tablature branches
// as a note tool does.
bool IsNoteOrNoTool(int tool) { return tool == 0 || TClickTools::IsNoteTool(tool); }

// The time column goes with its last duration chunk.
void DeleteColumnIfEmpty(CEditTransaction& transaction, CVerticalEventChunk* column) {
  // Call this after the duration chunk has been deleted, since the count must already have dropped
  // to zero. A null column is ignored.
  if (column && column->CountVoices(false) == 0) (void)column->Delete(transaction, 0);
}

}  // namespace

// The refresh has to come first: when the layout has moved, ResyncCursor clears m_touchedItem, so
// DeleteTouched does not follow an item whose row pool was reused.
void CEditController::DeleteWithTool(const TViewPoint& point) {
  (void)RefreshCursor();  // an empty score leaves the cursor empty
  if (IsOverviewState()) return;
  const int tool = GetChosenTool();
  (void)DeleteTouched(point, tool);  // a click that names nothing goes on to the measure
  if (!m_touchedItem) {
    const int32_t step = RowStaffStep(point.y);
    // With tool 0 both removals are tried; with one of the two named tools just the matching one
    // runs. Each checks for itself that the click lies on the staff.
    if (tool == cmd::kToolRepeatLastMeasure || tool == 0) RemoveRepeatOfLastMeasure(point, step);
    if (tool == cmd::kToolMultipleMeasureRest || tool == 0) RemoveMultiMeasureRest(point, step);
  }
  // Runs whether or not the click removed anything, and before the selection is read back from the
  // marks.
  RebuildPartAndResync();
  // The selection may have held what went: it keeps only what is still
  // marked in the score.
  RebuildSelectionFromMarks();
}

// Returns true once a tool and tag pair has found its branch, even if there was nothing to remove,
// such as a note without a tie. The order of the branches matters: the last one accepts tool 0 for
// whatever chunk is left, so cases that need their own tidying must stand above it.
bool CEditController::DeleteTouched(const TViewPoint& point, int tool) {
  (void)point;
  TDisplayItem* item = AcceptingTouched(0);
  if (!item) return false;
  CChunk* chunk = item->chunk;
  const uint32_t tag = chunk->GetTag();
  const bool inArticulationArea = (item->kind & kArticulationAreas) != 0;
  // Used by the branches that delete the chunk, so that later code cannot follow the item to it.
  // Branches that change just an attribute, such as an accidental or a tremolo, leave
  // m_touchedItem set, which also keeps DeleteWithTool from going on to the measure.
  const auto clear = [this]() { m_touchedItem = nullptr; };
  if (TClickTools::IsAccidentalTool(tool) && tag == tags::kNote) {
    static_cast<CNoteChunk*>(chunk)->ChangeAccidental(m_transaction, 0);
    return true;
  }
  if (TClickTools::IsAccidentalTool(tool) && tag == kDeleteTrillSegment) {
    auto* segment = static_cast<CLongChunk*>(chunk);
    if (auto* trill = dynamic_cast<CTrillChunkData*>(segment->GetSpan())) (void)trill->ChangeAccidental(m_transaction, 0);
    return true;
  }
  if (IsNoteOrNoTool(tool) && tag == tags::kStem) {
    // The whole chord goes unless the click hit an articulation area with no tool chosen. For kind
    // 0x200 and tool 0, Delete receives 0x200 and can act on that area; with a note tool the same
    // click removes the chord. Rests follow the same rule below.
    if (!inArticulationArea || tool != 0) {
      DeleteChord(static_cast<CDurationChunk*>(chunk));
    } else {
      (void)chunk->Delete(m_transaction, item->kind);
    }
    clear();
    return true;
  }
  if (IsNoteOrNoTool(tool) && tag == tags::kTabStem) {
    DeleteTabChord(static_cast<CDurationChunk*>(chunk));
    clear();
    return true;
  }
  if (IsNoteOrNoTool(tool) && tag == tags::kTabNote) {
    (void)chunk->Delete(m_transaction, 0);
    clear();
    return true;
  }
  if ((tool == 0 || TClickTools::IsRestTool(tool)) && tag == tags::kRest) {
    if (!inArticulationArea || tool != 0) {
      DeleteRest(static_cast<CDurationChunk*>(chunk));
    } else {
      (void)chunk->Delete(m_transaction, item->kind);
    }
    clear();
    return true;
  }
  // This tool takes a single head instead of the chord. A note goes through DeleteNoteHead because
  // removing the last head needs extra care.
  if (tool == cmd::kToolCluster && (tag == tags::kNote || tag == tags::kTabNote)) {
    if (tag == tags::kNote) {
      DeleteNoteHead(static_cast<CNoteChunk*>(chunk));
    } else {
      (void)chunk->Delete(m_transaction, 0);
    }
    clear();
    return true;
  }
  if (TClickTools::IsArticulationTool(tool) && tag == tags::kStem) {
    DeleteArticulation(static_cast<CStemChunk*>(chunk), tool);
    return true;
  }
  if (TClickTools::IsTremoloTool(tool) && tag == tags::kStem) {
    DeleteTremolo(static_cast<CStemChunk*>(chunk));
    return true;
  }
  // Fermatas and dots belong to duration chunks in general, so the test is a cast and not one tag.
  // Other chunks give false and stay untouched.
  if (tool == cmd::kToolFermata || tool == cmd::kToolDot || tool == cmd::kToolDoubleDot) {
    auto* duration = DynCast<CDurationChunk>(chunk);
    if (!duration) return false;
    if (tool == cmd::kToolFermata) {
      RemoveFermata(duration);
    } else {
      ChangeDots(duration, tool == cmd::kToolDot ? -1 : -2);
    }
    return true;
  }
  if (tag == kDeleteGuitarChord) {
    (void)chunk->Delete(m_transaction, 0);
    clear();
    return true;
  }
  if (tag == tags::kBarline && (tool == 0 || TClickTools::IsBarlineTool(tool))) {
    DeleteBarline(item);
    clear();
    return true;
  }
  if (tool == cmd::kToolAlternativeRepetitionStart || tool == cmd::kToolAlternativeRepetitionEnd) {
    auto* barline = dynamic_cast<CBarlineChunk*>(chunk);
    if (!barline) return false;
    if (tool == cmd::kToolAlternativeRepetitionStart) {
      RemoveAltEndingStart(barline);
    } else {
      RemoveAltEndingEnd(barline);
    }
    DrawTouchedItem(item, false, false);
    return true;
  }
  if (tool == cmd::kToolTie && tag == tags::kNote) {
    DrawTouchedItem(item, false, false);
    if (CTieChunkData* tie = static_cast<CNoteChunk*>(chunk)->GetTie(CNoteBaseChunk::kTieOut)) {
      (void)tie->DeleteUndoable(m_transaction, 0);
    }
    return true;
  }
  if (tool == cmd::kToolGlissando && tag == tags::kNote) {
    if (CGlissChunkData* glissando = static_cast<CNoteChunk*>(chunk)->GetGlissando(false)) {
      (void)glissando->DeleteUndoable(m_transaction, 0);
    }
    return true;
  }
  if (tool == cmd::kToolMultipleTie && tag == tags::kStem) {
    DrawTouchedItem(item, false, false);
    CEditLevel level(m_transaction, cmd::kStepDeleteMultipleTie);
    static_cast<CStemChunk*>(chunk)->DeleteAllTies(m_transaction);
    return true;
  }
  // Must stay last: with tool 0 it would otherwise take chords, rests and barlines before their
  // own branches could tidy the column, the voices or the line.
  if (tool == 0 || TClickTools::IsSymbolDeleteTool(tool)) {
    (void)chunk->Delete(m_transaction, item->kind);
    clear();
    RebuildPartAndResync();
    return true;
  }
  return false;
}

// ---- duration chunks ----

void CEditController::DeleteChord(CDurationChunk* chord) { DeleteDurationChunk(chord, cmd::kStepDeleteNoteOfChord, false); }

void CEditController::DeleteTabChord(CDurationChunk* chord) { DeleteDurationChunk(chord, cmd::kStepDeleteNoteOfChord, true); }

void CEditController::DeleteRest(CDurationChunk* rest) { DeleteDurationChunk(rest, cmd::kStepDeleteRestOfColumn, false); }

// A tablature bar keeps its voices as they stand and is not beamed again.
void CEditController::DeleteDurationChunk(CDurationChunk* chunk, uint32_t label, bool tablature) {
  // Column and measure are fetched while the chunk still exists, because both are needed after it
  // has been deleted.
  CVerticalEventChunk* column = chunk ? chunk->GetColumn() : nullptr;
  CMeasure* measure = chunk ? chunk->GetMeasure() : nullptr;
  if (!column || !measure) return;
  CEditLevel level(m_transaction, label);
  (void)chunk->Delete(m_transaction, 0);
  // If the chunk was the column's last voice, the count is now 0 and the column goes in the same
  // undo level. This precedes the reordering and layout, which then see the measure without it.
  DeleteColumnIfEmpty(m_transaction, column);
  if (!tablature) measure->ReorderVoices(m_transaction, false, false);
  ApplyAutoLayout(measure, !tablature);
}

void CEditController::DeleteNoteHead(CNoteChunk* note) {
  CStemChunk* chord = note ? note->GetStem() : nullptr;
  if (!chord) return;
  CEditLevel level(m_transaction, cmd::kStepDeleteNoteheadOfChord);
  // A chord with one head left is deleted whole, so no stem remains without heads. DeleteChord
  // opens its own level inside this one.
  if (chord->GetHeadCount() <= 1) {
    DeleteChord(chord);
    return;
  }
  CMeasure* measure = chord->GetMeasure();
  (void)note->Delete(m_transaction, 0);
  ApplyAutoLayout(measure, false);
}

void CEditController::DeleteArticulation(CStemChunk* chord, int tool) {
  const int byte = TArticulations::ByteOfTool(static_cast<uint32_t>(tool));
  if (!chord || byte < 0) return;
  // A click on a selected chord is widened to the selection through DeleteArticulations; an
  // unselected chord loses just the byte that belongs to the tool.
  if (chord->IsSelected()) {
    DeleteArticulations();
    return;
  }
  CEditLevel level(m_transaction, cmd::kStepDeleteArticulation);
  // The record is a copy: one byte is cleared, the others keep their values, and the change
  // reaches the chord through the transaction.
  TArticulations record = chord->GetArticulations();
  record.bytes[static_cast<size_t>(byte)] = 0;
  chord->ChangeArticulations(m_transaction, record);
}

void CEditController::DeleteTremolo(CStemChunk* chord) {
  CLongTremoloChunkData* tremolo = chord ? chord->GetTremolo() : nullptr;
  if (!tremolo) return;
  CEditLevel level(m_transaction, cmd::kStepDeleteTremolo);
  (void)tremolo->DeleteUndoable(m_transaction, 0);
  ApplyAutoLayout(chord->GetMeasure(), false);
}

void CEditController::RemoveFermata(CDurationChunk* chunk) {
  if (!chunk) return;
  CEditLevel level(m_transaction, cmd::kStepDeleteFermata);
  chunk->ChangeFermata(m_transaction, 0);
}

// ---- barlines and endings ----

void CEditController::RemoveAltEndingStart(CBarlineChunk* barline) {
  if (!barline) return;
  CEditLevel level(m_transaction, cmd::kStepRemoveAltRepeat);
  // Both ends of the ending are removed. If no closing barline is found, the numbers are still
  // cleared, so an open ending can be deleted too. RemoveAltEndingEnd, in contrast, leaves the
  // numbers alone.
  if (CBarlineChunk* close = barline->FindEndingClose()) close->SetEndingClose(m_transaction, false);
  barline->SetEndingNumbers(m_transaction, 0);
}

void CEditController::RemoveAltEndingEnd(CBarlineChunk* barline) {
  if (!barline) return;
  CEditLevel level(m_transaction, cmd::kStepRemoveAltRepeat);
  barline->SetEndingClose(m_transaction, false);
}

void CEditController::DeleteBarline(TDisplayItem* item) {
  auto* barline = item ? dynamic_cast<CBarlineChunk*>(item->chunk) : nullptr;
  if (!barline) return;
  // Barlines at either end of a line need a confirmation, and a missing host counts as a refusal.
  // Other barlines go without a question.
  if ((item->kind & (kDeleteLineStart | kDeleteLineEnd)) && (!m_host || !m_host->AskOkCancel(kAskLineEndBarline))) {
    return;
  }
  {
    CEditLevel level(m_transaction, cmd::kStepDeleteBarline);
    DeleteBarlineMerge(item);
  }
  m_touchedItem = nullptr;
  // The pages still show the columns that went.
  RebuildPartAndResync();
  RebuildSelection();
}

// The caller must have checked that the item holds a barline, as the cast here is unchecked, and
// must have opened the undo level.
void CEditController::DeleteBarlineMerge(TDisplayItem* item) {
  auto* barline = static_cast<CBarlineChunk*>(item->chunk);
  if (CPageLine* line = GetCurrentLine()) line->FreezeColumnWidths(m_transaction);
  CSystem* left = barline->GetLeftSystem();
  CSystem* right = barline->GetRightSystem();
  // The right column's width is read before the barline is deleted, as that column may not outlive
  // the merge.
  const int32_t rightWidth = right ? right->GetWidth() : 0;
  bool dropped = false;
  if ((item->kind & kDeleteLineEnd) && left && right) {
    bool hasColumns = false;
    bool hasKeys = false;
    for (int32_t s = 0; s < left->GetMeasureCount(); ++s) {
      const CMeasure* measure = left->GetMeasure(s);
      if (!measure) continue;
      hasColumns = hasColumns || measure->HasChunkWithTag(tags::kVertical);
      hasKeys = hasKeys || measure->OwnsKeySignature();
    }
    const bool hasTime = left->OwnsTimeSignature();
    // Applies to a left column at a line end that holds signatures but no time columns. The flags
    // come from the left column alone: if it owns a time signature but no key, the right column
    // loses its time signature and keeps its keys.
    if (!hasColumns && (hasKeys || hasTime)) {
      for (CSystem* column : {left, right}) {
        for (int32_t s = 0; hasKeys && s < column->GetMeasureCount(); ++s) {
          CMeasure* measure = column->GetMeasure(s);
          if (measure && measure->OwnsKeySignature()) (void)measure->GetKeySignature()->Delete(m_transaction, 0);
        }
        if (hasTime && column->OwnsTimeSignature()) (void)column->GetTimeSignature()->Delete(m_transaction);
      }
      dropped = true;
    }
  }
  if (!barline->Delete(m_transaction)) return;
  // The merged column takes the width of the bar with the music: a left column 400 wide merged
  // with a right one of 2400 ends at 2400. This happens only if the barline was really deleted.
  if (dropped && left) left->Resize(m_transaction, rightWidth);
}

// ---- whole measures ----

void CEditController::RemoveRepeatOfLastMeasure(const TViewPoint& point, int32_t step) {
  int32_t offset = 0;
  CMeasure* measure = MeasureAtX(LayoutX(point), offset, false);
  if (!measure || !measure->IsRepeatLast() || !IsStepOnStaff(*measure, step)) return;
  CEditLevel level(m_transaction, cmd::kStepDeleteRepeatLastMeasure);
  measure->MakeRepeatLast(m_transaction, false);
}

void CEditController::RemoveMultiMeasureRest(const TViewPoint& point, int32_t step) {
  int32_t offset = 0;
  CMeasure* measure = MeasureAtX(LayoutX(point), offset, false);
  CSystem* column = measure ? measure->GetSystem() : nullptr;
  // The rest count belongs to the whole bar column, while the click is tested against one
  // measure's staff. Returning before the level opens avoids an empty undo step.
  if (!column || column->GetMultiRestCount() == 0 || !IsStepOnStaff(*measure, step)) return;
  CEditLevel level(m_transaction, cmd::kStepDeleteMultiMeasureRest);
  measure->ClearMultiRest(m_transaction);
}
