// The time columns, chords, note heads and rests of a NIFF import, and the
// clefs and key and time signatures before them.

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <limits>

#include "editing/undo/EditTransaction.h"
#include "import/ImportLimits.h"
#include "import/niff/NiffScoreBuilder.h"
#include "notation/BeamChunkData.h"
#include "notation/ClefChunk.h"
#include "notation/DurationCodes.h"
#include "notation/KeySignatureChunk.h"
#include "notation/NoteChunk.h"
#include "notation/RestChunk.h"
#include "notation/StemChunk.h"
#include "notation/TimeSignatureChunk.h"
#include "score/chunks/VerticalEventChunk.h"
#include "score/model/Measure.h"
#include "score/model/Staff.h"
#include "score/model/System.h"
#include "score/model/SystemManager.h"
#include "score/model/TagCast.h"

namespace {

constexpr int32_t kVoices = 4;
// Rest codes from this value up hold a bar count above it instead of a duration; CreateRest takes
// them apart.
constexpr int32_t kNotesWholeMeasures = 0x80;
// A fifth of a measure's positions.
constexpr int32_t kFirstFifth = 6553;
// Counted in the measure's own line distances, so the room grows with the size of the staff.
constexpr int32_t kClefRoomSpacings = 3;

// Gives -1 both for a voice outside 0 to 3 and for one already taken in this column. The
// insertions receive that -1 in place of a voice, so later steps must ask the new chunk for its
// voice and not rely on the one requested.
int32_t FreeSlot(const CVerticalEventChunk& column, int32_t voice) {
  return voice >= 0 && voice < kVoices && column.IsVoiceFree(voice) ? voice : -1;
}

// Only a horizontal place is known here, so x fills two of the values and the others stay 0.
void RecordImagePlace(CDurationChunk& chunk, int32_t x) {
  TPageImageRect rect;
  rect.Set(0, x, 0, x, 0);
  chunk.SetImageRect(rect);
}

}  // namespace

// Turns x into a system column with an offset inside it, then into a position in the current
// staff's measure there. Null means that no staff is current or that x falls in no measure;
// nothing has been inserted in that case.
CVerticalEventChunk* CNiffScoreBuilder::CreateTimeColumn(int32_t x, bool grace) {
  if (!m_grid || !m_transaction || m_currentStaff < 0) return nullptr;
  int32_t offset = 0;
  CSystem* column = FindColumnAt(x, offset);
  CMeasure* measure = column ? column->GetMeasure(m_currentStaff) : nullptr;
  if (!measure) return nullptr;
  const int32_t position = measure->PositionFromX(offset);
  // The smallest integer is the mark of a failed conversion. It must be caught before the clamp
  // below, which would turn it into 0 and put the column at the start of the bar.
  if (position == std::numeric_limits<int32_t>::min()) return nullptr;
  // What stands before the measure's music starts with it.
  const int32_t at = std::max(position, 0);
  // Two time slices that fall on one place share its column.
  if (!grace) {
    // A grace slice skips this search and asks for a column of its own, even where one already
    // stands at the same position.
    if (CVerticalEventChunk* time = measure->FindColumnAtPosition(at, true, false)) return time;
  }
  CVerticalEventChunk* time = InsertTimeColumn(*m_transaction, measure, at);
  if (time) time->SetGraceFlag(grace);
  return time;
}

// Once the chord is inserted it is returned even if the beaming fails at some step; null means
// that there is no chord at all. The heads come afterwards, through CreateNote.
CStemChunk* CNiffScoreBuilder::CreateChord(CVerticalEventChunk* column, int32_t voice, int32_t code, int32_t dots,
                                           bool up, bool joinBeam, int32_t x) {
  if (!column || !m_transaction) return nullptr;
  auto* chord = DynCast<CStemChunk>(CStemChunk::InsertChordInColumn(*m_transaction, column, FreeSlot(*column, voice),
                                                                    code));
  if (!chord) return nullptr;
  chord->SetDots(std::clamp(dots, 0, kMaxDots));
  RecordImagePlace(*chord, x);
  // The chord already has a stem length from its insertion. Only its size is kept and the sign is
  // set anew, positive for up: a length of -70 in a grace column becomes 35 up or -35 down.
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
  // Codes above the quarter's are the shorter values that can carry a beam. A previous chord of a
  // quarter or longer, or none at all, leaves this one unbeamed.
  if (!previous || previous->GetDurationCode() <= kDurationQuarter) return chord;
  CBeamChunkData* beam = previous->GetBeam();
  // The first joined pair makes the beam, and the earlier stem goes in first. With three eighths,
  // the second chord creates the beam for itself and the first; the third finds it on the second
  // and only adds itself.
  if (!beam) {
    beam = CreateBeamSpan(*m_transaction, staff);
    if (!beam) return chord;
    beam->AddStem(previous);
  }
  beam->AddStem(chord);
  // The direction depends on the stems in the beam, so it is worked out after the new one is in.
  beam->ComputeDirection(*m_transaction);
  return chord;
}

