/*
 * Joins a measure to its bar column, its staff and the clef, key signature and dynamic marks in
 * force, and unhooks it from them before it dies. The column's slot owns the measure, while the
 * staff and the marks merely refer to it, so those references have to be withdrawn on every way
 * out. Steps along the staff go through the neighbouring column at the same staff index, and
 * questions about the bar as a whole are passed on to the column, with a neutral answer when there
 * is none. Format values have plain setters, which write the fields at once, and changes taking a
 * transaction, which go through undo operations.
 */
#include "score/model/Measure.h"

#include <algorithm>
#include <bit>
#include <memory>

#include "editing/undo/Change.h"
#include "editing/undo/CommandIds.h"
#include "editing/undo/EditLevel.h"
#include "editing/undo/EditTransaction.h"
#include "editing/undo/OperationSupport.h"
#include "editing/undo/MeasureOperations.h"
#include "midi/MidiBuilder.h"
#include "midi/MidiMeasure.h"
#include "midi/MidiSystem.h"
#include "notation/ClefChunk.h"
#include "notation/DynaSymbolChunk.h"
#include "notation/KeySignatureChunk.h"
#include "notation/NoteSpellingBatch.h"
#include "notation/TimeSignatureChunk.h"
#include "score/chunks/MeasureChunk.h"
#include "score/chunks/VeBaseChunk.h"
#include "score/chunks/VerticalEventChunk.h"
#include "score/model/Staff.h"
#include "score/model/System.h"
#include "score/model/SystemManager.h"
#include "score/model/TagCast.h"
#include "score/model/Tags.h"

namespace {

}  // namespace

CMeasure::CMeasure(uint32_t id) : CScoreObject(tags::kMeasure, id) {}

CMeasure::~CMeasure() {
  if (m_staff) m_staff->ForgetMeasure(this);
  // The links go first: the start clef may be one of the measure's own chunks.
  SetStartClefLink(nullptr);
  SetEndClefLink(nullptr);
  // The key signature and both dynamic marks are called back here to drop this measure, so this
  // too has to happen before ClearChunks, while the objects behind the links still exist.
  if (m_keySignature) m_keySignature->RemoveMeasure(this, true, nullptr);
  SetStartDynamicLink(nullptr);
  SetEndDynamicLink(nullptr);
  ClearChunks();
}

// ---- the grid ----

int32_t CMeasure::SlotInColumn() const { return m_system ? m_system->IndexOfMeasure(this) : -1; }

// The staff's own index is preferred; without a staff the slot in the column serves, and -1 means
// the measure has neither.
int32_t CMeasure::StaffIndex() const {
  if (m_staff) return m_staff->GetIndex();
  return SlotInColumn();
}

// A null column or staff leaves the measure untouched. The column is handled before the
// inheritance step because GetPrevMeasureInStaff goes through m_system, which this method does not
// write itself: the column link has to be in place by then.
void CMeasure::Attach(CSystem* column, CStaff* staff) {
  if (!column || !staff) return;
  m_staff = staff;
  m_visible = false;
  const int32_t columnIndex = column->GetIndex();
  const int32_t slot = staff->GetIndex();
  // Storing the measure again would let the slot destroy it.
  if (column->GetMeasure(slot) != this) column->SetMeasure(slot, std::unique_ptr<CMeasure>(this));
  staff->SetMeasureAt(columnIndex, this);
  if (CMeasure* previous = GetPrevMeasureInStaff()) {
    // m_keySignature is not assigned here; the key signature takes the measure into its own list
    // and sets the link from its side.
    if (CKeySignatureChunk* key = previous->GetKeySignature()) key->AddMeasure(this);
    // The clef in force where the previous measure ends, a change inside
    // it included.
    if (CClefChunk* clef = previous->GetEndClef()) {
      SetStartClefLink(clef);
      SetEndClefLink(clef);
    }
  }
  // A staff with a MIDI track gets the measure's twin in the column's bar;
  // a column whose bar comes later links its measures then.
  if (!GetMidiMeasure() && staff->GetMidiTrack() && column->GetMidiSystem()) {
    // The twin lives in the bar it joins; no pointer to it is kept here.
    (void)CreateMeasureTwin(this, column->GetMidiSystem());
  }
}

// The measure is destroyed on both paths, so a caller must not touch it afterwards. m_staff is
// cleared once the staff has been told, which keeps the destructor from telling it a second time.
void CMeasure::RemoveFromGrid() {
  if (m_staff) m_staff->ForgetMeasure(this);
  m_staff = nullptr;
  if (m_system) {
    const int32_t slot = m_system->IndexOfMeasure(this);
    // The column's slot owned the measure: taking it out hands it back.
    if (slot >= 0) {
      // The reset runs the destructor of this very object. Nothing may read a member after it, and
      // without the return the delete below would destroy the measure twice.
      m_system->TakeMeasure(slot).reset();
      return;
    }
  }
  // Outside a column the measure has no owner: it ends itself.
  delete this;
}

