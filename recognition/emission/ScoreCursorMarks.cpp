// The page builder's stores of marks and lines: pedal marks, dynamics,
// hairpins, trills, octave and pedal lines, tuplets, jumps, endings,
// multi-measure rests, measure repeats and arpeggios.

#include <algorithm>

#include "app/settings/AppSettings.h"
#include "app/settings/PropertiesOwner.h"
#include "editing/undo/BarlineOperations.h"
#include "editing/undo/EditTransaction.h"
#include "notation/All8ChunkData.h"
#include "notation/ArpeggioChunk.h"
#include "notation/BarlineChunk.h"
#include "notation/DynaSymbolChunk.h"
#include "notation/DynamicsChunkData.h"
#include "notation/JumpChunk.h"
#include "notation/LongPedalChunkData.h"
#include "notation/PedalChunk.h"
#include "notation/SimpleMeasureChunk.h"
#include "notation/TrillChunkData.h"
#include "notation/TupletChunkData.h"
#include "recognition/page/WinRect.h"
#include "recognition/emission/ScoreCursor.h"
#include "score/chunks/VerticalEventChunk.h"
#include "score/model/Measure.h"
#include "score/model/Part.h"
#include "score/model/System.h"

namespace {

// Turns rectangles found on the page into marks, lines and barline attributes of the score. Marks
// and lines get their measure and position from the rectangle's horizontal edges through
// MeasureAtPageX, and most take their height from its vertical middle through GetPitchPosition.
// Jumps, endings and multi-measure rests are placed by system instead, since they belong to a
// barline or a whole column. Objects are created through m_transaction, which is dereferenced
// unchecked and so must be set beforehand. Where no measure or barline is found, nothing is
// stored.
constexpr int kOptionOnlyTriplets = 533;
constexpr int32_t kCentrePosition = 0x800400;
constexpr int32_t kTupletBelow = 0x8800000;
constexpr int32_t kOwnStaff = 0x80000;
constexpr int32_t kHairpinCrescendo = 1;
constexpr int32_t kHairpinDecrescendo = 2;
constexpr int32_t kOctaveAbove = 5;
constexpr int32_t kOctaveBelow = 6;
constexpr int32_t kPedalLineKind = 8;
constexpr int32_t kAllPasses = 255;

// The option is a yes/no setting: a number read of it would say "on"
// whatever the user chose. Without the application's store it keeps its
// default, on.
bool OnlyTriplets() {
  const IPropertiesOwner* settings = GetAppSettings();
  return settings == nullptr || settings->GetSettingBool(kOptionOnlyTriplets);
}

// The barline of the system nearer to x inside it.
CBarlineChunk* NearerBarline(const CSystem& system, int32_t inside) {
  // The exact middle counts as right: in a width of 1000, 499 gives the left barline and 500 the
  // right one.
  return inside < system.GetWidth() / 2 ? system.GetLeftBarline() : system.GetRightBarline();
}

}  // namespace

CPedalChunk* CScoreCursor::StorePedalMark(int slot, const RECT& rect, int32_t kind) {
  int32_t position = 0;
  // The left edge alone decides the measure, even when the mark reaches over a barline.
  CMeasure* measure = MeasureAtPageX(slot, rect.left, position);
  CPedalChunk* pedal = measure ? InsertPedalMark(*m_transaction, measure, kind, position) : nullptr;
  if (pedal) pedal->SetPitchPosition(*m_transaction, GetPitchPosition(slot, (rect.top + rect.bottom) / 2) | kPlacementFlag);
  return pedal;
}

CDynaSymbolChunk* CScoreCursor::StoreDynamics(int slot, const RECT& rect, int32_t level) {
  int32_t position = 0;
  CMeasure* measure = MeasureAtPageX(slot, rect.left, position);
  CDynaSymbolChunk* dynamic = measure ? InsertDynamics(*m_transaction, measure, level, position) : nullptr;
  if (dynamic) {
    dynamic->SetPitchPosition(*m_transaction, GetPitchPosition(slot, (rect.top + rect.bottom) / 2) | kPlacementFlag);
  }
  return dynamic;
}

CHairpinChunkData* CScoreCursor::StoreHairpin(int slot, const RECT& rect, bool crescendo) {
  int32_t start = 0;
  int32_t end = 0;
  CMeasure* first = MeasureAtPageX(slot, rect.left, start);
  CMeasure* last = MeasureAtPageX(slot, rect.right, end);
  // The two ends may lie in different measures, but both have to be found, or no hairpin is
  // created.
  if (!first || !last) return nullptr;
  CHairpinChunkData* hairpin = CreateHairpinSpan(*m_transaction, first, start, last, end,
                                                 crescendo ? kHairpinCrescendo : kHairpinDecrescendo);
  if (hairpin) hairpin->SetBasePitch(GetPitchPosition(slot, (rect.top + rect.bottom) / 2) | kPlacementFlag);
  return hairpin;
}

