// Insert mode's click: the dispatch over the palette's tool groups, and the
// insertions and changes of notes, rests and their attributes (dots,
// accidentals, articulations, fermatas, tremolos, beams, tablature). Each
// change is one undo step; a click that changes nothing leaves none.

#include <algorithm>

#include "editing/controller/ClickTools.h"
#include "editing/controller/EditController.h"
#include "editing/controller/InsertGhost.h"
#include "editing/controller/ScoreViewServices.h"
#include "editing/undo/ChunkOperations.h"
#include "editing/undo/CommandIds.h"
#include "editing/undo/EditLevel.h"
#include "editing/undo/EditTransaction.h"
#include "notation/BeamChunkData.h"
#include "notation/DurationCodes.h"
#include "notation/LongTremoloChunkData.h"
#include "notation/NoteChunk.h"
#include "notation/RestChunk.h"
#include "notation/StemChunk.h"
#include "notation/TabNoteChunk.h"
#include "notation/TabulatureStemChunk.h"
#include "score/chunks/VerticalEventChunk.h"
#include "score/layout/DisplayItem.h"
#include "score/layout/StaffRow.h"
#include "score/model/Measure.h"
#include "score/model/Part.h"
#include "score/model/Staff.h"
#include "score/model/System.h"
#include "score/model/TagCast.h"
#include "score/model/Tags.h"

namespace {

// New notes may stand this many steps beyond the row's outer lines.
constexpr int32_t kStaffMargin = 11;
// Bit set on a staff step wherever a chord's heads are inserted or looked up by it. It is joined
// with a bitwise or, so a step that already has it stays the same.
constexpr int32_t kHeadTag = 0x80000;
// The fine step without its tag.
constexpr int32_t kNoteFineStepMask = 0xD0FFFFFF;

// The double dot wins when both tools are chosen.
int32_t PaletteDots(bool dot, bool doubleDot) { return doubleDot ? 2 : dot ? 1 : 0; }

// Side 1 when the click lies above the middle of the item.
int SideOfItem(const TDisplayItem& item, int32_t fineStep) {
  // The sum is taken in 64 bits because top and bottom together could overflow 32; the half fits
  // again.
  const int32_t middle = static_cast<int32_t>((int64_t{item.top} + item.bottom) / 2);
  return (fineStep & kNoteFineStepMask) > middle ? 1 : 0;
}

}  // namespace

// Runs one click in insert mode: the cursor is refreshed, the tool groups try in turn, and the
// layout is rebuilt at the end. In the overview state nothing happens.
void CEditController::InsertWithTool(const TViewPoint& point, bool primary) {
  if (IsOverviewState()) return;
  (void)RefreshCursor();  // an empty score leaves the cursor empty
  const bool hidden = (GetModeWord() & TEditMode::kHiddenSymbols) != 0;
  // One tool is chosen at a time: the groups try in their order, and the
  // first that acts ends the dispatch.
  if (!InsertWithBarlineTools(point) && !InsertWithNoteTools(point, primary, hidden) &&
      !InsertWithRestAndAccessoryTools(point, primary, hidden)) {
    (void)InsertWithSymbolTools(point, primary, hidden);
  }
  // With no tool chosen, a click in the hidden-symbols mode switches the visibility of what it
  // hits. The mode and the tool are read again here because the dispatch may have changed them.
  if (GetChosenTool() == 0 && (GetModeWord() & TEditMode::kHiddenSymbols)) ToggleHiddenAt(point);
  // While a span is being pulled as a band, the drag is still going on, so the rebuild is left
  // out.
  if (m_dragState == EDragState::kSpanBand) return;
  RebuildPartAndResync();
}

