// Operations of a time column over the notes of its chords and the ranks of
// its voices.

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>

#include "notation/BeamChunkData.h"
#include "notation/DurationChunk.h"
#include "notation/NoteChunk.h"
#include "notation/StemChunk.h"
#include "notation/TabNoteChunk.h"
#include "notation/TabulatureStemChunk.h"
#include "score/chunks/VerticalEventChunk.h"
#include "score/model/TagCast.h"

// Gives the voice in slot its own slot number as permanent voice. Another voice is set back to -1
// only if it holds a number other than its own slot, so one that already matches its slot keeps
// it, and one at -1 causes no needless change in the transaction.
void CVerticalEventChunk::SetPermanentVoice(CEditTransaction& transaction, int32_t slot) {
  for (int32_t i = 0; i < kVoiceCount; ++i) {
    CDurationChunk* chunk = GetVoiceChunk(i);
    if (!chunk) continue;
    if (i == slot) {
      chunk->ChangePermanentVoice(transaction, slot);
    } else if (chunk->GetPermanentVoice() != -1 && chunk->GetPermanentVoice() != i) {
      chunk->ChangePermanentVoice(transaction, -1);
    }
  }
}

// Ranks the slots from the lowest bottom note up, in one array that first holds positions and is
// then overwritten with ranks. With bottom positions 30 and 20 in slots 0 and 1, slot 1 gets rank
// 1, slot 0 gets rank 2 and slots without notes take the ranks after them. This relies on real
// positions being larger than kVoiceCount, since a value not above the current rank counts as
// already ranked.
void CVerticalEventChunk::AssignVoiceRanks() {
  constexpr int32_t kNoNote = std::numeric_limits<int32_t>::max();
  std::array<int32_t, kVoiceCount> values{};
  for (int32_t i = 0; i < kVoiceCount; ++i) {
    const CStemChunk* chord = DynCast<CStemChunk>(GetVoiceChunk(i));
    // An empty slot, a voice that is no chord and a chord without heads all get the largest value,
    // so they rank behind every sounding chord.
    values[static_cast<size_t>(i)] = chord && chord->GetHeadCount() > 0 ? chord->GetBottomPosition() : kNoNote;
  }
  for (int32_t rank = 1; rank <= kVoiceCount; ++rank) {
    size_t lowest = values.size();
    for (size_t i = 0; i < values.size(); ++i) {
      // The strict comparison leaves the lower slot in front when two positions are equal.
      if (values[i] > rank && (lowest == values.size() || values[i] < values[lowest])) lowest = i;
    }
    if (lowest < values.size()) values[lowest] = rank;
  }
  for (int32_t i = 0; i < kVoiceCount; ++i) {
    // The byte is the rank plus 9, so the lowest voice shows 10.
    if (CDurationChunk* chunk = GetVoiceChunk(i))
      chunk->SetDisplayByte(static_cast<uint8_t>(values[static_cast<size_t>(i)] + 9));
  }
}

bool CVerticalEventChunk::CanMergeWith(const CVerticalEventChunk& other) const {
  // A sum equal to kVoiceCount still fits. Only the totals are compared here, so two voices in the
  // same slot do not prevent a merge.
  if (CountVoices(false) + other.CountVoices(false) > kVoiceCount) return false;
  // Two chords of one beam cannot stand in one column.
  for (int32_t i = 0; i < kVoiceCount; ++i) {
    const CDurationChunk* mine = GetVoiceChunk(i);
    const CBeamChunkData* beam = mine ? mine->GetBeam() : nullptr;
    if (!beam) continue;
    for (int32_t j = 0; j < kVoiceCount; ++j) {
      const CDurationChunk* theirs = other.GetVoiceChunk(j);
      // Beams are compared by address: the same object on both sides means one beam spans both
      // columns.
      if (theirs && theirs->GetBeam() == beam) return false;
    }
  }
  return true;
}

// Collects the notes of all chords into one group per pitch, groups ascending by pitch, notes
// within a group by falling duration code. The groups hold plain pointers to notes that belong to
// their chords, so they must not outlive them.
void CVerticalEventChunk::GroupNotesByPitch(TPitchGroups& groups) const {
  groups.clear();
  for (int32_t i = 0; i < kVoiceCount; ++i) {
    const CStemChunk* chord = DynCast<CStemChunk>(GetVoiceChunk(i));
    if (!chord) continue;
    // A tablature chord keeps its fret numbers apart from the heads.
    std::vector<CNoteBaseChunk*> heads(chord->GetHeads().begin(), chord->GetHeads().end());
    if (const auto* tab = DynCast<CTabulatureStemChunk>(chord)) {
      heads.assign(tab->GetNotes().begin(), tab->GetNotes().end());
    }
    for (CNoteBaseChunk* head : heads) {
      const int32_t pitch = head->GetMidiPitch(false);
      auto group =
          std::find_if(groups.begin(), groups.end(), [pitch](const TPitchGroup& g) { return g.pitch == pitch; });
      // Inserting can move the vector's storage, so the iterator is taken anew from insert.
      if (group == groups.end()) group = groups.insert(groups.end(), TPitchGroup{pitch, {}});
      group->notes.push_back(head);
    }
  }
  // Each pitch has a single group, so no ties arise and a plain sort is enough.
  std::sort(groups.begin(), groups.end(), [](const TPitchGroup& a, const TPitchGroup& b) { return a.pitch < b.pitch; });
  // Notes were added voice by voice, so a stable sort by duration code keeps
  // the lower voice first among equal codes.
  for (TPitchGroup& group : groups) {
    std::stable_sort(group.notes.begin(), group.notes.end(), [](const CNoteBaseChunk* a, const CNoteBaseChunk* b) {
      return a->GetStem()->GetDurationCode() > b->GetStem()->GetDurationCode();
    });
  }
}

int32_t CVerticalEventChunk::CountNotes() const {
  int32_t count = 0;
  for (int32_t i = 0; i < kVoiceCount; ++i) {
    if (const CStemChunk* chord = DynCast<CStemChunk>(GetVoiceChunk(i))) count += chord->GetHeadCount();
  }
  return count;
}

// The mean is taken over heads, not chords, so a chord of three weighs three times as much as a
// single note. The division drops the fraction: 64, 64 and 81 give 209 / 3 = 69. A column without
// heads yields 0.
int32_t CVerticalEventChunk::GetAverageVelocity() const {
  int64_t sum = 0;
  int32_t count = 0;
  for (int32_t i = 0; i < kVoiceCount; ++i) {
    const CStemChunk* chord = DynCast<CStemChunk>(GetVoiceChunk(i));
    if (!chord) continue;
    for (const CNoteChunk* head : chord->GetHeads()) sum += head->GetVelocity();
    count += chord->GetHeadCount();
  }
  return count > 0 ? static_cast<int32_t>(sum / count) : 0;
}

// The value is passed on to every head as it is, with no range check here.
void CVerticalEventChunk::SetVelocity(CEditTransaction& transaction, int32_t value) {
  for (int32_t i = 0; i < kVoiceCount; ++i) {
    const CStemChunk* chord = DynCast<CStemChunk>(GetVoiceChunk(i));
    if (!chord) continue;
    for (CNoteChunk* head : chord->GetHeads()) head->ChangeVelocity(transaction, value);
  }
}
