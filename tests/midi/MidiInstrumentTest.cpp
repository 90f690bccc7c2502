/*
 * Exercises MIDI instruments and the set that owns them, from the values they take from a linked
 * staff to the words they send to the playback engine. The fixture builds a score with a template,
 * adds a part and then attaches the MIDI side. Tests make instruments through Make, link some to a
 * staff and read the results back from the instrument, the set or the undo history. The recording
 * engine keeps the sent words and the allocator calls in order, so a test can also check what went
 * out.
 */
#include <gtest/gtest.h>

#include <memory>

#include "app/settings/AppSettings.h"
#include "app/settings/PropertiesOwner.h"
#include "editing/undo/EditTransaction.h"
#include "editing/undo/UndoHistory.h"
#include "instruments/templates/InstrumentTemplates.h"
#include "midi/Midi.h"
#include "midi/MidiEventOrder.h"
#include "midi/MidiInstrument.h"
#include "midi/MidiInstrumentSet.h"
#include "midi/MidiMessages.h"
#include "midi/MidiTestDocument.h"
#include "midi/StrictWeakOrder.h"
#include "playback/RecordingPlaybackEngine.h"
#include "score/model/Part.h"
#include "score/model/Score.h"
#include "score/model/Staff.h"
#include "score/model/SystemManager.h"
#include "support/ScratchUserFolders.h"

namespace {

// A score with one part of one staff whose template plays program 40 a
// twelve semitones up, and its MIDI twin.
class InstrumentTest : public ::testing::Test {
 protected:
  // The template table is edited in a local variable and reaches the score through
  // SetInstrumentTable. The part is in the score before the MIDI side attaches to it.
  InstrumentTest() {
    doc.SetScore(std::make_unique<CScore>());
    CScore* score = doc.GetScore();
    CInstrumentTemplates templates = score->GetInstrumentTable();
    templates.SetProgram(0, 40);
    templates.SetTranspose(0, 12);
    templates.SetPercussion(0, false);
    templates.SetColor(0, 0x123456);
    templates.SetInstrumentBank(3);
    score->SetInstrumentTable(templates);
    auto part = std::make_unique<CPart>(doc.NewObjectId());
    part->CreateDefaultGrid(score);
    staff = part->GetGrid()->GetStaff(0);
    score->AddPart(std::move(part));
    staff->SetName("Flute");
    doc.SetMidi(std::make_unique<CMidi>());
    doc.GetMidi()->AttachToScore(score);
  }

  CMidiInstrumentSet& Set() { return doc.GetInstrumentSet(); }
  CMidiInstrument* Make(int channel, int port) {
    CMidiInstrument* instrument = Set().CreateInstrument();
    instrument->SetChannel(static_cast<uint8_t>(channel));
    instrument->SetPort(port);
    return instrument;
  }

