// Damaged MusicXML files: every truncation point of a rich file is refused,
// and flipped bits never crash the reader or make it build beyond its limits.

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>

#include "import/xml/MusicXmlTestSupport.h"
#include "notation/BeamChunkData.h"
#include "notation/NoteChunk.h"
#include "notation/SlurChunkData.h"
#include "notation/StemChunk.h"
#include "notation/TupletChunkData.h"
#include "score/chunks/VerticalEventChunk.h"
#include "score/model/TagCast.h"

namespace {

// The document has no grid after a refused import, so the counts are read only when there is one.
// The assertion on the part count leaves this helper but not the calling test, which goes on with
// its next round.
void ExpectWithinLimits(const XmlImportDocument& d) {
  ASSERT_LE(d.score->GetPartCount(), 1);
  if (!d.grid) return;
  EXPECT_LE(d.grid->GetStaffCount(), CMusicXmlImport::kMaxStaves);
  EXPECT_LE(d.grid->GetSystemCount(), CMusicXmlImport::kMaxColumns);
}

// The baseline for the tests below: a refused truncation proves something only if the whole file
// is accepted.
TEST(MusicXmlDamage, TheRichFileImportsWhole) {
  XmlImportDocument d;
  ASSERT_EQ(d.Import(RichMusicXml()), 1);
  EXPECT_EQ(d.grid->GetStaffCount(), 3);
  EXPECT_EQ(d.grid->GetSystemCount(), 2);
}

TEST(MusicXmlDamage, EveryTruncationIsRefused) {
  const std::string file = RichMusicXml();
  // The offset just past the last end tag. Cuts stop short of it, because a file that lacks no
  // more than trailing white space is still well formed.
  const size_t end = file.rfind('>') + 1;
  // Every cut before the root's end tag is complete leaves malformed XML.
  for (size_t cut = 0; cut < end; cut += 1 + cut / 40) {
    // The cuts lie one byte apart up to offset 40, then the distance grows by one for each further
    // 40 bytes, which keeps the number of imports small. A new document each time ties the part
    // count to this cut alone.
    XmlImportDocument d;
    EXPECT_EQ(d.Import(file.substr(0, cut)), 0) << cut;
    EXPECT_EQ(d.score->GetPartCount(), 0) << cut;
  }
}

TEST(MusicXmlDamage, FlippedBitsNeverCrash) {
  const std::string file = RichMusicXml();
  // The fixed seed makes the generator give the same numbers in each run, so a failing round can
  // be repeated.
  std::mt19937 random(41);
  std::uniform_int_distribution<size_t> where(0, file.size() - 1);
  std::uniform_int_distribution<int> bit(0, 7);
  for (int round = 0; round < 120; ++round) {
    std::string damaged = file;
    // Rounds take one, two and three flips in turn. Positions are drawn independently, so two
    // flips may meet in one byte.
    for (int flips = 1 + round % 3; flips > 0; --flips) damaged[where(random)] ^= static_cast<char>(1 << bit(random));
    XmlImportDocument d;
    const int32_t result = d.Import(damaged);
    // A flip inside a text or a value can leave well-formed XML, so either result will do. What
    // counts is that the import returns and keeps to the limits.
    EXPECT_TRUE(result == 0 || result == 1);
    ExpectWithinLimits(d);
  }
}

TEST(MusicXmlDamage, HostileValuesStayInsideTheLimits) {
  // The numbers sit at the ends of the 32-bit range, and one duration exceeds even 64 bits. Staves
  // 64 and 65 lie on either side of the limit, Q is no step, and a negative backup would move
  // forwards if taken literally.
  const std::string note =
      "<note><pitch><step>C</step><octave>2147483647</octave></pitch><duration>2147483647</duration>"
      "<voice>-2147483648</voice><staff>9999</staff></note>"
      "<note><pitch><step>C</step><octave>-5</octave></pitch><duration>-2147483648</duration><staff>64</staff>"
      "</note><backup><duration>-2147483648</duration></backup><backup><duration>2147483647</duration></backup>"
      "<note><pitch><step>Q</step><octave>4</octave></pitch><duration>99999999999999999999</duration></note>"
      "<forward><duration>2147483647</duration><voice>0</voice><staff>65</staff></forward>";
  const std::string attributes =
      "<attributes><divisions>2147483647</divisions><time><beats>2147483647</beats><beat-type>-1</beat-type>"
      "</time><key><fifths>-2147483648</fifths></key><staves>100000</staves>"
      "<clef number=\"65\"><sign>G</sign><line>2</line></clef><staff-details><staff-lines>-3</staff-lines>"
      "</staff-details></attributes>";
  XmlImportDocument d;
  // The file is well formed, so the import succeeds and has to cope with the values one by one.
  // The second bar adds a metre of 0/0 and repeats the notes.
  ASSERT_EQ(d.Import(OnePart({attributes + note, "<attributes><time><beats>0</beats><beat-type>0</beat-type>"
                                                 "</time></attributes>" + note})),
            1);
  ExpectWithinLimits(d);
  // The 100000 staves asked for are cut down to the limit.
  EXPECT_EQ(d.grid->GetStaffCount(), 64);
  // No key of more than seven accidentals, no metre no bar can have.
  EXPECT_EQ(d.Measure(0, 0)->GetKeySignature(), nullptr);
  EXPECT_EQ(d.grid->GetSystem(0)->GetTimeSignature(), nullptr);
  // The huge divisions would bring an integer quotient down to 0, and with a step of 0 durations
  // would no longer move the position.
  EXPECT_GE(d.importer->GetStep(), 1);
}

TEST(MusicXmlDamage, ManyPartsShareTheStaffLimit) {
  std::string list;
  std::string parts;
  // Forty parts of three staves ask for 120, so the limit must hold for their sum and not just
  // within a part.
  for (int i = 0; i < 40; ++i) {
    const std::string id = "P" + std::to_string(i);
    list += ScorePart(id, id);
    parts += Part(id, {"<attributes><staves>3</staves></attributes>"});
  }
  XmlImportDocument d;
  ASSERT_EQ(d.Import(PartWise(list, parts)), 1);
  EXPECT_EQ(d.grid->GetStaffCount(), CMusicXmlImport::kMaxStaves);
}

}  // namespace