CDurationChunk* CNiffScoreBuilder::CreateRest(CVerticalEventChunk* column, int32_t voice, int32_t code, int32_t dots,
                                              int32_t x) {
  if (!column || !m_transaction) return nullptr;
  int32_t value = code;
  if (code >= kNotesWholeMeasures) {
    // A bar column holds the count of a multi-measure rest; the rest
    // itself is a whole-measure rest.
    const int32_t count = code - kNotesWholeMeasures;
    const CMeasure* measure = column->GetMeasure();
    // A code of 0x84 gives a count of 4, kept on the system column. 0x80 and 0x81 give 0 and 1,
    // which set no count and leave a plain whole-measure rest.
    if (count > 1 && measure && measure->GetSystem()) measure->GetSystem()->SetMultiRestCount(count);
    value = kDurationWhole;
  }
  CDurationChunk* rest = InsertRestInColumn(*m_transaction, column, FreeSlot(*column, voice), value);
  if (!rest) return nullptr;
  rest->SetDots(std::clamp(dots, 0, kMaxDots));
  RecordImagePlace(*rest, x);
  return rest;
}

CNoteChunk* CNiffScoreBuilder::CreateNote(CStemChunk* chord, int32_t position) {
  if (!chord || !m_transaction) return nullptr;
  // The limit is tested before inserting, so a full chord stays as it is and the caller gets null
  // for the extra head.
  if (std::ssize(chord->GetHeads()) >= kImportMaxChordHeads) return nullptr;
  CNoteChunk* note = CNoteChunk::InsertNote(*m_transaction, chord, position);
  // Heads are added after CreateChord has beamed the stem, so each new one can change the
  // direction the beam should take.
  if (note && chord->GetBeam()) chord->GetBeam()->ComputeDirection(*m_transaction);
  return note;
}

// The common way from x to a measure of the current staff. Callers must test the returned measure
// before using position, which holds the failure mark when the conversion fails. Position is
// raised to at least 0 but has no upper limit here; span ends get theirs in SpanEndAt.
CMeasure* CNiffScoreBuilder::MeasureAt(int32_t x, int32_t& position) const {
  position = 0;
  if (m_currentStaff < 0) return nullptr;
  int32_t offset = 0;
  CSystem* column = FindColumnAt(x, offset);
  CMeasure* measure = column ? column->GetMeasure(m_currentStaff) : nullptr;
  if (!measure) return nullptr;
  position = measure->PositionFromX(offset);
  if (position == std::numeric_limits<int32_t>::min()) return nullptr;
  position = std::max(position, 0);
  return measure;
}

void CNiffScoreBuilder::CreateClef(int32_t x, int32_t kind, bool hidden) {
  int32_t position = 0;
  CMeasure* measure = m_transaction ? MeasureAt(x, position) : nullptr;
  if (!measure) return;
  // A clef drawn a little into the bar is taken as the bar's opening clef: position 6000 becomes
  // 0, while 7000 stays where it is.
  if (position < kFirstFifth) {
    position = 0;
    // A clef at the start of the bar needs room before the music.
    CSystem* column = measure->GetSystem();
    // With a line distance of 100 the room is 300: an inset of 250 is raised to it, one of 400 is
    // kept. The product is taken in 64 bits and cut to the 32-bit range before it is stored.
    const int64_t room = int64_t{kClefRoomSpacings} * measure->GetParam(CMeasure::kParamLineDistance);
    if (column && column->GetLeftInset() < room) column->SetLeftInset(static_cast<int32_t>(std::min<int64_t>(room, INT32_MAX)));
  }
  CClefChunk* clef = nullptr;
  // The search follows the snapping to 0, so a clef moved to the bar's start finds the one already
  // there and changes it instead of adding a second at the same place.
  for (CMeasureChunk* chunk : measure->GetChunks()) {
    if (chunk->GetPosition() == position && chunk->GetTag() == tags::kClef) clef = DynCast<CClefChunk>(chunk);
  }
  if (!clef) clef = InsertClef(*m_transaction, measure, position, m_transaction->NewObjectId());
  if (!clef) return;
  clef->SetClefType(*m_transaction, kind);
  clef->SetHidden(hidden);
}

// Here x only selects the measure. The position inside it is dropped, as the key is inserted for
// the measure as a whole.
void CNiffScoreBuilder::CreateKeySignature(int32_t x, int32_t kind, int32_t count) {
  int32_t position = 0;
  CMeasure* measure = m_transaction ? MeasureAt(x, position) : nullptr;
  if (!measure) return;
  if (CKeySignatureChunk* key = InsertKeySignature(*m_transaction, m_transaction->NewObjectId(), measure)) {
    key->SetKey(count, kind, 1);
  }
}

void CNiffScoreBuilder::CreateTimeSignature(int32_t x, int32_t numerator, int32_t denominator) {
  int32_t offset = 0;
  CSystem* column = m_transaction ? FindColumnAt(x, offset) : nullptr;
  // A time signature belongs to the system column, not to one staff, so the first one wins and the
  // same metre repeated on other staves adds nothing. The values are checked before the insertion,
  // so an invalid metre leaves no chunk behind.
  if (!column || column->OwnsTimeSignature() || !CTimeSignatureChunk::IsValidSignature(numerator, denominator)) return;
  if (CTimeSignatureChunk* signature = InsertTimeSignature(*m_transaction, column, m_transaction->NewObjectId())) {
    signature->SetSignature(numerator, denominator, 1);
  }
}
