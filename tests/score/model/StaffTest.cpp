/*
 * Checks a staff as a record in a file, as the holder of its voices' instruments, and as a row of
 * measures with ossia staves around it. Record tests write bytes with CZidWriter and read them
 * back through ReadStaff, either laid out by hand for several versions or saved by a staff. The
 * grid tests change staves through a transaction, undo the change and let CheckGrid or
 * DescribeGrid confirm that the structure is whole. The last tests cover the links between staff
 * and measures and the muting of voices on a shared channel.
 */
#include "score/model/Staff.h"

#include <gtest/gtest.h>

#include <set>

#include "GridTestSupport.h"
#include "editing/undo/DirectTransaction.h"
#include "instruments/templates/InstrumentTemplates.h"
#include "midi/MidiInstrument.h"
#include "midi/MidiInstrumentSet.h"
#include "score/file/ZidLoadContext.h"
#include "score/file/ZidReader.h"
#include "score/file/ZidRecords.h"
#include "score/model/Tags.h"

namespace {

// Reads what the writer holds as a file of the given version and hands over the staff, or null if
// reading fails or the result is anything but a single staff record. fileWideMap goes into the
// first entry of map 5 in the load context, where it stands for the percussion maps that older
// files keep once for all staves.
std::unique_ptr<CStaff> ReadStaff(const CZidWriter& w, uint16_t version, uint8_t fileWideMap = 0) {
  CZidReader r;
  r.InitFromWriter(w);
  r.SetVersion(version);
  TZidLoadContext context;
  context.defaultPercussionMaps.Map(5)[0] = fileWideMap;
  CScoreObjectList list;
  const bool ok = ReadZidRecords(list, r, context);
  std::unique_ptr<CStaff> staff;
  if (ok && list.size() == 1 && list[0]->GetTag() == tags::kStaff) {
    staff.reset(static_cast<CStaff*>(list[0]));
    // The list holds plain pointers and DeleteObjects frees what is in it. Once the unique_ptr
    // owns the staff the list must be emptied, or the staff would be deleted twice. On the failing
    // paths the list stays filled and is freed below.
    list.clear();
  }
  DeleteObjects(list);
  return staff;
}

// A staff record as a file of the version holds it: voice 0 port 3, channel
// 9, built-in player, sound 12, program 40, volume 90, pan 20, muted.
void WriteStaffAs(CZidWriter& w, uint16_t version) {
  // Fields have no names in the record, so their order and width must match what the reader
  // expects for the version; one field too many or too few shifts all that follows.
  w.BeginRecord(tags::kStaff, 50);
  w.WriteU32(1);
  w.WriteU32(2);
  WriteTextAs(w, "Horn", version);
  WriteTextAs(w, "Hn.", version);
  w.WriteU32(0x107);
  w.WriteU32(4);
  w.WriteU8(kOssiaBelow);
  if (version >= 521) {
    // A voice takes 11 bytes from version 521, 15 from 527 with volume, pan, mute and a closing
    // zero, and 16 from 530, when the present byte is put before the volume.
    for (int voice = 0; voice < 4; ++voice) {
      w.WriteU32(3);
      w.WriteU8(9);
      w.WriteU8(1);
      w.WriteU32(12);
      w.WriteU8(40);
      if (version < 527) continue;
      if (version >= 530) w.WriteU8(3);
      w.WriteU8(90);
      w.WriteU8(20);
      w.WriteU8(1);
      w.WriteU8(0);
    }
  }
  if (version >= 576) {
    // Each byte holds its own index, so a value read back tells where it lay. The 125 bytes are
    // five maps of 25, counted from 1: entry 0 of map 5 is byte 4 x 25 = 100, and entry 1 of map 1
    // is byte 1.
    for (int i = 0; i < 125; ++i) w.WriteU8(static_cast<uint8_t>(i));
  }
  // The first list gives the staff its two measures. The second is read back as reference list 2.
  w.WriteIdVector({60, 61});
  w.WriteIdVector({70});
  w.EndRecord();
}

}  // namespace