  // Members are destroyed in reverse order, so the document goes first, while the engine and the
  // folders still exist.
  ScratchUserFolders folders;
  CRecordingPlaybackEngine engine;
  CMidiTestDocument doc;
  CStaff* staff = nullptr;
};

TEST_F(InstrumentTest, LinkedInstrumentFollowsItsStaffTemplate) {
  CMidiInstrument* instrument = Make(0, 0);
  instrument->LinkToStaff(staff, 1);
  EXPECT_EQ(staff->GetSlotInstrument(1), instrument);
  // The own program holds a marker meaning "from the template", and GetProgram resolves it to the
  // template's 40.
  EXPECT_EQ(instrument->GetOwnProgram(), CMidiInstrument::kFromTemplateProgram);
  EXPECT_EQ(instrument->GetProgram(), 40);
  EXPECT_EQ(instrument->GetSentProgram(), 40);
  EXPECT_EQ(instrument->GetTransposition(), 12);
  EXPECT_EQ(instrument->GetName(), "Flute");
  EXPECT_EQ(instrument->GetBoxNumber(), 1);

  // Setting the same number as the template stores the marker, not 12, so the instrument goes on
  // following the template. A different value, 13, is stored as it is.
  instrument->SetTransposition(12);
  EXPECT_EQ(instrument->GetStoredTransposition(), CMidiInstrument::kFromTemplateTransposition);
  instrument->SetTransposition(13);
  EXPECT_EQ(instrument->GetStoredTransposition(), 13);
  EXPECT_EQ(instrument->GetTransposition(), 13);
  // The allocator hears the value given, not the one stored.
  ASSERT_GE(engine.allocator.calls.size(), 2u);
  EXPECT_EQ(engine.allocator.calls[0].what, "sound");
  EXPECT_EQ(engine.allocator.calls[0].value, 12);

  // The name of a linked instrument lives on its staff, so renaming the instrument renames the
  // staff.
  instrument->SetName("Piccolo");
  EXPECT_EQ(staff->GetName(), "Piccolo");
  // A current program takes precedence over the template when the sent program is chosen: 73
  // instead of the earlier 40.
  instrument->SetCurrentProgram(73);
  EXPECT_EQ(instrument->GetSentProgram(), 73);
  EXPECT_EQ(engine.allocator.calls.back().what, "program");
  EXPECT_EQ(engine.allocator.calls.back().value, 73);
}

TEST_F(InstrumentTest, UnlinkedInstrumentUsesItsOwnValues) {
  CMidiInstrument* instrument = Make(6, 0);
  EXPECT_EQ(instrument->GetProgram(), 0);
  EXPECT_EQ(instrument->GetTransposition(), 0);
  EXPECT_EQ(instrument->GetBoxNumber(), 6);
  // The colour here is 0x100 plus the channel, 6.
  EXPECT_EQ(instrument->GetDisplayColor(), 0x106u);
  instrument->SetPercussion(1);
  instrument->SetTransposition(12);
  EXPECT_TRUE(instrument->IsPercussion());
  // There is no template to compare with, so 12 is stored as a plain number, unlike in the linked
  // case.
  EXPECT_EQ(instrument->GetStoredTransposition(), 12);
}

// An output is a channel and port pair. Mute and solo are judged by output, so instruments that
// share one affect each other, while the same channel on another port is separate.
TEST_F(InstrumentTest, SoloSilencesOtherOutputsAndOverridesTheMuteFlag) {
  CMidiInstrument* solo = Make(2, 0);
  CMidiInstrument* otherPort = Make(2, 1);
  CMidiInstrument* sameOutputMuted = Make(2, 0);
  sameOutputMuted->SetMute(false);
  EXPECT_FALSE(otherPort->IsSilenced());

  // This one is on channel 9, so its mute must not reach the instruments on channel 2.
  Make(9, 0)->SetMute(true);
  sameOutputMuted->SetMute(true);
  EXPECT_TRUE(solo->IsMuted());  // same channel and port
  EXPECT_FALSE(otherPort->IsMuted());
  EXPECT_TRUE(sameOutputMuted->IsSilenced());

  solo->SetSolo(true);
  EXPECT_TRUE(otherPort->IsSilenced());
  // Its own mute flag is still set, but sharing the solo output lets it sound. Once the solo ends
  // below, the flag silences it again.
  EXPECT_FALSE(sameOutputMuted->IsSilenced());
  EXPECT_TRUE(sameOutputMuted->IsSolo());
  otherPort->SetSolo(false);  // not the solo output: no change
  EXPECT_EQ(Set().GetSolo(), solo);
  // Any instrument on the solo output can end the solo, even though GetSolo names a different one.
  sameOutputMuted->SetSolo(false);
  EXPECT_EQ(Set().GetSolo(), nullptr);
  EXPECT_TRUE(sameOutputMuted->IsSilenced());

  // The stranger belongs to no set, so the set does not accept it as its solo.
  CMidiInstrument stranger(99, nullptr);
  Set().SetSolo(&stranger);
  EXPECT_EQ(Set().GetSolo(), nullptr);
}

TEST_F(InstrumentTest, SetupOfADefaultInstrumentGoesOutInOrder) {
  CMidiInstrument* instrument = Make(0, 0);
  instrument->SendSetup();
  const uint32_t mask = engine.allocator.deviceMask;
  // The whole list is compared, so order and count are both fixed: reset all controllers (121),
  // program 0, a device word, pan (10) at 64, volume (7) at 100, then the channel state word.
  const std::vector<TSentWord> expected = {
      {true, PackShortMessage(0xB0, 0, 121, 0, 0), 0},
      {true, PackShortMessage(0xC0, 0, 0, 0, 0), 0},
      {false, 0x82000000u, mask},
      {true, PackShortMessage(0xB0, 0, 10, 64, 0), 0},
      {true, PackShortMessage(0xB0, 0, 7, 100, 0), 0},
      {false, 0x81000000u, 0},
  };
  EXPECT_EQ(engine.sent, expected);
}

TEST_F(InstrumentTest, ChannelStatePacksPortChannelAndFlags) {
  CMidiInstrument* instrument = Make(5, 3);
  CMidiInstrument* solo = Make(6, 3);
  instrument->SetPan(20);
  instrument->SetVolume(90);
  solo->SetSolo(true);
  instrument->SendChannelState();
  ASSERT_EQ(engine.sent.size(), 1u);
  EXPECT_EQ(engine.sent[0].word, PackDeviceCommand(129, 3, 5, 0x86));
  // The command 129 is 0x81 in the top byte, port 3 fills the next byte, channel 5 the next four
  // bits, and 0x086 the low twelve.
  EXPECT_EQ(engine.sent[0].word, 0x81035086u);

  instrument->SetTransposition(-12);
  engine.sent.clear();
  instrument->SendSetup();
  ASSERT_EQ(engine.sent.size(), 6u);
  // The transposition sits in the low twelve bits as a two's complement number: 4096 - 12 = 4084,
  // which is 0xFF4. Port 3 and channel 5 are packed as in the channel state word.
  EXPECT_EQ(engine.sent[2].word, 0x82035FF4u);
  EXPECT_EQ(engine.sent[3].word, PackShortMessage(0xB0, 5, 10, 20, 3));
}

TEST_F(InstrumentTest, NothingIsSentWithoutAWindow) {
  // With no window to be had, all three ways of sending must give up quietly and leave the record
  // empty.
  engine.windowCanBeCreated = false;
  CMidiInstrument* instrument = Make(0, 0);
  instrument->SendSetup();
  instrument->SendAllNotesOff();
  Set().SendSustainOffAll();
  EXPECT_TRUE(engine.sent.empty());
}

TEST_F(InstrumentTest, ProgramChangeOfTheCurrentProgramRecordsNothing) {
  CEditTransaction& transaction = doc.GetTransaction();
  CMidiInstrument* instrument = Make(0, 0);
  instrument->SetProgram(20);
  // The history is still empty afterwards, so neither the plain setter nor a change to the same
  // program leaves an undo step.
  instrument->ChangeProgramUndoable(transaction, 20);
  EXPECT_FALSE(doc.GetUndoHistory().CanUndo());

  instrument->ChangeProgramUndoable(transaction, 33);
  EXPECT_EQ(instrument->GetProgram(), 33);
  ASSERT_EQ(doc.GetUndoHistory().GetUndoCount(), 1u);
  ASSERT_TRUE(doc.GetUndoHistory().Undo());
  EXPECT_EQ(instrument->GetProgram(), 20);

  // Linked: the program goes to the staff's voice; the template's own program
  // makes the voice follow the template again.
  CMidiInstrument* linked = Make(1, 0);
  linked->LinkToStaff(staff, 0);
  // 41 differs from the template's 40 and becomes the voice's own program. Asking for 40 next
  // drops that own value instead of storing 40.
  linked->ChangeProgramUndoable(transaction, 41);
  EXPECT_EQ(linked->GetProgram(), 41);
  linked->ChangeProgramUndoable(transaction, 40);
  EXPECT_FALSE(linked->HasOwnProgram());
}

TEST_F(InstrumentTest, InsertAndDeleteAreUndoableWithTheSameId) {
  CEditTransaction& transaction = doc.GetTransaction();
  CMidiInstrument* inserted = InsertMidiInstrument(transaction, doc.GetMidi(), 56, 2, 7, false, true);
  ASSERT_NE(inserted, nullptr);
  // The id is kept because the pointer must not be used once the instrument is deleted. After the
  // undo the instrument is found again by this id.
  const uint32_t id = inserted->GetId();
  EXPECT_EQ(Set().FindById(id), inserted);
  EXPECT_EQ(inserted->GetProgram(), 56);
  EXPECT_EQ(inserted->GetPort(), 2);
  EXPECT_EQ(inserted->GetChannel(), 7);
  EXPECT_TRUE(inserted->IsNativePlayer());

  ASSERT_TRUE(inserted->DeleteUndoable(transaction));
  EXPECT_EQ(Set().FindById(id), nullptr);
  ASSERT_TRUE(doc.GetUndoHistory().Undo());
  CMidiInstrument* back = Set().FindById(id);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->GetProgram(), 56);
  EXPECT_EQ(back->GetPort(), 2);
  EXPECT_EQ(back->GetChannel(), 7);
  EXPECT_TRUE(back->IsNativePlayer());
  // The deletion was undone first, so this second undo takes back the insertion itself.
  ASSERT_TRUE(doc.GetUndoHistory().Undo());
  EXPECT_EQ(Set().FindById(id), nullptr);
}

