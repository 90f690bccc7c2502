// Staves cut from pages that a peer engraver printed at 300 dpi, recognised
// through the driver as Begin Recognition recognises a page file, and held
// against what was printed on them.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "notation/Articulations.h"
#include "notation/ClefChunk.h"
#include "notation/ClefKinds.h"
#include "notation/DurationCodes.h"
#include "notation/KeySignatureChunk.h"
#include "notation/NoteChunk.h"
#include "notation/RestChunk.h"
#include "notation/StemChunk.h"
#include "notation/TimeSignatureChunk.h"
#include "score/chunks/VerticalEventChunk.h"
#include "score/model/Measure.h"
#include "score/model/Part.h"
#include "score/model/Score.h"
#include "score/model/System.h"
#include "score/model/SystemManager.h"
#include "score/model/TagCast.h"
#include "support/EngravedPage.h"

namespace {

// What the recognised score holds: its heads, its chords of half notes, its
// dotted half and dotted quarter rests, its rests with a fermata, the value
// and ornament of each chord in the order of the staff ("q." a dotted
// quarter, "16" a sixteenth; "-" no ornament), and the pitches of the heads
// whose accidental stands in parentheses.
struct TCropCount {
  int heads = 0;
  int halfChords = 0;
  int dottedHalfRests = 0;
  int dottedQuarterRests = 0;
  int restFermatas = 0;
  std::string chordValues;
  std::string ornaments;
  std::vector<int32_t> parenthesisedPitches;
  // Grace chords, and every chord's pitches, low to high, in staff order.
  int graces = 0;
  std::vector<std::vector<int32_t>> chordPitches;
  // The bars of every staff, and the time columns that carry an arpeggio.
  int bars = 0;
  int arpeggios = 0;
};

constexpr int32_t kParenthesisedAccidental = 4;

std::string ValueName(const CDurationChunk& event) {
  static const char* const kNames[] = {"?", "ww", "w", "h", "q", "8", "16", "32", "64", "128"};
  const int32_t code = event.GetDurationCode();
  std::string name = code >= 1 && code <= kDuration128th ? kNames[code] : "?";
  return name + std::string(static_cast<size_t>(std::max(event.GetDots(), 0)), '.');
}

// The record's mordents (byte 5 the one drawn with a stroke, byte 6 the
// plain zigzag) and a trill line over the chord.
std::string OrnamentName(const CStemChunk& chord) {
  const TArticulations& marks = chord.GetArticulations();
  if (marks.bytes[5] != 0) return "mordent";
  if (marks.bytes[6] != 0) return "inverted";
  return chord.GetTrillLines().empty() ? "-" : "trill";
}

void CountEvent(const CDurationChunk& event, TCropCount& count) {
  if (const auto* chord = DynCast<CStemChunk>(&event)) {
    count.heads += static_cast<int>(chord->GetHeads().size());
    for (const CNoteChunk* head : chord->GetHeads()) {
      if (head->GetAccidental() & kParenthesisedAccidental) {
        count.parenthesisedPitches.push_back(head->GetMidiPitch(true));
      }
    }
    if (chord->GetDurationCode() == kDurationHalf) ++count.halfChords;
    if (chord->IsGrace()) ++count.graces;
    std::vector<int32_t> pitches;
    for (const CNoteChunk* head : chord->GetHeads()) pitches.push_back(head->GetMidiPitch(true));
    std::sort(pitches.begin(), pitches.end());
    count.chordPitches.push_back(pitches);
    count.chordValues += (count.chordValues.empty() ? "" : " ") + ValueName(event);
    count.ornaments += (count.ornaments.empty() ? "" : " ") + OrnamentName(*chord);
  } else if (DynCast<CRestChunk>(&event)) {
    if (event.GetDurationCode() == kDurationHalf && event.GetDots() == 1) ++count.dottedHalfRests;
    if (event.GetDurationCode() == kDurationQuarter && event.GetDots() == 1) ++count.dottedQuarterRests;
    if (event.GetFermata() != 0) ++count.restFermatas;
  }
}

TCropCount CountChords(const CScore& score) {
  TCropCount count;
  for (int p = 0; p < score.GetPartCount(); ++p) {
    const CSystemManager* grid = score.GetPartAt(p)->GetGrid();
    for (int32_t c = 0; c < grid->GetSystemCount(); ++c) {
      for (int staff = 0; staff < grid->CountRegularStaves(); ++staff) {
        const CMeasure* measure = grid->GetSystem(c)->GetRegularMeasure(staff);
        if (!measure) continue;
        ++count.bars;
        for (const CMeasureChunk* chunk : measure->GetChunks()) {
          const auto* column = DynCast<CVerticalEventChunk>(chunk);
          if (column && column->GetArpeggio()) ++count.arpeggios;
          for (int32_t slot = 0; column && slot < CVerticalEventChunk::kVoiceCount; ++slot) {
            if (const CDurationChunk* event = column->GetVoiceChunk(slot)) CountEvent(*event, count);
          }
        }
      }
    }
  }
  return count;
}

std::string CropPath(const std::string& name) { return std::string(TEST_DATA_DIR) + "/recognition/engraved/" + name; }

TCropCount RecogniseCrop(const std::string& name) {
  TCropCount count;
  RecogniseEngravedPage(CropPath(name), [&count](const CScore& score) { count = CountChords(score); });
  return count;
}

// The first staff's clefs, keys and pitches: the clef kinds in the order
// they take force (the start clef first), the key of every bar (0 for none)
// and every bar's pitches in order.
struct TStaffSigns {
  std::vector<int32_t> clefs;
  std::vector<int32_t> keys;
  // Each bar's time as "numerator/denominator", "-" for none.
  std::vector<std::string> times;
  std::vector<std::vector<int32_t>> pitches;
};

std::string TimeName(const CMeasure& measure) {
  const CTimeSignatureChunk* time = measure.GetTimeSignature();
  if (!time) return "-";
  int32_t numerator = 0, denominator = 0;
  time->GetSignature(numerator, denominator);
  return std::to_string(numerator) + "/" + std::to_string(denominator);
}

void ReadBarSigns(const CMeasure& measure, TStaffSigns& signs) {
  const CKeySignatureChunk* key = measure.GetKeySignature();
  signs.keys.push_back(key ? key->GetSignedKey() : 0);
  signs.times.push_back(TimeName(measure));
  signs.pitches.emplace_back();
  for (const CMeasureChunk* chunk : measure.GetChunks()) {
    if (const auto* clef = DynCast<CClefChunk>(chunk)) {
      if (signs.clefs.empty() || signs.clefs.back() != clef->GetKind()) signs.clefs.push_back(clef->GetKind());
      continue;
    }
    const auto* column = DynCast<CVerticalEventChunk>(chunk);
    const auto* chord = column ? DynCast<CStemChunk>(column->GetVoiceChunk(0)) : nullptr;
    if (!chord) continue;
    for (const CNoteChunk* head : chord->GetHeads()) signs.pitches.back().push_back(head->GetMidiPitch(true));
  }
}

TStaffSigns ReadStaffSigns(const CScore& score) {
  TStaffSigns signs;
  const CSystemManager* grid = score.GetPartAt(0)->GetGrid();
  for (int32_t c = 0; c < grid->GetSystemCount(); ++c) {
    const CMeasure* measure = grid->GetSystem(c)->GetRegularMeasure(0);
    if (!measure) continue;
    if (const CClefChunk* start = measure->GetStartClef(); start && signs.clefs.empty()) {
      signs.clefs.push_back(start->GetKind());
    }
    ReadBarSigns(*measure, signs);
  }
  return signs;
}

TStaffSigns RecogniseCropSigns(const std::string& name) {
  TStaffSigns signs;
  RecogniseEngravedPage(CropPath(name), [&signs](const CScore& score) { signs = ReadStaffSigns(score); });
  return signs;
}

// The white box between a barline and the stem after it, closed by two staff
// lines, and the gaps of a final barline, once passed for hollow heads: a
// half note where none was printed, and a four-head half chord at the end.
TEST(EngravedCrops, NoHeadIsFoundBetweenABarlineAndAStem) {
  struct Case {
    const char* crop;
    int heads;
    int halfChords;
  };
  // Beamed eighths and sixteenths after barlines; a quarter after a barline
  // with its stem down; each staff ends with a final barline.
  const Case cases[] = {{"beams-staff.tif", 39, 3}, {"rests-staff.tif", 10, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.crop);
    const TCropCount count = RecogniseCrop(c.crop);
    EXPECT_EQ(count.heads, c.heads);
    EXPECT_EQ(count.halfChords, c.halfChords);
  }
}

// A rest's dot and its fermata, once left to a stand-in that found neither:
// the crop's staff holds a dotted half rest, two dotted quarter rests and,
// in its last bars, a half and a whole rest under fermatas. A quarter rest
// and its dot fill the two middle spaces as a common time sign does, and
// were once taken for one and erased before the rests were looked for.
TEST(EngravedCrops, RestsKeepTheirDotsAndFermatas) {
  const TCropCount count = RecogniseCrop("rests-staff.tif");
  EXPECT_EQ(count.dottedHalfRests, 1);
  EXPECT_EQ(count.dottedQuarterRests, 2);
  EXPECT_EQ(count.restFermatas, 2);
}

// Flags read where they meet the stem, and a flag's tail or a rest's knob
// beside a head no dot: an eighth whose flag touches the eighth rest after
// it was once a dotted quarter, single eighths and eighth chords (with long
// stems above the staff too) sixteenths, sixteenths with a rest after them
// eighths. The first quarter after the time signature, its stem down, was a
// sixteenth: its head, right of the stem, passed for a flag shape and the
// flag net, its square reaching the figures, counted two flags.
TEST(EngravedCrops, FlagsAreCountedAndTheirTailsAreNoDots) {
  struct Case {
    const char* crop;
    const char* values;
  };
  const Case cases[] = {
      {"notes-staff.tif", "w h h q q q q h. q q h 8 8 8 8 q. 8 h 16 16 q"},
      {"rests-staff.tif", "q q q 8 8 16 h h 8 w"},
      {"long-stems-staff.tif", "q q q q 8 8 h 8 8 16 8 8 8 8 q. h"},
      {"ornaments-start-staff.tif", "q q h q q h h q q q q q h h q q h q q q q h h h h h q q w w h h w"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.crop);
    EXPECT_EQ(RecogniseCrop(c.crop).chordValues, c.values);
  }
}

// Clef and key changes inside a staff: an alto and a tenor clef after a
// barline, once taken for heads or passed over (the pitches after them then
// an octave or more off), and keys of one flat, one sharp and naturals alone,
// once missed as only changes of two or more signs were looked for.
TEST(EngravedCrops, ClefAndKeyChangesInsideAStaffAreRead) {
  const TStaffSigns signs = RecogniseCropSigns("clefs-keys-staff.tif");
  const std::vector<int32_t> clefs = {kClefBass, kClefTreble, kClefAlto, kClefBass, kClefTenor, kClefBass};
  EXPECT_EQ(signs.clefs, clefs);
  const std::vector<int32_t> keys = {0, 0, -1, -1, 1, 1, 0, 0, 0};
  EXPECT_EQ(signs.keys, keys);
  ASSERT_EQ(signs.pitches.size(), 9u);
  // Bar 4 under the alto clef in F, whose first head stands just after the
  // clef's curves (once taken for its sharp); bar 5 under the alto clef in
  // G, bar 8 under the tenor clef.
  EXPECT_EQ(signs.pitches[3], (std::vector<int32_t>{60, 62, 64, 65}));
  EXPECT_EQ(signs.pitches[4], (std::vector<int32_t>{67, 66, 64, 62}));
  EXPECT_EQ(signs.pitches[7], (std::vector<int32_t>{57, 59, 60, 62}));
}

// The same staff printed at 150 dpi: the alto clef, its arms in steps of two
// pixels once the page is enlarged and the stave's lines thresholded away in
// places, was read as a treble clef, and the bars under it a sixth off.
TEST(EngravedCrops, ClefChangesOfAStaffPrintedAt150DpiAreRead) {
  const TStaffSigns signs = RecogniseCropSigns("clefs-keys-150-staff.tif");
  const std::vector<int32_t> clefs = {kClefBass, kClefTreble, kClefAlto, kClefBass, kClefTenor, kClefBass};
  EXPECT_EQ(signs.clefs, clefs);
  const std::vector<int32_t> keys = {0, 0, -1, -1, 1, 1, 0, 0, 0};
  EXPECT_EQ(signs.keys, keys);
  ASSERT_EQ(signs.pitches.size(), 9u);
  // Bar 5 under the alto clef in G, bar 8 under the tenor clef.
  EXPECT_EQ(signs.pitches[4], (std::vector<int32_t>{67, 66, 64, 62}));
  EXPECT_EQ(signs.pitches[7], (std::vector<int32_t>{57, 59, 60, 62}));
}

// Reminder accidentals in parentheses, in G: after a bar that altered the
// step, and repeating a sign of the same bar. The parentheses once passed
// for stems with hollow heads between them and the sign (a half chord where
// none was printed); now the sign keeps them, and the pitch is the key's and
// the bar's, as the reminder says.
TEST(EngravedCrops, SignsInParenthesesAreReminders) {
  struct Case {
    const char* crop;
    int heads;
    int halfChords;
    std::vector<int32_t> reminders;
  };
  // The first staff: (#)F4 and (natural)B4 after F and Bb; (natural)C5,
  // (natural)E5 and (#)F5 after C#, Eb and F; (#)G4 and (b)A4 after G# and
  // Ab in their bars. The second: (natural)D4 and C4 after D# and C#; (b)B5
  // after Bb5; (natural)B5 and (#)D5 after D#5; (#)F4 in a half chord after
  // an F. The flats in parentheses were once refused where a line hid the
  // start of the bowl at the stem, and left to the nets, which take the sign
  // alone; now they keep their parentheses too.
  const Case cases[] = {
      {"cautionary-staff.tif", 28, 0, {66, 71, 72, 76, 78, 68, 68}},
      {"cautionary-end-staff.tif", 21, 4, {62, 60, 82, 83, 75, 66}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.crop);
    const TCropCount count = RecogniseCrop(c.crop);
    EXPECT_EQ(count.heads, c.heads);
    EXPECT_EQ(count.halfChords, c.halfChords);
    EXPECT_EQ(count.parenthesisedPitches, c.reminders);
  }
}

// A page scanned grey is thresholded by the recogniser itself; the same
// staff printed bilevel reads every chord alike. Its threshold once leaned
// to the paper, every stroke thickened, and four flats read as naturals.
// On the marks staff, seconds with both signs stacked in front of the pair:
// the right stroke of G sharp's sign, with the ends of its bars, stood in
// front of the F below like a flat's stem and bowl, and F G sharp read
// F flat G sharp.
TEST(EngravedCrops, AGreyStaffReadsAsTheBilevelStaff) {
  struct Case {
    const char* bilevel;
    const char* grey;
    int heads;
  };
  const Case cases[] = {{"cautionary-staff.tif", "cautionary-grey-staff.tif", 28},
                        {"marks-staff.tif", "marks-grey-staff.tif", 41}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.grey);
    const TCropCount bilevel = RecogniseCrop(c.bilevel);
    const TCropCount grey = RecogniseCrop(c.grey);
    EXPECT_EQ(bilevel.heads, c.heads);
    EXPECT_EQ(grey.chordPitches, bilevel.chordPitches);
    EXPECT_EQ(grey.chordValues, bilevel.chordValues);
  }
}

