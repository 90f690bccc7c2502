// The dynamics, hairpins, tempo marks and lines, pedal marks, octave lines,
// breath and rehearsal marks and jumps of a NIFF import.

#include <algorithm>
#include <limits>
#include <memory>

#include "editing/undo/BarlineOperations.h"
#include "editing/undo/EditTransaction.h"
#include "import/niff/NiffScoreBuilder.h"
#include "notation/All8ChunkData.h"
#include "notation/BarlineChunk.h"
#include "notation/DynaSymbolChunk.h"
#include "notation/DynamicsChunkData.h"
#include "notation/JumpChunk.h"
#include "notation/MeasureSymbols.h"
#include "notation/PedalChunk.h"
#include "notation/SimpleMeasureChunk.h"
#include "notation/TempoChunkData.h"
#include "notation/TempoMarkChunk.h"
#include "notation/TempoSymbolChunk.h"
#include "score/chunks/MeasureChunk.h"
#include "score/model/Measure.h"
#include "score/model/System.h"
#include "score/model/SystemManager.h"

namespace {

constexpr int32_t kSymbolMeasureEnd = CMeasureChunk::kMaxPosition;
// Positions of the first half of a measure.
constexpr int32_t kHalfMeasure = 0x4000;
// A tempo line is as long as six line spacings.
constexpr int64_t kTempoLineSpacings = 6;

// Keeps a sum that leaves the 32-bit range at its nearest limit instead of letting it wrap to the
// other side of the page.
int32_t ClampedValue(int64_t value) { return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX)); }

// The start comes first: in an earlier column, or earlier in the same one.
bool InOrder(const CMeasure& start, int32_t startPosition, const CMeasure& end, int32_t endPosition) {
  const int32_t first = start.GetColumnIndex();
  const int32_t last = end.GetColumnIndex();
  // Column 3 at 900 comes before column 4 at 10. Within one column 200 to 200 is in order, so a
  // span without length passes, but 200 to 100 is not.
  return first < last || (first == last && startPosition <= endPosition);
}

}  // namespace

// Finds the end of a span as MeasureAt does, but an x that meets no measure is taken to lie beyond
// the music, and the span then ends with the last measure of the current system.
CMeasure* CNiffScoreBuilder::SpanEndAt(int32_t x, int32_t& position) const {
  if (CMeasure* measure = MeasureAt(x, position)) {
    // MeasureAt sets no upper limit, so a position past the measure's last one is cut here.
    position = std::min(position, kSymbolMeasureEnd);
    return measure;
  }
  int32_t first = 0;
  int32_t end = 0;
  // A negative x lies before the music, not after it, and must not be stretched to the system's
  // end. Without a current staff there is no measure to end in.
  if (x < 0 || m_currentStaff < 0 || !RunOfCurrentSystem(first, end)) return nullptr;
  // The run is half open: end is one past its last column.
  CSystem* last = m_grid->GetSystem(end - 1);
  position = kSymbolMeasureEnd;
  return last ? last->GetMeasure(m_currentStaff) : nullptr;
}

void CNiffScoreBuilder::CreateDynamic(int32_t x, int32_t level, bool hidden) {
  int32_t position = 0;
  // The symbol methods share this pattern: without a transaction no measure is looked up, so the
  // one null test below covers both cases and the score stays untouched.
  CMeasure* measure = m_transaction ? MeasureAt(x, position) : nullptr;
  if (!measure) return;
  if (CDynaSymbolChunk* dynamic = InsertDynamics(*m_transaction, measure, level, position)) {
    dynamic->SetHidden(hidden);
  }
}

void CNiffScoreBuilder::CreateTempoWord(int32_t x, int32_t word, bool hidden) {
  int32_t position = 0;
  CMeasure* measure = m_transaction ? MeasureAt(x, position) : nullptr;
  if (!measure) return;
  // The tag decides which kind of simple chunk is made, and the word travels as its value. Breath
  // and rehearsal marks go through the same call with their own tags.
  if (CSimpleMeasureChunk* tempo =
          InsertSimpleMeasureChunk(*m_transaction, measure, CTempoSymbolChunk::kTag, word, position)) {
    tempo->SetHidden(hidden);
  }
}

void CNiffScoreBuilder::CreateTempoMark(int32_t x, int32_t unit, bool dotted, int32_t beatsPerMinute, bool hidden) {
  int32_t position = 0;
  CMeasure* measure = m_transaction ? MeasureAt(x, position) : nullptr;
  if (!measure) return;
  if (CTempoMarkChunk* mark = InsertTempoMark(*m_transaction, measure, position, m_transaction->NewObjectId())) {
    // Visibility is passed twice with opposite senses: SetTempo takes whether the mark shows,
    // SetHidden whether it does not. The two must be kept in step.
    mark->SetTempo(unit, dotted ? 1 : 0, beatsPerMinute, !hidden);
    mark->SetHidden(hidden);
  }
}

// Only the start is given, so the end is derived from the staff's size and then looked up like any
// other span end.
void CNiffScoreBuilder::CreateTempoLine(int32_t x, int32_t kind) {
  int32_t startPosition = 0;
  CMeasure* start = m_transaction ? MeasureAt(x, startPosition) : nullptr;
  if (!start) return;
  // With a line distance of 100 the line is 600 long, so one starting at x 1000 ends at 1600. Both
  // the product and the sum below are taken in 64 bits before the cut.
  const int64_t length = kTempoLineSpacings * start->GetParam(CMeasure::kParamLineDistance);
  int32_t endPosition = 0;
  CMeasure* end = SpanEndAt(ClampedValue(int64_t{x} + length), endPosition);
  if (!end || !InOrder(*start, startPosition, *end, endPosition)) return;
  // The new line belongs to its measure; the builder keeps no hold on it.
  (void)CreateAccelerandoSpan(*m_transaction, start, startPosition, end, endPosition, kind);
}

