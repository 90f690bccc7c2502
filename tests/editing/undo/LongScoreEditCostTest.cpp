// What one edit of a long score rebuilds in the MIDI twin: the bars whose
// content changed and, after them, only the bars whose start changed with
// it (a tie partner, the bars under a dynamic mark up to the bar of the next
// one, the bars of a key up to the next key, every later bar for a clef). The same
// holds for the edit's undo and redo, and after each the twin equals a fresh
// build of the whole score.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "editing/undo/EditLevel.h"
#include "editing/undo/UndoHistory.h"
#include "midi/MidiBuilder.h"
#include "midi/MidiMeasure.h"
#include "midi/MidiNote.h"
#include "notation/ClefChunk.h"
#include "notation/DynaSymbolChunk.h"
#include "notation/KeySignatureChunk.h"
#include "notation/NoteChunk.h"
#include "notation/SimpleMeasureChunk.h"
#include "notation/StemChunk.h"
#include "score/chunks/VerticalEventChunk.h"
#include "support/EditSequences.h"
#include "support/LongScore.h"

namespace {

constexpr TLongScoreShape kShape{.staves = 4, .bars = 32, .keyAt = 16, .dynamicAt = 12};
constexpr int32_t kSharpKind = 128;

struct LongScoreDocument : FileDocument {
  LongScoreDocument() : ensemble(BuildLongScore(doc, kShape)) { History().DeleteAll(); }
  CMeasure* At(int32_t staff, int32_t bar) const { return LongScoreMeasure(*ensemble, staff, bar); }
  CPart* ensemble;
};

// Bars of staves first..last from bar `from` to bar `to`.
struct TBarRange {
  int32_t firstStaff;
  int32_t lastStaff;
  int32_t from;
  int32_t to;
};

constexpr TBarRange Column(int32_t bar) { return {0, kShape.staves - 1, bar, bar}; }

// The notes the heads of the bars make in the twin (a group's own notes
// aside), each bar counted once however many ranges hold it.
int64_t NotesIn(const LongScoreDocument& d, const std::vector<TBarRange>& ranges) {
  int64_t notes = 0;
  for (int32_t staff = 0; staff < kShape.staves; ++staff) {
    for (int32_t bar = 0; bar < kShape.bars; ++bar) {
      bool held = false;
      for (const TBarRange& r : ranges) {
        held = held || (staff >= r.firstStaff && staff <= r.lastStaff && bar >= r.from && bar <= r.to);
      }
      const CMeasure* measure = held ? d.At(staff, bar) : nullptr;
      const CMidiMeasure* twin = measure ? measure->GetMidiMeasure() : nullptr;
      for (const CMidiTrackEvent* event : twin ? twin->GetEvents() : std::vector<CMidiTrackEvent*>{}) {
        const auto* note = dynamic_cast<const CMidiNote*>(event);
        notes += note && !note->GetGenerator() ? 1 : 0;
      }
    }
  }
  return notes;
}

CNoteChunk* FirstHead(const CMeasure* measure) {
  for (CMeasureChunk* chunk : measure ? measure->GetChunks() : std::vector<CMeasureChunk*>{}) {
    auto* column = dynamic_cast<CVerticalEventChunk*>(chunk);
    auto* chord = column ? dynamic_cast<CStemChunk*>(column->GetVoiceChunk(0)) : nullptr;
    if (chord && chord->GetFirstHead()) return chord->GetFirstHead();
  }
  return nullptr;
}

CDynaSymbolChunk* FirstDynamic(const CMeasure* measure) {
  for (CMeasureChunk* chunk : measure ? measure->GetChunks() : std::vector<CMeasureChunk*>{}) {
    if (auto* mark = dynamic_cast<CDynaSymbolChunk*>(chunk)) return mark;
  }
  return nullptr;
}

struct TCostCase {
  const char* name;
  std::function<bool(LongScoreDocument&)> edit;
  // The bars the edit may rebuild; one note more may be built, the one the
  // edit makes.
  std::vector<TBarRange> reach;
};

const std::vector<TCostCase>& CostCases() {
  static const std::vector<TCostCase> cases = {
      {"NoteInsertedInBar2",
       [](LongScoreDocument& d) { return d.At(1, 2)->InsertNoteAt(d.Transaction(), 62, 0.75, 64, 3) != nullptr; },
       {Column(2)}},
      {"NoteInsertedBeforeATie",
       [](LongScoreDocument& d) { return d.At(0, 2)->InsertNoteAt(d.Transaction(), 62, 0.75, 64, 3) != nullptr; },
       {Column(2), {0, 0, kLongScoreTiedBar + 1, kLongScoreTiedBar + 1}}},
      {"NoteRepitchedInTheMiddle",
       [](LongScoreDocument& d) {
         CNoteChunk* head = FirstHead(d.At(2, 17));
         if (!head) return false;
         head->SetMidiPitch(head->GetMidiPitch(false) + 2, d.Transaction());
         return true;
       },
       {Column(17)}},
      {"NoteDeletedInTheLastBar",
       [](LongScoreDocument& d) {
         CNoteChunk* head = FirstHead(d.At(3, kShape.bars - 1));
         return head && head->Delete(d.Transaction(), 0);
       },
       {Column(kShape.bars - 1)}},
      {"DynamicVolumeChanged",
       [](LongScoreDocument& d) {
         CDynaSymbolChunk* mark = FirstDynamic(d.At(1, 0));
         if (!mark) return false;
         mark->ChangeVolume(d.Transaction(), 30);
         return true;
       },
       {Column(0), {1, 1, 1, kShape.dynamicAt}}},
      {"DynamicInserted",
       [](LongScoreDocument& d) { return InsertDynamics(d.Transaction(), d.At(1, 5), 9, 0x400) != nullptr; },
       {Column(5), {1, 1, 6, kShape.dynamicAt}}},
      {"KeyChanged",
       [](LongScoreDocument& d) {
         CKeySignatureChunk* key = d.At(1, 0)->GetKeySignature();
         if (!key) return false;
         key->ChangeKey(d.Transaction(), 3, kSharpKind, 0);
         return true;
       },
       {Column(0), {1, 1, 1, kShape.keyAt - 1}}},
      {"KeyInserted",
       [](LongScoreDocument& d) {
         CKeySignatureChunk* key = InsertKeySignature(d.Transaction(), d.Transaction().NewObjectId(), d.At(1, 5));
         if (!key) return false;
         key->ChangeKey(d.Transaction(), 4, kSharpKind, 0);
         return true;
       },
       {Column(5), {1, 1, 6, kShape.keyAt - 1}}},
      {"ClefInserted",
       [](LongScoreDocument& d) {
         CClefChunk* clef = InsertClef(d.Transaction(), d.At(1, 5), 0x4000, d.Transaction().NewObjectId());
         if (!clef) return false;
         clef->SetClefType(d.Transaction(), CClefChunk::kBass);
         return true;
       },
       {Column(5), {1, 1, 6, kShape.bars - 1}}},
  };
  return cases;
}

class LongScoreEditCost : public ::testing::TestWithParam<TCostCase> {};

// The builds of one step stay within the bars it may reach, and the twin
// then equals a fresh build (which is not counted).
void ExpectStepCost(LongScoreDocument& d, const TCostCase& c, const char* step, const std::function<bool()>& run) {
  const uint64_t before = GetMidiNoteBuildCount();
  ASSERT_TRUE(run()) << step;
  const auto built = static_cast<int64_t>(GetMidiNoteBuildCount() - before);
  EXPECT_LE(built, NotesIn(d, c.reach) + 1) << step;
  EXPECT_EQ(TwinDifferenceFromFreshBuild(d), "") << step;
}

TEST_P(LongScoreEditCost, RebuildsOnlyTheBarsItReaches) {
  const TCostCase& c = GetParam();
  LongScoreDocument d;
  ASSERT_EQ(TwinDifferenceFromFreshBuild(d), "");
  ExpectStepCost(d, c, "edit", [&] {
    CEditLevel level(d.Transaction(), 1);
    return c.edit(d);
  });
  ASSERT_EQ(d.History().GetUndoCount(), 1u);
  ExpectStepCost(d, c, "undo", [&] { return d.History().Undo(); });
  ExpectStepCost(d, c, "redo", [&] { return d.History().Redo(); });
}

INSTANTIATE_TEST_SUITE_P(Edits, LongScoreEditCost, ::testing::ValuesIn(CostCases()),
                         [](const ::testing::TestParamInfo<TCostCase>& info) { return std::string(info.param.name); });

}  // namespace
