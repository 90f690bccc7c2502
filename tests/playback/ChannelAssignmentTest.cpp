#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "editing/undo/EditLevel.h"
#include "editing/undo/EditTransaction.h"
#include "editing/undo/UndoHistory.h"
#include "import/xml/MusicXmlTestSupport.h"
#include "playback/ChannelAllocatorFixture.h"
#include "score/model/Part.h"
#include "score/model/Score.h"
#include "score/model/Staff.h"
#include "score/model/SystemManager.h"

namespace {

using TPlace = std::pair<int, int>;

// Only the Mapper is enabled: fifteen melodic channels and channel 9.
class ChannelAssignmentTest : public ChannelAllocatorFixture {
 protected:
  ChannelAssignmentTest() { Allocator({"Synth"}); }

  CMidiInstrument* Playing(int program, int port = 0, int channel = 0) {
    CMidiInstrument* instrument = Used(port, channel, program);
    instrument->AddNoteUse();
    return instrument;
  }
  static TPlace Place(const CMidiInstrument* instrument) { return {instrument->GetPort(), instrument->GetChannel()}; }
  static std::vector<int> Channels(const std::vector<CMidiInstrument*>& instruments) {
    std::vector<int> channels;
    for (const CMidiInstrument* instrument : instruments) channels.push_back(instrument->GetChannel());
    return channels;
  }
  bool Assign() { return allocator->AssignChannels(doc.GetMidi()); }
  // A score of one part with that many staves, its twin attached.
  std::vector<CStaff*> ScoreStaves(int count) {
    doc.SetScore(std::make_unique<CScore>());
    CScore* score = doc.GetScore();
    auto part = std::make_unique<CPart>(doc.NewObjectId());
    part->CreateDefaultGrid(score);
    CSystemManager* grid = part->GetGrid();
    score->AddPart(std::move(part));
    std::vector<CStaff*> staves{grid->GetStaff(0)};
    for (int s = 1; s < count; ++s) {
      staves.push_back(new CStaff(doc.NewObjectId()));
      grid->SetStaffSlot(s, staves.back());
    }
    doc.GetMidi()->AttachToScore(score);
    return staves;
  }
};

TEST_F(ChannelAssignmentTest, WhileChannelsLastEachInstrumentHasOneOfItsKind) {
  std::vector<CMidiInstrument*> melodic{Playing(40), Playing(41), Playing(42)};
  CMidiInstrument* drums = Playing(0);
  drums->SetPercussion(1);
  EXPECT_TRUE(Assign());
  EXPECT_EQ(Channels(melodic), (std::vector<int>{0, 1, 2}));
  for (const CMidiInstrument* instrument : melodic) EXPECT_EQ(instrument->GetPort(), 0);
  EXPECT_EQ(Place(drums), TPlace(0, 9));
}

TEST_F(ChannelAssignmentTest, TheBuiltInPlayersChannelsAreReservedAndKept) {
  CMidiInstrument* native = Playing(1, 0, 3);
  native->SetNativePlayerFlag(1);
  std::vector<CMidiInstrument*> others{Playing(40), Playing(41), Playing(42), Playing(43)};
  EXPECT_TRUE(Assign());
  EXPECT_EQ(Place(native), TPlace(0, 3));
  EXPECT_EQ(Channels(others), (std::vector<int>{0, 1, 2, 4}));

  // One on a device that is gone moves to the first enabled one, and one
  // without a channel takes the first of its kind there.
  native->SetPort(40);
  native->SetChannel(20);
  EXPECT_TRUE(Assign());
  EXPECT_EQ(Place(native), TPlace(0, 0));
  EXPECT_EQ(Channels(others), (std::vector<int>{1, 2, 3, 4}));
}

TEST_F(ChannelAssignmentTest, TooManyForOneEachGivesTheInstrumentsWithNotesTheirOwn) {
  // 18 used > 15 channels, but 12 with notes + 1 shared channel fit.
  std::vector<CMidiInstrument*> withNotes;
  std::vector<CMidiInstrument*> withoutNotes;
  for (int i = 0; i < 12; ++i) withNotes.push_back(Playing(i));
  for (int i = 0; i < 6; ++i) withoutNotes.push_back(Used(0, 0, 20 + i));
  EXPECT_TRUE(Assign());
  EXPECT_EQ(Channels(withNotes), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 10, 11, 12}));
  EXPECT_EQ(Channels(withoutNotes), std::vector<int>(6, 13));
}