// Symbols another engraver prints that were read as others: an arpeggio's
// wavy line before each of seven chords (once grace notes, and a flat of the
// lowest head), seconds with
// both signs in front, and staccatos under the heads of beamed eighths (the
// next chord's once the dot of the one before).
TEST(EngravedCrops, ArpeggiosSecondsAndStaccatosAreReadAsPrinted) {
  const TCropCount count = RecogniseCrop("marks-staff.tif");
  EXPECT_EQ(count.graces, 0);
  EXPECT_EQ(count.chordValues, "8 8 8 8 8 8 q q q q q q q q q 8 8 8 8 q q w w");
  ASSERT_GE(count.chordPitches.size(), 11u);
  // The hook at the foot of the first chord's arpeggio, beside its C on a
  // ledger line, once passed for a flat.
  const std::vector<std::vector<int32_t>> arpeggiated(count.chordPitches.begin(), count.chordPitches.begin() + 7);
  EXPECT_EQ(arpeggiated, (std::vector<std::vector<int32_t>>{
                             {60, 64, 67}, {62, 65, 69}, {64, 67, 71}, {65, 69, 72}, {67, 71, 74}, {69, 72, 76}, {71, 74, 77}}));
  const std::vector<std::vector<int32_t>> seconds(count.chordPitches.begin() + 7, count.chordPitches.begin() + 11);
  EXPECT_EQ(seconds, (std::vector<std::vector<int32_t>>{{75, 78}, {73, 74}, {70, 73}, {65, 68}}));
}