TEST_F(InstrumentTest, RemovingIdleInstrumentsKeepsUsedOnesAndThePercussion) {
  CMidiInstrument* used = Make(0, 0);
  // A use count above zero is what spares this instrument. The percussion instrument has no use
  // added here and stays all the same.
  used->AddUse();
  CMidiInstrument* idle = Make(1, 0);
  CMidiInstrument* percussion = Set().GetPercussionInstrument();
  const uint32_t idleId = idle->GetId();
  Set().RemoveIdleUndoable(doc.GetTransaction());
  EXPECT_EQ(Set().GetCount(), 2);
  EXPECT_EQ(Set().FindById(idleId), nullptr);
  EXPECT_EQ(Set().GetInstrument(0), used);
  EXPECT_EQ(Set().GetInstrument(1), percussion);
  ASSERT_TRUE(doc.GetUndoHistory().Undo());
  EXPECT_NE(Set().FindById(idleId), nullptr);
}

TEST_F(InstrumentTest, SetHandsOutDocumentIdsAndOwnsWhatItIsGiven) {
  EXPECT_EQ(Set().GetProgramNameStyle(), 3);
  CMidiInstrument* created = Set().CreateInstrument();
  // The counter holds the last id handed out, not the next one.
  EXPECT_EQ(created->GetId(), *doc.GetIdCounter());
  EXPECT_EQ(created->GetSet(), &Set());

  // Adding the loose instrument passes its ownership to the set and gives it an id. The second add
  // changes nothing: the count stays at 2 and no further id is drawn.
  auto* loose = new CMidiInstrument();
  EXPECT_EQ(loose->GetId(), kNoMidiObjectId);
  Set().AddInstrument(loose);
  Set().AddInstrument(loose);
  EXPECT_EQ(Set().GetCount(), 2);
  EXPECT_EQ(loose->GetId(), *doc.GetIdCounter());
  EXPECT_EQ(loose->GetSet(), &Set());

  CMidiInstrument* percussion = Set().GetPercussionInstrument();
  EXPECT_EQ(Set().GetPercussionInstrument(), percussion);
  EXPECT_EQ(percussion->GetName(), "Percussion");
  EXPECT_TRUE(percussion->IsPercussion());
  EXPECT_EQ(percussion->GetProgram(), 0);

  percussion->SetSolo(true);
  // Removing the solo instrument also clears the solo, so the set keeps no pointer to it. The next
  // request for percussion yields an instrument again.
  Set().RemoveInstrument(percussion);
  EXPECT_EQ(Set().GetSolo(), nullptr);
  EXPECT_NE(Set().GetPercussionInstrument(), nullptr);
}