// Returns false just when no note tool is chosen. With one chosen the click is used up, even if it
// misses the row or changes nothing, so that no later tool group acts on it.
bool CEditController::InsertWithNoteTools(const TViewPoint& point, bool primary, bool hidden) {
  const int noteTool = FindChosenTool(cmd::kToolNotes.first, cmd::kToolNotes.last);
  if (noteTool == 0) return false;
  CStaffRow* row = GetCurrentRow();
  if (!row) return true;
  const int32_t code = TClickTools::NoteCode(noteTool);
  const int32_t dots = PaletteDots(IsToolChosen(cmd::kToolDot), IsToolChosen(cmd::kToolDoubleDot));
  m_painter.SetCurrentObject(row);
  // While the ghost is shown, the note goes to the ghost's snapped step rather than to the raw
  // height of the click, so it lands where the user sees it.
  const int32_t step = m_ghost->visible ? m_ghost->snappedPosition : RowStaffStep(point.y);
  // Tablature heads belong on the staff's own lines, so they get no margin beyond them.
  if (!IsStepInRowRange(step, row->IsTablature() ? 0 : kStaffMargin)) return true;
  // A touched item is changed or added to according to its tag; without one, a new column is made
  // further down.
  if (TDisplayItem* item = AcceptingTouched(0)) {
    CChunk* chunk = item->chunk;
    const uint32_t tag = chunk->GetTag();
    if (tag == tags::kVertical) {
      auto* column = static_cast<CVerticalEventChunk*>(chunk);
      if (row->IsTablature()) {
        (void)AddTabChordToColumn(column, code, step, dots, primary);
      } else {
        (void)InsertNoteInColumn(column, code, step, dots, primary, hidden);
      }
    } else if (tag == tags::kStem) {
      ChangeChord(static_cast<CStemChunk*>(chunk), code, step, dots, primary, hidden);
    } else if (tag == tags::kTabStem) {
      ChangeTabChordDuration(static_cast<CDurationChunk*>(chunk), code, dots);
    } else if (tag == tags::kTabNote) {
      // Clicking an existing tablature note selects it and inserts nothing.
      SelectTabNote(chunk);
    }
    return true;
  }
  if (row->IsTablature()) {
    (void)InsertTabNoteAt(point, code, step, dots, primary);
  } else {
    (void)InsertNoteAt(point, code, step, dots, primary, IsToolChosen(cmd::kToolGraceNote), hidden);
  }
  return true;
}

// A chosen rest tool or accessory uses up the click even when no fitting item is touched. The
// exceptions that return false are an accidental without a note under it and a tool of none of
// these groups.
bool CEditController::InsertWithRestAndAccessoryTools(const TViewPoint& point, bool primary, bool hidden) {
  const int tool = GetChosenTool();
  const int restTool = FindChosenTool(cmd::kToolRests.first, cmd::kToolRests.last);
  if (restTool != 0) {
    const int32_t code = TClickTools::RestCode(restTool);
    const int32_t dots = PaletteDots(IsToolChosen(cmd::kToolDot), IsToolChosen(cmd::kToolDoubleDot));
    const int32_t step = RowStaffStep(point.y);
    if (TDisplayItem* item = AcceptingTouched(0)) {
      if (item->chunk->GetTag() == tags::kVertical) {
        (void)AddRestToColumn(static_cast<CVerticalEventChunk*>(item->chunk), code, step, dots, hidden, primary);
      } else if (item->chunk->GetTag() == tags::kRest) {
        ChangeRest(static_cast<CDurationChunk*>(item->chunk), code, dots, hidden);
      }
      // An item that is neither a column nor a rest stays as it is, and no new rest is put beside
      // it.
      return true;
    }
    (void)InsertRestAt(point, code, step, dots, hidden, primary);
    return true;
  }
  if (tool == cmd::kToolCluster) {
    if (TDisplayItem* item = AcceptingTouched(tags::kStem)) {
      // A fine step has eight more bits than a staff step. 0x08800480 loses its tag and becomes
      // 0x00800480, and the shift gives 0x8004, to which AddNoteHead joins the head tag for
      // 0x88004.
      AddNoteHead(static_cast<CStemChunk*>(item->chunk), (RowFineStep(point.y, true) & kNoteFineStepMask) >> 8);
    }
    return true;
  }
  if (TClickTools::IsArticulationTool(tool)) {
    const int32_t fine = RowFineStep(point.y, false);
    if (TDisplayItem* item = AcceptingTouched(tags::kStem)) {
      SetArticulation(static_cast<CStemChunk*>(item->chunk), tool, SideOfItem(*item, fine));
    }
    return true;
  }
  if (TClickTools::IsTremoloTool(tool)) {
    if (TDisplayItem* item = AcceptingTouched(tags::kStem)) {
      // Strokes count from one: the first tool of the group gives 1 and the third gives 3.
      SetTremolo(static_cast<CStemChunk*>(item->chunk), tool - (cmd::kToolTwoChordTremolos.first - 1));
    }
    return true;
  }
  if (tool == cmd::kToolFermata) {
    const int32_t fine = RowFineStep(point.y, false);
    TDisplayItem* item = AcceptingTouched(0);
    // The cast takes whatever has a duration, chords and rests alike; another kind of item gives
    // null and is left alone.
    if (auto* chunk = item ? DynCast<CDurationChunk>(item->chunk) : nullptr) SetFermata(chunk, SideOfItem(*item, fine));
    return true;
  }
  if (tool == cmd::kToolDot || tool == cmd::kToolDoubleDot) {
    TDisplayItem* item = AcceptingTouched(0);
    if (auto* chunk = item ? DynCast<CDurationChunk>(item->chunk) : nullptr) {
      ChangeDots(chunk, tool == cmd::kToolDot ? 1 : 2);
    }
    return true;
  }
  if (TClickTools::IsAccidentalTool(tool)) {
    if (TDisplayItem* item = AcceptingTouched(tags::kNote)) {
      // The parenthesised form of an accidental has a code four higher, so code 2 becomes 6.
      const int32_t parenthesis = IsToolChosen(cmd::kToolParenthesis) ? 4 : 0;
      SetAccidental(static_cast<CNoteChunk*>(item->chunk), TClickTools::AccidentalCode(tool) + parenthesis);
      return true;
    }
    return false;  // a trill's accidental is a measure symbol's click
  }
  return false;
}

