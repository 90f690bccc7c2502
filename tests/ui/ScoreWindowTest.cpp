// The score's window: its pages drawn where the layout puts them, the
// titles of a score's windows, a score copied into a window of its own, and
// the open scores brought in line with the playback devices.

#include <gtest/gtest.h>

#include <string>

#include "app/document/Varentolio4Doc.h"
#include "app/settings/PropertiesOwner.h"
#include "app/ui/ChildFrame.h"
#include "app/ui/DocTemplates.h"
#include "app/ui/ProgramPlayback.h"
#include "app/ui/ScoreDocument.h"
#include "display/pages/ScorePages.h"
#include "display/ui/EMFFrame.h"
#include "display/ui/ScoreCanvas.h"
#include "display/ui/Varentolio4View.h"
#include "midi/Midi.h"
#include "midi/MidiInstrument.h"
#include "midi/MidiInstrumentSet.h"
#include "playback/PlaybackConsoleLink.h"
#include "playback/PlaybackEngine.h"
#include "score/model/Score.h"
#include "support/RunningApp.h"
#include "support/ScreenShot.h"

namespace {

class ScoreWindowTest : public RunningAppTest {
 protected:
  CScoreDocument* OnlyDocument() {
    const wxDocVector documents = App().GetDocManager()->GetDocumentsVector();
    return documents.size() == 1 ? dynamic_cast<CScoreDocument*>(documents[0]) : nullptr;
  }
  std::vector<std::string> FrameTitles(CScoreDocument& document) {
    std::vector<std::string> titles;
    for (wxView* view : document.GetViewsVector()) {
      if (auto* frame = dynamic_cast<CChildFrame*>(view->GetFrame())) titles.push_back(frame->GetTitle().utf8_string());
    }
    return titles;
  }
};

// The share of dark pixels of the picture's row y between x0 and x1.
double DarkShare(const wxImage& image, int y, int x0, int x1) {
  int dark = 0;
  for (int x = x0; x < x1; ++x) dark += image.GetRed(x, y) < 128 && image.GetGreen(x, y) < 128 && image.GetBlue(x, y) < 128;
  return static_cast<double>(dark) / (x1 - x0);
}

TEST_F(ScoreWindowTest, FirstStaffLinesLieOnTheLayoutsRows) {
  ASSERT_TRUE(Start(SampleScore()));
  CScoreDocument* document = OnlyDocument();
  ASSERT_NE(document, nullptr);
  auto* view = dynamic_cast<CVarentolio4View*>(document->GetFirstView());
  ASSERT_NE(view, nullptr);
  CScoreCanvas* canvas = view->GetCanvas();
  ASSERT_NE(canvas, nullptr);
  ASSERT_NE(canvas->GetPages(), nullptr);
  ASSERT_GT(canvas->GetPages()->GetPageCount(), 0);
  canvas->Refresh();
  canvas->Update();
  Pump(std::chrono::milliseconds(300));

  const TPainterPage* page = canvas->GetPages()->GetPainter().GetPage(0);
  ASSERT_NE(page, nullptr);
  ASSERT_FALSE(page->rows.empty());
  const TPainterRow& row = page->rows[0];
  const wxPoint origin = canvas->GetPageOrigin(0);
  const int width = canvas->GetPages()->GetPixelSize(0).cx;
  const wxImage shot = ScreenShotOf(*canvas, "sample-score-window.png");
  ASSERT_TRUE(shot.IsOk());
  ASSERT_LT(origin.y + row.y + 5 * row.spacing, shot.GetHeight());
  ASSERT_GT(row.spacing, 3);
  // Across the middle of the page, where the first staff runs.
  const int x0 = origin.x + width * 3 / 10;
  const int x1 = origin.x + width * 7 / 10;
  for (int line = 0; line < 5; ++line) {
    const int y = origin.y + row.y + line * row.spacing;
    EXPECT_GT(DarkShare(shot, y, x0, x1), 0.85) << "line " << line << " at row " << y;
    if (line < 4) {
      EXPECT_LT(DarkShare(shot, y + row.spacing / 2, x0, x1), 0.3) << "between lines " << line;
    }
  }
  EXPECT_LT(DarkShare(shot, origin.y + row.y - row.spacing, x0, x1), 0.3);
  // Around the page the ground is grey, not white.
  const int gx = origin.x / 2;
  EXPECT_NEAR(shot.GetRed(gx, origin.y + 5), 128, 2);
}

TEST_F(ScoreWindowTest, ASecondWindowIsNumbered) {
  ASSERT_TRUE(Start(SampleScore()));
  CScoreDocument* document = OnlyDocument();
  ASSERT_NE(document, nullptr);
  EXPECT_EQ(FrameTitles(*document), std::vector<std::string>{"Chorale.zid"});
  PostCommand(App().GetMainFrame(), kCmdWindowNew);
  Pump(std::chrono::milliseconds(200));
  EXPECT_EQ(FrameTitles(*document), (std::vector<std::string>{"Chorale.zid:1", "Chorale.zid:2"}));
  document->SetViewTitleSuffix(document->GetViewsVector()[1], " - Upper");
  EXPECT_EQ(FrameTitles(*document), (std::vector<std::string>{"Chorale.zid:1", "Chorale.zid:2 - Upper"}));

  // A title as long as a title may be leaves no room for the number.
  document->SetTitle(wxString(516, 'x'));
  document->UpdateFrameCounts();
  EXPECT_EQ(FrameTitles(*document),
            (std::vector<std::string>{std::string(516, 'x'), std::string(516, 'x') + " - Upper"}));

  // The second window closed, the first is the only one again.
  document->SetTitle("Chorale.zid");
  delete document->GetViewsVector()[1];
  Pump(std::chrono::milliseconds(100));
  EXPECT_EQ(FrameTitles(*document), std::vector<std::string>{"Chorale.zid"});
}

TEST_F(ScoreWindowTest, ACopyOpensInAnUntitledWindowOfItsOwn) {
  constexpr int32_t kMeasureNumberOption = 8243;
  ASSERT_TRUE(Start(SampleScore()));
  CScoreDocument* source = OnlyDocument();
  ASSERT_NE(source, nullptr);
  CScore* original = source->GetDoc().GetScore();
  const int parts = original->GetPartCount();
  ASSERT_TRUE(source->GetDoc().GetProperties()->SetPropInt(kMeasureNumberOption, 7));
  CVarentolioMultiDocTemplate& scores = *App().m_pZidTemplate;

  CScoreDocument* whole = scores.CreateDocumentFrom(*source, nullptr);
  ASSERT_NE(whole, nullptr);
  CScoreDocument* onePart = scores.CreateDocumentFrom(*source, original->GetPartAt(0));
  ASSERT_NE(onePart, nullptr);
  Pump(std::chrono::milliseconds(200));
  EXPECT_EQ(App().GetDocManager()->GetDocumentsVector().size(), 3u);
  EXPECT_EQ(FrameTitles(*whole), std::vector<std::string>{"ZID1"});
  EXPECT_EQ(FrameTitles(*onePart), std::vector<std::string>{"ZID2"});
  for (CScoreDocument* copy : {whole, onePart}) {
    CVarentolio4Doc& doc = copy->GetDoc();
    ASSERT_TRUE(doc.HasScore());
    EXPECT_NE(doc.GetScore(), original);
    EXPECT_EQ(doc.GetScore()->GetTitle(), original->GetTitle());
    EXPECT_EQ(doc.GetProperties()->GetPropInt(kMeasureNumberOption), 7);
    ASSERT_NE(doc.GetMidi(), nullptr);
    EXPECT_FALSE(copy->IsModified());
    EXPECT_TRUE(copy->GetFilename().empty()) << "a copy is saved under a name the user gives";
  }
  EXPECT_EQ(whole->GetDoc().GetScore()->GetPartCount(), parts);
  EXPECT_EQ(onePart->GetDoc().GetScore()->GetPartCount(), 1);
  // The copy lives on without its source.
  source->Modify(false);
  ASSERT_TRUE(source->Close());
  ASSERT_TRUE(source->DeleteAllViews());
  Pump(std::chrono::milliseconds(100));
  EXPECT_EQ(App().GetDocManager()->GetDocumentsVector().size(), 2u);
  EXPECT_EQ(whole->GetDoc().GetScore()->GetPartCount(), parts);
  auto* view = dynamic_cast<CVarentolio4View*>(whole->GetFirstView());
  ASSERT_NE(view, nullptr);
  ASSERT_NE(view->GetCanvas(), nullptr);
  view->GetCanvas()->Rebuild();
  ASSERT_NE(view->GetCanvas()->GetPages(), nullptr);
  EXPECT_GT(view->GetCanvas()->GetPages()->GetPageCount(), 0);
}

// Records what the playback console is told.
class CConsoleRecorder : public IPlaybackConsole {
 public:
  std::vector<std::tuple<CVarentolio4Doc*, int, void*>> told;
  int OnMidiUpdate(CVarentolio4Doc* source, int code, void* data) override {
    told.emplace_back(source, code, data);
    return 0;
  }
  void Reopen() override {}
};

TEST_F(ScoreWindowTest, OpenScoresFollowTheSoundHost) {
  ASSERT_TRUE(Start(SampleScore()));
  CScoreDocument* document = OnlyDocument();
  ASSERT_NE(document, nullptr);
  CVarentolio4Doc& doc = document->GetDoc();
  ASSERT_NE(doc.GetMidi(), nullptr);
  CMidiInstrumentSet& instruments = doc.GetInstrumentSet();
  ASSERT_GT(instruments.GetCount(), 0);
  for (int i = 0; i < instruments.GetCount(); ++i) instruments.GetInstrument(i)->SetDirty(false);
  CConsoleRecorder console;
  IPlaybackConsole* previous = SetPlaybackConsole(&console);
  for (const bool host : {true, false}) {
    App().GetPlayback()->GetEngine().SetNativeSoundsHost(host);
    RefreshScoreDocumentsPlayback(*App().GetDocManager());
    EXPECT_EQ(doc.GetMidi()->IsNativePlayerMode(), host);
  }
  (void)SetPlaybackConsole(previous);
  for (int i = 0; i < instruments.GetCount(); ++i) EXPECT_TRUE(instruments.GetInstrument(i)->IsDirty()) << i;
  ASSERT_EQ(console.told.size(), 2u);
  EXPECT_EQ(console.told[0], std::make_tuple(static_cast<CVarentolio4Doc*>(nullptr), 0, static_cast<void*>(nullptr)));
}

TEST(FrameTitle, CutAndNumbered) {
  struct TCase {
    size_t length;
    int number;
    std::string suffix;
    std::string expectedEnd;
    size_t expectedLength;
  };
  const TCase cases[] = {
      {5, 2, "", ":2", 7},       {5, 0, "", "x", 5},          {513, 2, "", ":2", 515},
      {514, 2, "", "x", 514},    {516, 3, "", "x", 516},      {900, 1, "", "x", 516},
      {5, 2, " - Track", ":2 - Track", 15}, {600, 2, " (MIDI)", "x (MIDI)", 523},
  };
  for (const TCase& c : cases) {
    const std::string title = ComposeFrameTitle(std::string(c.length, 'x'), c.number, c.suffix);
    EXPECT_EQ(title.size(), c.expectedLength) << c.length << " " << c.number;
    EXPECT_TRUE(title.ends_with(c.expectedEnd)) << title.substr(title.size() > 12 ? title.size() - 12 : 0);
  }
  // Characters, not bytes: a title of 516 two-byte letters is whole.
  std::string letters;
  for (int i = 0; i < 600; ++i) letters += "\xc3\xa9";
  EXPECT_EQ(ComposeFrameTitle(letters, 2, ""), letters.substr(0, 2 * 516));
}

}  // namespace