// Without a document there is no id counter to draw from, so instruments share id 0. The channel
// check succeeds even with a dirty instrument.
TEST(InstrumentSetWithoutDocument, NewInstrumentsTakeIdZeroAndChecksPass) {
  CMidiInstrumentSet set(nullptr);
  EXPECT_EQ(set.GetProgramNameStyle(), 0);
  CMidiInstrument* instrument = set.CreateInstrument();
  EXPECT_EQ(instrument->GetId(), 0u);
  EXPECT_EQ(set.GetPercussionInstrument()->GetId(), 0u);
  instrument->SetDirty(true);
  EXPECT_TRUE(set.CheckChannels());
}

TEST_F(InstrumentTest, ChannelCheckSortsAndReassignsOnlyAfterAChange) {
  CScore* score = doc.GetScore();
  auto second = std::make_unique<CPart>(doc.NewObjectId());
  second->CreateDefaultGrid(score);
  CStaff* laterPart = second->GetGrid()->GetStaff(0);
  score->AddPart(std::move(second));
  CStaff* lowerStaff = new CStaff(doc.NewObjectId());
  staff->GetManager()->SetStaffSlot(1, lowerStaff);

  // The instruments are made out of order on purpose of the sort: linked ones come first, by part,
  // staff and voice slot. Of the unlinked ones, channel 5 on port 0 precedes channel 3 on port 1,
  // because port is compared before channel.
  CMidiInstrument* unlinkedHigh = Make(3, 1);
  CMidiInstrument* unlinkedLow = Make(5, 0);
  CMidiInstrument* inLaterPart = Make(0, 0);
  CMidiInstrument* onLowerStaff = Make(0, 0);
  CMidiInstrument* voice2 = Make(0, 0);
  CMidiInstrument* voice0 = Make(0, 0);
  inLaterPart->LinkToStaff(laterPart, 0);
  onLowerStaff->LinkToStaff(lowerStaff, 0);
  voice2->LinkToStaff(staff, 2);
  voice0->LinkToStaff(staff, 0);
  Set().MarkAllForCheck();
  EXPECT_TRUE(Set().CheckChannels());
  ASSERT_EQ(engine.allocator.reassigned.size(), 1u);
  EXPECT_EQ(engine.allocator.reassigned[0], doc.GetMidi());
  const CMidiInstrument* expected[] = {voice0, voice2, onLowerStaff, inLaterPart, unlinkedLow, unlinkedHigh};
  ASSERT_EQ(Set().GetCount(), 6);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(Set().GetInstrument(i), expected[i]) << i;

  // Nothing changed since: no reassignment.
  EXPECT_TRUE(Set().CheckChannels());
  EXPECT_EQ(engine.allocator.reassigned.size(), 1u);

  // A use that begins marks the instrument.
  unlinkedLow->AddUse();
  // A failed reassignment is passed on as the result of CheckChannels. The attempt is still
  // recorded, which makes the second entry.
  engine.allocator.reassignResult = false;
  EXPECT_FALSE(Set().CheckChannels());

  // A playing set is never reassigned.
  unlinkedLow->ReleaseUse();
  // One held instrument blocks reassignment for the whole set: the record stays at two entries,
  // the check reports false, and the dirty mark remains for a later check.
  engine.allocator.held.insert(voice2);
  EXPECT_FALSE(Set().CheckChannels());
  EXPECT_EQ(engine.allocator.reassigned.size(), 2u);
  EXPECT_TRUE(unlinkedLow->IsDirty());
  EXPECT_EQ(Set().FindByChannel(5), unlinkedLow);
  EXPECT_EQ(Set().FindByChannel(11), nullptr);
}

