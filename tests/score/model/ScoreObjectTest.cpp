/*
 * Checks the base object of a score and the links it keeps: the rank of record tags, the ids by
 * which stored references find their objects, and the pairing with a MIDI object. References are
 * resolved in two steps: BuildIdMap first collects the objects of a list by id, then each object
 * looks up its stored ids in that map and is offered what was found. BuildIdMap and DeleteObjects
 * delete objects of the list, so the tests that use them create theirs with new.
 */
#include <gtest/gtest.h>

#include <memory>

#include "midi/MidiSyncObject.h"
#include "score/model/ScoreObject.h"
#include "score/model/Tags.h"

namespace {

// An object that keeps whatever it is offered, to watch resolution.
class Recorder : public CScoreObject {
 public:
  using CScoreObject::CScoreObject;
  // Keeps the order of the offers and any repeats, so a test can compare the whole sequence.
  void ResolveReference(CScoreObject* object) override { offered.push_back(object); }
  std::vector<CScoreObject*> offered;
};

}  // namespace

TEST(TagOrder, RanksFollowTheTable) {
  EXPECT_EQ(GetChunkTagOrder(MakeTag("scor")), 0);
  EXPECT_EQ(GetChunkTagOrder(MakeTag("tstm")), 7);
  EXPECT_EQ(GetChunkTagOrder(MakeTag("tnot")), 9);
  EXPECT_EQ(GetChunkTagOrder(MakeTag("al8~")), 42);
  EXPECT_EQ(GetChunkTagOrder(MakeTag("temk")), 77);
  // 77 is also the rank of the made-up tag zzzz; of the tags tried here, only lpv~ ranks behind
  // it.
  EXPECT_EQ(GetChunkTagOrder(MakeTag("zzzz")), 77);
  EXPECT_EQ(GetChunkTagOrder(MakeTag("pdv~")), 77);
  EXPECT_EQ(GetChunkTagOrder(MakeTag("lpv~")), 78);
  // The four characters are packed with the first in the highest byte: s is 0x73, c 0x63, o 0x6F
  // and r 0x72.
  EXPECT_EQ(MakeTag("scor"), 0x73636F72u);
}

TEST(TagOrder, StableSortPutsContainersFirst) {
  CScoreObject note1(MakeTag("note"), 1), chord(MakeTag("stem"), 2), measure(MakeTag("meas"), 3),
      part(MakeTag("part"), 4), note2(MakeTag("note"), 5);
  CScoreObjectList list{&note1, &chord, &measure, &part, &note2};
  SortByTagOrder(list);
  // The two notes have the same rank and must keep their order, which a sort that is not stable
  // would not promise.
  EXPECT_EQ(list, (CScoreObjectList{&part, &measure, &chord, &note1, &note2}));
}

TEST(ScoreObject, ReferencesResolveThroughTheIdMap) {
  auto* a = new CScoreObject(MakeTag("meas"), 10);
  auto* b = new CScoreObject(MakeTag("meas"), 11);
  auto* r = new Recorder(MakeTag("clef"), 12);
  r->StoredList(0) = {10, 99, 0};
  r->StoredList(1) = {11};
  CScoreObjectList list{a, b, r};
  CScoreIdMap map;
  BuildIdMap(list, map);
  r->ResolveReferences(map);
  // The missing id and id 0 are skipped; the rest resolve in order.
  EXPECT_EQ(r->offered, (std::vector<CScoreObject*>{a, b}));
  DeleteObjects(list);
}

TEST(ScoreObject, LaterDuplicateIdWinsAndTheEarlierIsDropped) {
  auto* first = new CScoreObject(MakeTag("meas"), 5);
  auto* second = new CScoreObject(MakeTag("meas"), 5);
  auto* r = new Recorder(MakeTag("clef"), 6);
  r->StoredList(0) = {5};
  CScoreObjectList list{first, second, r};
  CScoreIdMap map;
  // From here on the pointer first is invalid: the map keeps the later object under id 5, and the
  // list loses the earlier one so that DeleteObjects does not delete it twice.
  BuildIdMap(list, map);  // deletes `first`; the leak checker would see it otherwise
  EXPECT_EQ(list, (CScoreObjectList{second, r}));
  r->ResolveReferences(map);
  EXPECT_EQ(r->offered, (std::vector<CScoreObject*>{second}));
  DeleteObjects(list);
}

TEST(ScoreObject, FreshIdsContinueTheCounter) {
  CScoreObject a(1, 7), b(1, 7), c(1, 900);
  uint32_t counter = 100;
  // The counter is raised before each id is given, so it ends on the last id in use. The old ids
  // play no part: the shared 7 is replaced twice, and 900 becomes 103.
  CIdAssigner(&counter).AssignNewIds({&a, &b, &c});
  EXPECT_EQ(a.GetId(), 101u);
  EXPECT_EQ(b.GetId(), 102u);
  EXPECT_EQ(c.GetId(), 103u);
  EXPECT_EQ(counter, 103u);
}

TEST(ScoreObject, FlagsAndCopyMark) {
  CScoreObject o(MakeTag("rest"), 1);
  EXPECT_FALSE(o.IsSelected() || o.IsMarked() || o.IsCopyMarked());
  o.Select();
  // The call turns the current selection into the copy mark and returns it, so it answers true
  // here and false once the object is deselected.
  EXPECT_TRUE(o.TakeSelectionAsCopyMark());
  EXPECT_TRUE(o.IsCopyMarked());
  o.Deselect();
  EXPECT_FALSE(o.TakeSelectionAsCopyMark());
  o.Mark();
  EXPECT_TRUE(o.IsMarked());
}

// An object has one twin at most. Linking a to c must also clear the back link in b, or b would
// still point to an object that no longer knows it.
TEST(TwinLink, RelinkingLeavesTheFormerTwinAlone) {
  CScoreObject a(MakeTag("meas"), 1);
  CMidiSyncObject b, c;
  a.SetMidiObject(&b);
  EXPECT_EQ(b.GetScoreObject(), &a);
  a.SetMidiObject(&c);
  EXPECT_EQ(a.GetMidiObject(), &c);
  EXPECT_EQ(b.GetScoreObject(), nullptr);
  EXPECT_EQ(c.GetScoreObject(), &a);
}

// Neither side owns the other, so whichever is destroyed first has to clear the pointer in the
// survivor; otherwise that would point to freed memory.
TEST(TwinLink, DestroyingEitherSideClearsTheOther) {
  auto score = std::make_unique<CScoreObject>(MakeTag("meas"), 1);
  auto twin = std::make_unique<CMidiSyncObject>();
  score->SetMidiObject(twin.get());
  twin.reset();
  EXPECT_EQ(score->GetMidiObject(), nullptr);

  CMidiSyncObject other;
  score->SetMidiObject(&other);
  score.reset();
  EXPECT_EQ(other.GetScoreObject(), nullptr);
}