void CNiffScoreBuilder::CreateHairpin(int32_t startX, int32_t endX, int32_t kind, bool hidden) {
  int32_t startPosition = 0;
  int32_t endPosition = 0;
  CMeasure* start = m_transaction ? MeasureAt(startX, startPosition) : nullptr;
  CMeasure* end = start ? SpanEndAt(endX, endPosition) : nullptr;
  // The null test comes first because InOrder dereferences both measures; a found end implies a
  // found start. Ends in the wrong order drop the hairpin, they are not swapped.
  if (!end || !InOrder(*start, startPosition, *end, endPosition)) return;
  if (CHairpinChunkData* hairpin = CreateHairpinSpan(*m_transaction, start, startPosition, end, endPosition, kind)) {
    hairpin->SetHidden(hidden);
  }
}

// Follows the same steps as CreateHairpin, so an end beyond the last measure stops at the system's
// end and a reversed line is dropped.
void CNiffScoreBuilder::CreateOctaveLine(int32_t startX, int32_t endX, int32_t kind, bool hidden) {
  int32_t startPosition = 0;
  int32_t endPosition = 0;
  CMeasure* start = m_transaction ? MeasureAt(startX, startPosition) : nullptr;
  CMeasure* end = start ? SpanEndAt(endX, endPosition) : nullptr;
  if (!end || !InOrder(*start, startPosition, *end, endPosition)) return;
  if (CAll8ChunkData* line = CreateOctaveLineSpan(*m_transaction, start, startPosition, end, endPosition, kind)) {
    line->SetHidden(hidden);
  }
}

// With no end given, the hairpin runs from x to the end of the measure it starts in and never
// reaches the next one.
void CNiffScoreBuilder::CreateCrescendo(int32_t x, int32_t kind) {
  int32_t position = 0;
  CMeasure* measure = m_transaction ? MeasureAt(x, position) : nullptr;
  // MeasureAt can return a position beyond the measure's last one, and from there the span would
  // run backwards.
  if (!measure || position > kSymbolMeasureEnd) return;
  // The new hairpin belongs to its measure; the builder keeps no hold on it.
  (void)CreateCrescendoSpan(*m_transaction, measure, position, measure, kSymbolMeasureEnd, kind);
}

void CNiffScoreBuilder::CreateBreath(int32_t x, bool hidden) {
  int32_t position = 0;
  CMeasure* measure = m_transaction ? MeasureAt(x, position) : nullptr;
  if (!measure) return;
  // A breath mark carries no value of its own, hence the 0.
  if (CSimpleMeasureChunk* breath = InsertSimpleMeasureChunk(*m_transaction, measure, CBreathChunk::kTag, 0, position)) {
    breath->SetHidden(hidden);
  }
}

void CNiffScoreBuilder::CreatePedal(int32_t x, bool down, bool hidden) {
  int32_t position = 0;
  CMeasure* measure = m_transaction ? MeasureAt(x, position) : nullptr;
  if (!measure) return;
  // The pedal's direction is stored as a number, 1 for down and 0 for up.
  if (CPedalChunk* pedal = InsertPedalMark(*m_transaction, measure, down ? 1 : 0, position)) pedal->SetHidden(hidden);
}

void CNiffScoreBuilder::CreateRehearsal(int32_t x, int32_t value, bool hidden) {
  int32_t position = 0;
  CMeasure* measure = m_transaction ? MeasureAt(x, position) : nullptr;
  if (!measure) return;
  if (CSimpleMeasureChunk* mark =
          InsertSimpleMeasureChunk(*m_transaction, measure, CRehearsalChunk::kTag, value, position)) {
    mark->SetHidden(hidden);
  }
}

void CNiffScoreBuilder::CreateJump(int32_t x, int32_t kind, bool hidden) {
  int32_t position = 0;
  CMeasure* measure = m_transaction ? MeasureAt(x, position) : nullptr;
  // A jump hangs on a barline, not on a position, and the half of the measure that x falls in
  // chooses which: 0x3FFF asks with true, 0x4000 with false. A measure without that barline gets
  // no jump.
  CBarlineChunk* barline = measure ? measure->GetBarline(position < kHalfMeasure) : nullptr;
  if (!barline) return;
  // The id is drawn before the step is built, because it is the only way to find the new jump on
  // the barline once the step has run.
  const uint32_t id = m_transaction->NewObjectId();
  // The step names the barline of the part, so it applies.
  m_transaction->Perform(std::make_unique<COpJumpSymbolIns>(barline, id, kind));
  if (CJumpChunk* jump = barline->FindJumpById(id)) jump->SetHidden(hidden);
}

// Any x inside the measure will do; the position is not used.
void CNiffScoreBuilder::MarkMeasure(int32_t x) {
  int32_t position = 0;
  CMeasure* measure = m_transaction ? MeasureAt(x, position) : nullptr;
  if (measure) measure->MakeRepeatLast(*m_transaction, true);
}