// Walks towards slot 0 and passes over empty cells. Outside a column the slot is -1, so the loop
// never starts and m_system is not dereferenced.
CMeasure* CMeasure::GetMeasureAbove(bool skipHidden) const {
  const int32_t slot = SlotInColumn();
  for (int32_t i = slot - 1; slot > 0 && i >= 0; --i) {
    CMeasure* measure = m_system->GetMeasure(i);
    if (measure && (!skipHidden || measure->m_shownOnLine)) return measure;
  }
  return nullptr;
}

CMeasure* CMeasure::GetMeasureBelow(bool skipHidden) const {
  const int32_t slot = SlotInColumn();
  // The upward walk needs this explicit test: from -1 it would start at slot 0 and dereference a
  // null m_system.
  if (slot < 0) return nullptr;
  for (int32_t i = slot + 1; i < m_system->GetMeasureCount(); ++i) {
    CMeasure* measure = m_system->GetMeasure(i);
    if (measure && (!skipHidden || measure->m_shownOnLine)) return measure;
  }
  return nullptr;
}

// Null has several causes: no column, no following column, no known staff index, or an empty cell
// in the following column.
CMeasure* CMeasure::GetNextMeasureInStaff() const {
  const int32_t staffIndex = StaffIndex();
  CSystem* next = m_system ? m_system->GetNextSystem() : nullptr;
  return next && staffIndex >= 0 ? next->GetMeasure(staffIndex) : nullptr;
}

CMeasure* CMeasure::GetPrevMeasureInStaff() const {
  const int32_t staffIndex = StaffIndex();
  CSystem* previous = m_system ? m_system->GetPrevSystem() : nullptr;
  return previous && staffIndex >= 0 ? previous->GetMeasure(staffIndex) : nullptr;
}

// The staff is asked for this index, not the column, so a measure that has left its staff answers
// -1 even while it still sits in a column.
int32_t CMeasure::GetColumnIndex() const { return m_staff ? m_staff->IndexOfMeasure(this) : -1; }

CSystemManager* CMeasure::GetSystemManager() const { return m_system ? m_system->GetManager() : nullptr; }

CScore* CMeasure::GetScore() const { return m_system ? m_system->GetScore() : nullptr; }

IPropertiesOwner* CMeasure::GetDocumentProperties() const {
  return m_system ? m_system->GetDocumentProperties() : nullptr;
}

// The cast turns a missing MIDI object, or one of another type, into null.
CMidiMeasure* CMeasure::GetMidiMeasure() const { return dynamic_cast<CMidiMeasure*>(GetMidiObject()); }

bool CMeasure::IsOnOssiaStaff() const { return m_staff && m_staff->IsOssia(); }

bool CMeasure::IsTablatureStaff() const { return m_staff && m_staff->IsTablatureStaff(); }

int32_t CMeasure::CountOssiaAbove() const { return m_staff ? m_staff->CountOssiaAbove() : 0; }

int32_t CMeasure::CountOssiaBelow() const { return m_staff ? m_staff->CountOssiaBelow() : 0; }

int32_t CMeasure::GetColumnWidth() const { return m_system ? m_system->GetLayoutWidth() : 0; }

// The page line keeps room for clefs, keys and signatures inside the column.
int32_t CMeasure::GetColumnInset() const { return m_system ? m_system->GetLeftInset() : 0; }

int32_t CMeasure::GetColumnContentWidth() const {
  return GetColumnWidth() - GetColumnInset() - (m_system ? m_system->GetRightInset() : 0);
}

int32_t CMeasure::GetColumnNominalWidth() const { return m_system ? m_system->GetWidth() : 0; }

CBarlineChunk* CMeasure::GetBarline(bool left) const {
  if (!m_system) return nullptr;
  return left ? m_system->GetLeftBarline() : m_system->GetRightBarline();
}

CTimeSignatureChunk* CMeasure::GetTimeSignature() const { return m_system ? m_system->GetTimeSignature() : nullptr; }

void CMeasure::ClearMultiRest(CEditTransaction& transaction) {
  // SetMultiRest is called only when there is a rest to remove, so the transaction is left alone
  // otherwise.
  if (m_system && m_system->GetMultiRestCount() != 0) m_system->SetMultiRest(transaction, 0);
}