// An arpeggio's wavy line before a half chord on a stem down is as tall and
// dark as the stem: the white loops of its swing beside it passed for hollow
// heads, a half note or a half chord before every chord; refused as a stem,
// the headless stroke became a barline and split the bar at the arpeggio in
// its middle. The staff holds four arpeggiated half chords in two bars.
TEST(EngravedCrops, AnArpeggioBeforeAHalfChordIsNeitherHeadsNorABarline) {
  const TCropCount count = RecogniseCrop("arpeggio-halves-staff.tif");
  EXPECT_EQ(count.bars, 2);
  EXPECT_EQ(count.chordValues, "h h h h");
  EXPECT_EQ(count.chordPitches,
            (std::vector<std::vector<int32_t>>{{71, 74, 79}, {69, 72, 77}, {67, 71, 74, 79}, {72, 76, 81}}));
  EXPECT_EQ(count.arpeggios, 4);
}

// A flat before C5 printed at a larger staff space: its bowl meets the stem
// only inside the staff line, the rows beside the line showing white
// between them, and the flat was refused (C flat read C). In E flat, three
// bars of C flats and D flats, the first C flat after two beamed eighths.
TEST(EngravedCrops, AFlatWhoseBowlMeetsItsStemOnALineIsRead) {
  const TCropCount count = RecogniseCrop("flats-on-lines-staff.tif");
  std::vector<int32_t> pitches;
  for (const std::vector<int32_t>& chord : count.chordPitches) pitches.insert(pitches.end(), chord.begin(), chord.end());
  EXPECT_EQ(pitches, (std::vector<int32_t>{68, 70, 71, 71, 73, 71, 73, 70, 73, 71, 68, 71}));
}

