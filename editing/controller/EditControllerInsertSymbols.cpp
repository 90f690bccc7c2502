// Insert mode's clicks with the tools that place symbols in a measure or on
// a bar column: barlines and alternative endings, dynamics, tempo words,
// pedal, rehearsal and breath marks, metronome marks, expressions, clefs,
// time and key signatures, jumps, trill accidentals, the repeat of the last
// measure and multi-measure rests. Each is one undo step.

#include <algorithm>
#include <cstdlib>

#include "app/document/ToolTable.h"
#include "editing/controller/ClickTools.h"
#include "editing/controller/EditController.h"
#include "editing/controller/EditHost.h"
#include "editing/controller/ScoreViewServices.h"
#include "editing/undo/BarlineOperations.h"
#include "editing/undo/ChunkOperations.h"
#include "editing/undo/CommandIds.h"
#include "editing/undo/EditLevel.h"
#include "editing/undo/EditTransaction.h"
#include "editing/undo/KeySignatureOperations.h"
#include "editing/undo/SimpleMeasureOperations.h"
#include "editing/undo/TempoOperations.h"
#include "editing/undo/TimeSignatureOperations.h"
#include "midi/MidiTrack.h"
#include "notation/BarlineChunk.h"
#include "notation/ClefChunk.h"
#include "notation/JumpChunk.h"
#include "notation/KeySignatureChunk.h"
#include "notation/SimpleMeasureChunk.h"
#include "notation/TempoMarkChunk.h"
#include "notation/TimeSignatureChunk.h"
#include "notation/TrillChunkData.h"
#include "score/chunks/MeasureSimplePosChunk.h"
#include "score/layout/DisplayItem.h"
#include "score/layout/PageLine.h"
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

// This tag picks out the touched segment of a trill. The accidental tools then go from that
// segment to its span, because the trill data sits in the span and not in the segment.
constexpr uint32_t kInsertTrillSegment = MakeTag("tri~");
// The same tag looks up a touched expression and is given to a newly inserted one, so both uses
// have to stay equal for a later click to find the mark again.
constexpr uint32_t kInsertExpressionTag = MakeTag("expr");
// Barline items at the end of a line.
constexpr int32_t kInsertLineEnd = 0x8;
// A clef item of another measure's clef.
constexpr int32_t kForeignClef = 0x80;
// The kinds a barline at a line end keeps when it starts a repeat.
constexpr int32_t kLeftRepeat = 4;
constexpr int32_t kDoubleLeftRepeat = 7;
constexpr int32_t kEndingLeftRepeat = 8;

// This is asked of the kind the barline has now, not of the kind the tool requests. Kinds 4, 7 and
// 8 pass.
bool IsLineEndRepeatKind(int32_t kind) {
  return kind == kLeftRepeat || kind == kDoubleLeftRepeat || kind == kEndingLeftRepeat;
}

}  // namespace

// The result says whether the tool belongs to this family, not whether anything changed. A click
// that hits nothing useful still returns true, so the caller must not read it as success.
bool CEditController::InsertWithBarlineTools(const TViewPoint& point) {
  const int tool = GetChosenTool();
  if (TClickTools::IsBarlineTool(tool)) {
    // A touched item always blocks insertion: if its chunk is not a barline, nothing happens, and
    // only a click with no accepted item splits a measure.
    if (TDisplayItem* item = AcceptingTouched(0)) {
      if (auto* barline = dynamic_cast<CBarlineChunk*>(item->chunk)) {
        // The line-end bit is tested on the drawn item, since one barline chunk may be drawn in
        // different places. A kind of 0x0A has the bit set, a kind of 0x02 does not.
        ChangeBarline(barline, TClickTools::BarlineKind(tool), (item->kind & kInsertLineEnd) != 0);
      }
    } else {
      InsertBarlineAt(point, TClickTools::BarlineKind(tool));
    }
    return true;
  }
  if (tool != cmd::kToolAlternativeRepetitionStart && tool != cmd::kToolAlternativeRepetitionEnd) return false;
  TDisplayItem* item = AcceptingTouched(0);
  if (auto* barline = item ? dynamic_cast<CBarlineChunk*>(item->chunk) : nullptr) {
    if (tool == cmd::kToolAlternativeRepetitionStart) {
      EditAltEndingStart(barline);
    } else {
      SetAltEndingEnd(barline);
    }
  }
  return true;
}