TEST(Staff, RecordsOfEveryVersionReadTheirFields) {
  // The versions lie around the changes in layout: 520 has no voices, 526 no volume or pan, 529 no
  // present byte and 575 no maps of its own, while 585 has everything.
  for (uint16_t version : {520, 526, 529, 575, 585}) {
    CZidWriter w;
    WriteStaffAs(w, version);
    std::unique_ptr<CStaff> staff = ReadStaff(w, version, 77);
    ASSERT_NE(staff, nullptr) << version;
    EXPECT_EQ(staff->GetOwnName(), "Horn") << version;
    EXPECT_EQ(staff->GetOwnAbbreviation(), "Hn.") << version;
    EXPECT_EQ(staff->GetStaffNumber(), 2) << version;
    EXPECT_EQ(staff->GetBracketFlags(), 0x107u) << version;
    EXPECT_EQ(staff->GetInstrumentIndex(), 4) << version;
    EXPECT_EQ(staff->GetOssiaKind(), kOssiaBelow) << version;
    EXPECT_EQ(staff->GetMeasureCount(), 2) << version;
    EXPECT_EQ(staff->StoredReferences().at(2), std::vector<uint32_t>{70}) << version;

    // The last of the four voices is checked, so a wrong size for any voice before it would show
    // here as shifted values.
    const TStaffVoiceRecord& voice = staff->GetVoiceRecord(3);
    TStaffVoiceRecord expected;
    if (version >= 521) {
      expected.port = 3;
      expected.channel = 9;
      expected.builtInPlayer = 1;
      expected.soundIndex = 12;
      expected.program = 40;
    }
    if (version >= 527) {
      // Version 529 holds no present byte, yet 3 is expected there too: the reader supplies it for
      // records that have a volume but are older than 530.
      expected.present = 3;
      expected.volume = 90;
      expected.pan = 20;
      expected.silenced = 1;
    }
    EXPECT_EQ(voice, expected) << version;
    // Before 576 the staff takes the maps the file holds for every staff.
    const TPercussionMaps& maps = staff->GetPercussionMaps();
    EXPECT_EQ(maps.Map(5)[0], version >= 576 ? 100 : 77) << version;
    EXPECT_EQ(maps.Map(1)[1], version >= 576 ? 1 : 0) << version;
  }
}

TEST(Staff, RecordRoundTripsWhole) {
  GridDocument d;
  d.Shape(2, 3);
  CStaff* staff = d.grid->GetStaff(1);
  // The name holds a byte beyond ASCII, so the round trip also covers the conversion of text.
  staff->SetName("Cor anglais \xE9");
  staff->SetAbbreviation("C.a.");
  staff->SetBracketFlags(DirectTransaction(), 0x305);
  TStaffVoiceRecord voice;
  voice.channel = 5;
  voice.present = 2;
  voice.pan = 99;
  staff->SetVoiceRecord(2, voice);
  TPercussionMaps maps;
  maps.Map(2)[4] = 38;
  staff->SetPercussionMapsDirect(maps);

  // The record is saved with the marked flag off and on, and what is read back has to be the same
  // either way.
  for (bool marked : {false, true}) {
    CZidWriter w;
    staff->SaveRecord(w, marked);
    std::unique_ptr<CStaff> back = ReadStaff(w, 585);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetOwnName(), staff->GetOwnName());
    EXPECT_EQ(back->GetOwnAbbreviation(), "C.a.");
    EXPECT_EQ(back->GetStaffNumber(), 1);
    EXPECT_EQ(back->GetBracketFlags(), 0x305u);
    EXPECT_EQ(back->GetVoiceRecord(2), voice);
    // A voice that nobody set comes back equal to a default record, so saving adds nothing of its
    // own to it.
    EXPECT_EQ(back->GetVoiceRecord(0), TStaffVoiceRecord());
    EXPECT_EQ(back->GetPercussionMaps().bytes, maps.bytes);
    // The staff read back stands alone, so its links exist only as stored ids: the part under
    // index 0, and the three measures in list 1 in the order of their columns.
    EXPECT_EQ(back->StoredId(0), d.part->GetId());
    ASSERT_EQ(back->StoredReferences().at(1).size(), 3u);
    EXPECT_EQ(back->StoredReferences()[1][2], staff->GetMeasure(2)->GetId());
    EXPECT_TRUE(back->StoredReferences()[2].empty());
  }
}

