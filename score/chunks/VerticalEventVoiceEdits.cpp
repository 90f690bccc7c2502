// Moving voices between time columns: merging two columns, moving or
// splitting off the selected voices, and swapping two of them. Every change
// goes through the transaction, so each edit undoes exactly.

#include <array>
#include <cstdint>
#include <vector>

#include "editing/undo/EditLevel.h"
#include "editing/undo/OperationSupport.h"
#include "notation/DurationChunk.h"
#include "notation/NoteChunk.h"
#include "notation/StemChunk.h"
#include "score/chunks/VerticalEventChunk.h"
#include "score/model/Measure.h"
#include "score/model/TagCast.h"
#include "score/model/Tags.h"

namespace {

// The number that voices of one column are told apart by when two share a
// display byte.
constexpr int32_t kDisplayByteStep = 4;

// True for a chord whose stem points down (and every note of a whole or
// longer value); rests have no stem.
bool StemSide(const CDurationChunk* voice) {
  const auto* chord = DynCast<CStemChunk>(voice);
  return chord && chord->IsStemDown();
}

void RaiseDisplayByte(CEditTransaction& transaction, CDurationChunk* voice) {
  voice->ChangeParam(transaction, kDurationParamVoiceOrder, voice->GetDisplayByte() + kDisplayByteStep);
}

std::vector<CDurationChunk*> Occupied(const CVerticalEventChunk& column) {
  std::vector<CDurationChunk*> voices;
  for (int32_t slot = 0; slot < CVerticalEventChunk::kVoiceCount; ++slot) {
    if (CDurationChunk* voice = column.GetVoiceChunk(slot)) voices.push_back(voice);
  }
  return voices;
}

bool HasRoom(const CVerticalEventChunk& column) {
  return column.CountVoices(false) < CVerticalEventChunk::kVoiceCount;
}

// The tablature chord's notes join the other one's; the emptied chord goes.
// A note changes chords only within one column, so the chord first joins
// the other column in a free slot.
void MergeTablatureChord(CEditTransaction& transaction, CStemChunk* chord, CStemChunk* into,
                         CVerticalEventChunk* column) {
  if (!chord->ChangeColumn(transaction, column)) return;
  const std::vector<CNoteChunk*> heads = chord->GetHeads();
  for (CNoteChunk* head : heads) head->ChangeStem(transaction, into);
  if (chord->GetHeadCount() == 0) chord->Delete(transaction, 0);
}

}  // namespace

void CVerticalEventChunk::MergeInto(CEditTransaction& transaction, CVerticalEventChunk* other) {
  if (!other || other == this) return;
  CEditLevel level(transaction, 0);
  for (int32_t slot = 0; slot < kVoiceCount && HasRoom(*other); ++slot) {
    CDurationChunk* voice = GetVoiceChunk(slot);
    if (!voice) continue;
    for (CDurationChunk* there : Occupied(*other)) {
      if (there->GetDisplayByte() != voice->GetDisplayByte()) continue;
      RaiseDisplayByte(transaction, !StemSide(there) && StemSide(voice) ? there : voice);
      break;
    }
    CDurationChunk* partner = other->GetVoiceChunk(slot);
    if (voice->GetTag() == tags::kTabStem && partner && partner->GetTag() == tags::kTabStem) {
      MergeTablatureChord(transaction, Cast<CStemChunk>(voice), Cast<CStemChunk>(partner), other);
    } else {
      voice->ChangeColumn(transaction, other);
    }
  }
}

void CVerticalEventChunk::MoveSelectedVoicesTo(CEditTransaction& transaction, CVerticalEventChunk* other) {
  if (!other || other == this) return;
  CEditLevel level(transaction, 0);
  for (CDurationChunk* voice : Occupied(*this)) {
    if (!HasRoom(*other)) break;
    if (!voice->IsSelected()) continue;
    voice->Deselect();
    RaiseDisplayByte(transaction, voice);
    voice->ChangeColumn(transaction, other);
  }
}

void CVerticalEventChunk::SplitSelectedVoices(CEditTransaction& transaction) {
  CMeasure* measure = GetMeasure();
  if (!measure || !ResolvesIdPaths(transaction)) return;
  CEditLevel level(transaction, 0);
  const CMeasureChunk* previous = measure->FindPrevChunk(this, tags::kVertical);
  const CMeasureChunk* next = measure->FindNextChunk(this, tags::kVertical);
  const int64_t a = previous ? previous->GetPosition() : 0;
  const int64_t b = next ? next->GetPosition() : 0x8000;
  const int64_t c = GetPosition();
  const int64_t d = (b + 2 * c) / 3;
  const int64_t f = (a + 2 * c) / 3;
  std::array<int32_t, kVoiceCount> order{};
  const int32_t n = VoicesByDisplayByte(order);
  std::array<CDurationChunk*, kVoiceCount> voices{};
  for (int32_t k = 0; k < n; ++k) voices[static_cast<size_t>(k)] = GetVoiceChunk(order[static_cast<size_t>(k)]);
  for (int32_t k = 0; k < n; ++k) {
    CDurationChunk* voice = voices[static_cast<size_t>(k)];
    if (!voice->IsSelected()) continue;
    const int32_t position = static_cast<int32_t>(f + (d - f) * k / n);
    CVerticalEventChunk* column = CreateColumn(transaction, measure, position);
    if (!column) continue;
    voice->ChangeColumn(transaction, column);
    // Moving each column to where it is sorts the measure again.
    Move(transaction, GetPosition());
    column->Move(transaction, column->GetPosition());
    Move(transaction, GetPosition());
  }
}

void CVerticalEventChunk::SwapSelectedVoices(CEditTransaction& transaction) {
  std::vector<CDurationChunk*> selected;
  for (CDurationChunk* voice : Occupied(*this)) {
    if (voice->IsSelected()) selected.push_back(voice);
  }
  if (selected.size() < 2) return;
  CEditLevel level(transaction, 0);
  CDurationChunk* first = selected[0];
  CDurationChunk* second = selected[1];
  const int32_t firstByte = first->GetDisplayByte();
  const int32_t secondByte = second->GetDisplayByte();
  if (firstByte == secondByte) {
    RaiseDisplayByte(transaction, first->GetHorizontalShift() <= second->GetHorizontalShift() ? first : second);
  } else {
    first->ChangeParam(transaction, kDurationParamVoiceOrder, secondByte);
    second->ChangeParam(transaction, kDurationParamVoiceOrder, firstByte);
  }
  UpdateLayout();
}