// The tool tests run in order and the first family that matches settles the click. True means the
// click is used up even where no edit was made, and false is returned only when no test matched.
bool CEditController::InsertWithSymbolTools(const TViewPoint& point, bool primary, bool hidden) {
  const int tool = GetChosenTool();
  if (tool == cmd::kToolSharp || tool == cmd::kToolFlat || tool == cmd::kToolNatural) {
    TDisplayItem* item = AcceptingTouched(kInsertTrillSegment);
    auto* segment = item ? dynamic_cast<CLongChunk*>(item->chunk) : nullptr;
    if (auto* trill = segment ? dynamic_cast<CTrillChunkData*>(segment->GetSpan()) : nullptr) {
      CEditLevel level(m_transaction, cmd::kStepChangeTrillAccidental);
      (void)trill->ChangeAccidental(m_transaction, static_cast<uint8_t>(TClickTools::AccidentalCode(tool)));
    }
    return true;
  }
  // The guitar chord's click creates nothing.
  if (tool == cmd::kToolGuitarChord) return true;
  // A null item means that no expression was touched, and EditExpression then inserts a new one.
  // The static_cast is unchecked, so it relies on the lookup having asked for the expression tag.
  if (tool == cmd::kToolExpression) {
    TDisplayItem* item = AcceptingTouched(kInsertExpressionTag);
    EditExpression(point, item ? static_cast<CMeasureChunk*>(item->chunk) : nullptr);
    return true;
  }
  if (tool == cmd::kToolText) {
    CStaffRow* row = GetCurrentRow();
    // Text needs a primary click on a row that is not an ossia. Other clicks are still claimed, so
    // they do not fall through to the tools below.
    if (!primary || !row || row->IsOssia()) return true;
    if (TDisplayItem* item = AcceptingTouched(tags::kText)) {
      (void)OpenTextEditorOn(point, item, kTextObjectEditor);
      return true;
    }
    OpenNewTextEditor(point, kNewTextEditor);
    return true;
  }
  if (tool == cmd::kToolLyric) {
    // Clicking a column starts in the first verse; the other verses are reached from there with
    // the keys of the lyric editor.
    if (TDisplayItem* item = AcceptingTouched(tags::kVertical)) OpenLyricEditor(item, kFirstLyricEditor);
    return true;
  }
  if (FindMeasureSymbolTool(tool)) {
    InsertMeasureSymbol(tool, point, RowFineStep(point.y, true), hidden, AcceptingTouched(0));
    return true;
  }
  if (tool == cmd::kToolMetronomeMark) {
    InsertMetronomeMark(point, hidden);
    return true;
  }
  if (TClickTools::IsClefTool(tool)) {
    // The touched item goes in unfiltered, because InsertClef decides for itself whether the clef
    // under the pointer may be changed.
    InsertClef(point, tool, hidden, m_touchedItem);
    return true;
  }
  if (InsertWithSpanTools(point, primary, hidden)) return true;
  if (const TTimeSignatureTool* time = FindTimeSignatureTool(tool)) {
    const CToolTable* tools = GetTools();
    // Only the general time signature tool reads the user's own numbers, and only when a tool
    // table exists. Otherwise the numbers come from the tool's fixed entry.
    const bool custom = tool == cmd::kToolTimeSignature && tools;
    InsertTimeSignature(point, tool, custom ? tools->GetCustomValue(CToolTable::kTimeNumerator) : time->numerator,
                        custom ? tools->GetCustomValue(CToolTable::kTimeDenominator) : time->denominator, hidden);
    return true;
  }
  if (FindKeySignatureTool(tool)) {
    InsertKeySignature(point, tool, hidden);
    return true;
  }
  // Kind 0 stands for "not a jump tool", which is why InsertJumpSymbol checks for it again before
  // it inserts.
  if (JumpKindOfTool(tool) != 0) {
    if (TDisplayItem* item = AcceptingTouched(0)) InsertJumpSymbol(item->chunk, tool, hidden);
    return true;
  }
  if (tool == cmd::kToolRepeatLastMeasure || tool == cmd::kToolMultipleMeasureRest) {
    // Both whole-measure tools need a click within the staff range of the row. A click outside it
    // is claimed without an edit.
    if (!IsStepInRowRange(RowStaffStep(point.y), 0)) return true;
    if (tool == cmd::kToolRepeatLastMeasure) {
      MakeRepeatOfLastMeasure(point);
    } else {
      const CToolTable* tools = GetTools();
      // Without a tool table the rest spans 2 measures.
      SetMultiMeasureRest(point, tools ? tools->GetCustomValue(CToolTable::kMultiRestCount) : 2);
    }
    return true;
  }
  return false;
}