TEST(Staff, NewVoicesHoldFreshInstrumentsThatTheSetTakesOnFirstUse) {
  GridDocument d;
  d.Shape(2, 1);
  CStaff* staff = d.grid->GetStaff(1);
  CMidiInstrumentSet& set = d.doc.GetInstrumentSet();
  // The document's set may already hold instruments, so the test compares with this count and not
  // with zero.
  const int held = set.GetCount();
  std::set<const CMidiInstrument*> made;
  for (int v = 0; v < CStaff::kVoices; ++v) {
    const CMidiInstrument* instrument = staff->GetSlotInstrument(v);
    ASSERT_NE(instrument, nullptr) << v;
    int slot = -1;
    EXPECT_EQ(instrument->GetScoreLink(&slot), staff) << v;
    EXPECT_EQ(slot, v);
    // The staff keeps it: undoing the staff's insertion leaves the set as it was.
    EXPECT_EQ(instrument->GetSet(), nullptr) << v;
    made.insert(instrument);
  }
  // Four different pointers show that no two voices share an instrument.
  EXPECT_EQ(made.size(), 4u);
  EXPECT_EQ(set.GetCount(), held);

  // The voice plays through that instrument, which the set now holds and
  // gives an id, so that it gets a channel.
  CMidiInstrument* played = staff->GetVoiceInstrument(2);
  EXPECT_EQ(played, staff->GetSlotInstrument(2));
  EXPECT_EQ(played->GetSet(), &set);
  EXPECT_NE(played->GetId(), kNoMidiObjectId);
  // Only the voice that was asked for joins the set. Asking again below returns the same
  // instrument and leaves the count at one more than before.
  EXPECT_EQ(set.GetCount(), held + 1);
  EXPECT_EQ(staff->GetVoiceInstrument(2), played);
  EXPECT_EQ(set.GetCount(), held + 1);
}

TEST(Staff, TheRecordKeepsWhatTheVoiceInstrumentsHold) {
  GridDocument d;
  d.Shape(2, 1);
  CStaff* staff = d.grid->GetStaff(1);
  // An import puts an instrument of its own into the slot; the record read
  // from no file knows nothing of it.
  CMidiInstrument* violin = d.doc.GetInstrumentSet().CreateInstrument();
  violin->SetProgram(40);
  violin->SetChannel(1);
  violin->SetPan(20);
  // The staff's stored voice record is not touched by this, so the values expected below can reach
  // the file only if SaveRecord reads them from the instrument in the slot.
  staff->SetSlotInstrument(violin, 2);
  CZidWriter w;
  staff->SaveRecord(w, false);
  std::unique_ptr<CStaff> back = ReadStaff(w, 585);
  ASSERT_NE(back, nullptr);
  TStaffVoiceRecord expected;
  expected.program = 40;
  expected.channel = 1;
  expected.present = 2;
  expected.pan = 20;
  EXPECT_EQ(back->GetVoiceRecord(2), expected);
  // The neighbouring voice still saves as a default record, so the values did not spill into
  // another slot.
  EXPECT_EQ(back->GetVoiceRecord(1), TStaffVoiceRecord());
}

TEST(Staff, NamesEqualToTheTemplatesAreStoredEmptyButShown) {
  GridDocument d;
  CStaff* staff = d.grid->GetStaff(0);
  const CInstrumentTemplates& table = d.score->GetInstrumentTable();
  ASSERT_GT(table.GetCount(), 1);
  // The template is set first because names are compared with those of the staff's current
  // template.
  staff->SetStaffTemplate(d.Transaction(), 1);
  ASSERT_EQ(staff->GetInstrumentIndex(), 1);
  const std::string name = table.GetName(1);
  const std::string shortName = table.GetInstrumentShortName(1);
  ASSERT_FALSE(name.empty());

  staff->SetNames(d.Transaction(), name, "Own");
  // The equal name is stored as an empty string and GetName falls back to the template's. "Own"
  // differs from the template's short name, so it is stored and shown as it is.
  EXPECT_EQ(staff->GetOwnName(), "");
  EXPECT_EQ(staff->GetName(), name);
  EXPECT_EQ(staff->GetOwnAbbreviation(), "Own");
  EXPECT_EQ(staff->GetShortName(), "Own");
  CZidWriter w;
  staff->SaveRecord(w, false);
  EXPECT_EQ(ReadStaff(w, 585)->GetOwnName(), "");

  ASSERT_TRUE(d.History().Undo());
  EXPECT_EQ(staff->GetOwnAbbreviation(), "");
  EXPECT_EQ(staff->GetShortName(), shortName);
  // A template index outside the table is refused.
  staff->SetStaffTemplate(DirectTransaction(), table.GetCount());
  EXPECT_EQ(staff->GetInstrumentIndex(), 1);
}