int32_t CMeasure::GetBarLength() const {
  const CTimeSignatureChunk* signature = GetTimeSignature();
  return signature ? signature->GetBarLength() : kDefaultBarLength;
}

// With a line distance of 609 and a content width of 20000, 609 * 9 / 8 gives 685, and 685 * 32768
// / 20000 gives 1122; both divisions drop the fraction. The cast lets the product with 32768
// exceed 32 bits. A width of zero or less answers 0, which also avoids dividing by zero.
int32_t CMeasure::GetLayoutSpacingPosition() const {
  const int32_t width = GetColumnContentWidth();
  if (width <= 0) return 0;
  return static_cast<int32_t>(static_cast<int64_t>(m_layoutLineDistance * 9 / 8) * 32768 / width);
}

// ---- parameters ----

int32_t CMeasure::GetParam(int index) const {
  switch (index) {
    case kParamTopDistance: return m_topDistance;
    case kParamBottomDistance: return m_bottomDistance;
    case kParamLineDistance: return m_lineDistance;
    case kParamPositionCode: return m_positionCode;
    case kParamLineCount: return m_lineCount;
    case kParamBottomLinePosition: return m_bottomLinePosition;
    case kParamHiddenLines: return static_cast<int32_t>(m_hiddenLines);
    default: return 0;
  }
}

// Writes the one field and nothing else, without undo. Setting kParamLineCount therefore leaves
// the bottom line and the hidden lines alone, unlike SetLineCount, which derives all three
// together.
void CMeasure::SetParam(int index, int32_t value) {
  switch (index) {
    case kParamTopDistance: m_topDistance = value; break;
    case kParamBottomDistance: m_bottomDistance = value; break;
    case kParamLineDistance: m_lineDistance = value; break;
    case kParamPositionCode: m_positionCode = value; break;
    case kParamLineCount: m_lineCount = value; break;
    case kParamBottomLinePosition: m_bottomLinePosition = value; break;
    case kParamHiddenLines: m_hiddenLines = static_cast<uint32_t>(value); break;
    default: break;
  }
}

void CMeasure::ChangeParam(CEditTransaction& transaction, int index, int32_t value) {
  // The step names this measure in its staff, so it applies.
  Change<COpMeasureParam>(transaction, this, index, value);
}

void CMeasure::SetSpacing(CEditTransaction& transaction, int32_t top, int32_t bottom, int32_t line) {
  ChangeParam(transaction, kParamTopDistance, top);
  ChangeParam(transaction, kParamBottomDistance, bottom);
  ChangeParam(transaction, kParamLineDistance, line);
}

// The product is formed in 64 bits and the division truncates: 609 at 50 percent becomes 304, and
// 200 percent afterwards gives 608, so scaling back need not restore the old value.
void CMeasure::ScaleSpacing(CEditTransaction& transaction, int32_t percent) {
  for (int index : {kParamTopDistance, kParamBottomDistance, kParamLineDistance}) {
    ChangeParam(transaction, index, static_cast<int32_t>(int64_t{GetParam(index)} * percent / 100));
  }
}

void CMeasure::CopyFormatFrom(CMeasure* target, CEditTransaction& transaction, bool withVisibility,
                              bool spacingOnly) const {
  if (!target) return;
  int32_t top = m_topDistance;
  int32_t bottom = m_bottomDistance;
  int32_t line = m_lineDistance;
  const bool sourceOssia = IsOnOssiaStaff();
  const bool targetOssia = target->IsOnOssiaStaff();
  // Distances are converted only when exactly one side is an ossia staff. Going to an ossia, 2286
  // becomes 571 and a line distance of 609 becomes 456; the way back gives 2284 and 608, because
  // integer division loses the remainder.
  if (targetOssia && !sourceOssia) {
    top /= 4;
    bottom /= 4;
    line = line * 3 / 4;
  } else if (sourceOssia && !targetOssia) {
    top *= 4;
    bottom *= 4;
    line = line * 4 / 3;
  }
  target->ChangeParam(transaction, kParamTopDistance, top);
  target->ChangeParam(transaction, kParamBottomDistance, bottom);
  target->ChangeParam(transaction, kParamLineDistance, line);
  target->ChangeParam(transaction, kParamPositionCode, m_positionCode);
  // spacingOnly takes precedence: with it set, withVisibility has no effect.
  if (spacingOnly) return;
  target->ChangeParam(transaction, kParamLineCount, m_lineCount);
  target->ChangeParam(transaction, kParamBottomLinePosition, m_bottomLinePosition);
  if (!withVisibility) return;
  target->SetVisible(transaction, m_visible);
  // The sign is only ever switched on here; a source without it leaves the target's own sign as it
  // was.
  if (m_repeatLast) target->MakeRepeatLast(transaction, true);
}

