// The handle of a tablature note: dragged a string up or down, the note
// keeps its pitch on the new string, trading strings with a note already
// there.

#include "editing/undo/EditLevel.h"
#include "notation/TabNoteChunk.h"
#include "notation/TabulatureStemChunk.h"
#include "score/layout/DisplayItem.h"

namespace {

constexpr int32_t kStringHandle = 6;
constexpr int32_t kHandleShape = 0;

}  // namespace

void CTabulatureNoteChunk::CreateNudgeHandles(TNudgeHandlePool& pool, std::vector<int32_t>& newIndices,
                                              const TDisplayItem* selected) {
  if (!m_chord) return;
  // Handle values are positions times 256, so position 10 gives 2560; MoveToStringNear divides by
  // 256 again.
  TakeNudgeHandle(pool, newIndices, kStringHandle, kHandleShape, (m_chord->GetStringPosition(m_string) & 0xffff) * 256,
                  selected);
}

void CTabulatureNoteChunk::Drag(TNudgeHandle& handle, int32_t x, int32_t value, CEditTransaction& transaction) {
  (void)x;
  if (handle.key == kStringHandle) MoveToStringNear(transaction, value);
}

// Moves at most one string per call, however far the handle went. All checks come before the first
// change, so a refused move alters neither note.
bool CTabulatureNoteChunk::MoveToStringNear(CEditTransaction& transaction, int32_t value) {
  if (!m_chord) return false;
  // Steps the handle went above the note's string.
  const int32_t d = (m_chord->GetStringPosition(m_string) & 0xffff) - value / 256;
  int32_t target = m_string;
  if (d < -1 && m_string + 1 < LineCount()) {
    target = m_string + 1;
  } else if (d >= 2 && m_string > 0) {
    target = m_string - 1;
  }
  if (target == m_string) return false;
  // Taken before any change, since the pitch is computed from the current string. Pitch 55, fret 5
  // on a string open at 50, becomes fret 10 on one open at 45.
  const int32_t pitch = GetMidiPitch(false);
  const int32_t fret = pitch - GetOpenPitch(target);
  if (fret < 0 || fret >= kFretLimit) return false;
  CTabulatureNoteChunk* other = m_chord->NoteOnString(target);
  // The other note must fit the old string too: pitch 48 on a string open at 50 would need fret
  // -2, and the trade is refused.
  const int32_t otherFret = other ? other->GetMidiPitch(false) - GetOpenPitch(m_string) : 0;
  if (other && (otherFret < 0 || otherFret >= kFretLimit)) return false;
  const int32_t from = m_string;
  CEditLevel level(transaction, 0);
  if (other) {
    other->ChangeNoteParam(transaction, kParamString, from);
    other->ChangeNoteParam(transaction, kParamFret, otherFret);
  }
  ChangeNoteParam(transaction, kParamString, target);
  ChangeNoteParam(transaction, kParamFret, fret);
  return true;
}