TEST_F(ChannelAssignmentTest, WithAScoreInstrumentsOfOneStaffAndProgramShareAChannel) {
  const std::vector<CStaff*> staves = ScoreStaves(5);
  // Five staves of four voices; the even voices play program 10, the odd 11.
  std::vector<std::vector<CMidiInstrument*>> onStaff(5);
  for (int s = 0; s < 5; ++s) {
    for (int v = 0; v < 4; ++v) {
      CMidiInstrument* instrument = Playing(10 + v % 2);
      instrument->LinkToStaff(staves[static_cast<size_t>(s)], v);
      onStaff[static_cast<size_t>(s)].push_back(instrument);
    }
  }
  // The staves' voices take ten channels of their own; six instruments of
  // no staff with notes make the instruments too many for one channel each,
  // so that they are grouped.
  std::vector<CMidiInstrument*> unlinked;
  for (int i = 0; i < 6; ++i) unlinked.push_back(Playing(20));
  std::vector<CMidiInstrument*> withoutNotes;
  for (int i = 0; i < 4; ++i) withoutNotes.push_back(Used(0, 0, 30 + i));
  EXPECT_TRUE(Assign());
  // The unlinked group comes first (its key is minus its program); then ten
  // groups on channels 1..8, 10 and 11; the four without notes on the next.
  EXPECT_EQ(Channels(unlinked), std::vector<int>(6, 0));
  const int groupChannels[] = {1, 2, 3, 4, 5, 6, 7, 8, 10, 11};
  for (size_t s = 0; s < 5; ++s) {
    SCOPED_TRACE(s);
    const int even = groupChannels[2 * s];
    const int odd = groupChannels[2 * s + 1];
    EXPECT_EQ(Channels(onStaff[s]), (std::vector<int>{even, odd, even, odd}));
  }
  EXPECT_EQ(Channels(withoutNotes), std::vector<int>(4, 12));
}

// A staff's voices sound on the staff's channel while channels last too:
// a pedal mark reaches all four voices of a staff whose notes are in one, and
// that staff still takes one channel. A voice given a program of its own, and
// one the built-in player keeps, have channels of their own.
TEST_F(ChannelAssignmentTest, TheVoicesOfAStaffThatSoundAlikeShareItsChannel) {
  const std::vector<CStaff*> staves = ScoreStaves(3);
  std::vector<CMidiInstrument*> song;
  for (int v = 0; v < 4; ++v) {
    // Voice 1 has the notes; the others carry only the pedal's controllers.
    CMidiInstrument* instrument = v == 0 ? Playing(53) : Used(0, 0, 53);
    instrument->LinkToStaff(staves[0], v);
    song.push_back(instrument);
  }
  std::vector<CMidiInstrument*> piano;
  for (int v = 0; v < 4; ++v) {
    CMidiInstrument* instrument = Playing(v == 2 ? 40 : 0);
    instrument->LinkToStaff(staves[1], v);
    piano.push_back(instrument);
  }
  CMidiInstrument* native = Playing(0, 0, 3);
  native->SetNativePlayerFlag(1);
  native->LinkToStaff(staves[2], 0);
  CMidiInstrument* beside = Playing(0);
  beside->LinkToStaff(staves[2], 1);
  CMidiInstrument* unlinked = Playing(0);
  EXPECT_TRUE(Assign());
  EXPECT_EQ(Channels(song), std::vector<int>(4, 0));
  EXPECT_EQ(Channels(piano), (std::vector<int>{1, 1, 2, 1}));
  EXPECT_EQ(Place(native), TPlace(0, 3));
  EXPECT_EQ(Place(beside), TPlace(0, 4));
  EXPECT_EQ(Place(unlinked), TPlace(0, 5));

  // When the instruments with notes come first (17 used, 11 with notes), the
  // voices without notes of a staff that has notes stay on its channel
  // rather than go to the channel shared by those without notes.
  std::vector<CMidiInstrument*> withNotes;
  for (int i = 0; i < 5; ++i) withNotes.push_back(Playing(70 + i));
  std::vector<CMidiInstrument*> withoutNotes;
  for (int i = 0; i < 6; ++i) withoutNotes.push_back(Used(0, 0, 80 + i));
  EXPECT_TRUE(Assign());
  EXPECT_EQ(Channels(song), std::vector<int>(4, 0));
  EXPECT_EQ(Channels(piano), (std::vector<int>{1, 1, 2, 1}));
  EXPECT_EQ(Channels(withNotes), (std::vector<int>{6, 7, 8, 10, 11}));
  EXPECT_EQ(Channels(withoutNotes), std::vector<int>(6, 12));
}