// A chord's signs may stand in columns several spacings left of its heads;
// the search for them once reached past the chord before into the staff's
// 4/4, took a figure for a sharp, and the chord, whose box then met the
// time signature, was left out as one of its strokes. Bar 1 begins with the
// quarter chords C4 E4 G4 and D4 F4 A4.
TEST(EngravedCrops, AChordKeepsClearOfTheTimeSignatureBeforeIt) {
  const TStaffSigns signs = RecogniseCropSigns("chords-staff.tif");
  ASSERT_FALSE(signs.pitches.empty());
  const std::vector<int32_t>& bar = signs.pitches[0];
  ASSERT_GE(bar.size(), 6u);
  EXPECT_EQ(std::vector<int32_t>(bar.begin(), bar.begin() + 6), (std::vector<int32_t>{60, 64, 67, 62, 65, 69}));
}

// Two chords of two hollow heads on stems down, once scored as a treble
// and a bass clef change: the second chord was then read a treble clef's
// octave and more too high.
TEST(EngravedCrops, NoClefIsFoundInAChordOfHollowHeads) {
  const TStaffSigns signs = RecogniseCropSigns("chords-bass-staff.tif");
  EXPECT_EQ(signs.clefs, std::vector<int32_t>{kClefBass});
  ASSERT_FALSE(signs.pitches.empty());
  // Bar 1 holds C3 and G3, then E3 and G3: nothing from middle C up.
  const std::vector<int32_t>& bar = signs.pitches[0];
  EXPECT_NE(std::find(bar.begin(), bar.end(), 52), bar.end());
  EXPECT_NE(std::find(bar.begin(), bar.end(), 55), bar.end());
  EXPECT_TRUE(std::all_of(bar.begin(), bar.end(), [](int32_t pitch) { return pitch < 60; }));
}