CTrillChunkData* CScoreCursor::StoreTrill(int slot, const RECT& rect) {
  int32_t start = 0;
  int32_t end = 0;
  CMeasure* first = MeasureAtPageX(slot, rect.left, start);
  CMeasure* last = MeasureAtPageX(slot, rect.right, end);
  if (!first || !last) return nullptr;
  CTrillChunkData* trill = CreateTrillSpan(*m_transaction, first, start, last, end);
  if (trill) trill->SetBasePitch(GetPitchPosition(slot, (rect.top + rect.bottom) / 2) | kPlacementFlag);
  return trill;
}

CAll8ChunkData* CScoreCursor::StoreOctaveLine(int slot, const RECT& rect) {
  int32_t start = 0;
  int32_t end = 0;
  CMeasure* first = MeasureAtPageX(slot, rect.left, start);
  CMeasure* last = MeasureAtPageX(slot, rect.right, end);
  if (!first || !last) return nullptr;
  const int32_t centre = GetPitchPosition(slot, (rect.top + rect.bottom) / 2);
  CAll8ChunkData* line = CreateOctaveLineSpan(*m_transaction, first, start, last, end,
                                              centre > kCentrePosition ? kOctaveAbove : kOctaveBelow);
  if (line) line->SetBasePitch(centre | kPlacementFlag);
  return line;
}

CTupletChunkData* CScoreCursor::StoreTuplet(int slot, const RECT& rect, int32_t number) {
  // With the option on, any other number is dropped before the transaction is touched.
  if (OnlyTriplets() && number != 3) return nullptr;
  int32_t start = 0;
  int32_t end = 0;
  CMeasure* first = MeasureAtPageX(slot, rect.left, start);
  CMeasure* last = MeasureAtPageX(slot, rect.right, end);
  if (!first || !last) return nullptr;
  // A bracket across a barline belongs to the measure holding more of it.
  if (first != last) {
    // The part in the first measure is kFullMeasure - start long and the part in the last is end.
    // If start lies 300 before the measure's end and end is 200, the first measure wins and the
    // bracket is drawn back to its end; equal parts go to the last measure.
    if (end < kFullMeasure - start) {
      last = first;
      end = kFullMeasure - 1;
    } else {
      first = last;
      start = 1;
    }
  }
  // Both ends snap to a time column and then step one position outward, so that the outer columns
  // lie inside the span: columns at 480 and 960 give 479 to 961. Without a column the measured
  // position stays. Searching only the first measure is enough, because both ends share one
  // measure by now.
  if (const CVerticalEventChunk* column = first->FindNearestColumn(start, 0)) start = column->GetPosition() - 1;
  if (const CVerticalEventChunk* column = first->FindNearestColumn(end, -1)) end = column->GetPosition() + 1;
  CTupletChunkData* tuplet = CreateTupletSpan(*m_transaction, first, start, last, end);
  if (!tuplet) return nullptr;
  tuplet->SetStandardNumbers(number);
  // A rectangle with its bottom above its top is the caller's sign for a bracket below the notes,
  // so it must not be normalized on the way here.
  if (rect.bottom < rect.top) {
    tuplet->SetHeight(0, kTupletBelow);
    tuplet->SetHeight(1, kTupletBelow);
  }
  tuplet->RelinkAnchors();
  return tuplet;
}

CJumpChunk* CScoreCursor::StoreJump(int slot, const RECT& rect, int32_t code) {
  int32_t inside = 0;
  // FindChunkAtX takes the group's left end off itself, so the x handed to it counts from the
  // page's edge.
  CMeasure* measure = FindChunkAtX(slot, (ToLayout(rect.left) + ToLayout(rect.right)) / 2, inside);
  CSystem* system = measure ? measure->GetSystem() : nullptr;
  CBarlineChunk* barline = system ? NearerBarline(*system, inside) : nullptr;
  if (!barline) return nullptr;
  // A coda where a "to coda" stands already says nothing more; a "to coda"
  // where a coda stands replaces it.
  if (code == kJumpCoda && barline->HasJump(kJumpToCoda)) return nullptr;
  if (code == kJumpToCoda && barline->HasJump(kJumpCoda)) {
    // Counting down keeps the indexes still to be visited valid while jumps are deleted.
    for (int i = barline->GetJumpCount() - 1; i >= 0; --i) {
      CJumpChunk* jump = barline->GetJump(i);
      if (jump && jump->GetKind() == kJumpCoda) (void)jump->Delete(*m_transaction);
    }
  } else if (barline->HasJump(code)) {
    return nullptr;
  }
  // The operation returns no jump, so the fresh id serves to find the new one on the barline
  // afterwards.
  const uint32_t id = NextId();
  m_transaction->Perform(std::make_unique<COpJumpSymbolIns>(barline, id, code));
  return barline->FindJumpById(id);
}