// ---- barlines and endings ----

void CEditController::ChangeBarline(CBarlineChunk* barline, int32_t kind, bool lineEnd) {
  if (!barline) return;
  (void)RefreshCursor();  // an empty score leaves the cursor empty
  {
    // The inner block closes the edit level before the selection is rebuilt, so the rebuild is not
    // part of the undo step.
    CEditLevel level(m_transaction, cmd::kStepChangeBarline);
    if (lineEnd && IsLineEndRepeatKind(barline->GetKind())) {
      // A barline at a line end that already starts a repeat keeps doing so: requested kind 1
      // becomes 4, 2 becomes 7 and 3 becomes 8. A request for kind 5, say, goes through unchanged
      // and replaces the repeat.
      if (kind == 1) kind = kLeftRepeat;
      else if (kind == 2) kind = kDoubleLeftRepeat;
      else if (kind == 3) kind = kEndingLeftRepeat;
    }
    barline->ChangeParam(m_transaction, 0, kind);
  }
  RebuildSelection();
}

void CEditController::InsertBarlineAt(const TViewPoint& point, int32_t kind) {
  (void)RefreshCursor();  // an empty score leaves the cursor empty
  // The part and line are read after RefreshCursor, since the refresh may change what the cursor
  // points at.
  CPart* part = GetCurrentPart();
  CPageLine* line = GetCurrentLine();
  {
    CEditLevel level(m_transaction, cmd::kStepInsertBarline);
    int32_t offset = 0;
    CMeasure* measure = MeasureAtX(LayoutX(point), offset, false);
    CSystem* column = measure ? measure->GetSystem() : nullptr;
    // Only an offset greater than 0 splits the column. A click on its very start would leave
    // nothing on the left side.
    if (column && line && offset > 0) {
      line->FreezeColumnWidths(m_transaction);
      if (CSystem* added = column->SplitAt(offset, m_transaction)) {
        // The split itself does not know the requested kind, so it is written afterwards to the
        // left barline of the column that SplitAt returned.
        if (CBarlineChunk* barline = added->GetLeftBarline()) barline->ChangeParam(m_transaction, 0, kind);
        // Both halves hold fewer notes than the old column did, so each is beamed and spaced again
        // when the mode asks for it. This happens inside the edit level and is undone together
        // with the split.
        for (CSystem* side : {column, added}) {
          if (GetModeWord() & TEditMode::kAutoBeaming) side->Rebeam(m_transaction);
          if (GetModeWord() & TEditMode::kAutoSpacing) side->Respace(m_transaction);
        }
      }
    }
    if (CSystemManager* grid = part ? part->GetGrid() : nullptr) grid->RelinkStaves();
  }
  // The pages still show the column before it split.
  RebuildPartAndResync();
  // The selection is rebuilt last, when the pages already show the new columns.
  RebuildSelection();
}

// The dialog opens with the barline's present ending numbers. The edit level is opened only after
// it is confirmed, so cancelling leaves no undo step.
void CEditController::EditAltEndingStart(CBarlineChunk* barline) {
  if (!barline || !m_host) return;
  CAltEndRepDlg dialog;
  dialog.endings = barline->GetEndingNumbers();
  if (m_host->DoModal(dialog)) {
    CEditLevel level(m_transaction, cmd::kStepInsertAltRepeat);
    barline->SetEndingNumbers(m_transaction, dialog.endings);
  }
  // The tool changes to the ending's end even after a cancelled dialog. SetAltEndingEnd changes it
  // back, so a series of endings can be clicked start, end, start without choosing tools by hand.
  ChooseTool(cmd::kToolAlternativeRepetitionEnd);
}

