/*
 * Connects spans with the columns and chords lying between their markers. When a column changes,
 * the spans of its staff are narrowed by measure index, then checked by walking their columns, and
 * those that hold it are told to relink. The file also creates a span together with its two
 * markers, and reaches the MIDI notes and measure behind a chord or column.
 */
#include "notation/SpanAnchors.h"

#include <algorithm>
#include <memory>
#include <unordered_set>

#include "editing/undo/EditTransaction.h"
#include "editing/undo/LongChunkEndOperations.h"
#include "editing/undo/OperationSupport.h"
#include "editing/undo/SpanOperations.h"

#include "notation/LongChunkData.h"
#include "notation/LongChunkEnd.h"
#include "notation/NoteChunk.h"
#include "notation/StemChunk.h"
#include "score/chunks/VerticalEventChunk.h"
#include "score/model/Measure.h"
#include "score/model/Staff.h"
#include "score/model/TagCast.h"

// Visits the columns strictly between the markers, in staff order. A span without an end marker
// runs on to the staff's last measure; one whose start marker is missing or in no measure visits
// nothing.
void ForEachSpanColumn(const CLongChunkData& span, const std::function<void(CVerticalEventChunk*)>& visit) {
  const CLongChunkEnd* start = span.GetStartMarker();
  const CLongChunkEnd* end = span.GetEndMarker();
  if (!start || !start->GetMeasure()) return;
  const CMeasureChunk* from = start;
  for (CMeasure* measure = start->GetMeasure(); measure; measure = measure->GetNextMeasureInStaff()) {
    const auto& chunks = measure->GetChunks();
    auto it = chunks.begin();
    if (from) {
      // Chunks before the start marker in its measure are skipped; this applies to the first
      // measure only.
      it = std::find(chunks.begin(), chunks.end(), from);
      if (it != chunks.end()) ++it;
      from = nullptr;
    }
    for (; it != chunks.end(); ++it) {
      if (*it == end) return;
      if (auto* column = DynCast<CVerticalEventChunk>(*it)) visit(column);
    }
    if (end && measure == end->GetMeasure()) return;
  }
}

namespace {

// Measure indices first: most spans lie in other bars.
bool MayHoldMeasure(const CLongChunkData& span, int32_t index) {
  // A cheap test that may say yes too often but rules out the rest: for a span over measures 3 to
  // 5, index 4 passes and 6 fails. A missing end counts as open.
  const CLongChunkEnd* start = span.GetStartMarker();
  const CLongChunkEnd* end = span.GetEndMarker();
  if (!start || !start->GetMeasure() || start->GetMeasure()->GetColumnIndex() > index) return false;
  return !end || !end->GetMeasure() || end->GetMeasure()->GetColumnIndex() >= index;
}

// Settles by walking the span whether the column really lies inside, as the right measure may
// still place it before the start marker or after the end.
bool HoldsColumn(const CLongChunkData& span, const CVerticalEventChunk& column) {
  bool holds = false;
  ForEachSpanColumn(span, [&](const CVerticalEventChunk* visited) { holds = holds || visited == &column; });
  return holds;
}

}  // namespace

void RelinkSpansOverColumn(const CVerticalEventChunk& column) {
  const CMeasure* measure = column.GetMeasure();
  CStaff* staff = measure ? measure->GetStaff() : nullptr;
  // A column that is in no measure, or whose measure has no staff, has no spans to relink.
  if (!staff) return;
  const int32_t index = measure->GetColumnIndex();
  // The spans over the column are found first and relinked after, so the
  // walk never runs over a list that relinking might touch; a staff holds
  // thousands of spans and a chord lies under a few.
  std::vector<CLongChunkData*> holding;
  for (CLongChunkData* span : staff->GetSpanReach().SpansThatMayHold(*staff, index)) {
    if (MayHoldMeasure(*span, index) && HoldsColumn(*span, column)) holding.push_back(span);
  }
  // Spans relink in the staff's order of spans, whatever order they were
  // found in.
  if (holding.size() > 1) {
    // The staff's own list is walked once with a set for lookup: if C and A were found and the
    // staff holds A, B, C, the result is A, C. A single span needs no ordering.
    const std::unordered_set<const CLongChunkData*> found(holding.begin(), holding.end());
    holding.clear();
    for (CLongChunkData* span : staff->GetSpans()) {
      if (found.contains(span)) holding.push_back(span);
    }
  }
  for (CLongChunkData* span : holding) span->RelinkAnchors();
}

// Gives an empty list for null or for a duration that is not a chord, and leaves out heads without
// a MIDI note.
std::vector<CMidiNote*> ChordMidiNotes(const CDurationChunk* chord) {
  std::vector<CMidiNote*> notes;
  const auto* stem = dynamic_cast<const CStemChunk*>(chord);
  if (!stem) return notes;
  for (const CNoteChunk* head : stem->GetHeads()) {
    if (CMidiNote* note = head->GetMidiNote()) notes.push_back(note);
  }
  return notes;
}

CMidiMeasure* MidiMeasureOf(const CVerticalEventChunk* column) {
  const CMeasure* measure = column ? column->GetMeasure() : nullptr;
  return measure ? measure->GetMidiMeasure() : nullptr;
}

// Returns null if a measure or staff is missing, no id is to be had or the creation is refused. No
// marker is made before the span itself exists.
CLongChunkData* CreateMarkedSpan(CEditTransaction& transaction, uint32_t tag, int32_t kind, CMeasure* startMeasure,
                                 int32_t startPosition, CMeasure* endMeasure, int32_t endPosition) {
  CStaff* staff = startMeasure ? startMeasure->GetStaff() : nullptr;
  if (!staff || !endMeasure) return nullptr;
  const uint32_t id = NewObjectId(transaction);
  if (id == 0 || !transaction.Execute(std::make_unique<COpLongChunkCreate>(staff, tag, id, kind))) return nullptr;
  // The operation is handed over to the transaction, so the new span is fetched by the id chosen
  // for it.
  CLongChunkData* span = staff->FindSpanById(id);
  if (!span) return nullptr;
  // The tag's low byte is its last character; replacing it gives the marker tags, so 'slu-' leads
  // to 'slu[' and 'slu]'. A kind of span created here must use marker tags of this pattern.
  const uint32_t kindTag = tag & 0xFFFFFF00u;
  // Fresh ids in measures of the score: both markers are made.
  transaction.Perform(std::make_unique<COpLongChunkEndCreate>(span, startMeasure, kindTag | '[',
                                                                     transaction.NewObjectId(), startPosition));
  transaction.Perform(std::make_unique<COpLongChunkEndCreate>(span, endMeasure, kindTag | ']',
                                                                     transaction.NewObjectId(), endPosition));
  return span;
}