namespace {

// Chords, heads and ties of a part, counted cell by cell, then its beams,
// tuplets and slurs with their sizes, staff by staff.
std::string CountContent(const CSystemManager& grid) {
  // A blank ends each entry, so a search can match a whole number: "/1 " finds a cell with exactly
  // one tie, not one with eleven.
  std::string counts;
  for (int32_t s = 0; s < grid.GetStaffCount(); ++s) {
    for (const CLongChunkData* span : grid.GetStaff(s)->GetSpans()) {
      if (const auto* beam = dynamic_cast<const CBeamChunkData*>(span)) {
        counts += "beam " + std::to_string(beam->GetStemCount()) + " ";
      } else if (const auto* tuplet = dynamic_cast<const CTupletChunkData*>(span)) {
        counts += "tuplet " + tuplet->GetText() + " " + std::to_string(tuplet->GetChunks().size()) + " ";
      } else if (const auto* slur = dynamic_cast<const CSlurChunkData*>(span)) {
        counts += "slur " + std::to_string(slur->CollectAnchors().size()) + (slur->IsCurvedDown() ? "v " : "^ ");
      }
    }
  }
  for (int32_t c = 0; c < grid.GetSystemCount(); ++c) {
    for (int32_t s = 0; s < grid.GetStaffCount(); ++s) {
      int chords = 0;
      int heads = 0;
      int ties = 0;
      for (CMeasureChunk* chunk : grid.GetSystem(c)->GetMeasure(s)->GetChunks()) {
        const auto* column = DynCast<CVerticalEventChunk>(chunk);
        // A chunk that is no column gives a null pointer here, and the loop condition then skips
        // its four voice slots.
        for (int32_t slot = 0; column && slot < 4; ++slot) {
          const auto* chord = DynCast<CStemChunk>(column->GetVoiceChunk(slot));
          if (!chord) continue;
          ++chords;
          heads += chord->GetHeadCount();
          // A tie is counted at the head it starts from, so it counts once.
          for (const CNoteChunk* head : chord->GetHeads()) ties += head->GetTiedNext() ? 1 : 0;
        }
      }
      counts += std::to_string(chords) + "/" + std::to_string(heads) + "/" + std::to_string(ties) + " ";
    }
  }
  return counts;
}

TEST(MusicXmlDamage, TheImportedScoreSavesAndOpensAgain) {
  XmlImportDocument d;
  ASSERT_EQ(d.Import(RichMusicXml()), 1);
  const std::string path = d.files.Write("saved.zid", "");
  ASSERT_TRUE(d.doc.OnSaveDocument(path));
  // A second document reads the file, so nothing held in memory by the first can hide a loss in
  // saving.
  CVarentolio4Doc reopened;
  ASSERT_TRUE(reopened.OnOpenDocument(path));
  ASSERT_EQ(reopened.GetScore()->GetPartCount(), 1);
  const CSystemManager& grid = *reopened.GetScore()->GetPartAt(0)->GetGrid();
  EXPECT_EQ(grid.GetStaffCount(), 3);
  EXPECT_EQ(CountContent(grid), CountContent(*d.grid));
  // Equal texts would also come from two grids that both lack ties, so one tie must be present.
  EXPECT_NE(CountContent(grid).find("/1 "), std::string::npos);
  // Both bars keep a beam of two chords, a triplet bracket and a slur.
  const std::string content = CountContent(grid);
  for (const char* span : {"beam 2 ", "tuplet 3 ", "slur "}) {
    const size_t first = content.find(span);
    ASSERT_NE(first, std::string::npos) << span << " in " << content;
    // The search resumes behind the first find, so each kind of span must occur twice.
    EXPECT_NE(content.find(span, first + 1), std::string::npos) << span << " in " << content;
  }
}

}  // namespace
