// Simple measure symbols: their kinds, widths and commands, inserting and
// deleting them with undo, their records and their drawing.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../score/MeasureTestSupport.h"
#include "../score/RecordingScorePainter.h"
#include "editing/undo/CommandIds.h"
#include "editing/undo/DirectTransaction.h"
#include "editing/undo/EditLevel.h"
#include "editing/undo/PasteAssociationsMap.h"
#include "editing/undo/UndoHistory.h"
#include "notation/DynaSymbolChunk.h"
#include "notation/MeasureSymbols.h"
#include "notation/PedalChunk.h"
#include "notation/TempoSymbolChunk.h"
#include "score/layout/DisplayItem.h"
#include "score/model/TagCast.h"
#include "support/SettingsScope.h"

namespace {

// The undo labels come newest first, so front() is the latest step.
std::vector<std::string> UndoLines(MeasureDocument& d) {
  std::vector<std::string> lines;
  d.History().FillList(lines, cmd::kUndo);
  return lines;
}

}  // namespace

// Creates a symbol from each tag through the one general insert function and checks what it made
// of the value it was given.
TEST(MeasureSymbols, EachTagMakesItsKindWithWidthAndCommand) {
  MeasureDocument d(1, 1);
  CMeasure* measure = d.Measure(0, 0);
  struct Case {
    // Four letters and the closing zero.
    char tag[5];
    int32_t value, kept, width, command;
  };
  // The kept value can differ from the one passed in: a breath mark drops its 7 and stores 0, and
  // dynamics kind 20 is limited to 15. The pedal keeps 5 but has the width and command of kind 0.
  // Dynamics commands are not one offset from the kind: 7 gives 16512, 11 gives 16513 and 13 gives
  // 16554.
  const Case cases[] = {
      {"brth", 7, 0, 1, 16551},  {"expr", 0, 0, 0, 16563},  {"fing", 4, 4, 3, 16540},  {"dyns", 3, 3, 3, 16508},
      {"dyns", 7, 7, 3, 16512},  {"dyns", 11, 11, 2, 16513}, {"dyns", 13, 13, 4, 16554}, {"dyns", 20, 15, 2, 16558},
      {"pedl", 1, 1, 3, 16532},  {"pedl", 0, 0, 2, 16533},  {"pedl", 5, 5, 2, 16533},  {"temp", 5, 5, 6, 16522},
  };
  // Each symbol gets a place of its own, 0x400 after the one before, so a position mixed up
  // between symbols would show.
  int32_t position = 0x400;
  for (const Case& c : cases) {
    CSimpleMeasureChunk* symbol = InsertSimpleMeasureChunk(DirectTransaction(), measure, MakeTag(c.tag), c.value, position);
    ASSERT_NE(symbol, nullptr) << c.tag;
    EXPECT_EQ(symbol->GetTag(), MakeTag(c.tag));
    EXPECT_EQ(symbol->GetValue(), c.kept) << c.tag << c.value;
    EXPECT_EQ(symbol->GetWidth(), c.width) << c.tag << c.value;
    EXPECT_EQ(symbol->GetCommandId(), c.command) << c.tag << c.value;
    EXPECT_EQ(symbol->GetPosition(), position);
    EXPECT_EQ(symbol->GetMeasure(), measure);
    // A pedal mark starts at a lower pitch code than the other kinds do.
    const int32_t code = MakeTag(c.tag) == tags::kPedal ? 0x87ff900 : 0x8800c00;
    EXPECT_EQ(symbol->GetPitchPosition(), code) << c.tag;
    position += 0x400;
  }
  // A tag that is not a simple measure symbol gives null.
  EXPECT_EQ(InsertSimpleMeasureChunk(DirectTransaction(), measure, MakeTag("text"), 0, 0), nullptr);
}

