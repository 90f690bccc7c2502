// The score's window: its pages drawn where the layout puts them, the
// titles of a score's windows, a score copied into a window of its own, and
// the open scores brought in line with the playback devices.

#include <gtest/gtest.h>
#include <wx/filedlg.h>

#include <fstream>
#include <string>

#include "app/document/Varentolio4Doc.h"
#include "app/settings/PropertiesOwner.h"
#include "app/ui/ChildFrame.h"
#include "app/ui/DocTemplates.h"
#include "app/ui/ProgramPlayback.h"
#include "app/ui/ScoreDocument.h"
#include "display/ui/EMFFrame.h"
#include "display/ui/Varentolio4View.h"
#include "editing/controller/EditController.h"
#include "editing/undo/CommandIds.h"
#include "midi/Midi.h"
#include "midi/MidiInstrument.h"
#include "midi/MidiInstrumentSet.h"
#include "playback/PlaybackConsoleLink.h"
#include "playback/PlaybackEngine.h"
#include "score/model/Part.h"
#include "score/model/Score.h"
#include "support/RunningApp.h"

namespace {

// Runs the real program with a sample score open and checks what the user would read: window
// titles, the status bar, page counts and the state of copied documents. The fixture finds the one
// open document and lists its windows' titles; the tests then post commands, copy or close
// documents, and compare. Events are pumped between an action and its check, because titles and
// panes may follow only once the event loop has run. The last tests replace the playback console
// with a recorder and call the title composer directly, without the program.
class ScoreWindowTest : public RunningAppTest {
 protected:
  // Gives null both when the count of open documents is not one and when the single document is of
  // another class, so callers assert on the result before using it.
  CScoreDocument* OnlyDocument() {
    const wxDocVector documents = App().GetDocManager()->GetDocumentsVector();
    return documents.size() == 1 ? dynamic_cast<CScoreDocument*>(documents[0]) : nullptr;
  }
  // Titles come in the order of the document's view list, so index 1 here belongs to
  // GetViewsVector()[1]. A view whose frame is not a CChildFrame is left out.
  std::vector<std::string> FrameTitles(CScoreDocument& document) {
    std::vector<std::string> titles;
    for (wxView* view : document.GetViewsVector()) {
      if (auto* frame = dynamic_cast<CChildFrame*>(view->GetFrame())) titles.push_back(frame->GetTitle().utf8_string());
    }
    return titles;
  }
};

TEST_F(ScoreWindowTest, ASecondWindowIsNumbered) {
  ASSERT_TRUE(Start(SampleScore()));
  CScoreDocument* document = OnlyDocument();
  ASSERT_NE(document, nullptr);
  // A lone window carries no number; the first window gets its ":1" only once a second one exists.
  EXPECT_EQ(FrameTitles(*document), std::vector<std::string>{"Chorale.zid"});
  PostCommand(App().GetMainFrame(), cmd::kNewWindow);
  Settle();
  EXPECT_EQ(FrameTitles(*document), (std::vector<std::string>{"Chorale.zid:1", "Chorale.zid:2"}));
  // The suffix belongs to one view: it is set on the second and must not show on the first.
  document->SetViewTitleSuffix(document->GetViewsVector()[1], "Upper");
  EXPECT_EQ(FrameTitles(*document), (std::vector<std::string>{"Chorale.zid:1", "Chorale.zid:2 : Upper"}));

  // A title as long as a title may be leaves no room for the number.
  document->SetTitle(wxString(516, 'x'));
  // SetTitle is followed by this call so that the frames compose their titles anew. Both then lose
  // their number, while the suffix is still added beyond the 516 characters.
  document->UpdateFrameCounts();
  EXPECT_EQ(FrameTitles(*document),
            (std::vector<std::string>{std::string(516, 'x'), std::string(516, 'x') + " : Upper"}));

  // The second window closed, the first is the only one again.
  document->SetTitle("Chorale.zid");
  // Deleting a view takes it out of its document's list, which leaves one window and so no number.
  // No UpdateFrameCounts is called here: the titles have to follow by themselves.
  delete document->GetViewsVector()[1];
  Settle();
  EXPECT_EQ(FrameTitles(*document), std::vector<std::string>{"Chorale.zid"});
}

TEST_F(ScoreWindowTest, ACopyOpensInAnUntitledWindowOfItsOwn) {
  constexpr int32_t kMeasureNumberOption = 8243;
  ASSERT_TRUE(Start(SampleScore()));
  CScoreDocument* source = OnlyDocument();
  ASSERT_NE(source, nullptr);
  CScore* original = source->GetDoc().GetScore();
  const int parts = original->GetPartCount();
  // Set on the source before copying, so that finding 7 in a copy proves the properties were
  // carried over.
  ASSERT_TRUE(source->GetDoc().GetProperties()->SetPropInt(kMeasureNumberOption, 7));
  CVarentolioMultiDocTemplate& scores = *App().m_pZidTemplate;

  // A null part asks for the whole score; a part pointer asks for that part alone, as the part
  // counts below show.
  CScoreDocument* whole = scores.CreateDocumentFrom(*source, nullptr);
  ASSERT_NE(whole, nullptr);
  CScoreDocument* onePart = scores.CreateDocumentFrom(*source, original->GetPartAt(0));
  ASSERT_NE(onePart, nullptr);
  Settle();
  EXPECT_EQ(App().GetDocManager()->GetDocumentsVector().size(), 3u);
  // Untitled names count up in the order the copies were made.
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
  // The modified mark is cleared first so that Close has no reason to ask about saving. Deleting
  // the last view also deletes the wxDocument, so neither source nor original may be used after
  // the next line.
  ASSERT_TRUE(source->Close());
  ASSERT_TRUE(source->DeleteAllViews());
  Settle();
  EXPECT_EQ(App().GetDocManager()->GetDocumentsVector().size(), 2u);
  EXPECT_EQ(whole->GetDoc().GetScore()->GetPartCount(), parts);
  auto* view = dynamic_cast<CVarentolio4View*>(whole->GetFirstView());
  ASSERT_NE(view, nullptr);
  ASSERT_NE(view->GetController(), nullptr);
  // Updates the view by hand after the source is gone; a page count above zero shows that the copy
  // still has pages of its own to draw.
  view->OnUpdate(nullptr, nullptr);
  EXPECT_GT(view->GetController()->GetPainter().GetPageCount(), 0u);
}

TEST_F(ScoreWindowTest, TheMainWindowNamesTheActiveScoreAndShowsItsPages) {
  ASSERT_TRUE(Start(SampleScore()));
  CScoreDocument* sample = OnlyDocument();
  ASSERT_NE(sample, nullptr);
  const int32_t samplePages = sample->GetDoc().GetScore()->GetPartAt(0)->GetPageCount();
  wxFrame& main = *App().GetMainFrame();
  // Reads the second status bar field, as fields count from 0. It is a lambda so that each use
  // fetches the current text.
  const auto pagePane = [&] { return main.GetStatusBar()->GetStatusText(1).utf8_string(); };
  PumpUntil([&] { return main.GetTitle().utf8_string() == "Varentolio - Chorale.zid"; });
  // PumpUntil's outcome is not looked at, so this repeated comparison is what fails the test and
  // prints the title found.
  EXPECT_EQ(main.GetTitle().utf8_string(), "Varentolio - Chorale.zid");
  EXPECT_EQ(pagePane(), "Page 1 / " + std::to_string(samplePages));

  // Save As lists score files, under one pattern.
  wxString wildcard;
  // Notes the wildcard while the file dialog is up. The cancel answer below then ends the dialog,
  // which is why SaveAs must return false.
  m_dialogs.drive = [&](wxDialog* dialog) {
    if (auto* files = dynamic_cast<wxFileDialog*>(dialog)) wildcard = files->GetWildcard();
    return false;
  };
  m_dialogs.answers = {wxID_CANCEL};
  EXPECT_FALSE(sample->SaveAs());
  EXPECT_TRUE(wildcard.StartsWith("ZID Files (*.zid)|*.zid")) << wildcard;

  // A longer score: the title and the page count follow it, and go back
  // with the sample's window.
  const std::string longer = Folder("files") + "/Long.xml";
  {
    std::ofstream out(longer);
    out << "<?xml version=\"1.0\"?><score-partwise version=\"3.1\"><part-list>"
           "<score-part id=\"P1\"><part-name>Flute</part-name></score-part></part-list><part id=\"P1\">";
    // Only bar 1 sets the divisions: 1 per quarter note, so a duration of 4 is a whole note. The
    // 240 bars are there to need a different number of pages than the sample.
    for (int bar = 1; bar <= 240; ++bar) {
      out << "<measure number=\"" << bar << "\">" << (bar == 1 ? "<attributes><divisions>1</divisions></attributes>" : "")
          << "<note><pitch><step>C</step><octave>5</octave></pitch><duration>4</duration><type>whole</type></note>"
             "</measure>";
    }
    out << "</part></score-partwise>";
  }
  auto* other = dynamic_cast<CScoreDocument*>(App().OpenDocumentFile(longer));
  ASSERT_NE(other, nullptr);
  const int32_t longerPages = other->GetDoc().GetScore()->GetPartAt(0)->GetPageCount();
  // With equal page counts the status bar could not tell which score it shows, and the checks
  // below would prove nothing.
  ASSERT_NE(longerPages, samplePages);
  PumpUntil([&] { return main.GetTitle().utf8_string() == "Varentolio - Long.xml"; });
  EXPECT_EQ(main.GetTitle().utf8_string(), "Varentolio - Long.xml");
  EXPECT_EQ(pagePane(), "Page 1 / " + std::to_string(longerPages));
  // Activating the sample's view must bring its page count back, without any change to either
  // score.
  sample->GetFirstView()->Activate(true);
  PumpUntil([&] { return pagePane() == "Page 1 / " + std::to_string(samplePages); });
  EXPECT_EQ(pagePane(), "Page 1 / " + std::to_string(samplePages));
  // Without a document the title is the program's name alone.
  for (CScoreDocument* document : {sample, other}) {
    document->Modify(false);
    ASSERT_TRUE(document->Close());
    ASSERT_TRUE(document->DeleteAllViews());
  }
  PumpUntil([&] { return main.GetTitle().utf8_string() == "Varentolio"; });
  EXPECT_EQ(main.GetTitle().utf8_string(), "Varentolio");
}

// Records what the playback console is told.
class CConsoleRecorder : public IPlaybackConsole {
 public:
  // One entry per call, in call order. The pointers are kept for comparison and are not owned.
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
  // Clears the marks first, so that a dirty instrument at the end can only have been marked during
  // the switches below.
  for (int i = 0; i < instruments.GetCount(); ++i) instruments.GetInstrument(i)->SetDirty(false);
  CConsoleRecorder console;
  // The recorder is a local object, so the previous console has to be put back before the test
  // returns. Only EXPECT checks stand between the two calls, as a failing ASSERT would leave with
  // the recorder still installed.
  IPlaybackConsole* previous = SetPlaybackConsole(&console);
  // Switches on and then off, so the player mode is seen to follow in both directions. The two
  // rounds leave two entries in the recorder.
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
  // A number above 0 is added as ":2" while there is room: 513 characters become 515, but 514 stay
  // unnumbered. Longer titles are cut to 516. The suffix is not counted in that limit, so 600
  // characters give 516 plus the 7 of " (MIDI)", which makes 523.
  const TCase cases[] = {
      {5, 2, "", ":2", 7},       {5, 0, "", "x", 5},          {513, 2, "", ":2", 515},
      {514, 2, "", "x", 514},    {516, 3, "", "x", 516},      {900, 1, "", "x", 516},
      {5, 2, " - Track", ":2 - Track", 15}, {600, 2, " (MIDI)", "x (MIDI)", 523},
  };
  for (const TCase& c : cases) {
    const std::string title = ComposeFrameTitle(std::string(c.length, 'x'), c.number, c.suffix);
    EXPECT_EQ(title.size(), c.expectedLength) << c.length << " " << c.number;
    // On failure it prints the last 12 characters at most, since the whole title could fill the
    // log.
    EXPECT_TRUE(title.ends_with(c.expectedEnd)) << title.substr(title.size() > 12 ? title.size() - 12 : 0);
  }
  // Characters, not bytes: a title of 516 two-byte letters is whole.
  std::string letters;
  for (int i = 0; i < 600; ++i) letters += "\xc3\xa9";
  // The 600 letters take 1200 bytes; the cut keeps 516 letters, which are 1032 bytes, and leaves
  // no room for the number.
  EXPECT_EQ(ComposeFrameTitle(letters, 2, ""), letters.substr(0, 2 * 516));
}

}  // namespace
