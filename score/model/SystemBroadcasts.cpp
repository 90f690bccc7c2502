// The passes of a bar column over its measures, one measure operation each,
// in staff order.

#include <algorithm>
#include <map>

#include "editing/undo/EditLevel.h"
#include "editing/undo/OperationSupport.h"
#include "notation/BarlineChunk.h"
#include "notation/JumpChunk.h"
#include "notation/KeySignatureChunk.h"
#include "notation/NoteChunk.h"
#include "notation/StemChunk.h"
#include "notation/TimeSignatureChunk.h"
#include "score/chunks/VerticalEventChunk.h"
#include "score/model/Measure.h"
#include "score/model/Selection.h"
#include "score/model/System.h"
#include "score/model/SystemManager.h"
#include "score/model/TagCast.h"
#include "score/model/Tags.h"

// Each pass walks the column's measures in staff order and hands the work to the measure; a slot
// may be null, so it is tested first. The queries stop at the first measure that answers yes,
// while the editing passes hand one transaction down, so the steps of all staves land in the same
// edit. Most loops iterate m_measures directly, so a measure operation must not add or remove
// slots while a pass runs. Key signatures, marks and page image rectangles need more than one call
// per measure, and their passes reach into the chunks themselves.
void CSystem::UpdateDuration() {
  // The first two bars tell whether the first is an upbeat: a change of
  // either may move every bar's number by one.
  CSystem* first = m_manager ? m_manager->GetFirstSystem() : nullptr;
  // With no manager or an empty grid, first is null and this is false, which also guards each
  // later use of first and m_manager.
  const bool decides = first && (first == this || first->GetNextSystem() == this);
  // Read before m_duration is written, so that the check after the write can tell whether the new
  // length changed the answer.
  const bool pickup = decides && first->IsPickup();
  // The longest staff sets the length: filled lengths of 0, 96 and 72 give 96, and a column
  // without measures gets 0.
  int32_t duration = 0;
  for (const auto& measure : m_measures) {
    if (measure) duration = std::max(duration, measure->GetFilledLength());
  }
  m_duration = duration;
  if (decides && pickup != first->IsPickup()) {
    m_manager->RenumberBars();
    // An upbeat's rhythm is measured against its notes, a full bar's against
    // its metre.
    for (int32_t i = 0; i < first->GetMeasureCount(); ++i) {
      // The first column is checked again even when this one is the second, since it is the first
      // whose upbeat state has flipped.
      if (CMeasure* measure = first->GetMeasure(i)) measure->CheckRhythmAgain();
    }
  }
}

bool CSystem::AnyWholeMeasureSelected() const {
  return std::any_of(m_measures.begin(), m_measures.end(),
                     [](const auto& measure) { return measure && measure->IsMeasureSelected(); });
}

bool CSystem::AnyRepeatLastMeasure() const {
  return std::any_of(m_measures.begin(), m_measures.end(),
                     [](const auto& measure) { return measure && measure->IsRepeatLast(); });
}

// Adds to the counts already in the map, so one map can gather several columns. Hidden measures
// are left out, and a time signature counts only at the column that owns it, not at others that
// merely refer to it.
void CSystem::CountChunksByTag(std::map<uint32_t, int32_t>& counts) const {
  for (const auto& measure : m_measures) {
    if (measure && measure->IsVisible()) measure->CountChunksByTag(counts);
  }
  if (OwnsTimeSignature()) ++counts[tags::kTimeSignature];
}

bool CSystem::AnyRhythmErrorBefore(int32_t staffCount) const {
  // The bound is exclusive and clamped: with four measures, 2 looks at slots 0 and 1, 10 looks at
  // all four, and -1 looks at none and gives false.
  const auto end = static_cast<size_t>(std::clamp(staffCount, 0, GetMeasureCount()));
  return std::any_of(m_measures.begin(), m_measures.begin() + static_cast<std::ptrdiff_t>(end),
                     [](const auto& measure) { return measure && measure->HasRhythmError(); });
}

void CSystem::MarkRhythmCheck() {
  for (const auto& measure : m_measures) {
    if (measure) measure->MarkRhythmError();
  }
}

// Count and kind are written back as they are, but the courtesy value becomes 1 whatever it was.
// Measures without a key signature of their own are skipped, so none is added.
void CSystem::ReapplyKeySignatures(CEditTransaction& transaction) {
  CEditLevel level(transaction, 0);
  for (const auto& measure : m_measures) {
    if (!measure || !measure->OwnsKeySignature()) continue;
    CKeySignatureChunk* key = measure->GetKeySignature();
    key->ChangeKey(transaction, key->GetCount(), key->GetKind(), 1);
  }
}

// Makes the other staves follow the first visible measure, or the first slot when none is visible.
// If that reference owns no key signature, the others lose theirs; if it does, differing ones are
// changed and missing ones inserted.
void CSystem::UnifyKeySignatures(CEditTransaction& transaction) {
  if (m_measures.empty()) return;
  CMeasure* reference = FirstVisibleMeasure();
  if (!reference) reference = m_measures.front().get();
  const CKeySignatureChunk* model =
      reference && reference->OwnsKeySignature() ? reference->GetKeySignature() : nullptr;
  // The values are taken first: changing the other measures must not move
  // the reference.
  const int32_t count = model ? model->GetCount() : 0;
  const int32_t kind = model ? model->GetKind() : 0;
  const int32_t courtesy = model ? model->GetCourtesy() : 0;
  CEditLevel level(transaction, 0);
  for (const auto& slot : m_measures) {
    CMeasure* measure = slot.get();
    if (!measure || measure == reference) continue;
    if (measure->OwnsKeySignature()) {
      CKeySignatureChunk* key = measure->GetKeySignature();
      if (!model) {
        // The key signature is in its measure, so it goes.
        (void)key->Delete(transaction, 0);
      } else if (key->GetCount() != count || key->GetKind() != kind || key->GetCourtesy() != courtesy) {
        key->ChangeKey(transaction, count, kind, courtesy);
      }
      continue;
    }
    if (!model) continue;
    const uint32_t id = NewObjectId(transaction);
    // Without an id nothing can be inserted, so this measure is passed over and the rest still get
    // their turn.
    if (id == 0) continue;
    if (CKeySignatureChunk* key = InsertKeySignature(transaction, id, measure)) {
      // The insertion takes only an id and a measure, so the reference's values are set in a
      // second step.
      key->ChangeKey(transaction, count, kind, courtesy);
    }
  }
}