void CScoreCursor::StoreEnding(int slot, RECT& rect, bool start, bool end, int32_t number) {
  const TStaveGroup* group = GetSystem(slot);
  if (!group) return;
  // This changes the caller's rectangle: on return its left and right count from the group's left
  // end, no longer from the page's. FindSystemAtX expects them that way.
  rect.left -= group->left;
  rect.right -= group->left;
  int32_t inside = 0;
  if (start) {
    CSystem* system = FindSystemAtX(slot, ToLayout(rect.left), inside);
    CBarlineChunk* barline = system ? NearerBarline(*system, inside) : nullptr;
    // Number 0 becomes 255, with all eight low bits set. Any other value is passed on as it is, so
    // it must already have the form SetEndingNumbers takes.
    if (barline) barline->SetEndingNumbers(*m_transaction, number == 0 ? kAllPasses : static_cast<uint32_t>(number));
  }
  if (end) {
    // The closing barline is looked up from the right edge on its own, so an ending may open in
    // one column and close in another, or have only one of its ends stored by this call.
    CSystem* system = FindSystemAtX(slot, ToLayout(rect.right), inside);
    CBarlineChunk* barline = system ? NearerBarline(*system, inside) : nullptr;
    if (barline) barline->SetEndingClose(*m_transaction, true);
  }
}

void CScoreCursor::StoreMultiMeasureRest(int slot, const RECT& rect, int32_t count) {
  const TStaveGroup* group = GetSystem(slot);
  if (!group) return;
  const int32_t centre = (ToLayout(rect.left - group->left) + ToLayout(rect.right - group->left)) / 2;
  int32_t inside = 0;
  // The count belongs to the whole column under the middle of the rectangle, not to one stave's
  // measure, and is set without the transaction.
  if (CSystem* system = FindSystemAtX(slot, centre, inside)) system->SetMultiRestCount(count);
}

void CScoreCursor::StoreMeasureRepeat(int slot, const RECT& rect, int32_t flag) {
  int32_t inside = 0;
  CMeasure* measure = FindChunkAtX(slot, (ToLayout(rect.left) + ToLayout(rect.right)) / 2, inside);
  // Flag 0 marks the measure whatever it holds; with any other flag a measure that already has
  // chunks is left alone.
  if (measure && (flag == 0 || measure->GetChunks().empty())) measure->SetMidiFlag(true);
}

CArpeggioChunk* CScoreCursor::StoreArpeggio(int slot, CVerticalEventChunk* column, const RECT& rect,
                                            CArpeggioChunk* above) {
  if (!column || !GetStaff(slot)) return nullptr;
  CArpeggioChunk* arpeggio = CArpeggioChunk::InsertArpeggio(*m_transaction, column, 0);
  if (!arpeggio) return nullptr;
  // The range takes pitch positions without their low eight bits, so 0x800400 becomes 0x8004, and
  // 0x88004 with kOwnStaff added.
  arpeggio->SetRange((GetPitchPosition(slot, rect.top) >> 8) | kOwnStaff,
                     (GetPitchPosition(slot, rect.bottom) >> 8) | kOwnStaff);
  // The link runs from the arpeggio above to this new one, so the upper one has to be stored
  // first.
  if (above) above->SetLinkedArpeggio(arpeggio, true);
  return arpeggio;
}

CLongPedalChunkData* CScoreCursor::StorePedalLine(int slot, const RECT& rect, const std::list<int>& steps) {
  int32_t start = 0;
  int32_t end = 0;
  CMeasure* first = MeasureAtPageX(slot, rect.left, start);
  CMeasure* last = MeasureAtPageX(slot, rect.right, end);
  if (!first || !last) return nullptr;
  CLongPedalChunkData* line = CreatePedalLine(*m_transaction, kPedalLineKind, first, start, last, end);
  if (!line) return nullptr;
  for (int x : steps) {
    int32_t position = 0;
    CMeasure* measure = MeasureAtPageX(slot, x, position);
    // The first step outside every measure ends the loop; the line and the steps already inserted
    // remain.
    if (!measure) break;
    (void)InsertPedalStep(*m_transaction, measure, position, line);
  }
  const int32_t bottom = GetPitchPosition(slot, rect.bottom);
  line->SetBasePitch(bottom | kPlacementFlag);
  // The property is the height from bottom to top. It is taken from positions without the
  // placement flag, which would otherwise spoil the difference.
  line->SetProperty0(GetPitchPosition(slot, rect.top) - bottom);
  return line;
}