void CEditController::SetAltEndingEnd(CBarlineChunk* barline) {
  if (!barline) return;
  {
    CEditLevel level(m_transaction, cmd::kStepInsertAltRepeat);
    barline->SetEndingClose(m_transaction, true);
  }
  ChooseTool(cmd::kToolAlternativeRepetitionStart);
}

// ---- measure symbols ----

void CEditController::InsertMeasureSymbol(int tool, const TViewPoint& point, int32_t fineStep, bool hidden,
                                          TDisplayItem* touched) {
  // The table entry supplies the undo label, the chunk's tag and its kind, so this one method
  // serves all the measure symbols.
  const TMeasureSymbolTool* symbol = FindMeasureSymbolTool(tool);
  if (!symbol) return;
  CEditLevel level(m_transaction, symbol->label);
  // Only another simple measure symbol is replaced. Any other touched item is ignored and the
  // click counts as one on an empty spot.
  auto* replaced = touched ? dynamic_cast<CSimpleMeasureChunk*>(touched->chunk) : nullptr;
  CMeasure* measure = nullptr;
  int32_t position = 0;
  int32_t height = fineStep;
  if (replaced && replaced->GetMeasure()) {
    // Measure, position and height are copied out before the old chunk is deleted. The new symbol
    // takes exactly the old place, and the height of the click is not used.
    measure = replaced->GetMeasure();
    position = replaced->GetPosition();
    height = replaced->GetPitchPosition();
    (void)replaced->Delete(m_transaction, 0);
  } else {
    int32_t offset = 0;
    measure = MeasureAtX(LayoutX(point), offset, true);
    if (!measure) return;
    position = OffsetToPosition(*measure, offset);
    // A hidden measure is shown again, or the new symbol could not be seen. Undo hides it again
    // along with removing the symbol.
    if (!measure->IsVisible()) measure->SetVisible(m_transaction, true);
  }
  // The operation creates the chunk itself, so its id is reserved first and used afterwards to
  // find the chunk in the measure.
  const uint32_t id = m_transaction.NewObjectId();
  m_transaction.Perform(
      std::make_unique<COpSimpleMeasureChunkIns>(measure, symbol->tag, symbol->kind, id, position));
  auto* chunk = dynamic_cast<CMeasureChunk*>(measure->FindChunkById(id));
  if (!chunk) return;
  chunk->SetVisibility(m_transaction, hidden);
  chunk->SetPitchPosition(m_transaction, height);
}

void CEditController::InsertMetronomeMark(const TViewPoint& point, bool hidden) {
  CTempoDlg dialog;
  // The dialog comes before the edit level, so cancelling it records nothing.
  if (!m_host || !m_host->DoModal(dialog)) return;
  CEditLevel level(m_transaction, cmd::kStepInsertTempoMark);
  int32_t offset = 0;
  CMeasure* measure = MeasureAtX(LayoutX(point), offset, true);
  if (!measure) return;
  const int32_t position = OffsetToPosition(*measure, offset);
  if (!measure->IsVisible()) measure->SetVisible(m_transaction, true);
  const uint32_t id = m_transaction.NewObjectId();
  m_transaction.Perform(std::make_unique<COpMeasureChunkIns>(measure, tags::kTempoMark, position, id));
  auto* mark = DynCast<CTempoMarkChunk>(measure->FindChunkById(id));
  if (!mark) return;
  // The mark is inserted first and gets its tempo by a second operation. Both lie in the same edit
  // level and are undone as one.
  m_transaction.Perform(std::make_unique<COpTempoMarkData>(
      mark, TTempoMarkData{dialog.beatUnit, dialog.dots, dialog.beatsPerMinute, true}));
  mark->SetVisibility(m_transaction, hidden);
}