TEST(MeasureSymbols, NamesGiveTheWidthAndTheSelectionFilterFollowsTheKind) {
  CDynaSymbolChunk forte(1, 8);
  // Without a name the width follows from the kind. A name replaces it with its number of
  // characters: "sempre f" has 8, the space included.
  EXPECT_EQ(forte.GetWidth(), 1);
  forte.SetUncommonName("sempre f");
  EXPECT_EQ(forte.GetWidth(), 8);
  CExpressionChunk expression(2);
  expression.SetUncommonName("dolce");
  EXPECT_EQ(expression.GetWidth(), 5);

  CBreathChunk breath(3);
  CRehearsalChunk rehearsal(4, 2);
  struct Case {
    const CSimpleMeasureChunk* symbol;
    uint32_t filter, command, mode;
    bool matches;
  };
  // Command 0 sets no limit on the command, so filter 0x10 takes any dynamics mark, while a
  // nonzero command must belong to the symbol's family. 16554 is the command of kind 13 above, yet
  // this kind 8 mark accepts it. The right command does not help under the wrong filter: the
  // breath mark matches 16551 with 0x40 but not with 0x10. Where several bits are set, as in
  // 0x10010, one that fits is enough.
  const Case cases[] = {
      {&breath, 0, 0, 1, true},          {&breath, 0x40, 16551, 0, true},  {&breath, 0x40, 16508, 0, false},
      {&breath, 0x10, 16551, 0, false},  {&breath, 0x100000, 0, 0, false}, {&breath, 0x100, 0, 0, true},
      {&breath, 0x10010, 0, 0, true},    {&forte, 0x10, 16554, 0, true},   {&forte, 0x10, 0, 0, true},
      {&forte, 0x100000, 0, 0, true},    {&forte, 0x40, 16563, 0, false},  {&expression, 0x10, 16563, 0, true},
      {&expression, 0x10, 16508, 0, false}, {&rehearsal, 0x40, 16545, 0, true}, {&rehearsal, 0x10, 16538, 0, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.symbol->MatchesFilter(c.filter, c.command, c.mode), c.matches)
        << c.symbol->GetCommandId() << " " << std::hex << c.filter << " " << std::dec << c.command;
  }
}

TEST(MeasureSymbols, InsertedDynamicsGovernTheStaffAndUndoTakesThemBack) {
  MeasureDocument d(1, 2);
  CMeasure* first = d.Measure(0, 0);
  CMeasure* second = d.Measure(0, 1);
  CDynaSymbolChunk* piano = nullptr;
  {
    // The level groups the insertion under one label. It must end with this block, since its
    // destructor closes the step that the undo below takes back.
    CEditLevel level(d.Transaction(), CDynaSymbolChunk::GetInsertLabel(5));
    piano = InsertDynamics(d.Transaction(), first, 5, 0x2000);
  }
  ASSERT_NE(piano, nullptr);
  EXPECT_EQ(UndoLines(d), std::vector<std::string>{"Insert 'p' dynamics"});
  EXPECT_EQ(second->GetStartDynamic(), piano);
  // Only the later bar is listed. The bar the mark stands in is not among those that start under
  // it.
  EXPECT_EQ(piano->GetMeasures(0), std::vector<CMeasure*>{second});
  const uint32_t id = piano->GetId();

  ASSERT_TRUE(d.History().Undo());
  EXPECT_EQ(first->FindChunkById(id), nullptr);
  EXPECT_EQ(second->GetStartDynamic(), nullptr);
  ASSERT_TRUE(d.History().Redo());
  // The id is the one thing to hold on to across undo and redo. The mark is looked up by it again,
  // and `piano` is not used after the undo.
  auto* back = DynCast<CDynaSymbolChunk>(first->FindChunkById(id));
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->GetKind(), 5);
  EXPECT_EQ(second->GetStartDynamic(), back);

  // Deleting it leaves the later measures without a dynamic in force.
  EXPECT_TRUE(back->Delete(d.Transaction(), 0));
  EXPECT_EQ(UndoLines(d).front(), "Delete symbol");
  EXPECT_EQ(second->GetStartDynamic(), nullptr);
  ASSERT_TRUE(d.History().Undo());
  EXPECT_NE(second->GetStartDynamic(), nullptr);
}

TEST(MeasureSymbols, DeletingAnExpressionAndUndoingItRestoresTextAndWidth) {
  MeasureDocument d(1, 1);
  CMeasure* measure = d.Measure(0, 0);
  CExpressionChunk* expression = nullptr;
  {
    CEditLevel level(d.Transaction(), cmd::kStepInsertExpression);
    expression = InsertExpression(d.Transaction(), measure, 0x1000);
    ASSERT_NE(expression, nullptr);
    // Setting the name inside the level makes it part of the insertion, so the list below shows no
    // separate step for it. The width does not follow by itself on this path, hence the call to
    // UpdateWidth.
    expression->SetUncommonName(d.Transaction(), "espressivo");
    expression->UpdateWidth();
  }
  EXPECT_EQ(expression->GetWidth(), 10);
  // ChangeText differs from SetUncommonName in that it updates the width as well and makes its own
  // undo step, "Change expression".
  expression->ChangeText(d.Transaction(), "dolce");
  EXPECT_EQ(expression->GetWidth(), 5);
  const uint32_t id = expression->GetId();
  EXPECT_TRUE(expression->Delete(d.Transaction(), 0));
  EXPECT_EQ(measure->FindChunkById(id), nullptr);
  EXPECT_EQ(UndoLines(d), (std::vector<std::string>{"Delete expression", "Change expression", "Insert expression"}));
  ASSERT_TRUE(d.History().Undo());
  auto* back = DynCast<CExpressionChunk>(measure->FindChunkById(id));
  ASSERT_NE(back, nullptr);
  // The undone deletion brings back the text as it was last changed, not the "espressivo" it was
  // inserted with.
  EXPECT_EQ(back->GetUncommonName(), "dolce");
  EXPECT_EQ(back->GetWidth(), 5);
  EXPECT_EQ(back->GetPosition(), 0x1000);
}