// ---- notes ----

// A note or rest placed in a bar makes the bar visible and ends its
// repeat-last mark and its line's multi-measure rest; the new column stands
// at the place clicked, never before the bar's first position.
CVerticalEventChunk* CEditController::NewColumnAtX(int32_t x) {
  int32_t offset = 0;
  CMeasure* measure = MeasureAtX(x, offset, false);
  if (!measure) return nullptr;
  // Position 1 is the lowest allowed, so a click at the very start of the bar, with position 0, is
  // moved to 1.
  const int32_t position = std::max(1, OffsetToPosition(*measure, offset));
  if (!measure->IsVisible()) measure->SetVisible(m_transaction, true);
  if (measure->IsRepeatLast()) measure->MakeRepeatLast(m_transaction, false);
  if (measure->GetSystem() && measure->GetSystem()->GetMultiRestCount() > 0) measure->ClearMultiRest(m_transaction);
  // The id is fixed before the operation runs, because the operation returns no chunk; the new
  // column is then found in the measure by this id.
  const uint32_t id = m_transaction.NewObjectId();
  m_transaction.Perform(std::make_unique<COpMeasureChunkIns>(measure, tags::kVertical, position, id));
  return DynCast<CVerticalEventChunk>(measure->FindChunkById(id));
}

// Makes a new column at the click and puts a chord of one head into it. The outer edit level joins
// the bar's changes, the column and the chord into one undo step.
bool CEditController::InsertNoteAt(const TViewPoint& point, int32_t code, int32_t step, int32_t dots, bool primary,
                                   bool grace, bool hidden) {
  CStaffRow* row = GetCurrentRow();
  if (!row) return false;
  CEditLevel level(m_transaction, cmd::kStepInsertNote);
  // The column starts this far left of the click. With a staff space of 16 it is 18 for a normal
  // note and 9 for a grace note.
  const int32_t headOffset = row->GetStaffSpace() * 9 / (grace ? 16 : 8);
  CVerticalEventChunk* column = NewColumnAtX(LayoutX(point) - headOffset);
  if (!column) return false;
  // The grace mark must be on the column before the chord is inserted, because InsertNoteInColumn
  // asks for it when it sets the stem.
  column->SetGrace(m_transaction, grace);
  return InsertNoteInColumn(column, code, step, dots, primary, hidden);
}