// With a null expression this inserts a new one at the click; otherwise it changes the text of the
// given one and the point plays no part.
void CEditController::EditExpression(const TViewPoint& point, CMeasureChunk* expression) {
  (void)RefreshCursor();  // an empty score leaves the cursor empty
  CExpressionDlg dialog;
  if (expression) dialog.text = expression->GetUncommonName();
  // Empty text counts as a cancel, so an expression cannot be blanked out this way.
  if (!m_host || !m_host->DoModal(dialog) || dialog.text.empty()) return;
  CMeasureChunk* target = expression;
  CMeasure* measure = expression ? expression->GetMeasure() : nullptr;
  // The level is held by a pointer because its label depends on the branch, yet it has to stay
  // open beyond the branch until the text is set.
  std::unique_ptr<CEditLevel> level;
  if (!target) {
    int32_t offset = 0;
    measure = MeasureAtX(LayoutX(point), offset, true);
    if (!measure) return;
    level = std::make_unique<CEditLevel>(m_transaction, cmd::kStepInsertExpression);
    const uint32_t id = m_transaction.NewObjectId();
    m_transaction.Perform(std::make_unique<COpSimpleMeasureChunkIns>(measure, kInsertExpressionTag, 0, id,
                                                                     OffsetToPosition(*measure, offset)));
    target = dynamic_cast<CMeasureChunk*>(measure->FindChunkById(id));
  } else {
    level = std::make_unique<CEditLevel>(m_transaction, cmd::kStepChangeExpression);
  }
  // This catches both a failed insertion and an existing expression that belongs to no measure.
  if (!target || !measure) return;
  if (!measure->IsVisible()) measure->SetVisible(m_transaction, true);
  target->SetUncommonName(m_transaction, dialog.text);
  target->UpdateLayout();
}

// ---- clefs and signatures ----

void CEditController::InsertClef(const TViewPoint& point, int tool, bool hidden, TDisplayItem* touched) {
  (void)RefreshCursor();  // an empty score leaves the cursor empty
  CStaffRow* row = GetCurrentRow();
  CStaff* staff = row ? row->GetStaff() : nullptr;
  const bool percussion = staff && staff->IsPercussionStaff();
  CClefChunk* clef = nullptr;
  // A clef item with the 0x80 bit shows another measure's clef. On a pitched staff it is left
  // alone and a new clef is inserted, so the other measure keeps its own; on a percussion staff it
  // is accepted.
  if (touched && touched->chunk && touched->chunk->GetTag() == tags::kClef &&
      (percussion || (touched->value & kForeignClef) == 0)) {
    clef = static_cast<CClefChunk*>(touched->chunk);
  }
  // A percussion staff lets an existing clef be changed but never gets an additional one.
  if (percussion && !clef) return;
  {
    CEditLevel level(m_transaction, cmd::kStepInsertClef);
    if (!clef) {
      int32_t offset = 0;
      CMeasure* measure = MeasureAtX(LayoutX(point), offset, false);
      if (!measure) return;
      const int32_t position = OffsetToPosition(*measure, offset);
      // At the measure's start an existing clef is changed instead of a second one being put on
      // top. The start clef may be inherited from an earlier measure, so it must belong to this
      // measure and stand at position 0 to qualify.
      if (position <= 0 && measure->GetStartClef() && measure->GetStartClef()->GetMeasure() == measure &&
          measure->GetStartClef()->GetPosition() == 0) {
        clef = measure->GetStartClef();
      } else {
        // The leading :: calls the free function, as the member of the same name would hide it. A
        // position of -5 is clamped to 0.
        clef = ::InsertClef(m_transaction, measure, std::max(0, position), m_transaction.NewObjectId());
      }
    }
    if (!clef) return;
    clef->SetVisibility(m_transaction, hidden);
    clef->SetClefType(m_transaction, TClickTools::ClefKind(tool));
  }
  RebuildPartAndResync();
}

void CEditController::InsertTimeSignature(const TViewPoint& point, int tool, int32_t numerator, int32_t denominator,
                                          bool hidden) {
  (void)tool;
  int32_t offset = 0;
  CMeasure* measure = MeasureAtX(LayoutX(point), offset, false);
  CSystem* column = measure ? measure->GetSystem() : nullptr;
  if (column) {
    CEditLevel level(m_transaction, cmd::kStepChangeTimeSignature);
    CTimeSignatureChunk* time = column->GetTimeSignature();
    // A column may merely show a signature set earlier. Changing that one would alter the metre
    // from the earlier column on, so a column without its own gets a new signature first.
    if (!time || !column->OwnsTimeSignature()) time = ::InsertTimeSignature(m_transaction, column, m_transaction.NewObjectId());
    if (time) {
      time->ChangeSignature(m_transaction, numerator, denominator, 1);
      // The hide operation runs only when the state differs, so the undo step holds no empty
      // change.
      if (time->IsHidden() != hidden) m_transaction.Perform(std::make_unique<COpHideTimeSignature>(time, hidden));
    }
    // The piece's opening metre may call for another default tempo (cut
    // time is counted in halves).
    if (m_score && !column->GetPrevSystem()) m_score->DefaultTempoFromTimeSignature(m_transaction);
  }
  // The column times depend on the metre and are brought up to date before the pages are rebuilt
  // from them.
  if (CPart* part = GetCurrentPart(); part && part->GetGrid()) part->GetGrid()->UpdateAllColumnTimes();
  RebuildPartAndResync();
}