// Linked instruments by part, staff and voice slot; the others by port, then
// channel; and never a cycle among them.
TEST_F(InstrumentTest, TheInstrumentOrderRanksEveryPairConsistently) {
  CMidiInstrument* portOneChannelTwo = Make(2, 1);
  CMidiInstrument* portOneChannelOne = Make(1, 1);
  CMidiInstrument* portZero = Make(9, 0);
  CMidiInstrument* slotThree = Make(0, 5);
  CMidiInstrument* slotOne = Make(0, 5);
  CMidiInstrument* alsoPortZero = Make(9, 0);
  slotThree->LinkToStaff(staff, 3);
  slotOne->LinkToStaff(staff, 1);
  EXPECT_TRUE(MidiInstrumentGoesBefore(slotOne, slotThree));
  // A link outranks the port: slotThree is on port 5 and still goes before an unlinked instrument
  // on port 0.
  EXPECT_TRUE(MidiInstrumentGoesBefore(slotThree, portZero));
  EXPECT_FALSE(MidiInstrumentGoesBefore(portZero, slotThree));
  EXPECT_TRUE(MidiInstrumentGoesBefore(portOneChannelOne, portOneChannelTwo));
  EXPECT_TRUE(MidiInstrumentGoesBefore(portZero, portOneChannelOne));
  // Equal port and channel make the two equivalent, so neither goes before the other. A sort needs
  // this from its comparison.
  EXPECT_FALSE(MidiInstrumentGoesBefore(portZero, alsoPortZero));
  ExpectStrictWeakOrder(std::vector<const CMidiInstrument*>{portOneChannelTwo, portOneChannelOne, portZero, slotThree,
                                                            slotOne, alsoPortZero},
                        MidiInstrumentGoesBefore);
}