// Hollow heads a third apart touch: the head net, shown a square three
// spacings high round one of them, saw a column of rings and refused heads
// the ink had passed, and a probe in the space between them passed for one
// head; a dot and the ends of ledger lines right of the stem passed for a
// head a second away, which took the chord's dot. Each case names a bar (1
// the first) and every pitch of it; the song's piano staff holds dotted
// half chords of three and four such heads on ledger lines.
TEST(EngravedCrops, HollowHeadsAThirdApartAreEachRead) {
  struct Case {
    const char* crop;
    size_t bar;
    std::vector<int32_t> pitches;
  };
  const Case cases[] = {
      {"chords-staff.tif", 1, {60, 64, 67, 62, 65, 69, 64, 67, 72}},
      {"chords-staff.tif", 5, {64, 67}},
      {"chords-bass-staff.tif", 6, {41, 45, 48, 43, 47, 50}},
      {"song-piano-staff.tif", 3, {53, 57, 60}},
      {"song-piano-staff.tif", 6, {53, 57, 60, 63}},
  };
  std::string recognised;
  TStaffSigns signs;
  TCropCount count;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.crop) + " bar " + std::to_string(c.bar));
    if (recognised != c.crop) {
      recognised = c.crop;
      RecogniseEngravedPage(CropPath(c.crop), [&](const CScore& score) {
        signs = ReadStaffSigns(score);
        count = CountChords(score);
      });
      if (recognised == "song-piano-staff.tif") {
        EXPECT_EQ(count.chordValues, "h. h q h. h h. h. q q q h.");
      }
    }
    ASSERT_GE(signs.pitches.size(), c.bar);
    EXPECT_EQ(signs.pitches[c.bar - 1], c.pitches);
  }
}

