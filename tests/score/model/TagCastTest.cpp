/*
 * Checks IsA, DynCast and Cast, which tell the class of a score object seen through a base
 * pointer, against objects whose class is known. Each test builds its own TagKinds and hands its
 * members over as CChunk or CScoreObject pointers. IsA answers yes or no, DynCast gives the object
 * or null, and Cast expects the class to be right and stops a debug build when it is not.
 */
#include <gtest/gtest.h>

#include "notation/ClefChunk.h"
#include "notation/NoteChunk.h"
#include "notation/RestChunk.h"
#include "notation/StemChunk.h"
#include "notation/TabulatureStemChunk.h"
#include "score/chunks/VerticalEventChunk.h"
#include "score/model/TagCast.h"

namespace {

// One object of each kind, seen only through the base class.
struct TagKinds {
  CStemChunk chord{1, 4, 0};
  CTabulatureStemChunk tabChord{2, 4, 0};
  CRestChunk rest{3, 4, 0};
  CNoteChunk note{4, 0, 0};
  CVerticalEventChunk column{5};
  CClefChunk clef{6, 0};
};

}  // namespace

TEST(TagCast, IsAFollowsTheClassTree) {
  TagKinds k;
  struct Case {
    CChunk* object;
    bool duration, stem, tabStem, rest, noteBase, note, veBase, column, clef;
  };
  // An object answers to its own class and to the bases above it: the tablature chord is a
  // duration, a stem and a tablature stem, while the rest has only the duration in common with the
  // chords.
  const Case cases[] = {
      {&k.chord, true, true, false, false, false, false, false, false, false},
      {&k.tabChord, true, true, true, false, false, false, false, false, false},
      {&k.rest, true, false, false, true, false, false, false, false, false},
      {&k.note, false, false, false, false, true, true, false, false, false},
      {&k.column, false, false, false, false, false, false, true, true, false},
      {&k.clef, false, false, false, false, false, false, false, false, true},
  };
  for (const Case& c : cases) {
    // The rows have no label, so the tag names the object in a failure.
    SCOPED_TRACE(TagToString(c.object->GetTag()));
    EXPECT_EQ(IsA<CDurationChunk>(c.object), c.duration);
    EXPECT_EQ(IsA<CStemChunk>(c.object), c.stem);
    EXPECT_EQ(IsA<CTabulatureStemChunk>(c.object), c.tabStem);
    EXPECT_EQ(IsA<CRestChunk>(c.object), c.rest);
    EXPECT_EQ(IsA<CNoteBaseChunk>(c.object), c.noteBase);
    EXPECT_EQ(IsA<CNoteChunk>(c.object), c.note);
    EXPECT_EQ(IsA<CVeBaseChunk>(c.object), c.veBase);
    EXPECT_EQ(IsA<CVerticalEventChunk>(c.object), c.column);
    EXPECT_EQ(IsA<CClefChunk>(c.object), c.clef);
    // The tag test agrees with the class the object really has.
    EXPECT_EQ(IsA<CStemChunk>(c.object), dynamic_cast<CStemChunk*>(c.object) != nullptr);
    EXPECT_EQ(IsA<CDurationChunk>(c.object), dynamic_cast<CDurationChunk*>(c.object) != nullptr);
  }
}

TEST(TagCast, DynCastGivesTheSameObjectOrNull) {
  TagKinds k;
  CChunk* chord = &k.tabChord;
  EXPECT_EQ(DynCast<CStemChunk>(chord), &k.tabChord);
  EXPECT_EQ(DynCast<CDurationChunk>(chord), &k.tabChord);
  EXPECT_EQ(DynCast<CNoteChunk>(chord), nullptr);
  // Null is no object of any class: DynCast passes it on and IsA says no.
  EXPECT_EQ(DynCast<CRestChunk>(static_cast<CChunk*>(nullptr)), nullptr);
  EXPECT_FALSE(IsA<CRestChunk>(static_cast<CChunk*>(nullptr)));

  const CChunk* note = &k.note;
  const CNoteChunk* asNote = DynCast<CNoteChunk>(note);
  EXPECT_EQ(asNote, &k.note);
  EXPECT_EQ(DynCast<CStemChunk>(note), nullptr);
}

TEST(TagCast, CastKeepsNullAndTheObject) {
  TagKinds k;
  CScoreObject* rest = &k.rest;
  EXPECT_EQ(Cast<CRestChunk>(rest), &k.rest);
  EXPECT_EQ(Cast<CNoteChunk>(static_cast<CScoreObject*>(nullptr)), nullptr);
}

#ifndef NDEBUG
// A rest and a stem are both durations, but neither is the other, so the cast must stop.
TEST(TagCastDeathTest, CastOfAnotherClassStops) {
  TagKinds k;
  CChunk* rest = &k.rest;
  // Only the stop in the debug check matters, not what it would answer.
  EXPECT_DEATH((void)Cast<CStemChunk>(rest), "");
}
#endif