TEST_F(InstrumentTest, StaffAndInstrumentNeverKeepPointersToEachOtherWhenGone) {
  // Whichever side is destroyed first must clear the other's pointer. Here the instrument goes
  // first and the staff's slot has to be empty afterwards.
  auto instrument = std::make_unique<CMidiInstrument>(1, nullptr);
  instrument->LinkToStaff(staff, 3);
  instrument.reset();
  EXPECT_EQ(staff->GetSlotInstrument(3), nullptr);

  CMidiInstrument kept(2, nullptr);
  {
    CStaff other(51);
    kept.LinkToStaff(&other, 0);
    kept.LinkToStaff(staff, 1);  // moving leaves the first staff's slot empty
    EXPECT_EQ(other.GetSlotInstrument(0), nullptr);
    // Linking from the staff's side moves the instrument as well: an instrument has one link, so
    // its slot on the previous staff is emptied.
    other.SetSlotInstrument(&kept, 2);
    EXPECT_EQ(staff->GetSlotInstrument(1), nullptr);
  }
  // The other staff has been destroyed by now. Starting at 0 shows that GetScoreLink writes -1
  // itself when there is no link.
  int slot = 0;
  EXPECT_EQ(kept.GetScoreLink(&slot), nullptr);
  EXPECT_EQ(slot, -1);
}

TEST_F(InstrumentTest, CloneIsFreeStandingWithEffectiveValues) {
  CMidiInstrument* linked = Make(4, 2);
  linked->LinkToStaff(staff, 2);
  // The clone has no staff to ask, so the template's program 40, transposition 12 and the staff's
  // name are copied in as its own values. It keeps the id but belongs to no set.
  std::unique_ptr<CMidiInstrument> clone = linked->Clone();
  EXPECT_EQ(clone->GetId(), linked->GetId());
  EXPECT_EQ(clone->GetSet(), nullptr);
  EXPECT_EQ(clone->GetScoreLink(), nullptr);
  EXPECT_EQ(clone->GetOwnProgram(), 40);
  EXPECT_EQ(clone->GetStoredTransposition(), 12);
  EXPECT_EQ(clone->GetName(), "Flute");
  EXPECT_EQ(clone->GetChannel(), 4);
  EXPECT_EQ(clone->GetPort(), 2);
  EXPECT_TRUE(clone->SameOutput(linked));
  // A null argument counts as the same output.
  EXPECT_TRUE(clone->SameOutput(nullptr));
}

TEST_F(InstrumentTest, LoadsItsChannelFromTheAllocator) {
  CMidiInstrument* linked = Make(3, 1);
  linked->LinkToStaff(staff, 0);
  // Device 1 and channel 3 match the port and channel of the instrument made above. The record's
  // 12 equals the template's transposition, so no own transposition results.
  engine.allocator.recordDevice = 1;
  engine.allocator.recordChannel = 3;
  engine.allocator.record = {25, 80, 30, 12};
  linked->LoadFromChannelAllocator();
  EXPECT_EQ(linked->GetCurrentProgram(), 25);
  EXPECT_EQ(linked->GetVolume(), 80);
  EXPECT_EQ(linked->GetPan(), 30);
  EXPECT_FALSE(linked->HasOwnTransposition());
}

}  // namespace

namespace {

TEST_F(InstrumentTest, ChannelBoxColourOfALinkedInstrumentFollowsTheColourMode) {
  IPropertiesOwner app;
  app.CreatePropertySet(false);
  app.DeclareDword(1555, false, 0xABCDEF);
  app.CreateSettingsSet(false);
  app.DeclareDword(160, false, 2);
  // The settings are shared by the whole program and app is local to this test, so the previous
  // owner is put back before app goes out of scope.
  IPropertiesOwner* before = SetAppSettings(&app);
  CMidiInstrument* linked = Make(0, 0);
  linked->LinkToStaff(staff, 1);
  // Mode 2 takes the template's colour. Mode 5 takes the one declared as property 1555, and mode 0
  // gives 0.
  EXPECT_EQ(linked->GetDisplayColor(), 0x123456u);
  ASSERT_TRUE(app.SetSettingDword(160, 5));  // low two bits 1: the voice slot's colour
  EXPECT_EQ(linked->GetDisplayColor(), 0xABCDEFu);
  ASSERT_TRUE(app.SetSettingDword(160, 0));
  EXPECT_EQ(linked->GetDisplayColor(), 0u);
  SetAppSettings(before);
}

}  // namespace