// The chords' staff blurred and thresholded darker, as a worn page's ink
// thickens: the top head of a half chord, C5 in the third space, merges
// with the lines above and below it; the head net refused it, and the
// second look's nets placed it a step up on the line, a D5.
TEST(EngravedCrops, AThickenedHollowHeadKeepsItsStep) {
  const TStaffSigns signs = RecogniseCropSigns("chords-blur-staff.tif");
  ASSERT_EQ(signs.pitches.size(), 7u);
  EXPECT_EQ(signs.pitches[0], (std::vector<int32_t>{60, 64, 67, 62, 65, 69, 64, 67, 72}));
  EXPECT_EQ(signs.pitches[6], (std::vector<int32_t>{60, 64, 67, 72, 62, 65, 69, 74}));
}

// The long stems' staff blurred and thresholded darker: bar 1 holds four
// quarter chords high on ledger lines, stems down. Thickened, the ends of
// the ledger lines beside the stem passed for flag shapes and the chords
// for 64ths; no flag lies within a chord's own rows.
TEST(EngravedCrops, ThickenedLedgerLinesAreNoFlags) {
  const std::string values = RecogniseCrop("long-stems-blur-staff.tif").chordValues;
  EXPECT_EQ(values.substr(0, values.find(" 8")), "q q q q");
}

