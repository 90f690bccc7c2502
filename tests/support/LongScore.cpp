/*
 * Fills a document's score with one regular, predictable part, writing through direct
 * transactions. BuildLongScore first brings the grid to size, then fills it staff by staff, with
 * LongScoreMeasure finding the bars, and ties one pair of heads across a barline. Only after that
 * does it have the grid relink keys and clefs, update the column times and fix the span links, so
 * these passes see the finished contents. The MIDI twin is attached last.
 */
#include "support/LongScore.h"

#include <memory>

#include "app/document/Varentolio4Doc.h"
#include "editing/undo/DirectTransaction.h"
#include "midi/Midi.h"
#include "notation/ClefChunk.h"
#include "notation/DynaSymbolChunk.h"
#include "notation/KeySignatureChunk.h"
#include "notation/NoteChunk.h"
#include "notation/StemChunk.h"
#include "score/chunks/VerticalEventChunk.h"
#include "score/model/Measure.h"
#include "score/model/Part.h"
#include "score/model/Score.h"
#include "score/model/Staff.h"
#include "score/model/System.h"
#include "score/model/SystemManager.h"

namespace {

// The treble staff's E 4 (own-staff bits set); the heads climb from it.
constexpr int32_t kLongE4 = 0x88000;
constexpr int32_t kLongSharpKind = 128;
constexpr int32_t kLongFlatKind = 32;
constexpr int32_t kLongQuarterCode = 4;
constexpr int32_t kLongEighthCode = 5;
constexpr int32_t kLongMezzoForte = 5;
constexpr int32_t kLongPiano = 3;

// Both the note code and the time signature's lower figure hang on this test, so the chords fill
// the bar: 4 gives quarters in 4/4, 6 gives eighths in 6/8.
bool InQuarters(const TLongScoreShape& shape) { return shape.chordsPerBar == 4; }

CNoteChunk* AddLongChord(CVarentolio4Doc& doc, CMeasure& measure, const TLongScoreShape& shape, int32_t index,
                         int32_t step) {
  auto ownedColumn = std::make_unique<CVerticalEventChunk>(doc.NewObjectId());
  // Spreads the columns evenly from 0x800 and keeps them below 0x7800. Four chords are 0x1C00
  // apart, at 0x800, 0x2400, 0x4000 and 0x5C00.
  ownedColumn->SetPosition(0x800 + index * (0x7000 / shape.chordsPerBar));
  CVerticalEventChunk* column = measure.AddChunk(std::move(ownedColumn));
  const int32_t code = InQuarters(shape) ? kLongQuarterCode : kLongEighthCode;
  auto ownedChord = std::make_unique<CStemChunk>(doc.NewObjectId(), code, 0);
  ownedChord->SetVoice(0);
  // A null column or chord carries through to a null head, and a chord that finds no column is
  // freed with ownedChord.
  CStemChunk* chord = column ? column->AddVoice(std::move(ownedChord)) : nullptr;
  CNoteChunk* head = chord ? chord->NewHead(doc.NewObjectId()) : nullptr;
  if (head) head->SetPosition(kLongE4 + step, true);
  return head;
}

void AddLongKey(CVarentolio4Doc& doc, CMeasure* measure, int32_t count, int32_t kind) {
  // A bar outside the grid is no error: with keyAt 16 and only 8 bars, the staff simply keeps its
  // first key. AddLongDynamic treats dynamicAt the same way.
  if (!measure) return;
  auto* key = new CKeySignatureChunk(doc.NewObjectId());
  key->SetKey(count, kind, 0);
  key->AddMeasure(measure);
}

void AddLongDynamic(CVarentolio4Doc& doc, CMeasure* measure, int32_t level) {
  if (!measure) return;
  auto mark = std::make_unique<CDynaSymbolChunk>(doc.NewObjectId(), level);
  // Less than 0x800, the position of the first chord column, so the mark comes before the chords.
  mark->SetPosition(0x400);
  measure->AddChunk(std::move(mark));
}

void FillLongStaff(CVarentolio4Doc& doc, const CPart& part, const TLongScoreShape& shape, int32_t staff) {
  CMeasure* first = LongScoreMeasure(part, staff, 0);
  if (!first) return;
  auto clef = std::make_unique<CClefChunk>(doc.NewObjectId(), CClefChunk::kTreble);
  clef->SetPosition(0);
  // The clef has to be in the measure first, because the link takes what AddChunk gives back.
  first->SetStartClefLink(first->AddChunk(std::move(clef)));
  AddLongKey(doc, first, 1, kLongSharpKind);
  AddLongKey(doc, LongScoreMeasure(part, staff, shape.keyAt), 1, kLongFlatKind);
  AddLongDynamic(doc, first, kLongMezzoForte);
  AddLongDynamic(doc, LongScoreMeasure(part, staff, shape.dynamicAt), kLongPiano);
  for (int32_t bar = 0; bar < shape.bars; ++bar) {
    CMeasure* measure = LongScoreMeasure(part, staff, bar);
    // The step runs through 0 to 6 and starts one higher on each next bar or staff. Bar 5 of staff
    // 0 gets steps 5, 6, 0, 1.
    for (int32_t i = 0; measure && i < shape.chordsPerBar; ++i) {
      (void)AddLongChord(doc, *measure, shape, i, (bar + i + staff) % 7);
    }
  }
}

// The last head of one bar tied to the same step at the start of the next.
void TieOverBarline(const CPart& part) {
  CMeasure* from = LongScoreMeasure(part, 0, kLongScoreTiedBar);
  CMeasure* to = LongScoreMeasure(part, 0, kLongScoreTiedBar + 1);
  if (!from || !to) return;
  CNoteChunk* last = nullptr;
  // Each chord found replaces the one before, so last ends as the first head of the final chord in
  // chunk order. Chunks that are not event columns, such as the clef, fail the cast and are passed
  // over.
  for (CMeasureChunk* chunk : from->GetChunks()) {
    auto* column = dynamic_cast<CVerticalEventChunk*>(chunk);
    auto* chord = column ? dynamic_cast<CStemChunk*>(column->GetVoiceChunk(0)) : nullptr;
    if (chord && chord->GetFirstHead()) last = chord->GetFirstHead();
  }
  for (CMeasureChunk* chunk : to->GetChunks()) {
    auto* column = dynamic_cast<CVerticalEventChunk*>(chunk);
    auto* chord = column ? dynamic_cast<CStemChunk*>(column->GetVoiceChunk(0)) : nullptr;
    if (!last || !chord || !chord->GetFirstHead()) continue;
    // The pattern gives the two heads different steps: with four chords a bar, 5 at the end of bar
    // 2 and 3 at the start of bar 3. The second head is moved to the first one's position so that
    // the tie joins equal notes.
    chord->GetFirstHead()->SetPosition(last->GetPosition(), true);
    (void)last->TieTo(DirectTransaction(), chord->GetFirstHead(), false, true);
    return;
  }
}

}  // namespace