bool CEditController::InsertNoteInColumn(CVerticalEventChunk* column, int32_t code, int32_t step, int32_t dots,
                                         bool primary, bool hidden) {
  // A column without a free voice is refused before the edit level opens, so the refusal itself
  // opens no step.
  if (!column || column->FindFreeVoice() < 0) return false;
  CEditLevel level(m_transaction, cmd::kStepInsertNoteInColumn);
  // The stem-flip mode swaps the meaning of the two mouse buttons for the stem's direction.
  if (GetModeWord() & TEditMode::kStemFlip) primary = !primary;
  auto* chord = DynCast<CStemChunk>(CStemChunk::InsertChordInColumn(m_transaction, column, -1, code));
  if (!chord) return false;
  chord->ChangeVisibility(m_transaction, hidden);
  (void)CNoteChunk::InsertNote(m_transaction, chord, step | kHeadTag);
  if (dots != 0) chord->ChangeDots(m_transaction, dots, false);
  // The stem keeps its direction when the primary button meets a step below the limit, or the
  // other button a step at or above it. The two mixed cases turn it.
  const bool keep = (step < kStemFlipStep) == primary;
  if (column->IsGrace()) {
    // A grace stem is half as long, and the sign of the length sets its direction instead of a
    // flip. A length of 28 becomes 14 or -14; taking the absolute value first makes the result
    // independent of the old sign.
    const int32_t half = chord->GetStemLength() / 2;
    chord->ChangeStemLength(m_transaction, keep ? std::abs(half) : -std::abs(half));
  } else if (!keep) {
    chord->FlipStem(m_transaction, false);
  }
  (void)chord->ChangeParam(m_transaction, kDurationParamVoiceOrder, chord->GetParam(kDurationParamVoiceOrder) + (keep ? 4 : 0));
  CMeasure* measure = column->GetMeasure();
  if (measure) measure->ReorderVoices(m_transaction, false, false);
  // The beam tools work on the new chord before the automatic layout, so the spacing is computed
  // after the beam is made.
  ApplyBeamTools(chord);
  ApplyAutoLayout(measure, true);
  // The chord is new, so its last head is the one just inserted.
  SoundHead(chord->GetLastHead());
  // The step is closed explicitly here, so that the repair of the staff's span links runs after it
  // and not within it.
  level.End();
  if (measure && measure->GetStaff()) measure->GetStaff()->FixSpanLinks();
  return true;
}

void CEditController::ApplyBeamTools(CStemChunk* chord) {
  // Beaming looks for neighbours, so a chord outside a measure is passed over.
  if (!chord || !chord->GetMeasure()) return;
  // "Left Beam" begins a beam, "Right Beam" ends it, and each hands over to
  // the other; "Middle Beam" goes on with it.
  if (IsToolChosen(cmd::kToolLeftBeam)) {
    chord->BeamWithNext(m_transaction);
    ChooseTool(cmd::kToolRightBeam);
  } else if (IsToolChosen(cmd::kToolRightBeam)) {
    chord->BeamWithPrevious(m_transaction);
    ChooseTool(cmd::kToolLeftBeam);
  } else if (IsToolChosen(cmd::kToolMiddleBeam)) {
    chord->BeamBoth(m_transaction);
  }
}

// Applies the automatic modes that are switched on. Beams come before spacing, and the spacing
// covers the measure's whole system. Callers pass false for beaming when their change should leave
// the beams alone.
void CEditController::ApplyAutoLayout(CMeasure* measure, bool beaming) {
  if (!measure) return;
  const uint32_t mode = GetModeWord();
  if (beaming && (mode & TEditMode::kAutoBeaming)) measure->Rebeam(m_transaction);
  if ((mode & TEditMode::kAutoSpacing) && measure->GetSystem()) measure->GetSystem()->Respace(m_transaction);
}