// ---- visibility, repeat sign, staff lines, page image ----

void CMeasure::SetVisible(CEditTransaction& transaction, bool visible) {
  // The level lives until the function returns, so the change is made inside it. The operation
  // takes the opposite sense, hide instead of show, hence the negation.
  CEditLevel level(transaction, cmd::kStepShowHideMeasure);
  // The step names this measure in its staff, so it applies.
  Change<COpHideMeasure>(transaction, this, !visible);
}

void CMeasure::MakeRepeatLast(CEditTransaction& transaction, bool on) {
  // The step names this measure in its staff, so it applies.
  Change<COpMeasureMakeRepeatLast>(transaction, this, on);
}

void CMeasure::SetRepeatLastFlag(bool on) { m_repeatLast = on; }

// The bottom line follows from the count: five lines give 32768, which is kReferenceLine, three
// give 32770 and one gives 32772. A count of two is stored as three lines with hidden mask 2,
// whose set bit 1 is the middle line. The fields are written directly, without undo.
void CMeasure::SetLineCount(int32_t count) {
  if (count == 2) {
    count = 3;
    m_hiddenLines = 2;
  } else {
    m_hiddenLines = 0;
  }
  m_lineCount = count;
  m_bottomLinePosition = 32773 - count;
}

// Hidden bits beyond the line count are masked off before counting. Three lines with hidden mask 2
// give mask 7 and one hidden bit, so two lines are visible.
int32_t CMeasure::GetVisibleLineCount() const {
  if (m_hiddenLines == 0 || m_lineCount <= 0) return m_lineCount;
  // Shifting a 32-bit value by 32 or more is undefined, so from 32 lines on the full mask is used.
  const uint32_t mask = m_lineCount >= 32 ? ~0u : (1u << m_lineCount) - 1;
  return m_lineCount - std::popcount(m_hiddenLines & mask);
}

// Index 0 gives 52 on a staff of six lines and 40 on any other. The range test comes before the
// octave shift, so an index outside the table answers 0, not -12.
int32_t CMeasure::GetDefaultTabStringPitch(int32_t index, int32_t lineCount) {
  static constexpr std::array<int32_t, 6> kTuning = {52, 57, 62, 67, 71, 76};
  if (index < 0 || index >= static_cast<int32_t>(kTuning.size())) return 0;
  const int32_t pitch = kTuning[static_cast<size_t>(index)];
  return lineCount == 6 ? pitch : pitch - 12;
}

// A tablature clef in force at the start supplies its own string pitches; otherwise the default
// tuning for the line count applies. The base is added in both cases, so an index outside the
// default table answers the base alone.
int32_t CMeasure::GetTabStringPitch(int32_t index, int32_t base) const {
  if (m_startClef && m_startClef->GetKind() == CClefChunk::kTablature) {
    return base + m_startClef->GetTabStringPitch(index);
  }
  return base + GetDefaultTabStringPitch(index, m_lineCount);
}

void CMeasure::SetPageImageRect(CEditTransaction& transaction, const TPageImageRect& rect) {
  // The step names this measure in its staff, so it applies.
  Change<COpMeasureRecogRect>(transaction, this, rect);
}

// Counts afresh from 0, so the stored value also falls when lyrics have gone, and is 0 when the
// measure has no time columns.
void CMeasure::UpdateVerseCount() {
  int32_t count = 0;
  for (const CMeasureChunk* chunk : m_chunks) {
    if (const auto* column = DynCast<CVerticalEventChunk>(chunk)) count = std::max(count, column->GetLyricCount());
  }
  m_verseCount = count;
}

// Outside a column the measure can update only itself. The argument false means that grace columns
// are placed too.
void CMeasure::UpdateBarColumnTimes() {
  if (!m_system) {
    UpdateColumnTimes(false);
    return;
  }
  for (int32_t i = 0; i < m_system->GetMeasureCount(); ++i) {
    if (CMeasure* measure = m_system->GetMeasure(i)) measure->UpdateColumnTimes(false);
  }
}

// ---- links ----

void CMeasure::SetStartClefLink(CClefChunk* clef) {
  // Setting the same clef again must not unregister and re-register it. The old clef is called
  // through its pointer, so a clef being destroyed has to go through ForgetClef instead.
  if (clef == m_startClef) return;
  if (m_startClef) m_startClef->UnregisterMeasure(this, CClefChunk::kRoleStart);
  m_startClef = clef;
  if (clef) clef->RegisterMeasure(this, CClefChunk::kRoleStart);
}

