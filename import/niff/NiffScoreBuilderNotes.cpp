// The time columns, chords, note heads and rests of a NIFF import.

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "editing/undo/EditTransaction.h"
#include "import/niff/NiffScoreBuilder.h"
#include "notation/BeamChunkData.h"
#include "notation/DurationCodes.h"
#include "notation/NoteChunk.h"
#include "notation/RestChunk.h"
#include "notation/StemChunk.h"
#include "score/chunks/VerticalEventChunk.h"
#include "score/model/Measure.h"
#include "score/model/Staff.h"
#include "score/model/System.h"
#include "score/model/SystemManager.h"
#include "score/model/TagCast.h"

namespace {

constexpr int32_t kVoices = 4;
constexpr int32_t kWholeMeasures = 0x80;

int32_t FreeSlot(const CVerticalEventChunk& column, int32_t voice) {
  return voice >= 0 && voice < kVoices && column.IsVoiceFree(voice) ? voice : -1;
}

void RecordImagePlace(CDurationChunk& chunk, int32_t x) {
  TPageImageRect rect;
  rect.Set(0, x, 0, x, 0);
  chunk.SetImageRect(rect);
}

}  // namespace

CVerticalEventChunk* CNiffScoreBuilder::CreateTimeColumn(int32_t x, bool grace) {
  if (!m_grid || !m_transaction || m_currentStaff < 0) return nullptr;
  int32_t offset = 0;
  CSystem* column = FindColumnAt(x, offset);
  CMeasure* measure = column ? column->GetMeasure(m_currentStaff) : nullptr;
  if (!measure) return nullptr;
  const int32_t position = measure->PositionFromX(offset);
  if (position == std::numeric_limits<int32_t>::min()) return nullptr;
  // What stands before the measure's music starts with it.
  CVerticalEventChunk* time = InsertTimeColumn(m_transaction, measure, std::max(position, 0));
  if (time) time->SetGraceFlag(grace);
  return time;
}

CStemChunk* CNiffScoreBuilder::CreateChord(CVerticalEventChunk* column, int32_t voice, int32_t code, int32_t dots,
                                           bool up, bool joinBeam, int32_t x) {
  if (!column || !m_transaction) return nullptr;
  auto* chord = DynCast<CStemChunk>(CStemChunk::InsertChordInColumn(m_transaction, column, FreeSlot(*column, voice),
                                                                    code));
  if (!chord) return nullptr;
  chord->SetDots(std::clamp(dots, 0, kMaxDots));
  RecordImagePlace(*chord, x);
  int32_t length = std::abs(chord->GetStemLength());
  if (column->IsGrace()) length /= 2;
  chord->SetStemLength(up ? length : -length);
  if (!joinBeam) return chord;
  CMeasure* measure = column->GetMeasure();
  CStaff* staff = measure ? measure->GetStaff() : nullptr;
  if (!staff) return chord;
  // Rests between beamed chords stand under the beam without joining it.
  CDurationChunk* before = staff->FindBackwards(chord, chord->GetVoice());
  while (before && !DynCast<CStemChunk>(before)) before = staff->FindBackwards(before, chord->GetVoice());
  auto* previous = DynCast<CStemChunk>(before);
  if (!previous || previous->GetDurationCode() <= kDurationQuarter) return chord;
  CBeamChunkData* beam = previous->GetBeam();
  if (!beam) {
    beam = CreateBeamSpan(m_transaction, staff);
    if (!beam) return chord;
    beam->AddStem(previous);
  }
  beam->AddStem(chord);
  beam->ComputeDirection(m_transaction);
  return chord;
}

CDurationChunk* CNiffScoreBuilder::CreateRest(CVerticalEventChunk* column, int32_t voice, int32_t code, int32_t dots,
                                              int32_t x) {
  if (!column || !m_transaction) return nullptr;
  int32_t value = code;
  if (code >= kWholeMeasures) {
    // A bar column holds the count of a multi-measure rest; the rest
    // itself is a whole-measure rest.
    const int32_t count = code - kWholeMeasures;
    const CMeasure* measure = column->GetMeasure();
    if (count > 1 && measure && measure->GetSystem()) measure->GetSystem()->SetMultiRestCount(count);
    value = kDurationWhole;
  }
  CDurationChunk* rest = InsertRestInColumn(m_transaction, column, FreeSlot(*column, voice), value);
  if (!rest) return nullptr;
  rest->SetDots(std::clamp(dots, 0, kMaxDots));
  RecordImagePlace(*rest, x);
  return rest;
}

CNoteChunk* CNiffScoreBuilder::CreateNote(CStemChunk* chord, int32_t position) {
  if (!chord || !m_transaction) return nullptr;
  CNoteChunk* note = CNoteChunk::InsertNote(m_transaction, chord, position);
  if (note && chord->GetBeam()) chord->GetBeam()->ComputeDirection(m_transaction);
  return note;
}