// A click on a chord has three outcomes. The secondary button flips the stem; another duration, or
// a step that already has a head, gives the chord the palette's duration, dots and visibility; the
// same duration at a free step adds a head.
void CEditController::ChangeChord(CStemChunk* chord, int32_t code, int32_t step, int32_t dots, bool primary,
                                  bool hidden) {
  if (!chord) return;
  CMeasure* measure = chord->GetMeasure();
  if (!primary) {
    CEditLevel level(m_transaction, cmd::kStepFlipSelectedStems);
    chord->FlipStem(m_transaction, false);
    return;
  }
  // Kept from before the change, because the stem tests below depend on what the chord used to be.
  const int32_t oldCode = chord->GetDurationCode();
  if (code != oldCode || chord->FindNoteAtPosition(step | kHeadTag)) {
    CEditLevel level(m_transaction, cmd::kStepChangeNote);
    chord->ChangeDurationCode(m_transaction, code);
    chord->ChangeVisibility(m_transaction, hidden);
    chord->ChangeDots(m_transaction, dots, false);
    // Smaller codes are longer values. A chord that was a whole note or longer had no stem to
    // keep, so it gets the default length, or 0 when the new value needs no stem either.
    if (oldCode <= kDurationWhole) chord->ChangeStemLength(m_transaction, code < kDurationHalf ? 0 : CStemChunk::kDefaultStemLength);
    // The old beam goes before the beam tools run, so that they join the chord according to its
    // new duration.
    if (CBeamChunkData* beam = chord->GetBeam()) (void)beam->DeleteUndoable(m_transaction, 0);
    if (oldCode <= kDurationWhole && chord->IsStemDown() != (step > 0x88004)) chord->FlipStem(m_transaction, false);
    if (measure) measure->ReorderVoices(m_transaction, false, false);
    ApplyBeamTools(chord);
    ApplyAutoLayout(measure, true);
  } else {
    AddNoteHead(chord, step);
    ApplyAutoLayout(measure, true);
  }
  if (measure && measure->GetStaff()) measure->GetStaff()->FixSpanLinks();
}

// Adds one head to a chord that exists already; the callers are the note tools and the cluster
// tool. If no head can be inserted, beam, shape and spacing stay untouched.
void CEditController::AddNoteHead(CStemChunk* chord, int32_t step) {
  if (!chord) return;
  CEditLevel level(m_transaction, cmd::kStepAddNotehead);
  CNoteChunk* head = CNoteChunk::InsertNote(m_transaction, chord, step | kHeadTag);
  if (!head) return;
  CBeamChunkData* beam = chord->GetBeam();
  // An inner head leaves the chord's outline as it was. A new first or last head widens it, so the
  // beam computes its direction again.
  if (beam && (head == chord->GetFirstHead() || head == chord->GetLastHead())) beam->ComputeDirection(m_transaction);
  if (const int shape = FindChosenTool(cmd::kToolHeadShapes.first, cmd::kToolHeadShapes.last); shape != 0) {
    // Head shapes count from one, the first tool of the group giving 1.
    head->ChangeParam4(m_transaction, shape - (cmd::kToolHeadShapes.first - 1));
  }
  ApplyAutoLayout(chord->GetMeasure(), false);
  // The edit is complete before the head sounds.
  level.End();
  SoundHead(head);
}

// ---- rests ----

bool CEditController::InsertRestAt(const TViewPoint& point, int32_t code, int32_t step, int32_t dots, bool hidden,
                                   bool primary) {
  CEditLevel level(m_transaction, cmd::kStepInsertRest);
  // Unlike a note, a rest takes the click's x without an offset for the head.
  CVerticalEventChunk* column = NewColumnAtX(LayoutX(point));
  return column && AddRestToColumn(column, code, step, dots, hidden, primary);
}

// Puts a rest into a voice of an existing column. It returns false without a change when the
// column has no measure or no voice to give.
bool CEditController::AddRestToColumn(CVerticalEventChunk* column, int32_t code, int32_t step, int32_t dots,
                                      bool hidden, bool primary) {
  CMeasure* measure = column ? column->GetMeasure() : nullptr;
  if (!measure) return false;
  int32_t voice = column->FindFreeVoice();
  if (voice < 0) return false;
  const bool tablature = measure->IsTablatureStaff();
  if (tablature) {
    // On tablature the mouse button chooses the voice, 0 for the primary and 1 for the other. A
    // voice in use is refused rather than replaced, unlike in AddTabChordToColumn.
    voice = primary ? 0 : 1;
    if (column->GetVoiceChunk(voice)) return false;
  }
  CEditLevel level(m_transaction, cmd::kStepInsertRestInColumn);
  auto* rest = DynCast<CRestChunk>(InsertRestInColumn(m_transaction, column, voice, code));
  if (!rest) return false;
  if (dots != 0) rest->ChangeDots(m_transaction, dots, false);
  rest->ChangeVisibility(m_transaction, hidden);
  // A rest alone in its column keeps its default height. With other voices beside it, it goes to
  // the height of the click, given by the low twenty bits of the step: 0x188004 becomes 0x88004.
  if (column->CountVoices(false) > 1) rest->ChangeRestPosition(m_transaction, step & 0xfffff);
  if (!tablature) {
    measure->ReorderVoices(m_transaction, false, false);
    // Beaming is done here and not by ApplyAutoLayout, which gets false below, so that tablature
    // is left out of it.
    if (GetModeWord() & TEditMode::kAutoBeaming) measure->Rebeam(m_transaction);
  }
  ApplyAutoLayout(measure, false);
  return true;
}

