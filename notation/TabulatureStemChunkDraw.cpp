// How a tablature chord draws itself through the score painter: each note's
// fret number on its string (boxed while it is being typed), and the note
// value over or under the lines when the score prints note values.

#include "app/settings/PropertiesOwner.h"
#include "notation/BeamChunkData.h"
#include "notation/DurationCodes.h"
#include "notation/NoteChunk.h"
#include "notation/TabNoteChunk.h"
#include "notation/TabulatureStemChunk.h"
#include "score/chunks/VerticalEventChunk.h"
#include "score/layout/DisplayItem.h"
#include "score/layout/ScorePainter.h"
#include "score/model/Measure.h"

namespace {

// The application option "Print note values".
constexpr int32_t kOptionPrintNoteValues = 72;
// A request flag that asks for the note values whatever the option says.
constexpr uint32_t kDrawNoteValues = 0x8;

}  // namespace

int32_t CTabulatureStemChunk::GetStringPosition(int32_t string) const {
  return CNoteChunk::kOwnStaff | (GetBottomLine() + 2 * string);
}

void CTabulatureStemChunk::Draw(IScorePainter& painter, const TDisplayItem* item, uint32_t flags, int32_t extra) {
  (void)item, (void)extra;
  const CVerticalEventChunk* column = GetColumn();
  if (!column) return;
  const int32_t x = column->GetX();
  const int32_t box = GetHeadWidth() * 3 / 4;
  painter.PushColor(ColorFlags(flags), GetVoice(), 0);
  for (const CTabulatureNoteChunk* note : m_notes) {
    const int32_t position = GetStringPosition(note->GetString());
    painter.DrawTabNumber(x, position, note->GetFret());
    if (note->IsFreshEntry()) {
      const int32_t fine = (position & 0xffff) * 256;
      painter.DrawTabEditBox(x - box, fine + 256, x + box, fine - 256);
    }
  }
  const CMeasure* measure = GetMeasure();
  const IPropertiesOwner* options = measure ? measure->GetDocumentProperties() : nullptr;
  if ((flags & kDrawNoteValues) || (options && options->GetPropBool(kOptionPrintNoteValues))) {
    // A beam of two or more chords draws their values as quarters'.
    const CBeamChunkData* beam = GetBeam();
    const int32_t code = beam && beam->GetChords().size() > 1 ? kDurationQuarter : GetDurationCode();
    // Voice 1 keeps its values under the lines.
    painter.DrawTabNoteValue(GetStemX(-1), code, GetDots(), GetVoice() != 1);
  }
  painter.PopColor(1);
}

void CTabulatureStemChunk::BuildDisplayItems(TDisplayItemPool& pool, int32_t x, int32_t space,
                                             std::vector<int32_t>& newItems) {
  const int32_t w = space * 9 / 8;
  const int32_t r = GetBottomLine() & 0xffff;
  const int32_t top = (r + 2 * GetLineCount() - 2) * 256;
  const int32_t centre = x + (GetVoice() == 1 ? 0 : w / 2);
  int32_t index = pool.Take();
  pool.Get(index)->Set(this, centre - w / 2, r * 256 - 256, centre + w / 2, top + 256, 0);
  newItems.push_back(index);
  for (CTabulatureNoteChunk* note : m_notes) {
    const int32_t step = GetStringPosition(note->GetString()) & 0xffff;
    index = pool.Take();
    pool.Get(index)->Set(note, x - w * 3 / 4, step * 256 - 256, x + w * 3 / 4, step * 256 + 256, 0);
    newItems.push_back(index);
  }
}
