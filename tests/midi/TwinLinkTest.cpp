/*
 * Exercises the two-way link between a score object and its MIDI twin, which either side can set,
 * replace or clear. Each change must leave both ends agreeing: a partner that is dropped reads
 * null, and a new one names its owner. Objects that have to die partway through a test sit in a
 * unique_ptr, so that the order of destruction is explicit. The last test turns to the root, which
 * accepts a link to a score object of another class but reports a score only for a real one.
 */
#include <gtest/gtest.h>

#include <memory>

#include "midi/Midi.h"
#include "midi/MidiObject.h"
#include "score/model/Score.h"
#include "score/model/ScoreObject.h"
#include "score/model/Tags.h"

namespace {

CScoreObject MakeMeasure(uint32_t id) { return CScoreObject(MakeTag("meas"), id); }

TEST(TwinLink, RelinkingLeavesTheFormerTwinWithoutAPartner) {
  CScoreObject a(MakeTag("meas"), 1);
  CMidiObject b(2), c(3);
  a.SetMidiObject(&b);
  a.SetMidiObject(&c);
  EXPECT_EQ(b.GetScoreObject(), nullptr);
  EXPECT_EQ(a.GetMidiObject(), &c);
  EXPECT_EQ(c.GetScoreObject(), &a);

  // The same from the MIDI side.
  CScoreObject d(MakeTag("meas"), 4);
  // c is still linked to a here, so this one call has to clear a's end as well as set d's.
  c.SetScoreObject(&d);
  EXPECT_EQ(a.GetMidiObject(), nullptr);
  EXPECT_EQ(d.GetMidiObject(), &c);
}

TEST(TwinLink, ATwinTakenByAnotherScoreObjectLeavesItsFormerPartner) {
  CScoreObject a(MakeTag("meas"), 1), other(MakeTag("meas"), 2);
  auto twin = std::make_unique<CMidiObject>(3);
  a.SetMidiObject(twin.get());
  other.SetMidiObject(twin.get());
  EXPECT_EQ(a.GetMidiObject(), nullptr);
  EXPECT_EQ(twin->GetScoreObject(), &other);
  // Destroying the twin must clear the link of its current partner; a was already released when
  // other took the twin.
  twin.reset();
  EXPECT_EQ(other.GetMidiObject(), nullptr);
  EXPECT_EQ(a.GetMidiObject(), nullptr);
}

TEST(TwinLink, ClearingThenDeletingTheFormerTwinLeavesNoPointerToIt) {
  auto a = std::make_unique<CScoreObject>(MakeTag("meas"), 1);
  auto twin = std::make_unique<CMidiObject>(2);
  a->SetMidiObject(twin.get());
  CMidiSyncObject* former = a->GetMidiObject();
  a->SetMidiObject(nullptr);
  EXPECT_EQ(a->GetMidiObject(), nullptr);
  // The former twin no longer names the score object either, so it may
  // outlive it.
  EXPECT_EQ(former->GetScoreObject(), nullptr);
  a.reset();
  twin.reset();
}

TEST(TwinLink, DestroyingAMidiObjectLeavesAPartnerThatPointsElsewhereAlone) {
  CScoreObject a(MakeTag("meas"), 1);
  CMidiObject c(3);
  auto b = std::make_unique<CMidiObject>(2);
  a.SetMidiObject(b.get());
  a.SetMidiObject(&c);
  // b lost its link when a moved on to c, so its destructor must not reset a's pointer, which now
  // names c.
  b.reset();
  EXPECT_EQ(a.GetMidiObject(), &c);
  EXPECT_EQ(c.GetScoreObject(), &a);
}

TEST(TwinLink, UnlinkTwinReturnsTheFormerPartnerAndClearsBothSides) {
  CScoreObject a(MakeTag("meas"), 1);
  CMidiObject b(2);
  EXPECT_EQ(a.UnlinkTwin(), nullptr);
  a.SetMidiObject(&b);
  EXPECT_EQ(b.UnlinkTwin(), &a);
  EXPECT_EQ(a.GetMidiObject(), nullptr);
  EXPECT_EQ(b.GetScoreObject(), nullptr);

  a.SetMidiObject(&b);
  a.SetMidiObject(&b);  // the current twin again: nothing changes
  EXPECT_EQ(b.GetScoreObject(), &a);
  EXPECT_EQ(a.UnlinkTwin(), &b);
  EXPECT_EQ(b.GetScoreObject(), nullptr);
}

TEST(TwinLink, RootReadsItsScoreOnlyWhenTheTwinIsAScore) {
  CMidi root;
  CScoreObject measure = MakeMeasure(1);
  root.SetScoreObject(&measure);
  EXPECT_EQ(root.GetScore(), nullptr);
  CScore score;
  root.SetScoreObject(&score);
  EXPECT_EQ(root.GetScore(), &score);
  // Taking the score as partner also releases the measure.
  EXPECT_EQ(measure.GetMidiObject(), nullptr);
}

}  // namespace