void CEditController::ChangeRest(CDurationChunk* rest, int32_t code, int32_t dots, bool hidden) {
  if (!rest) return;
  CEditLevel level(m_transaction, cmd::kStepChangeRest);
  rest->ChangeDurationCode(m_transaction, code);
  rest->ChangeDots(m_transaction, dots, false);
  rest->ChangeVisibility(m_transaction, hidden);
  CMeasure* measure = rest->GetMeasure();
  // The voices are put in order before the layout, which may beam and space the measure by the new
  // duration.
  if (measure) measure->ReorderVoices(m_transaction, false, false);
  ApplyAutoLayout(measure, true);
}

// ---- attributes ----

void CEditController::SetArticulation(CStemChunk* chord, int tool, int side) {
  const int32_t kind = TClickTools::ArticulationKind(tool);
  if (!chord || kind == 0) return;
  CEditLevel level(m_transaction, cmd::kStepChangeArticulation);
  // The clicked chord decides the direction: a kind it has is taken off, and a kind it lacks is
  // put on.
  const bool on = !chord->GetArticulations().HasKind(kind);
  // A click on a selected chord acts on the whole selection. The part's selected chords all
  // receive the state worked out from the clicked one, instead of each switching its own.
  if (chord->IsSelected()) {
    if (CPart* part = GetCurrentPart()) part->ToggleSelectedArticulation(m_transaction, kind, on);
    return;
  }
  if (on) {
    // The side matters just when the articulation is added: a click above the middle of the item
    // gives side 1, passed on as true.
    chord->ChangeArticulation(m_transaction, kind, side == 1);
  } else {
    chord->ToggleArticulation(m_transaction, kind, false);
  }
}

void CEditController::SetFermata(CDurationChunk* chunk, int side) {
  if (!chunk) return;
  CEditLevel level(m_transaction, cmd::kStepInsertFermata);
  // Side 1, a click above the middle, is stored as -1, and the other side as 1.
  chunk->ChangeFermata(m_transaction, side == 1 ? -1 : 1);
}

void CEditController::ChangeDots(CDurationChunk* chunk, int32_t delta) {
  if (!chunk) return;
  CEditLevel level(m_transaction, cmd::kStepChangeNumberOfDots);
  // The number is passed as a change, marked by true, whereas the note and rest edits pass the
  // palette's count with false.
  chunk->ChangeDots(m_transaction, delta, true);
}

void CEditController::SetAccidental(CNoteChunk* note, int32_t code) {
  if (!note) return;
  CEditLevel level(m_transaction, cmd::kStepInsertAccidental);
  note->ChangeAccidental(m_transaction, code);
}

