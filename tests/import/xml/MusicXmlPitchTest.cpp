/*
 * Builds short MusicXML texts from string pieces, imports them and compares the resulting measures
 * with the sound and notation expected of them. PitchNote writes a single note, the support
 * helpers wrap the notes into bars and parts, and a local XmlImportDocument imports the text and
 * hands out measures by staff and bar, both counted from zero. Heads then flattens a measure into
 * its note heads, so that a test can pair them with the notes it wrote. Sounding pitch and shown
 * accidental are checked separately, since a note can be altered without a sign of its own.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "import/xml/MusicXmlTestSupport.h"
#include "notation/BeamChunkData.h"
#include "notation/ClefChunk.h"
#include "notation/KeySignatureChunk.h"
#include "notation/NoteChunk.h"
#include "notation/StemChunk.h"
#include "score/chunks/VerticalEventChunk.h"
#include "score/model/TagCast.h"

namespace {

// The heads of a measure in column order, voice by voice.
std::vector<CNoteChunk*> Heads(const CMeasure* measure) {
  std::vector<CNoteChunk*> heads;
  for (CMeasureChunk* chunk : measure->GetChunks()) {
    const auto* column = DynCast<CVerticalEventChunk>(chunk);
    // The null test in the loop condition gives chunks that are not columns, clefs for instance,
    // no pass at all. A slot that holds no CStemChunk is skipped, so an empty voice leaves no gap
    // in the result and an index into it is not a slot number.
    for (int32_t slot = 0; column && slot < 4; ++slot) {
      if (const auto* chord = DynCast<CStemChunk>(column->GetVoiceChunk(slot))) {
        heads.insert(heads.end(), chord->GetHeads().begin(), chord->GetHeads().end());
      }
    }
  }
  return heads;
}

// An alter of 0 writes no alter element, so a natural reads as a plain step. The rest goes in
// unchanged after the pitch and must bring the duration and whatever else the note needs. B, -1, 4
// gives B flat 4, key 12 * 5 + 11 - 1 = 70.
std::string PitchNote(const char* step, int alter, int octave, const std::string& rest) {
  std::string pitch = std::string("<pitch><step>") + step + "</step>";
  if (alter != 0) pitch += "<alter>" + std::to_string(alter) + "</alter>";
  return "<note>" + pitch + "<octave>" + std::to_string(octave) + "</octave></pitch>" + rest + "</note>";
}

constexpr const char* kQuarter = "<duration>4</duration><voice>1</voice><type>quarter</type>";

TEST(MusicXmlPitch, AlterationsSoundAndAccidentalsOnlyShow) {
  struct Row {
    const char* name;
    std::string bar;
    std::vector<int32_t> pitches;
    std::vector<int32_t> accidentals;
  };
  // Left open on purpose: each row adds the accidental's name and the closing tag.
  const std::string accidental = std::string(kQuarter) + "<accidental>";
  // In the first row the second F sharp expects 0 because the sign before it still holds in the
  // bar, and the F after it needs a natural to cancel that sign. The second row writes every sign
  // out, so its repeated sharp stays at 0x80. E double flat sounds 64 - 2 = 62.
  const Row rows[] = {
      // Alterations alone: what the key does not give is shown.
      {"alter only",
       PitchNote("F", 1, 4, kQuarter) + PitchNote("F", 1, 4, kQuarter) + PitchNote("F", 0, 4, kQuarter) + PitchNote("E", -2, 4, kQuarter),
       {66, 66, 65, 62},
       {0x80, 0, 0x08, 0x30}},
      // The accidentals a file shows stay, a courtesy one among them.
      {"alter and accidental",
       PitchNote("F", 1, 4, accidental + "sharp</accidental>") + PitchNote("F", 1, 4, accidental + "sharp</accidental>") +
           PitchNote("F", 0, 4, accidental + "natural</accidental>") + PitchNote("E", -2, 4, accidental + "double-flat</accidental>"),
       {66, 66, 65, 62},
       {0x80, 0x80, 0x08, 0x30}},
      // An accidental that says another sound than the alteration gives way.
      {"accidental against alter", PitchNote("C", 0, 5, accidental + "sharp</accidental>"), {72}, {0x08}},
      // A tie carries the alteration into the next bar without a sign.
      {"tie", PitchNote("B", -1, 4, std::string(kQuarter) + "<tie type=\"start\"/>"), {70}, {0x20}},
  };
  for (const Row& row : rows) {
    // A new document for each row keeps keys and accidentals of one case out of the next.
    XmlImportDocument d;
    ASSERT_EQ(d.Import(OnePart({std::string(kFourFour) + row.bar})), 1) << row.name;
    std::vector<int32_t> pitches;
    std::vector<int32_t> accidentals;
    for (const CNoteChunk* head : Heads(d.Measure(0, 0))) {
      pitches.push_back(head->GetMidiPitch(false));
      accidentals.push_back(head->GetAccidental());
    }
    // Comparing whole vectors also checks the number of heads, so a lost or doubled note fails
    // here.
    EXPECT_EQ(pitches, row.pitches) << row.name;
    EXPECT_EQ(accidentals, row.accidentals) << row.name;
  }
  EXPECT_EQ(CMusicXmlImport::AccidentalByte("double-flat"), 0x30);
}

TEST(MusicXmlPitch, TiedAlterationCrossesTheBarline) {
  XmlImportDocument d;
  ASSERT_EQ(d.Import(OnePart({std::string(kFourFour) + PitchNote("B", -1, 4, std::string(kQuarter) + "<tie type=\"start\"/>"),
                              PitchNote("B", -1, 4, std::string(kQuarter) + "<tie type=\"stop\"/>")})),
            1);
  // The flat was shown in the first bar, and a barline would normally end it. The tied B must
  // still sound as 70 here while showing no sign.
  const std::vector<CNoteChunk*> next = Heads(d.Measure(0, 1));
  ASSERT_EQ(next.size(), 1U);
  EXPECT_EQ(next[0]->GetMidiPitch(false), 70);
  EXPECT_EQ(next[0]->GetAccidental(), 0);
}

TEST(MusicXmlPitch, KeysKeepToTheirStaffAndToWholeBars) {
  const std::string attributes =
      "<attributes><divisions>1</divisions><time><beats>2</beats><beat-type>4</beat-type></time><staves>2</staves>"
      "<clef number=\"1\"><sign>G</sign><line>2</line></clef><clef number=\"2\"><sign>F</sign><line>4</line></clef>"
      "</attributes>";
  // Two divisions are the whole 2/4 bar, so reading returns to the bar's start. That is why the
  // key written after this backup counts as standing at the start.
  const std::string backup = "<backup><duration>2</duration></backup>";
  XmlImportDocument d;
  ASSERT_EQ(d.Import(PartWise(
                ScorePart("P1", "Piano"),
                Part("P1", {attributes + PitchNote("F", 1, 4, "<duration>2</duration><staff>1</staff>") + backup +
                                // A key read after the first staff's note governs its bar at once.
                                "<attributes><key><fifths>2</fifths></key></attributes>" +
                                PitchNote("C", 1, 3, "<duration>2</duration><staff>2</staff>"),
                            "<attributes><key number=\"2\"><fifths>-1</fifths></key></attributes>" +
                                PitchNote("B", -1, 2, "<duration>2</duration><staff>2</staff>"),
                            // A change inside the bar starts with the next one.
                            PitchNote("C", 1, 5, "<duration>1</duration><staff>1</staff>") +
                                "<attributes><key><fifths>-9</fifths></key></attributes>" +
                                PitchNote("C", 0, 5, "<duration>1</duration><staff>1</staff>"),
                            PitchNote("B", -2, 4, "<duration>1</duration><staff>1</staff>") +
                                PitchNote("F", -1, 4, "<duration>1</duration><staff>1</staff>")}))),
            1);
  // Positive values count sharps, negative ones flats. GetKeySignature gives the key in force,
  // also in a bar that brings none of its own; OwnsKeySignature tells the two apart.
  const auto key = [&d](int32_t staff, int32_t bar) { return d.Measure(staff, bar)->GetKeySignature()->GetSignedKey(); };
  EXPECT_EQ(key(0, 0), 2);
  EXPECT_EQ(key(1, 0), 2);
  EXPECT_EQ(key(0, 1), 2);
  // The key with number 2 reaches the second staff alone, so the first staff keeps its two sharps
  // in the same bar.
  EXPECT_EQ(key(1, 1), -1);
  EXPECT_EQ(key(0, 2), 2);
  // Only the change before the third bar's last note was moved on.
  EXPECT_EQ(d.importer->GetKeysMovedOn(), std::vector<int32_t>{2});
  // Beyond seven flats the key keeps seven; the B double flat shows its sign.
  EXPECT_TRUE(d.Measure(0, 3)->OwnsKeySignature());
  EXPECT_EQ(key(0, 3), -7);
  const std::vector<CNoteChunk*> first = Heads(d.Measure(0, 0));
  ASSERT_EQ(first.size(), 1U);
  EXPECT_EQ(first[0]->GetMidiPitch(false), 66);
  // F sharp belongs to the key of two sharps, so no sign is due, although the file gives that key
  // only after this note.
  EXPECT_EQ(first[0]->GetAccidental(), 0);
  const std::vector<CNoteChunk*> changed = Heads(d.Measure(0, 2));
  ASSERT_EQ(changed.size(), 2U);
  EXPECT_EQ(changed[0]->GetMidiPitch(false), 73);
  EXPECT_EQ(changed[1]->GetMidiPitch(false), 72);
  // The bar still has two sharps, C sharp among them, so the plain C needs a natural even though a
  // new key was written just before it.
  EXPECT_EQ(changed[1]->GetAccidental(), 0x08);
  const std::vector<CNoteChunk*> flats = Heads(d.Measure(0, 3));
  ASSERT_EQ(flats.size(), 2U);
  EXPECT_EQ(flats[0]->GetMidiPitch(false), 69);
  EXPECT_EQ(flats[0]->GetAccidental(), 0x30);
  EXPECT_EQ(flats[1]->GetMidiPitch(false), 64);
  // Seven flats include F flat, so it sounds 65 - 1 = 64 without a sign, while the B is a half
  // step below the key's B flat and has to show one.
  EXPECT_EQ(flats[1]->GetAccidental(), 0);
}

TEST(MusicXmlPitch, AKeyWrittenAtTheBarsEndStartsTheNextBarUnreported) {
  const std::string attributes =
      "<attributes><divisions>1</divisions><key><fifths>0</fifths></key>"
      "<time><beats>2</beats><beat-type>4</beat-type></time></attributes>";
  XmlImportDocument d;
  ASSERT_EQ(d.Import(PartWise(ScorePart("P1", "Flute"),
                              Part("P1", {attributes + PitchNote("F", 0, 4, "<duration>2</duration>") +
                                              "<attributes><key><fifths>1</fifths></key></attributes>",
                                          PitchNote("F", 1, 4, "<duration>2</duration>")}))),
            1);
  // The F already fills the 2/4 bar, so the key falls on the barline and not inside the bar.
  // Nothing had to be delayed, and the list of moved keys stays empty.
  EXPECT_TRUE(d.importer->GetKeysMovedOn().empty());
  EXPECT_EQ(d.Measure(0, 0)->GetKeySignature()->GetSignedKey(), 0);
  ASSERT_TRUE(d.Measure(0, 1)->OwnsKeySignature());
  EXPECT_EQ(d.Measure(0, 1)->GetKeySignature()->GetSignedKey(), 1);
  const std::vector<CNoteChunk*> heads = Heads(d.Measure(0, 1));
  ASSERT_EQ(heads.size(), 1U);
  EXPECT_EQ(heads[0]->GetMidiPitch(false), 66);
  EXPECT_EQ(heads[0]->GetAccidental(), 0);
}

TEST(MusicXmlPitch, ClefsStandWhereTheyChange) {
  const std::string one = "<duration>1</duration>";
  XmlImportDocument d;
  ASSERT_EQ(d.ImportAsRead(OnePart(
                {"<attributes><divisions>1</divisions><time><beats>2</beats><beat-type>4</beat-type></time>"
                 "<clef><sign>F</sign><line>4</line></clef></attributes>" +
                     PitchNote("C", 0, 3, one) + "<attributes><clef><sign>G</sign><line>2</line></clef></attributes>" +
                     PitchNote("C", 0, 5, one),
                 "<attributes><clef><sign>F</sign><line>4</line></clef></attributes>" + PitchNote("C", 0, 3, one) +
                     PitchNote("D", 0, 3, one),
                 // The clef in force again changes nothing.
                 "<attributes><clef><sign>F</sign><line>4</line></clef></attributes>" + PitchNote("E", 0, 3, one)})),
            1);
  // The change inside the bar stands after the note of one division before it.
  const std::vector<CNoteChunk*> first = Heads(d.Measure(0, 0));
  ASSERT_EQ(first.size(), 2U);
  EXPECT_EQ(first[0]->GetMidiPitch(false), 48);
  EXPECT_EQ(first[1]->GetMidiPitch(false), 72);
  // The change at the next bar's start ends this bar, so that it shows as one.
  const CClefChunk* last = d.Measure(0, 0)->GetEndClef();
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(last->GetKind(), kClefBass);
  EXPECT_EQ(last->GetMeasure(), d.Measure(0, 0));
  EXPECT_GT(last->GetPosition(), first[1]->GetStem()->GetColumn()->GetPosition());
  // Both later bars point to the very clef chunk that ends the first bar; neither holds a copy.
  EXPECT_EQ(d.Measure(0, 1)->GetStartClef(), last);
  EXPECT_EQ(d.Measure(0, 2)->GetStartClef(), last);
  EXPECT_EQ(Heads(d.Measure(0, 1))[0]->GetMidiPitch(false), 48);
  EXPECT_EQ(Heads(d.Measure(0, 2))[0]->GetMidiPitch(false), 52);
  int clefs = 0;
  for (int32_t bar = 0; bar < 3; ++bar) {
    for (const CMeasureChunk* chunk : d.Measure(0, bar)->GetChunks()) clefs += IsA<CClefChunk>(chunk) ? 1 : 0;
  }
  // Four clefs are written but three stand: the opening bass clef, the treble clef inside the
  // first bar and the bass clef at its end. A fourth would mean that the repeated clef was stored,
  // or the change at the barline stored twice.
  EXPECT_EQ(clefs, 3);
}

TEST(MusicXmlPitch, OctaveClefsShowTheSoundingPitchAnOctaveAwayAndStringsStayAtTheStart) {
  const std::string whole = "<duration>4</duration><type>whole</type>";
  XmlImportDocument d;
  ASSERT_EQ(d.Import(OnePart({std::string(kFourFour) +
                                  "<attributes><clef><sign>G</sign><line>2</line>"
                                  "<clef-octave-change>-1</clef-octave-change></clef></attributes>" +
                                  PitchNote("C", 0, 4, whole),
                              // Strings cannot start inside a staff of notes: the octave clef stays.
                              "<attributes><clef><sign>TAB</sign><line>5</line></clef></attributes>" +
                                  PitchNote("E", 0, 3, whole)})),
            1);
  // Middle C stands in the third space of the tenor's clef and sounds as written.
  const CNoteChunk* c4 = Heads(d.Measure(0, 0)).at(0);
  EXPECT_EQ(c4->GetMidiPitch(false), 60);
  // The low 16 bits count staff steps, with 32768 on the bottom line, which is E3 in this clef.
  // From E3 up to C4 is five steps (F, G, A, B, C), hence 32773.
  EXPECT_EQ(c4->GetPosition() & 0xFFFF, 32773);
  EXPECT_EQ(d.Measure(0, 1)->GetStartClef()->GetKind(), kClefTrebleOctaveDown);
  EXPECT_FALSE(d.grid->GetStaff(0)->IsTablatureStaff());
  const CNoteChunk* e3 = Heads(d.Measure(0, 1)).at(0);
  EXPECT_EQ(e3->GetMidiPitch(false), 52);
  EXPECT_EQ(e3->GetPosition() & 0xFFFF, 32768);
}

TEST(MusicXmlPitch, StemsWithoutAStemElementFollowTheNotes) {
  const std::string eighth = "<duration>2</duration><voice>1</voice><type>eighth</type>";
  const auto beam = [](const char* text) { return std::string("<beam number=\"1\">") + text + "</beam>"; };
  XmlImportDocument d;
  ASSERT_EQ(d.Import(OnePart(
                {std::string(kFourFour) + PitchNote("C", 0, 4, kQuarter) + PitchNote("A", 0, 5, kQuarter) +
                     PitchNote("B", 0, 4, kQuarter) + PitchNote("G", 0, 4, std::string(kQuarter) + "<stem>down</stem>"),
                 // A beam turns as one: its highest note lies farther from the middle.
                 PitchNote("A", 0, 4, eighth + beam("begin")) + PitchNote("E", 0, 5, eighth + beam("end")) +
                     PitchNote("C", 0, 5, "<duration>12</duration><voice>1</voice><type>half</type><dot/>"),
                 // Two voices: the first up, the second down, wherever their notes lie.
                 PitchNote("A", 0, 5, "<duration>8</duration><voice>1</voice><type>half</type>") +
                     PitchNote("G", 0, 5, "<duration>8</duration><voice>1</voice><type>half</type>") +
                     "<backup><duration>16</duration></backup>" +
                     PitchNote("C", 0, 4, "<duration>8</duration><voice>2</voice><type>half</type>") +
                     PitchNote("D", 0, 4, "<duration>8</duration><voice>2</voice><type>half</type>")})),
            1);
  std::vector<bool> down;
  for (int32_t bar = 0; bar < 3; ++bar) {
    for (CMeasureChunk* chunk : d.Measure(0, bar)->GetChunks()) {
      const auto* column = DynCast<CVerticalEventChunk>(chunk);
      for (int32_t slot = 0; column && slot < 4; ++slot) {
        const auto* chord = DynCast<CStemChunk>(column->GetVoiceChunk(slot));
        // One entry per chord, not per head. The halves, quarters and eighths above must all pass
        // the duration test, since each of the eleven notes is expected below.
        if (chord && chord->GetDurationCode() > 2) down.push_back(chord->IsStemDown());
      }
    }
  }
  // The first four are bar 1: C4 up, A5 down, B4 on the middle line down, and G4 down only because
  // its stem element says so. The next three are bar 2, where A4 alone would point up but turns
  // down with the beamed E5, three steps above the middle against one below. The last four
  // alternate because each column of bar 3 gives voice 1 and then voice 2.
  EXPECT_EQ(down, (std::vector<bool>{false, true, true, true, true, true, true, false, true, false, true}));
}

}  // namespace