// Mordents, inverted mordents and trills printed above the staff: the zigzag
// with a stroke was once stored as the plain one's inverted mordent and the
// plain one as the mordent; above a stem down or a stem ending inside the
// staff the zigzag lay beyond the walk from the stem's end and was lost; the
// trill's letters, whose t has a thin loop at its foot, failed the check of
// their columns and were never filed. No ornament is taken for a head.
TEST(EngravedCrops, OrnamentsAboveTheStaffAreReadAsPrinted) {
  const TCropCount count = RecogniseCrop("ornaments-staff.tif");
  EXPECT_EQ(count.heads, 10);
  EXPECT_EQ(count.chordValues, "h h q q h h h h h w");
  EXPECT_EQ(count.ornaments, "mordent inverted trill mordent inverted mordent inverted trill trill -");
}

// Staves of printed pages with one pixel in a hundred flipped, as a scanner
// speckles a page. Pinholes once made the filled heads of beamed eighths and
// sixteenths hollow, so that they were read as half notes.
TEST(EngravedCrops, PinholesLeaveFilledHeadsFilled) {
  EXPECT_EQ(RecogniseCrop("beams-speckled-staff.tif").chordValues, "8 8 8 8 8 8 8 8 16 16 16 16 16 16 16 16 h");
}

// Specks on the edges of a piano staff's half-note chords and lines, and
// pinholes cutting its thin lines, once lost most of the chords' heads. The
// staff is in Bb major and 3/4: the chord Bb3 D4 F4, then G3 Bb3 Eb4 and
// F3 Bb3 D4.
TEST(EngravedCrops, SpecksOnStrokeEdgesLoseNoHeads) {
  TStaffSigns signs = RecogniseCropSigns("piano-speckled-staff.tif");
  ASSERT_GE(signs.pitches.size(), 2u);
  for (std::vector<int32_t>& bar : signs.pitches) std::sort(bar.begin(), bar.end());
  EXPECT_EQ(signs.pitches[0], (std::vector<int32_t>{58, 62, 65}));
  EXPECT_EQ(signs.pitches[1], (std::vector<int32_t>{53, 55, 58, 58, 62, 63}));
}

// Metres past the recogniser's code table, printed at a bar's start: 16
// over 4 (a 1 and a 6 set touching), 2 over 64 and 3 over 32 (their
// figures touching too), then 12 over 8 and 16 over 4 again. Once only the
// table's 12 over 8 was kept; the unread figures passed for a whole head
// (the 64's loops) and a half chord (the 3 and the 2 joined into one
// stroke, their bowls taken for hollow heads).
TEST(EngravedCrops, RareMetresAreReadAndTheirFiguresAreNoHeads) {
  TStaffSigns signs;
  TCropCount count;
  RecogniseEngravedPage(CropPath("metres-staff.tif"), [&](const CScore& score) {
    signs = ReadStaffSigns(score);
    count = CountChords(score);
  });
  EXPECT_EQ(signs.times, (std::vector<std::string>{"16/4", "2/64", "3/32", "12/8", "16/4"}));
  // Four whole notes, a 64th, three 32nds, two dotted halves, four wholes.
  EXPECT_EQ(count.heads, 14);
  EXPECT_EQ(count.halfChords, 2);
}

}  // namespace
