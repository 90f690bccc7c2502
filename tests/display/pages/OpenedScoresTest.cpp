// Scores as the program opens them, from file to page: a new score made from
// the New Score dialog's description, saved and opened again, and MusicXML
// and NIFF files opened as documents.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app/application/SystemTemplates.h"
#include "app/document/Varentolio4Doc.h"
#include "display/pages/ScorePages.h"
#include "editing/undo/UndoHistory.h"
#include "import/ScoreDocumentImport.h"
#include "notation/ClefChunk.h"
#include "platform/gfx/DeviceContext.h"
#include "platform/io/LoadResult.h"
#include "score/model/Part.h"
#include "score/model/Score.h"
#include "score/model/ScoreImportReport.h"
#include "score/model/SystemManager.h"
#include "support/Ink.h"
#include "support/ScratchUserFolders.h"

namespace fs = std::filesystem;

namespace {

// Pixels an inch, so a height of 300 pixels in the tests below is three inches of page.
constexpr double kOpenedDpi = 100;

// The first page's ink, drawn as the program draws it.
TInkBox FirstPageInk(CScore& score) {
  CScorePages pages(score, kOpenedDpi);
  // Without pages there is no size to ask for; the empty box lets the caller's check on the ink
  // fail plainly.
  if (pages.GetPageCount() == 0) return TInkBox{};
  const TGfxSize size = pages.GetPixelSize(0);
  CDeviceContext dc(size.cx, size.cy);
  pages.Draw(0, dc);
  return FindInk(dc, IsDark);
}

// The smallest score with something to draw on a page: one part and two bars. With one division to
// the quarter, a duration of 4 is a whole note and fills a 4/4 bar. The second bar states no
// attributes and so keeps those of the first.
constexpr char kTwoBars[] = R"(<?xml version="1.0"?>
<score-partwise version="3.1">
  <part-list><score-part id="P1"><part-name>Flute</part-name></score-part></part-list>
  <part id="P1">
    <measure number="1">
      <attributes><divisions>1</divisions><key><fifths>1</fifths></key>
        <time><beats>4</beats><beat-type>4</beat-type></time><clef><sign>G</sign><line>2</line></clef></attributes>
      <note><pitch><step>G</step><octave>4</octave></pitch><duration>4</duration><type>whole</type></note>
    </measure>
    <measure number="2">
      <note><pitch><step>A</step><octave>4</octave></pitch><duration>4</duration><type>whole</type></note>
    </measure>
  </part>
</score-partwise>
)";

// Takes a described score through a file and back, then checks title, bar grid and ink on the
// reopened copy.
TEST(OpenedScores, ANewScoreIsSavedOpenedAgainAndDrawn) {
  ScratchUserFolders folders;
  TNewScoreInfo info;
  info.title = "Etude";
  info.part.staffCount = 2;
  info.part.lineCount = 3;
  info.part.barsPerLine = 4;
  info.part.lineSpacing = 48;
  info.part.staffSpacing = 360;
  info.part.systemSpacing = 500;
  info.part.clefs.fill(CClefChunk::kTreble);
  const std::string path = (folders.Root() / "etude.zid").string();
  {
    // This document lives only inside the block, so what is checked afterwards can come only from
    // the saved file.
    CVarentolio4Doc doc;
    doc.SetScore(std::make_unique<CScore>());
    ASSERT_TRUE(doc.GetScore()->CreateFromNewScoreInfo(&doc, info, CSystemTemplates{CSystemTemplates::TEmpty{}}));
    ASSERT_TRUE(doc.OnSaveDocument(path));
  }
  CVarentolio4Doc doc;
  ASSERT_TRUE(doc.OnOpenDocument(path));
  CScore& score = *doc.GetScore();
  (void)score.RebuildPages(nullptr);  // the counter it answers is not needed
  EXPECT_EQ(score.GetTitle(), "Etude");
  ASSERT_EQ(score.GetPartCount(), 1);
  // The grid counts bars here, not lines of music: 3 lines of 4 bars each make 12.
  EXPECT_EQ(score.GetPartAt(0)->GetGrid()->GetSystemCount(), 12);
  EXPECT_EQ(score.GetPartAt(0)->GetGrid()->GetStaffCount(), 2);
  const TInkBox ink = FirstPageInk(score);
  ASSERT_FALSE(ink.Empty());
  // Three lines of two staves each reach down much of the page.
  EXPECT_GT(ink.Height(), 300);
}

TEST(OpenedScores, MusicXmlAndNiffFilesOpenAsScoresWithPages) {
  ScratchUserFolders folders;
  const std::string xml = (folders.Root() / "two-bars.xml").string();
  // The temporary stream is closed at the end of this statement, so the file is complete before it
  // is opened below.
  std::ofstream(xml) << kTwoBars;
  for (const std::string& path : {xml, std::string(TEST_DATA_DIR) + "/import/niff/notes.nif"}) {
    CVarentolio4Doc doc;
    TScoreImportReport report;
    ASSERT_TRUE(OpenImportedScore(doc, path, report)) << path;
    ASSERT_TRUE(doc.HasScore()) << path;
    CScore& score = *doc.GetScore();
    EXPECT_EQ(score.GetPartCount(), 1) << path;
    // The test does not call RebuildPages here, so opening an import must already have laid out
    // the pages.
    EXPECT_FALSE(score.GetPages().empty()) << path;
    // The import itself must not be left as a step the user could undo.
    EXPECT_EQ(doc.GetUndoHistory().GetUndoCount(), 0u) << path;
    EXPECT_FALSE(FirstPageInk(score).Empty()) << path;
  }
}

// Four ways to fail: XML that breaks off with its elements open, a RIFF tag with nothing after it,
// a compressed file, and a path where no file exists. Each must answer false, leave the document
// without a score and give an error in the report.
TEST(OpenedScores, AFailedImportLeavesNoScore) {
  ScratchUserFolders folders;
  const std::string xml = (folders.Root() / "broken.xml").string();
  const std::string nif = (folders.Root() / "broken.nif").string();
  // A compressed MusicXML file begins as every ZIP archive does.
  const std::string mxl = (folders.Root() / "Quartet.mxl").string();
  std::ofstream(xml) << "<score-partwise><part-list>";
  std::ofstream(nif) << "RIFF";
  // Only the four opening bytes are those of an archive and the rest is plain text, so the file
  // has to be recognised without being unpacked. Binary mode keeps the bytes exactly as given.
  std::ofstream(mxl, std::ios::binary) << std::string("PK\x03\x04", 4) << "META-INF/container.xml";
  for (const std::string& path : {xml, nif, mxl, (folders.Root() / "missing.xml").string()}) {
    CVarentolio4Doc doc;
    TScoreImportReport report;
    EXPECT_FALSE(OpenImportedScore(doc, path, report)) << path;
    EXPECT_FALSE(doc.HasScore()) << path;
    EXPECT_FALSE(report.error.Ok()) << path;
    // Only the compressed file has its message checked, since the text has to tell the user which
    // kind of file was refused. For the other three an error of some kind is enough.
    if (path == mxl) {
      EXPECT_NE(LoadResultMessage(report.error).find("compressed MusicXML"), std::string::npos);
    }
  }
}

}  // namespace