TEST(Staff, OssiaStavesShowTheirKindAndNoShortName) {
  GridDocument d;
  CStaff* regular = d.grid->GetStaff(0);
  CStaff* above = regular->GetOrCreateOssiaAbove(d.Transaction(), 0, nullptr);
  CStaff* below = regular->GetOrCreateOssiaBelow(d.Transaction(), 0, nullptr);
  ASSERT_TRUE(above && below);
  // Names can be set on an ossia staff, but GetName answers with its kind and GetShortName with
  // nothing.
  above->SetName("Mine");
  above->SetAbbreviation("M.");
  EXPECT_EQ(above->GetName(), "Ossia (top)");
  EXPECT_EQ(above->GetShortName(), "");
  EXPECT_EQ(below->GetName(), "Ossia (bottom)");
  // An ossia staff has no place among the regular staves and no ossia staves of its own, and both
  // questions give -1. The regular staff keeps index 0 although another staff now lies above it.
  EXPECT_EQ(above->GetRegularIndex(), -1);
  EXPECT_EQ(above->CountOssiaAbove(), -1);
  EXPECT_EQ(regular->GetRegularIndex(), 0);
  EXPECT_EQ(CheckGrid(*d.grid), "");
}

TEST(Staff, ANewOssiaStaffTakesTheSpacingOfItsModel) {
  // Above and below, recorded or not: every measure of the new staff takes
  // the spacing of the model's first measure; without a model it keeps its own.
  for (bool below : {false, true}) {
    for (bool recorded : {false, true}) {
      for (bool withModel : {true, false}) {
        GridDocument d;
        d.Shape(2, 3);
        CStaff* regular = d.grid->GetStaff(0);
        CStaff* model = d.grid->GetStaff(1);
        // Only the model's first measure is altered. Finding 555, 666 and 777 in all three columns
        // therefore shows that the other measures of the model are not consulted.
        model->GetMeasure(0)->SetParam(CMeasure::kParamTopDistance, 555);
        model->GetMeasure(0)->SetParam(CMeasure::kParamBottomDistance, 666);
        model->GetMeasure(0)->SetParam(CMeasure::kParamLineDistance, 777);
        CEditTransaction& t = recorded ? d.Transaction() : DirectTransaction();
        const CStaff* from = withModel ? model : nullptr;
        CStaff* ossia = below ? regular->GetOrCreateOssiaBelow(t, 0, from) : regular->GetOrCreateOssiaAbove(t, 0, from);
        ASSERT_NE(ossia, nullptr);
        ASSERT_EQ(ossia->GetMeasureCount(), 3);
        const int32_t spacing[] = {CMeasure::kParamTopDistance, CMeasure::kParamBottomDistance,
                                   CMeasure::kParamLineDistance};
        const int32_t fromModel[] = {555, 666, 777};
        for (int32_t column = 0; column < 3; ++column) {
          for (int k = 0; k < 3; ++k) {
            // The regular staff was never altered, so its measures show the spacing a new measure
            // starts with, which is what a staff made without a model must have.
            const int32_t fresh = regular->GetMeasure(column)->GetParam(spacing[k]);
            EXPECT_EQ(ossia->GetMeasure(column)->GetParam(spacing[k]), withModel ? fromModel[k] : fresh)
                << below << recorded << withModel << column << k;
          }
        }
        if (recorded) {
          // The staff and its spacing go in one step.
          ASSERT_TRUE(d.History().Undo());
          EXPECT_EQ(d.grid->GetStaffCount(), 2);
          EXPECT_EQ(CheckGrid(*d.grid), "");
        }
      }
    }
  }
}