TEST(MeasureSymbols, PastedDynamicsKeepNameVolumeAndCode) {
  MeasureDocument d(1, 2);
  auto* source = InsertDynamics(DirectTransaction(), d.Measure(0, 0), 9, 0x3000);
  ASSERT_NE(source, nullptr);
  // Name, volume and code are all set after the insertion, so the copy has to take them from the
  // source and not from what its kind would give.
  source->SetUncommonName("ff possibile");
  source->SetVolume(121);
  source->SetCode(0x8801200);
  CPasteAssociationsMap map;
  // The last argument shifts the copy: 0x3000 + 0x1000 = 0x4000. The map then leads from the
  // source's id to the copy.
  source->CopyTo(d.Measure(0, 1), d.Transaction(), map, nullptr, 0x1000);
  auto* copy = DynCast<CDynaSymbolChunk>(map.Find(source->GetId()));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->GetMeasure(), d.Measure(0, 1));
  EXPECT_EQ(copy->GetPosition(), 0x4000);
  EXPECT_EQ(copy->GetKind(), 9);
  EXPECT_EQ(copy->GetVolume(), 121);
  EXPECT_EQ(copy->GetUncommonName(), "ff possibile");
  // The width is that of the copied name, 12 characters, not that of kind 9.
  EXPECT_EQ(copy->GetWidth(), 12);
  EXPECT_EQ(copy->GetPitchPosition(), 0x8801200);
}

TEST(MeasureSymbols, RecordsKeepEveryKindsFields) {
  CZidWriter writer;
  CBreathChunk breath(1);
  breath.SetCode(0x8801000);
  CExpressionChunk expression(2);
  expression.SetUncommonName("cantabile");
  CRehearsalChunk rehearsal(3, 7);
  rehearsal.SetHidden(true);
  CPedalChunk pedal(4, 1);
  // The element type is spelled out because pointers to four different classes give the compiler
  // no common type to deduce.
  for (const CSimpleMeasureChunk* symbol : std::initializer_list<const CSimpleMeasureChunk*>{
           &breath, &expression, &rehearsal, &pedal}) {
    symbol->SaveRecord(writer, false);
  }
  ReadBack back(writer);
  ASSERT_TRUE(back.ok);
  ASSERT_EQ(back.list.size(), 4u);
  // Records come back in the order they were written, so each index must match the list above. Get
  // gives null for a wrong type, and the assertion below stops before it is used.
  auto* b = back.Get<CBreathChunk>(0);
  auto* e = back.Get<CExpressionChunk>(1);
  auto* r = back.Get<CRehearsalChunk>(2);
  auto* p = back.Get<CPedalChunk>(3);
  ASSERT_TRUE(b && e && r && p);
  EXPECT_EQ(b->GetPitchPosition(), 0x8801000);
  EXPECT_EQ(e->GetUncommonName(), "cantabile");
  EXPECT_EQ(e->GetWidth(), 9);
  EXPECT_EQ(r->GetNumber(), 7);
  EXPECT_TRUE(r->IsHidden());
  EXPECT_EQ(p->GetKind(), 1);
  EXPECT_EQ(p->GetWidth(), 3);
}

TEST(MeasureSymbols, ARehearsalMarkOfAFileBeforeTheHiddenByteReadsItsSecondCopy) {
  // Measure id, position, code without placement bits, number 2, hidden.
  CZidWriter writer;
  writer.BeginRecord(CRehearsalChunk::kTag, 9);
  for (uint32_t v : {0u, 0x1000u, 0x800c00u}) writer.WriteU32(v);
  writer.WriteU16(2);
  writer.WriteU8(1);
  writer.EndRecord();
  // Read with 581, the record is taken in the older layout. The stored code 0x800c00 lacks the
  // bits the reader then supplies, which makes it 0x8800c00.
  ReadBack back(writer, 581);
  ASSERT_TRUE(back.ok);
  auto* rehearsal = back.Get<CRehearsalChunk>(0);
  ASSERT_NE(rehearsal, nullptr);
  EXPECT_EQ(rehearsal->GetNumber(), 2);
  EXPECT_TRUE(rehearsal->IsHidden());
  EXPECT_EQ(rehearsal->GetPitchPosition(), 0x8800c00);

  // Cut short after the number, the record is passed over.
  CZidWriter shortWriter;
  shortWriter.BeginRecord(CExpressionChunk::kTag, 10);
  for (uint32_t v : {0u, 0x1000u, 0x8800c00u}) shortWriter.WriteU32(v);
  shortWriter.WriteU8(0);
  shortWriter.WriteU16(0);
  // Nothing follows the 40 inside the record, and the reader makes no object of it instead of a
  // partly filled one.
  shortWriter.WriteU16(40);
  shortWriter.EndRecord();
  ReadBack cut(shortWriter);
  EXPECT_TRUE(cut.list.empty());
}