void CSystem::ReorderVoices(CEditTransaction& transaction, bool graceOnly) {
  for (const auto& measure : m_measures) {
    if (measure) measure->ReorderVoices(transaction, graceOnly, false);
  }
}

void CSystem::DeleteSelected(CEditTransaction& transaction) {
  for (const auto& measure : m_measures) {
    if (measure) measure->DeleteSelection(transaction);
  }
}

void CSystem::CollectSelected(CSelection& selection) const {
  for (const auto& measure : m_measures) {
    if (measure) measure->CollectSelected(selection);
  }
}

void CSystem::CollectStaff(CSelection& selection, int32_t staffIndex) const {
  for (int32_t i = 0; i < GetMeasureCount(); ++i) {
    CMeasure* measure = GetMeasure(i);
    // An index of -1 takes every staff; one beyond the last measure matches nothing and leaves the
    // selection as it was.
    if (measure && (staffIndex == -1 || staffIndex == i)) measure->CollectAll(selection);
  }
}

void CSystem::ResetTextStyle(CEditTransaction& transaction, int style) {
  for (const auto& measure : m_measures) {
    if (measure) measure->ResetTextStyle(transaction, style);
  }
}

void CSystem::SetSelectedTextStyle(CEditTransaction& transaction, int style) {
  for (const auto& measure : m_measures) {
    if (measure) measure->SetSelectedTextStyle(transaction, style);
  }
}

void CSystem::RemapTextStyles(CEditTransaction& transaction, const std::map<int, int>& styles) {
  for (const auto& measure : m_measures) {
    if (measure) measure->RemapTextStyles(transaction, styles);
  }
}

void CSystem::RefreshLayout(CEditTransaction& transaction) {
  for (const auto& measure : m_measures) {
    if (measure) measure->TidyAfterRecognition(transaction);
  }
}

void CSystem::RemoveEmptyTimeColumns(CEditTransaction& transaction) {
  for (const auto& measure : m_measures) {
    if (measure) measure->RemoveEmptyObjects(transaction);
  }
}

void CSystem::Rebeam(CEditTransaction& transaction) {
  for (const auto& measure : m_measures) {
    if (measure && !measure->IsOnOssiaStaff()) measure->Rebeam(transaction);
  }
}

// The result tells whether a wholly selected measure was found, not whether its beams changed.
bool CSystem::RebeamSelected(CEditTransaction& transaction) {
  bool any = false;
  for (const auto& measure : m_measures) {
    if (!measure || !measure->IsMeasureSelected()) continue;
    measure->Rebeam(transaction);
    any = true;
  }
  return any;
}

void CSystem::ClearSecondFlag() {
  for (const auto& measure : m_measures) {
    if (measure) measure->ClearMarks();
  }
  // Only the first column clears its left barline here, whereas the right barline is cleared by
  // whichever column has one, together with the jumps it carries.
  if (m_leftBarline && IsFirstSystem()) m_leftBarline->Unmark();
  if (m_rightBarline) {
    m_rightBarline->Unmark();
    for (int i = 0; i < m_rightBarline->GetJumpCount(); ++i) m_rightBarline->GetJump(i)->Unmark();
  }
  if (m_timeSignature) m_timeSignature->Unmark();
}

void CSystem::ShiftPageImageIndex(int32_t delta) {
  // Works on a copy of the rectangle, so nothing changes until the result is set back. With a
  // delta of 2, page index 3 becomes 5.
  const auto shifted = [delta](TPageImageRect rect) {
    rect.pageIndex += delta;
    return rect;
  };
  for (const auto& measure : m_measures) {
    if (!measure) continue;
    // An element without a rectangle names no place on a page, so its index is left alone.
    if (measure->GetPageImageRect().HasRect()) measure->SetPageImageRectDirect(shifted(measure->GetPageImageRect()));
    // The chords, rests and heads recognised in the measure name the page
    // image as the measure does.
    for (CMeasureChunk* chunk : measure->GetChunks()) {
      const auto* events = DynCast<CVerticalEventChunk>(chunk);
      if (!events) continue;
      for (int32_t slot = 0; slot < CVerticalEventChunk::kVoiceCount; ++slot) {
        CDurationChunk* event = events->GetVoiceChunk(slot);
        if (!event) continue;
        if (event->GetImageRect().HasRect()) event->SetImageRect(shifted(event->GetImageRect()));
        // Heads are tested apart from their chord, so a head with a rectangle is shifted even when
        // the chord has none.
        if (auto* chord = DynCast<CStemChunk>(event)) {
          for (CNoteChunk* head : chord->GetHeads()) {
            if (head->GetImageRect().HasRect()) head->SetImageRect(shifted(head->GetImageRect()));
          }
        }
      }
    }
  }
}