// A chord that already has a tremolo just gets the new stroke count. Otherwise a tremolo is made
// over two chords, and without a suitable partner the method returns before any step opens.
void CEditController::SetTremolo(CStemChunk* chord, int32_t strokes) {
  if (!chord) return;
  if (CLongTremoloChunkData* tremolo = chord->GetTremolo()) {
    CEditLevel level(m_transaction, cmd::kStepInsertTremolo);
    tremolo->ChangeProperty(m_transaction, 2, strokes);
    return;
  }
  // The tremolo runs from the chord before to the one clicked.
  CStemChunk* partner = chord->FindTremoloCandidate();
  if (!partner) return;
  CEditLevel level(m_transaction, cmd::kStepInsertTremolo);
  // Both chords lose their beams before the tremolo joins them.
  for (CStemChunk* each : {partner, chord}) {
    if (CBeamChunkData* beam = each->GetBeam()) (void)beam->DeleteUndoable(m_transaction, 0);
  }
  CLongTremoloChunkData* tremolo = CLongTremoloChunkData::CreateTremoloSpan(m_transaction, partner, chord);
  if (!tremolo) return;
  tremolo->ChangeProperty(m_transaction, 2, strokes);
  if (CMeasure* measure = chord->GetMeasure()) {
    // The tremolo affects when the columns sound, so the times are updated before the spacing.
    measure->UpdateColumnTimes(false);
    ApplyAutoLayout(measure, false);
  }
}

// ---- tablature ----

bool CEditController::InsertTabNoteAt(const TViewPoint& point, int32_t code, int32_t step, int32_t dots,
                                      bool primary) {
  CStaffRow* row = GetCurrentRow();
  if (!row) return false;
  CEditLevel level(m_transaction, cmd::kStepInsertNote);
  int32_t offset = 0;
  // The shift is the same as for a full-size note: a staff space of 16 moves the column 18 to the
  // left of the click.
  CMeasure* measure = MeasureAtX(LayoutX(point) - row->GetStaffSpace() * 9 / 8, offset, false);
  if (!measure) return false;
  const int32_t position = std::max(1, OffsetToPosition(*measure, offset));
  if (!measure->IsVisible()) measure->SetVisible(m_transaction, true);
  // As in NewColumnAtX, the id is taken first and serves to find the inserted column again.
  const uint32_t id = m_transaction.NewObjectId();
  m_transaction.Perform(std::make_unique<COpMeasureChunkIns>(measure, tags::kVertical, position, id));
  auto* column = DynCast<CVerticalEventChunk>(measure->FindChunkById(id));
  return column && AddTabChordToColumn(column, code, step, dots, primary);
}

// The button chooses the voice, 0 or 1. A tablature chord already in it gains a note and keeps its
// own duration and dots; the palette's values apply to a newly made chord.
bool CEditController::AddTabChordToColumn(CVerticalEventChunk* column, int32_t code, int32_t step, int32_t dots,
                                          bool primary) {
  if (!column) return false;
  const int32_t voice = primary ? 0 : 1;
  CEditLevel level(m_transaction, cmd::kStepInsertNoteInColumn);
  CDurationChunk* there = column->GetVoiceChunk(voice);
  // Something else in the voice, such as a rest, is deleted to make room, within the same step as
  // the new chord.
  if (there && there->GetTag() != tags::kTabStem) {
    (void)there->Delete(m_transaction, 0);
    there = nullptr;
  }
  if (!there) {
    there = CTabulatureStemChunk::InsertTabChordInColumn(m_transaction, column, voice, code);
    if (!there) return false;
    if (dots != 0) there->ChangeDots(m_transaction, dots, false);
  }
  AddTabNote(there, step);
  return true;
}

// Adds one note to a tablature chord; a chord of another class is ignored.
void CEditController::AddTabNote(CDurationChunk* chord, int32_t step) {
  auto* tab = DynCast<CTabulatureStemChunk>(chord);
  if (!tab) return;
  CTabulatureNoteChunk* note = nullptr;
  {
    // The level ends with this inner block, so the note is selected and sounded after the edit is
    // closed.
    CEditLevel level(m_transaction, cmd::kStepAddNotehead);
    note = CTabulatureNoteChunk::InsertTabNoteAtPosition(m_transaction, tab, step);
  }
  if (!note) return;
  SelectTabNote(note);
  SoundHead(note);
}

void CEditController::ChangeTabChordDuration(CDurationChunk* chord, int32_t code, int32_t dots) {
  // Equal duration and dots return before the level opens, so a click that repeats them leaves no
  // undo step.
  if (!chord || (chord->GetDurationCode() == code && chord->GetDots() == dots)) return;
  CEditLevel level(m_transaction, cmd::kStepChangeNote);
  chord->ChangeDurationCode(m_transaction, code);
  chord->ChangeDots(m_transaction, dots, false);
}