TEST(MeasureSymbols, DrawnOnlyWithAnItemAtTheirExtent) {
  // The symbols give their items back to the pool when they go.
  TDisplayItemPool pool;
  // Locals are destroyed in reverse order, so the document and its symbols go while the pool still
  // exists. Declared the other way round, they would give their items back to a pool already gone.
  MeasureDocument d(1, 1);
  CMeasure* measure = d.Measure(0, 0);
  auto* mezzo = InsertDynamics(DirectTransaction(), measure, 6, 0);
  auto* named = InsertDynamics(DirectTransaction(), measure, 6, 0);
  named->SetUncommonName("mp dolce");
  auto* rehearsal = DynCast<CRehearsalChunk>(InsertSimpleMeasureChunk(DirectTransaction(), measure, CRehearsalChunk::kTag, 3, 0));
  auto* breath = DynCast<CBreathChunk>(InsertSimpleMeasureChunk(DirectTransaction(), measure, CBreathChunk::kTag, 0, 0));
  CPedalChunk* pedal = InsertPedalMark(DirectTransaction(), measure, 0, 0);
  ASSERT_TRUE(mezzo && named && rehearsal && breath && pedal);

  RecordingScorePainter none;
  // No display item has been made yet, so drawing must not reach the painter at all, not even to
  // set a colour.
  mezzo->Draw(none, nullptr, 0, 0);
  EXPECT_TRUE(none.calls.empty());

  std::vector<int32_t> items;
  const int32_t x = mezzo->GetX();
  for (CSimpleMeasureChunk* symbol :
       std::initializer_list<CSimpleMeasureChunk*>{mezzo, named, rehearsal, breath, pedal}) {
    // 100 shifts the item sideways and 20 is the size of one width unit. Each symbol appends one
    // index, so `items` follows the order of this list.
    symbol->CreateDisplayItems(pool, 100, 20, items);
  }
  ASSERT_EQ(items.size(), 5u);
  const TDisplayItem* item = pool.Get(items[0]);
  EXPECT_EQ(item->left, x + 100 - 10);
  // The right edge is the width times 20: 3 units for the plain mark, and 8 for the name "mp
  // dolce" further down.
  EXPECT_EQ(item->right, x + 100 + 3 * 20);
  EXPECT_EQ(item->top, 0x8800c00 - 256);
  EXPECT_EQ(item->bottom, 0x8800c00 + 256);
  EXPECT_EQ(pool.Get(items[1])->right, x + 100 + 8 * 20);
  // The rehearsal mark reaches 3 * 256 past its code, where the dynamics mark reaches 256.
  EXPECT_EQ(pool.Get(items[2])->bottom, 0x8800c00 + 3 * 256);

  RecordingScorePainter painter;
  for (CSimpleMeasureChunk* symbol :
       std::initializer_list<CSimpleMeasureChunk*>{mezzo, named, rehearsal, breath, pedal}) {
    symbol->Draw(painter, nullptr, 0, 0);
  }
  const std::string code = std::to_string(0x8800c00);
  const std::string at = std::to_string(x) + " " + code;
  // Each symbol sets the colour, makes one drawing call and restores the colour. A named mark is
  // drawn by its text in place of its kind. The x is the symbol's own, without the 100 used for
  // the items, and is shared because all five were inserted at position 0.
  EXPECT_EQ(painter.calls, (std::vector<std::string>{"PushColor 0 -1 0", "Dynamic " + at + " 6", "PopColor 1",
                                                     "PushColor 0 -1 0", "DynamicName " + at + " mp dolce",
                                                     "PopColor 1", "PushColor 0 -1 0", "Rehearsal " + at + " 3",
                                                     "PopColor 1", "PushColor 0 -1 0", "Breath " + at, "PopColor 1", "PushColor 0 -1 0",
                                                     "Pedal " + std::to_string(x) + " " + std::to_string(0x87ff900) + " 0",
                                                     "PopColor 1"}));
}