CMeasure* LongScoreMeasure(const CPart& part, int32_t staff, int32_t bar) {
  const CSystemManager* grid = part.GetGrid();
  CSystem* column = grid ? grid->GetSystem(bar) : nullptr;
  return column ? column->GetMeasure(staff) : nullptr;
}

CPart* BuildLongScore(CVarentolio4Doc& doc, const TLongScoreShape& shape) {
  CScore* score = doc.GetScore();
  if (!score) return nullptr;
  auto owned = std::make_unique<CPart>(doc.NewObjectId());
  owned->CreateDefaultGrid(score);
  owned->SetNameDirect("Ensemble");
  CPart* part = owned.get();
  score->AddPart(std::move(owned));
  CSystemManager* grid = part->GetGrid();
  // These loops only add, so a default grid that already has more staves or bars than the shape
  // asks for keeps them.
  while (grid->GetStaffCount() < shape.staves) {
    grid->InsertStaff(DirectTransaction(), kRegularStaff, grid->GetStaffCount());
  }
  while (grid->GetSystemCount() < shape.bars) grid->InsertSystem(DirectTransaction(), grid->GetSystemCount(), 0);
  grid->GetSystem(0)->SetTimeSignature(DirectTransaction(), shape.chordsPerBar, InQuarters(shape) ? 4 : 8);
  // The grid must have its full size by now, since filling skips the measures it can't find.
  for (int32_t staff = 0; staff < shape.staves; ++staff) FillLongStaff(doc, *part, shape, staff);
  TieOverBarline(*part);
  grid->RelinkAllKeySignaturesAndClefs();
  grid->UpdateAllColumnTimes();
  grid->FixAllSpanLinks();
  doc.SetMidi(std::make_unique<CMidi>());
  doc.GetMidi()->AttachToScore(score);
  return part;
}