TEST(Staff, OssiaAboveOnDemandStacksDirectlyAboveTheStaff) {
  GridDocument d;
  d.Shape(1, 2);
  CStaff* regular = d.grid->GetStaff(0);
  CStaff* first = regular->GetOrCreateOssiaAbove(d.Transaction(), 0, nullptr);
  ASSERT_NE(first, nullptr);
  // Index 0 now exists and is returned as it is. Index 1, equal to the number of staves present,
  // makes a new one next to the regular staff, so a higher index means nearer to it.
  EXPECT_EQ(regular->GetOrCreateOssiaAbove(d.Transaction(), 0, nullptr), first);

  CStaff* second = regular->GetOrCreateOssiaAbove(d.Transaction(), 1, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(d.grid->GetStaff(0), first);
  EXPECT_EQ(d.grid->GetStaff(1), second);
  EXPECT_EQ(d.grid->GetStaff(2), regular);
  EXPECT_EQ(regular->CountOssiaAbove(), 2);
  EXPECT_EQ(regular->GetOssiaAbove(1), second);
  EXPECT_EQ(second->GetOssiaKind(), kOssiaAbove);
  EXPECT_EQ(CheckGrid(*d.grid), "");
  // With two staves present the next free index is 2. Index 3 would leave a gap, so the call
  // returns null and adds nothing.
  EXPECT_EQ(regular->GetOrCreateOssiaAbove(d.Transaction(), 3, nullptr), nullptr);
  EXPECT_EQ(d.grid->GetStaffCount(), 3);
  // One undo step takes the new staff back with its measures.
  ASSERT_TRUE(d.History().Undo());
  // Only the second staff goes, since each creation was recorded as a step of its own.
  EXPECT_EQ(regular->CountOssiaAbove(), 1);
  EXPECT_EQ(CheckGrid(*d.grid), "");
}

TEST(Staff, DeletingAStaffTakesItsOssiaStavesInOneStep) {
  GridDocument d;
  d.Shape(2, 3);
  CEditTransaction& t = d.Transaction();
  CStaff* regular = d.grid->GetStaff(0);
  regular->GetOrCreateOssiaAbove(t, 0, nullptr);
  regular->GetOrCreateOssiaAbove(t, 1, nullptr);
  regular->GetOrCreateOssiaBelow(t, 0, nullptr);
  // Two regular staves, two ossia staves above and one below make five. Deleting the regular staff
  // takes its three along, which leaves 5 - 4 = 1.
  ASSERT_EQ(d.grid->GetStaffCount(), 5);
  // Names, brackets and maps are given values of their own so that the description compared after
  // the undo covers more than an untouched staff.
  regular->SetNames(t, "Flute", "Fl.");
  regular->SetBracketFlags(t, 0x13);
  TPercussionMaps maps;
  maps.bytes[3] = 36;
  regular->SetPercussionMaps(t, maps);
  const std::string before = DescribeGrid(*d.grid);
  const size_t steps = d.History().GetUndoCount();

  ASSERT_TRUE(regular->Delete(t));
  // However many staves and measures go, the history grows by exactly one step, so one Undo
  // restores them all.
  EXPECT_EQ(d.History().GetUndoCount(), steps + 1);
  ASSERT_EQ(d.grid->GetStaffCount(), 1);
  EXPECT_EQ(CheckGrid(*d.grid), "");

  ASSERT_TRUE(d.History().Undo());
  EXPECT_EQ(DescribeGrid(*d.grid), before);
  EXPECT_EQ(CheckGrid(*d.grid), "");
  ASSERT_TRUE(d.History().Redo());
  EXPECT_EQ(d.grid->GetStaffCount(), 1);
}

TEST(Staff, MeasureSlots) {
  GridDocument d;
  d.Shape(2, 3);
  CStaff* top = d.grid->GetStaff(0);
  CStaff* bottom = d.grid->GetStaff(1);
  // A measure of another staff is not found, even though it sits in the same column of the grid.
  EXPECT_EQ(top->IndexOfMeasure(bottom->GetMeasure(1)), -1);
  EXPECT_EQ(top->IndexOfMeasure(top->GetMeasure(2)), 2);
  EXPECT_EQ(top->FindMeasureById(top->GetMeasure(1)->GetId()), top->GetMeasure(1));

  // Removing a slot without keeping it drops every other empty slot too.
  CStaff loose(99);
  // The measures are locals, which works because a staff does not own its measures. They are
  // declared after the staff and so are destroyed first, each emptying its slot while the staff
  // still exists.
  CMeasure first(1);
  CMeasure second(2);
  loose.InsertMeasureAt(0, &first);
  loose.InsertMeasureAt(1, nullptr);
  loose.InsertMeasureAt(2, &second);
  EXPECT_EQ(second.GetStaff(), &loose);
  // With true the slot stays behind empty and the count remains 3, so the other measures keep
  // their indices.
  EXPECT_EQ(loose.RemoveMeasureAt(0, true), &first);
  EXPECT_EQ(loose.GetMeasureCount(), 3);
  // With false, slot 2 is removed and the sweep takes slot 0, emptied above, and slot 1, null from
  // the start, so nothing remains. Indices held from before such a call are no longer valid.
  loose.RemoveMeasureAt(2, false);
  EXPECT_EQ(loose.GetMeasureCount(), 0);
  // An index past the end is accepted. Removing the empty slot 0 afterwards returns null, since it
  // held no measure, and the sweep moves the remaining one to index 0.
  loose.InsertMeasureAt(5, &second);
  loose.InsertMeasureAt(0, nullptr);
  EXPECT_EQ(loose.RemoveMeasureAt(0, false), nullptr);
  ASSERT_EQ(loose.GetMeasureCount(), 1);
  EXPECT_EQ(loose.GetMeasure(0), &second);
  EXPECT_EQ(CheckGrid(*d.grid), "");
}

TEST(Staff, NeitherSideOfTheStaffAndMeasureLinkIsLeftDangling) {
  GridDocument d;
  d.Shape(2, 2);
  CStaff* top = d.grid->GetStaff(0);
  // A measure that goes empties its staff's slot.
  d.grid->GetSystem(1)->TakeMeasure(0).reset();
  // The slot becomes null but is not removed, so the staff's other measures still match their
  // columns.
  EXPECT_EQ(top->GetMeasure(1), nullptr);
  EXPECT_EQ(top->GetMeasure(0), d.grid->GetSystem(0)->GetMeasure(0));

  // A staff that goes leaves its measures to their columns, which delete
  // them once.
  CMeasure* orphan = d.grid->GetSystem(0)->GetMeasure(1);
  auto* staff = new CStaff(500);
  // Inserting the measure also turns its link to the new staff, while the grid's column goes on
  // owning it.
  staff->InsertMeasureAt(0, orphan);
  EXPECT_EQ(orphan->GetStaff(), staff);
  delete staff;
  // The staff's destructor has to clear this link, or the measure would point to freed memory.
  EXPECT_EQ(orphan->GetStaff(), nullptr);
  EXPECT_EQ(d.grid->GetSystem(0)->GetMeasure(1), orphan);
}

TEST(Staff, AVoiceMovedOffAMutedChannelTakesTheMuteItsRecordGives) {
  GridDocument d;
  d.Shape(2, 1);
  CStaff* first = d.grid->GetStaff(0);
  CStaff* second = d.grid->GetStaff(1);
  // Both voices get the same default record, so they share a port and a channel.
  const TStaffVoiceRecord shared;
  first->SetVoiceRecord(0, shared);
  second->SetVoiceRecord(2, shared);
  // Both instruments are asked for before the muting, because a voice's instrument joins the
  // document's set only on its first use.
  CMidiInstrument* moved = second->GetVoiceInstrument(2);
  ASSERT_NE(first->GetVoiceInstrument(0), nullptr);
  TStaffVoiceRecord muted = shared;
  muted.silenced = 1;
  first->SetVoiceRecord(0, muted);
  // The mute was given to the first staff's voice alone, but it reaches the other instrument on
  // the same channel.
  ASSERT_TRUE(moved->IsSilenced());

  // A record read later puts the voice on a channel of its own, unmuted: the
  // record saved from it must say so, or a save and reopen mutes it.
  TStaffVoiceRecord elsewhere = shared;
  elsewhere.port = 5;
  elsewhere.channel = 3;
  // The new record moves the voice to port 5, channel 3, with silenced at 0. The instrument must
  // take the mute from this record and drop the one it got from the shared channel, while the
  // voice that stayed behind remains muted.
  second->SetVoiceRecord(2, elsewhere);
  EXPECT_FALSE(moved->IsSilenced());
  EXPECT_EQ(second->GetVoiceRecord(2).silenced, 0);
  EXPECT_TRUE(first->GetVoiceInstrument(0)->IsSilenced());
}