void CEditController::InsertKeySignature(const TViewPoint& point, int tool, bool hidden) {
  (void)RefreshCursor();  // an empty score leaves the cursor empty
  const TKeySignatureTool* key = FindKeySignatureTool(tool);
  CStaffRow* row = GetCurrentRow();
  CStaff* staff = row ? row->GetStaff() : nullptr;
  // Percussion and tablature staves carry no key signature, so the click ends here without an undo
  // step.
  if (!key || !staff || staff->IsPercussionStaff() || staff->IsTablatureStaff()) return;
  int32_t offset = 0;
  CMeasure* measure = MeasureAtX(LayoutX(point), offset, false);
  if (measure) {
    CEditLevel level(m_transaction, cmd::kStepChangeKeySignature);
    // As with time signatures, only a signature owned by this measure is changed; an inherited one
    // leads to a new insertion.
    CKeySignatureChunk* signature = measure->OwnsKeySignature() ? measure->GetKeySignature() : nullptr;
    if (!signature) signature = ::InsertKeySignature(m_transaction, m_transaction.NewObjectId(), measure);
    if (signature) {
      if (signature->IsHidden() != hidden) m_transaction.Perform(std::make_unique<COpHideKeySignature>(signature, hidden));
      m_transaction.Perform(std::make_unique<COpKeySignatureChg>(signature, key->count, key->kind, 1));
    }
  }
  staff->RelinkKeySignatures(measure);
  // The staff's MIDI track takes in its pending updates before the pages are rebuilt.
  if (CMidiTrack* track = staff->GetMidiTrack()) track->FlushPendingUpdates(true);
  RebuildPartAndResync();
}

// Jumps hang on barlines, so any other chunk is ignored before an edit level is opened.
void CEditController::InsertJumpSymbol(CChunk* chunk, int tool, bool hidden) {
  auto* barline = dynamic_cast<CBarlineChunk*>(chunk);
  const int32_t kind = JumpKindOfTool(tool);
  if (!barline || kind == 0) return;
  CEditLevel level(m_transaction, cmd::kStepInsertJumpSymbol);
  const uint32_t id = m_transaction.NewObjectId();
  m_transaction.Perform(std::make_unique<COpJumpSymbolIns>(barline, id, kind));
  // The insertion has no hidden flag, so a hidden jump needs a second operation in the same undo
  // step.
  if (CJumpChunk* jump = barline->FindJumpById(id); jump && hidden) {
    m_transaction.Perform(std::make_unique<COpHideJumpSymbol>(jump, true));
  }
}

// ---- whole measures ----

void CEditController::MakeRepeatOfLastMeasure(const TViewPoint& point) {
  int32_t offset = 0;
  CMeasure* measure = MeasureAtX(LayoutX(point), offset, false);
  // The first column, with index 0, has no measure before it that could be repeated.
  if (!measure || measure->GetColumnIndex() <= 0) return;
  CEditLevel level(m_transaction, cmd::kStepInsertRepeatLastMeasure);
  (void)measure->InsertRepeatLast(m_transaction);
}

void CEditController::SetMultiMeasureRest(const TViewPoint& point, int32_t count) {
  int32_t offset = 0;
  CMeasure* measure = MeasureAtX(LayoutX(point), offset, false);
  // The rest is set on the column and so applies to all its staves, not just to the clicked
  // measure.
  if (!measure || !measure->GetSystem()) return;
  CEditLevel level(m_transaction, cmd::kStepInsertMultiMeasureRest);
  measure->GetSystem()->SetMultiRest(m_transaction, count);
}