TEST_F(ChannelAssignmentTest, MoreGroupsThanChannelsFailsAndTheLastGroupsKeepTheirChannels) {
  // No score: grouping by program and sound, then by program, still gives 17.
  std::vector<CMidiInstrument*> instruments;
  for (int program = 0; program < 16; ++program) instruments.push_back(Playing(program, 0, 5));
  // One read from a file names a device and channel that do not exist.
  instruments.push_back(Playing(16, 40, 20));
  EXPECT_FALSE(Assign());
  EXPECT_EQ(Channels({instruments.begin(), instruments.begin() + 15}),
            (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 10, 11, 12, 13, 14, 15}));
  EXPECT_EQ(Place(instruments[15]), TPlace(0, 5));
  // Never left outside the devices: brought onto the first enabled one.
  EXPECT_EQ(Place(instruments[16]), TPlace(0, 0));
}

TEST_F(ChannelAssignmentTest, PercussionSharesTheOnePercussionChannel) {
  struct TCase {
    const char* what;
    bool notes;
  };
  for (const TCase c : {TCase{"with notes", true}, TCase{"without notes", false}}) {
    SCOPED_TRACE(c.what);
    CMidiInstrument* first = c.notes ? Playing(0, 0, 1) : Used(0, 1);
    CMidiInstrument* second = c.notes ? Playing(0, 0, 2) : Used(0, 2);
    first->SetPercussion(1);
    second->SetPercussion(1);
    EXPECT_TRUE(Assign());
    EXPECT_EQ(Place(first), TPlace(0, 9));
    EXPECT_EQ(Place(second), TPlace(0, 9));
    first->ReleaseUse();
    second->ReleaseUse();
  }
}

// The note count orders an assignment but starts none: a layout change that
// rebuilds a note's events must leave the channels, and so the undo step, alone.
TEST_F(ChannelAssignmentTest, NoteCountsFollowTheModelsNotesWithoutAskingForANewAssignment) {
  CMidiInstrument* instrument = Used(0, 0);
  instrument->SetDirty(false);
  instrument->AddNoteUse();
  EXPECT_EQ(instrument->GetNoteCount(), 1);
  instrument->AddNoteUse();
  instrument->ReleaseNoteUse();
  instrument->ReleaseNoteUse();
  instrument->ReleaseNoteUse();
  EXPECT_EQ(instrument->GetNoteCount(), 0);
  EXPECT_FALSE(instrument->IsDirty());
}

// The assignment that closes a command is part of what the command did: its
// undo puts the instruments back where they stood, and its redo where the
// command left them, with no assignment of their own in between.
TEST_F(ChannelAssignmentTest, UndoAndRedoOfACommandGiveBackTheChannelsItsClosingCheckSet) {
  CMidiInstrument* piano = Playing(0);
  CMidiInstrument* strings = Playing(48);
  CEditTransaction& transaction = doc.GetTransaction();
  {
    CEditLevel level(transaction, 1);
    piano->ChangeProgramUndoable(transaction, 6);
  }
  ASSERT_EQ(Place(strings), TPlace(0, 1)) << "the closing check gave each its own channel";
  ASSERT_TRUE(doc.GetUndoHistory().Undo());
  EXPECT_EQ(piano->GetProgram(), 0);
  EXPECT_EQ(Place(piano), TPlace(0, 0));
  EXPECT_EQ(Place(strings), TPlace(0, 0));
  ASSERT_TRUE(doc.GetUndoHistory().Redo());
  EXPECT_EQ(piano->GetProgram(), 6);
  EXPECT_EQ(Place(strings), TPlace(0, 1));
  ASSERT_TRUE(doc.GetUndoHistory().Undo());
  EXPECT_EQ(Place(strings), TPlace(0, 0));
}



// A MusicXML trio that names its parts but no channels or sounds: once its
// twin stands, piano, violin and flute sound each on a channel of its own,
// before anything plays.
TEST_F(ChannelAssignmentTest, AnImportedTrioWithoutChannelsSoundsAsItsPartsAreNamed) {
  XmlImportDocument imported;
  std::ifstream in(std::string(TEST_DATA_DIR) + "/playback/Trio.xml");
  std::stringstream text;
  text << in.rdbuf();
  ASSERT_EQ(imported.Import(text.str()), 1);
  auto midi = std::make_unique<CMidi>();
  midi->AttachToScore(imported.score);
  imported.doc.SetMidi(std::move(midi));
  std::vector<std::pair<int, int>> sounds;
  for (int k = 0; k < imported.grid->GetStaffCount(); ++k) {
    const CMidiInstrument* instrument = imported.grid->GetStaff(k)->GetVoiceInstrument(0, &imported.doc);
    ASSERT_NE(instrument, nullptr) << k;
    sounds.emplace_back(instrument->GetProgram(), instrument->GetChannel());
  }
  EXPECT_EQ(sounds, (std::vector<std::pair<int, int>>{{0, 0}, {40, 1}, {73, 2}}));
}

}  // namespace