void CMeasure::SetEndClefLink(CClefChunk* clef) {
  if (clef == m_endClef) return;
  if (m_endClef) m_endClef->UnregisterMeasure(this, CClefChunk::kRoleEnd);
  m_endClef = clef;
  if (clef) clef->RegisterMeasure(this, CClefChunk::kRoleEnd);
}

// One clef may fill both roles, so both fields are tested independently.
void CMeasure::ForgetClef(const CClefChunk* clef) {
  if (m_startClef == clef) m_startClef = nullptr;
  if (m_endClef == clef) m_endClef = nullptr;
}

bool CMeasure::OwnsKeySignature() const { return m_keySignature && m_keySignature->IsOwnedBy(this); }

void CMeasure::SetStartDynamicLink(CDynaSymbolChunk* dynamic) {
  if (dynamic == m_startDynamic) return;
  // The second argument tells the mark which link is meant, 0 for the start and 1 for the end, so
  // one mark can hold both for the same measure.
  if (m_startDynamic) m_startDynamic->RemoveMeasureRef(this, 0);
  m_startDynamic = dynamic;
  if (dynamic) dynamic->AddMeasureRef(this, 0);
}

void CMeasure::SetEndDynamicLink(CDynaSymbolChunk* dynamic) {
  if (dynamic == m_endDynamic) return;
  if (m_endDynamic) m_endDynamic->RemoveMeasureRef(this, 1);
  m_endDynamic = dynamic;
  if (dynamic) dynamic->AddMeasureRef(this, 1);
}

void CMeasure::ForgetDynamic(const CDynaSymbolChunk* dynamic) {
  if (m_startDynamic == dynamic) m_startDynamic = nullptr;
  if (m_endDynamic == dynamic) m_endDynamic = nullptr;
}

// ---- removal ----

void CMeasure::Delete(CRemovedList* removed) {
  // The column and the slot are read before any link is undone. The staff link is left as it is:
  // if still set, the destructor makes the staff forget the measure.
  CSystem* column = m_system;
  const int32_t slot = SlotInColumn();
  SetStartClefLink(nullptr);
  SetEndClefLink(nullptr);
  if (m_keySignature) m_keySignature->RemoveMeasure(this, true, removed);
  NoteRemoved(removed, this);
  // The bar column owns its measures: taking this one out hands it back.
  if (slot >= 0) {
    column->TakeMeasure(slot).reset();
  } else {
    // Outside a column the measure has no owner: it ends itself.
    delete this;
  }
}

// The staff is told first and its link cleared, so the destructor that Delete triggers does not
// call it again.
void CMeasure::DetachAndDelete(CRemovedList* removed) {
  if (m_staff) m_staff->ForgetMeasure(this);
  m_staff = nullptr;
  Delete(removed);
}

// ---- copy marks and collection ----

void CMeasure::SetCopyMark(bool value) {
  CScoreObject::SetCopyMark(value);
  // A 'meta' chunk is never marked, whatever the value, and any earlier mark on it is cleared.
  for (CMeasureChunk* chunk : m_chunks) chunk->SetCopyMark(chunk->GetTag() == tags::kMeta ? false : value);
  if (m_keySignature) m_keySignature->SetCopyMark(value);
}

// Selecting the whole measure overrides the chunks' own selection. Otherwise every chunk other
// than 'meta' is asked, even after one has answered true, because the call also sets that chunk's
// mark. The answer is true when the measure, a chunk or the key signature is taken.
bool CMeasure::TakeSelectionAsCopyMark() {
  bool mark = m_measureSelected;
  for (CMeasureChunk* chunk : m_chunks) {
    if (chunk->GetTag() == tags::kMeta) {
      chunk->SetCopyMark(false);
    } else if (m_measureSelected) {
      chunk->SetCopyMark(true);
    } else if (chunk->TakeSelectionAsCopyMark()) {
      mark = true;
    }
  }
  if (m_keySignature) {
    if (m_measureSelected) {
      m_keySignature->SetCopyMark(true);
    } else if (m_keySignature->TakeSelectionAsCopyMark()) {
      mark = true;
    }
  }
  // The base version is called on purpose: this class's own SetCopyMark would overwrite the marks
  // just worked out for each chunk with a single value.
  CScoreObject::SetCopyMark(mark);
  return mark;
}

void CMeasure::Collect(CScoreObjectList& list) {
  for (CMeasureChunk* chunk : m_chunks) chunk->Collect(list);
  // Several measures may link to the same key signature; asking for ownership leaves it to the
  // measure that heads its list, so the others do not collect it again.
  if (OwnsKeySignature()) m_keySignature->Collect(list);
}
