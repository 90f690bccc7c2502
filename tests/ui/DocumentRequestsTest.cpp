// The score document as the framework makes it: files opened by their
// extension, new documents by the application's request bits, its MIDI
// views and the playback console, and a MIDI document converted to a score.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <vector>

#include "app/application/ProgramGlobals.h"
#include "app/application/RecoveryFiles.h"
#include "app/application/Varentolio4App.h"
#include "app/progress/ProgressDlg.h"
#include "app/ui/DocTemplates.h"
#include "app/ui/Midi2ScoreDialog.h"
#include "app/ui/MidiConsole.h"
#include "app/ui/MidiView.h"
#include "app/ui/ScoreDocument.h"
#include "display/ui/Varentolio4View.h"
#include "editing/undo/CommandIds.h"
#include "import/midi/MidiToScoreOptions.h"
#include "midi/Midi.h"
#include "midi/MidiMeasure.h"
#include "midi/MidiNote.h"
#include "midi/MidiPart.h"
#include "midi/MidiTrack.h"
#include "midiui/ui/MidiOverView.h"
#include "platform/strings/StringTable.h"
#include "platform/ui/ProgramMessages.h"
#include "score/model/Score.h"
#include "support/RunningApp.h"
#include "support/TrackViewForTest.h"

namespace {

namespace fs = std::filesystem;

// The two string settings that the opening test watches: after a successful open of Chorale.zid,
// 265 holds the full path and 266 its folder.
constexpr int32_t kLastFileSetting = 265;
constexpr int32_t kLastFolderSetting = 266;

// One track of a chord (C, E, G held 60, 90 and 120 ticks) and then a
// single note, at 120 ticks a quarter.
void WriteChordFile(const fs::path& path) {
  // A format 0 header with one track and 120 ticks a quarter. The note-offs are spaced by deltas
  // 60, 30 and 30, so the chord notes end at ticks 60, 90 and 120. The last note starts at 120,
  // and its delta 0x81 0x70 is 1 * 128 + 112 = 240 ticks. The track length 37 counts the bytes
  // after it, the end-of-track event included, so it has to change with any event added or removed
  // here.
  const unsigned char bytes[] = {
      'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0, 120,
      'M', 'T', 'r', 'k', 0, 0, 0, 37,
      0, 0x90, 60, 100, 0, 0x90, 64, 100, 0, 0x90, 67, 100,
      60, 0x80, 60, 0, 30, 0x80, 64, 0, 30, 0x80, 67, 0,
      0, 0x90, 72, 100, 0x81, 0x70, 0x80, 72, 0,
      0, 0xff, 0x2f, 0,
  };
  // The stream is a temporary, so the file is flushed and closed by the end of this statement and
  // can be opened as soon as the function returns.
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

// Writes a one-part, one-measure MusicXML score. With one division to the quarter, the duration 4
// is a whole note and fills the 4/4 measure.
void WriteFluteXml(const fs::path& path) {
  std::ofstream(path) << "<?xml version=\"1.0\"?><score-partwise version=\"3.1\"><part-list>"
                         "<score-part id=\"P1\"><part-name>Flute</part-name></score-part></part-list>"
                         "<part id=\"P1\"><measure number=\"1\"><attributes><divisions>1</divisions>"
                         "<time><beats>4</beats><beat-type>4</beat-type></time><clef><sign>G</sign><line>2</line>"
                         "</clef></attributes><note><pitch><step>C</step><octave>5</octave></pitch>"
                         "<duration>4</duration><type>whole</type></note></measure></part></score-partwise>";
}

// The lengths of the notes of a model, in track and measure order.
std::vector<int32_t> NoteLengths(const CMidi& midi) {
  std::vector<int32_t> lengths;
  for (int p = 0; p < midi.GetPartCount(); ++p) {
    const CMidiPart* part = midi.GetPart(p);
    for (int t = 0; t < part->GetTrackCount(); ++t) {
      for (const CMidiMeasure* m = part->GetTrack(t)->GetFirstMeasure(); m; m = m->GetNext()) {
        for (const CMidiTrackEvent* event : m->GetEvents()) {
          // A measure's event list can hold other kinds of event than notes; the cast gives null
          // for those and they are passed over.
          if (const auto* note = dynamic_cast<const CMidiNote*>(event)) lengths.push_back(note->GetLength());
        }
      }
    }
  }
  return lengths;
}

class DocumentRequestsTest : public RunningAppTest {
 protected:
  // Puts the input files in place before a test body runs. The upper-case extension of Chords.MID
  // checks that letter case does not matter, and Song.kar and noextension start with the MIDI
  // signature so that their refusal can only come from the name.
  DocumentRequestsTest() : m_files(Folder("files")) {
    WriteChordFile(m_files / "Chords.MID");
    WriteFluteXml(m_files / "Flute.xml");
    fs::copy_file(SampleScore(), m_files / "Chorale.zid");
    std::ofstream(m_files / "Song.kar") << "MThd";
    std::ofstream(m_files / "noextension") << "MThd";
    // A header that promises a track the file does not hold.
    const unsigned char torn[] = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0, 120, 'M', 'T', 'r', 'k', 0, 0, 1, 0, 0};
    // The track length bytes 0 0 1 0 announce 256 bytes, but a single byte follows.
    std::ofstream(m_files / "Torn.mid", std::ios::binary).write(reinterpret_cast<const char*>(torn), sizeof torn);
  }
  // A test may register a template that lives on its own stack. Clearing the registration here
  // covers a test that leaves early through a failed assertion, after which the application would
  // still point at a destroyed object.
  ~DocumentRequestsTest() override { App().SetMidiViewTemplate(CMidiView::kPerTrack, nullptr); }

  std::string File(const char* name) const { return (m_files / name).string(); }
  CVarentolio4App& Settings() { return *App().GetSettingsApp(); }
  // Gives the application's own flag word by reference, so a test both sets request bits and sees
  // which ones the application has cleared.
  uint32_t& Requests() { return Settings().m_nDocRequestFlags; }
  size_t OpenCount() { return App().GetDocManager()->GetDocumentsVector().size(); }
  // Null means either that nothing was opened or that the result is not a score document. Posted
  // work has not run yet when this returns; a test that depends on it calls Settle() afterwards.
  CScoreDocument* Open(const char* name) { return dynamic_cast<CScoreDocument*>(App().OpenDocumentFile(File(name))); }
  // Adds the request bits to those already pending, then has the application make a document that
  // acts on them. The helper does not take the bits back, so a request that was not consumed stays
  // set for the next call. With no template given, the choice is left to the application.
  CScoreDocument* New(uint32_t bits, wxDocTemplate* docTemplate = nullptr) {
    Requests() |= bits;
    auto* document = dynamic_cast<CScoreDocument*>(App().NewDocument(docTemplate));
    Settle();
    return document;
  }
  // Collects the document's views that are of the given class, in the order in which the document
  // lists them. Tests rely on that order when they pick a view by index. Asking for a base class
  // also returns the views derived from it.
  template <typename View>
  static std::vector<View*> ViewsOf(CScoreDocument& document) {
    std::vector<View*> views;
    for (wxView* view : document.GetViewsVector()) {
      if (auto* kind = dynamic_cast<View*>(view)) views.push_back(kind);
    }
    return views;
  }

  fs::path m_files;
};

TEST_F(DocumentRequestsTest, OpeningByExtension) {
  ASSERT_TRUE(Start(""));
  // A known value goes in first, so that an open which leaves the settings alone can be told from
  // one that writes them.
  ASSERT_TRUE(Settings().SetSettingString(kLastFileSetting, "before"));
  ASSERT_TRUE(Settings().SetSettingString(kLastFolderSetting, "before"));
  struct TCase {
    const char* name;
    bool opens;
    bool midi;
    std::string lastFile;  // settings 265 and 266 afterwards
    std::string lastFolder;
    size_t messages;
  };
  // Of these files only the .zid one is remembered as the last file. The two names without a known
  // extension are refused in silence, while Torn.mid gets as far as the MIDI reader and causes one
  // message.
  const TCase cases[] = {
      {"Chords.MID", true, true, "before", "before", 0},
      {"Song.kar", false, false, "before", "before", 0},
      {"noextension", false, false, "before", "before", 0},
      {"Torn.mid", false, false, "before", "before", 1},
      {"Flute.xml", true, false, "before", "before", 0},
      {"Chorale.zid", true, false, File("Chorale.zid"), m_files.string(), 0},
  };
  for (const TCase& c : cases) {
    m_dialogs.shown.clear();
    // Documents opened by earlier rows stay open, so each row is measured against the count just
    // before it.
    const size_t before = OpenCount();
    CScoreDocument* document = Open(c.name);
    Settle();
    EXPECT_EQ(document != nullptr, c.opens) << c.name;
    EXPECT_EQ(OpenCount(), before + (c.opens ? 1 : 0)) << c.name;
    EXPECT_EQ(m_dialogs.shown.size(), c.messages) << c.name;
    EXPECT_EQ(Settings().GetSettingString(kLastFileSetting), c.lastFile) << c.name;
    EXPECT_EQ(Settings().GetSettingString(kLastFolderSetting), c.lastFolder) << c.name;
    if (!document) continue;
    EXPECT_TRUE(document->IsReady()) << c.name;
    EXPECT_NE(document->GetMidi(), nullptr) << c.name;
    // Both kinds of document have a MIDI model; only those read from a score format have a score
    // as well.
    EXPECT_EQ(document->HasScore(), !c.midi) << c.name;
    if (c.midi) {
      // A MIDI file opens with the console showing its model.
      ASSERT_NE(CMidiConsole::GetInstance(), nullptr);
      EXPECT_EQ(CMidiConsole::GetInstance()->GetMidi(), document->GetMidi());
      EXPECT_TRUE(CMidiConsole::GetInstance()->IsShown());
    }
  }
  // The damaged file says what the reader found and where.
  m_dialogs.shown.clear();
  // Opened a second time because the loop checks just the number of messages and clears the list
  // for each row.
  EXPECT_EQ(Open("Torn.mid"), nullptr);
  ASSERT_EQ(m_dialogs.shown.size(), 1u);
  EXPECT_EQ(m_dialogs.shown[0].title, LoadString(314));
  EXPECT_NE(m_dialogs.shown[0].message.find(" at byte "), std::string::npos) << m_dialogs.shown[0].message;
}

TEST_F(DocumentRequestsTest, AScoreFileOpensUnderTheProgressWindowWhileTheDocumentIsNotReady) {
  ASSERT_TRUE(Start(""));
  std::vector<bool> readyDuringJob;
  // The runner in place is fetched before it is replaced, so the watcher can look at the document
  // and then pass the job on to it. Without that call, or the wait in its place, the job would not
  // be run to its end.
  const CProgressDlg::ModalRunner previous = CProgressDlg::ModalRunnerHook().Get();
  CHookInstaller watch(CProgressDlg::ModalRunnerHook(), [&](CProgressDlg& dialog) {
    // The hook runs inside the open call, before Open has returned a pointer. The document being
    // opened is found as the last one in the manager's list.
    auto* document = dynamic_cast<CScoreDocument*>(App().GetDocManager()->GetDocumentsVector().back());
    readyDuringJob.push_back(document && document->IsReady());
    if (previous) previous(dialog);
    else dialog.WaitUntilDone();
  });
  CScoreDocument* document = Open("Chorale.zid");
  ASSERT_NE(document, nullptr);
  // The reading and the layout after it, each a job of its own.
  ASSERT_FALSE(readyDuringJob.empty());
  // No job may have seen the document ready. The check for an empty list comes first, since a
  // count of zero would also hold if no job had run at all.
  EXPECT_EQ(std::count(readyDuringJob.begin(), readyDuringJob.end(), true), 0);
  EXPECT_TRUE(document->IsReady());
  EXPECT_GT(document->GetScore()->GetPartCount(), 0);
}

// An imported file is read by a job while the windows go on: its views
// must not draw the score the job is still building.
TEST_F(DocumentRequestsTest, AnImportedFileIsBusyWhileItsJobRuns) {
  ASSERT_TRUE(Start(""));
  std::ofstream(File("Tune.xml")) << "<?xml version=\"1.0\"?><score-partwise version=\"3.1\"><part-list>"
                                     "<score-part id=\"P1\"><part-name>Flute</part-name></score-part></part-list>"
                                     "<part id=\"P1\"><measure number=\"1\"><attributes><divisions>1</divisions>"
                                     "</attributes><note><pitch><step>C</step><octave>5</octave></pitch>"
                                     "<duration>4</duration><type>whole</type></note></measure></part>"
                                     "</score-partwise>";
  std::vector<bool> busyDuringJob;
  const CProgressDlg::ModalRunner previous = CProgressDlg::ModalRunnerHook().Get();
  CHookInstaller watch(CProgressDlg::ModalRunnerHook(), [&](CProgressDlg& dialog) {
    auto* document = dynamic_cast<CScoreDocument*>(App().GetDocManager()->GetDocumentsVector().back());
    // A document that could not be found records false, which fails the count below just as an
    // idle one would.
    busyDuringJob.push_back(document && document->GetDoc().IsBusy());
    if (previous) previous(dialog);
    else dialog.WaitUntilDone();
  });
  CScoreDocument* document = Open("Tune.xml");
  ASSERT_NE(document, nullptr);
  ASSERT_FALSE(busyDuringJob.empty());
  EXPECT_EQ(std::count(busyDuringJob.begin(), busyDuringJob.end(), false), 0);
  // The busy state has to end with the job, or the views would go on holding back their drawing.
  EXPECT_FALSE(document->GetDoc().IsBusy());
}

TEST_F(DocumentRequestsTest, NewDocumentsByRequestBits) {
  ASSERT_TRUE(Start(""));
  // A per-track view registered, the record request opens one on the new
  // track, which becomes the record target; without one the new track is
  // the target all the same.
  struct TCase {
    uint32_t bits;
    bool trackTemplate;
    bool recordTarget;
    size_t trackViews;
  };
  const TCase cases[] = {
      {CScoreDocument::kRequestNewMidi | CScoreDocument::kRequestRecordView, false, true, 0},
      {CScoreDocument::kRequestNewMidi | CScoreDocument::kRequestRecordView, true, true, 1},
      {CScoreDocument::kRequestNewMidi, true, false, 0},
  };
  // Constructing the template also adds it to the document manager's list. It is invisible so that
  // it is not offered to the user as a kind of document, and it makes the test's own track view so
  // that ViewsOf can find it.
  wxDocTemplate trackTemplate(App().GetDocManager(), "Track", "*.trk", "", "trk", "Track", "Track",
                              CLASSINFO(CScoreDocument), CLASSINFO(CTrackViewForTest), wxTEMPLATE_INVISIBLE);
  for (const TCase& c : cases) {
    App().SetMidiViewTemplate(CMidiView::kPerTrack, c.trackTemplate ? &trackTemplate : nullptr);
    CScoreDocument* document = New(c.bits, App().m_pMidiTemplate);
    ASSERT_NE(document, nullptr) << c.bits;
    // The bits must be gone once the document is made, otherwise the next new document would act
    // on them again.
    EXPECT_EQ(Requests() & (CScoreDocument::kRequestNewMidi | CScoreDocument::kRequestRecordView), 0u);
    ASSERT_NE(document->GetMidi(), nullptr);
    EXPECT_EQ(document->GetScore(), nullptr);
    ASSERT_EQ(document->GetMidi()->GetPartCount(), 1);
    CMidiPart* part = document->GetMidi()->GetPart(0);
    // The new part has two tracks in each row. Where there is a record target it is the second,
    // index 1, whether or not a view was opened on it.
    ASSERT_EQ(part->GetTrackCount(), 2);
    EXPECT_EQ(document->HasRecordTarget(), c.recordTarget) << c.bits;
    const std::vector<CTrackViewForTest*> trackViews = ViewsOf<CTrackViewForTest>(*document);
    ASSERT_EQ(trackViews.size(), c.trackViews);
    if (c.trackViews) {
      // The view is converted to its CMidiView base first, because the target is held as a pointer
      // to that type.
      EXPECT_EQ(document->m_pRecordTarget, static_cast<CMidiView*>(trackViews[0]));
    }
    if (c.recordTarget) {
      EXPECT_EQ(document->m_pRecordTarget->GetTargetTrack(), part->GetTrack(1));
    }
  }
  // The template is a local of this test, and the documents made further down must find no
  // per-track view registered, so it is withdrawn from both places here.
  App().SetMidiViewTemplate(CMidiView::kPerTrack, nullptr);
  trackTemplate.GetDocumentManager()->DisassociateTemplate(&trackTemplate);

  // The drum template: no dialog, and a document also when the template's
  // score file is not there.
  m_dialogs.shown.clear();
  CScoreDocument* drums = New(CScoreDocument::kRequestDrumScore);
  ASSERT_NE(drums, nullptr);
  EXPECT_TRUE(m_dialogs.shown.empty());
  EXPECT_EQ(Requests() & CScoreDocument::kRequestDrumScore, 0u);
  EXPECT_TRUE(drums->HasScore());
  EXPECT_NE(drums->GetMidi(), nullptr);

  // The New Score dialog: cancelled, the document goes without a word; OK
  // builds its description.
  const size_t before = OpenCount();
  // The answer is set before the request because the dialog is shown and answered inside New().
  m_dialogs.answers = {wxID_CANCEL};
  EXPECT_EQ(New(0), nullptr);
  ASSERT_EQ(m_dialogs.shown.size(), 1u);
  EXPECT_EQ(m_dialogs.shown[0].title, "New Varentolio Document");
  EXPECT_EQ(OpenCount(), before);
  m_dialogs.shown.clear();
  // Goes through the main frame's command this time instead of New(), so the route from the menu
  // to the dialog is covered too. No cancel is set, and the dialog is accepted.
  PostCommand(App().GetMainFrame(), cmd::kNew);
  Settle();
  ASSERT_EQ(OpenCount(), before + 1);
  auto* score = dynamic_cast<CScoreDocument*>(App().GetDocManager()->GetDocumentsVector().back());
  ASSERT_NE(score, nullptr);
  ASSERT_TRUE(score->HasScore());
  EXPECT_EQ(score->GetScore()->GetPartCount(), 1);
  // The MIDI model refers back to the very score object the document holds, not to another one.
  EXPECT_EQ(score->GetMidi()->GetScore(), score->GetScore());
  EXPECT_TRUE(score->IsReady());
}

TEST_F(DocumentRequestsTest, TheReadyFlagComesBackAfterAnException) {
  ASSERT_TRUE(Start(""));
  std::vector<bool> readyDuring;
  // Stands in for the recognition step: it notes the ready flag as seen from inside, then throws,
  // so the exception travels out through OnNewDocument.
  CHookInstaller runner(CScoreDocument::RecognitionRunnerHook(), [&](CScoreDocument& document) -> int {
    readyDuring.push_back(document.IsReady());
    throw std::runtime_error("recognition failed");
  });
  // Made directly and not through the document manager, so the exception reaches the test without
  // any framework code between.
  CScoreDocument document;
  ASSERT_TRUE(document.IsReady());
  Requests() |= CScoreDocument::kRequestRecognize;
  EXPECT_THROW((void)document.OnNewDocument(), std::runtime_error);
  EXPECT_EQ(readyDuring, std::vector<bool>{false});
  EXPECT_TRUE(document.IsReady());
  // The request is used up even though its work failed; left set, it would start recognition again
  // for the next new document.
  EXPECT_EQ(Requests() & CScoreDocument::kRequestRecognize, 0u);
}

TEST_F(DocumentRequestsTest, ARecoveryRequestOpensTheFileAsADocumentOfItsOwn) {
  ASSERT_TRUE(Start(""));
  struct TCase {
    bool readable;
  };
  for (const TCase c : {TCase{true}, TCase{false}}) {
    // The request bit carries no path, so the file to recover is named in this global before the
    // request is made.
    g_strRecoveryPath = File("recover0007.zid");
    // Both rows use the same file name. The second one replaces the good copy left by the first
    // with unreadable text.
    if (c.readable) fs::copy_file(SampleScore(), g_strRecoveryPath, fs::copy_options::overwrite_existing);
    else std::ofstream(g_strRecoveryPath) << "ZID but torn";
    m_dialogs.shown.clear();
    m_posted.posted.clear();
    const size_t before = OpenCount();
    // The result is null in both rows: the document created for the request is given up, and a
    // readable file turns up as a different document, the last in the list.
    EXPECT_EQ(New(CScoreDocument::kRequestRecovery), nullptr) << c.readable;
    ASSERT_EQ(OpenCount(), before + (c.readable ? 1 : 0)) << c.readable;
    // The bit is cleared when the file opened and stays set when it did not, which is why the next
    // line removes it by hand before anything else asks for a new document.
    EXPECT_EQ((Requests() & CScoreDocument::kRequestRecovery) != 0, !c.readable);
    Requests() &= ~CScoreDocument::kRequestRecovery;
    if (!c.readable) continue;
    auto* recovered = dynamic_cast<CScoreDocument*>(App().GetDocManager()->GetDocumentsVector().back());
    ASSERT_NE(recovered, nullptr);
    // Its window, once the score is open, goes on to offer what else there
    // is to recover; when that happens depends on the machine's speed.
    EXPECT_TRUE(PumpUntil([&] {
      return std::count(m_posted.posted.begin(), m_posted.posted.end(), static_cast<int>(kMsgOfferRecovery)) > 0;
    }));
    EXPECT_EQ(recovered->m_bOpenedFromRecovery, 0);
    // Without a file name and marked as modified, the recovered score counts as unsaved work, not
    // as a document tied to the recovery file.
    EXPECT_TRUE(recovered->GetFilename().empty());
    // Named as a new score is, on its window too.
    EXPECT_TRUE(recovered->GetUserReadableName().StartsWith("ZID")) << recovered->GetUserReadableName();
    EXPECT_TRUE(recovered->GetFirstView()->GetFrame()->GetLabel().StartsWith("ZID"));
    EXPECT_TRUE(recovered->IsModified());
    // Clears the modified mark so that closing the document later does not ask whether to save it.
    recovered->Modify(false);
  }
}

TEST_F(DocumentRequestsTest, ARecoveryFileThatDoesNotOpenIsKeptAndTheUserTold) {
  const fs::path folder = fs::path(Folder("state")) / "varentolio" / "Autosave";
  // The recovery files and the answer to the question about them have to be in place before
  // Start(), since the offer to recover is made during start-up.
  fs::create_directories(folder);
  fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace);
  std::ofstream(folder / "recover0003.zid") << "ZID but torn";
  fs::copy_file(SampleScore(), folder / "recover0004.zid");
  // This answer is a global that outlives a test. It is reset before, so that an earlier answer is
  // not used here, and again at the end for the tests that follow.
  g_pRecoveryAnswer.reset();
  m_dialogs.answers = {wxID_YES};
  ASSERT_TRUE(Start(""));
  Settle();
  // The torn file stays and the user is told; the next one opens and, kept
  // in a file of its own, goes.
  EXPECT_TRUE(fs::exists(folder / "recover0003.zid"));
  EXPECT_FALSE(fs::exists(folder / "recover0004.zid"));
  bool told = false;
  for (const std::string& message : MessagesShown()) {
    // Any of the messages may be the one, as long as it gives the full path of the file that was
    // kept.
    told = told || message.find((folder / "recover0003.zid").string()) != std::string::npos;
  }
  EXPECT_TRUE(told);
  // Exactly one score document is open, the one from recover0004.zid; the torn file has left none
  // behind.
  EXPECT_EQ(CountOpenDocuments(*App().GetDocManager(), kScoreTemplateMask), 1);
  g_pRecoveryAnswer.reset();
}

TEST_F(DocumentRequestsTest, MidiViewsAndTheConsole) {
  ASSERT_TRUE(Start(""));
  CScoreDocument* first = Open("Chords.MID");
  ASSERT_NE(first, nullptr);
  Settle();
  ASSERT_EQ(first->GetMidi()->GetPartCount(), 1);
  // One part: the overview opens at once, on that part.
  m_dialogs.shown.clear();
  PostCommand(first->GetFirstView()->GetFrame(), cmd::kOverview);
  Settle();
  EXPECT_TRUE(m_dialogs.shown.empty());
  std::vector<CMidiOverView*> overviews = ViewsOf<CMidiOverView>(*first);
  // One overview is the view the file opened with, the other comes from the command, so the new
  // one is at index 1.
  ASSERT_EQ(overviews.size(), 2u);
  EXPECT_EQ(overviews[1]->GetTargetPart(), first->GetMidi()->GetPart(0));
  // Two parts: the dialog, with the overview preselected.
  ASSERT_NE(first->GetMidi()->CreatePart(1), nullptr);
  first->OnOpenOverview();
  ASSERT_EQ(m_dialogs.shown.size(), 1u);
  EXPECT_EQ(m_dialogs.shown[0].title, "MIDI Views");
  overviews = ViewsOf<CMidiOverView>(*first);
  ASSERT_EQ(overviews.size(), 3u);
  // The piano roll and the event list have no template: nothing opens.
  first->OnOpenPianoRoll();
  first->OnOpenEventList();
  EXPECT_EQ(ViewsOf<CMidiView>(*first).size(), 4u);  // three overviews and the console's proxy

  // An update from one view reaches the others and the console once, never
  // its sender.
  CMidiConsole* console = CMidiConsole::GetInstance();
  ASSERT_NE(console, nullptr);
  // The console may have had notices from the opening already, so the test counts from here.
  const size_t heard = console->GetNotices().size();
  first->UpdateMidiViews(static_cast<CMidiView*>(overviews[1]), 5, nullptr);
  for (size_t i = 0; i < overviews.size(); ++i) {
    const auto& updates = overviews[i]->GetReceivedUpdates();
    // Only the latest update is compared, as a view can have received others before this one.
    const bool got = !updates.empty() && updates.back().code == 5;
    EXPECT_EQ(got, i != 1) << i;
    if (got) {
      // The sender is kept as an untyped address. It has to be compared with the address of the
      // CMidiView base, which need not be equal to that of the whole view object.
      EXPECT_EQ(updates.back().sender, static_cast<const void*>(static_cast<CMidiView*>(overviews[1])));
    }
  }
  ASSERT_EQ(console->GetNotices().size(), heard + 1);
  EXPECT_EQ(console->GetNotices().back().code, 5);

  // The console button: on the document it shows, it closes; on another it
  // moves there.
  CScoreDocument* second = Open("Chords.MID");
  ASSERT_NE(second, nullptr);
  Settle();
  ASSERT_EQ(CMidiConsole::GetInstance(), console);
  EXPECT_EQ(console->GetMidi(), second->GetMidi());
  EXPECT_EQ(console->GetProxyDocument(), second);
  // The console shows the second document at this point, so the first call moves it, the next one
  // closes it and the third creates a new one.
  first->OnPlaybackConsole();
  EXPECT_EQ(CMidiConsole::GetInstance(), console);
  EXPECT_EQ(console->GetMidi(), first->GetMidi());
  first->OnPlaybackConsole();
  EXPECT_EQ(CMidiConsole::GetInstance(), nullptr);
  first->OnPlaybackConsole();
  // The earlier pointer belongs to the console that was closed, so it must be fetched again before
  // use.
  console = CMidiConsole::GetInstance();
  ASSERT_NE(console, nullptr);
  EXPECT_EQ(console->GetMidi(), first->GetMidi());

  // Closing another document leaves the console; closing its own deletes it.
  ASSERT_TRUE(App().GetDocManager()->CloseDocument(second, true));
  Settle();
  EXPECT_EQ(CMidiConsole::GetInstance(), console);
  ASSERT_TRUE(App().GetDocManager()->CloseDocument(first, true));
  Settle();
  EXPECT_EQ(CMidiConsole::GetInstance(), nullptr);
  EXPECT_EQ(OpenCount(), 0u);
}

TEST(MidiToScorePassParams, ResolutionIsAThirdOfTheFinerGridAtLeastOne) {
  struct TCase {
    int32_t a, b, resolution;
  };
  // The smaller grid counts, whichever argument it is: 120 and 60 give 60 / 3 = 20 in either
  // order, and 30 gives 10. For 2 the division yields 0, which is raised to 1.
  for (const TCase c : {TCase{120, 60, 20}, TCase{60, 120, 20}, TCase{2, 2, 1}, TCase{30, 30, 10}}) {
    const TMidiEditPassParams params = MakeMidiToScorePassParams(c.a, c.b, true, 1);
    EXPECT_EQ(params.tolerance, c.resolution) << c.a << " " << c.b;
    EXPECT_EQ(params.roundingMode, 1);
    EXPECT_EQ(params.flags[0], 1);
  }
}

TEST_F(DocumentRequestsTest, MidiToScore) {
  ASSERT_TRUE(Start(""));
  // Maximum-voices index 0 equalises the chord (justify: the middle length
  // 90), index 1 leaves it; both convert into a new score document.
  struct TCase {
    int32_t maxVoices;
    std::vector<int32_t> lengths;
  };
  // The expected lengths are those of the MIDI document after the conversion: its own model is
  // edited before the score is made from it. That is why each row opens the file afresh.
  const TCase cases[] = {{0, {90, 90, 90, 240}}, {1, {60, 90, 120, 240}}};
  for (const TCase& c : cases) {
    CScoreDocument* midi = Open("Chords.MID");
    ASSERT_NE(midi, nullptr);
    Settle();
    EXPECT_TRUE(midi->CanConvertToScore());
    CHookInstaller preset(CMidi2ScoreDialog::PresetHook(), [&](CMidi2ScoreDialog& dialog) {
      // The note lengths 60, 90, 120 and 240 are all multiples of 30, so this grid leaves them as
      // they are and the difference between the rows comes from the voices setting.
      dialog.m_nNoteOnGrid = 30;
      dialog.m_nDurationGrid = 30;
      dialog.m_nMaxVoices = c.maxVoices;
    });
    m_dialogs.shown.clear();
    const size_t before = OpenCount();
    PostCommand(midi->GetFirstView()->GetFrame(), cmd::kMidiToScore);
    Settle();
    ASSERT_FALSE(m_dialogs.shown.empty());
    EXPECT_EQ(m_dialogs.shown[0].title, "MIDI To ZID");
    EXPECT_EQ(NoteLengths(*midi->GetMidi()), c.lengths) << c.maxVoices;
    ASSERT_EQ(OpenCount(), before + 1) << c.maxVoices;
    auto* score = dynamic_cast<CScoreDocument*>(App().GetDocManager()->GetDocumentsVector().back());
    ASSERT_NE(score, nullptr);
    ASSERT_TRUE(score->HasScore());
    EXPECT_EQ(score->GetScore()->GetPartCount(), midi->GetMidi()->GetPartCount());
    EXPECT_EQ(score->GetMidi()->GetScore(), score->GetScore());
    EXPECT_EQ(Requests() & CScoreDocument::kRequestConvertMidi, 0u);
    // Disabled on a score document: nothing is asked, nothing made.
    EXPECT_FALSE(score->CanConvertToScore());
    m_dialogs.shown.clear();
    // Calls the handler directly, past the disabled command, to show that it checks for itself
    // whether the document can be converted.
    score->OnMidiToScore();
    EXPECT_TRUE(m_dialogs.shown.empty());
    EXPECT_EQ(OpenCount(), before + 1);
  }
  // Run twice on one document, the model is prepared once.
  CScoreDocument* midi = Open("Chords.MID");
  ASSERT_NE(midi, nullptr);
  midi->OnMidiToScore();
  Settle();
  // The first run has split the tracks and marked the model as split. The count is taken after it,
  // so a second split would show as a different number.
  const int tracks = midi->GetMidi()->GetPart(0)->GetTrackCount();
  EXPECT_EQ(midi->GetMidi()->GetTracksSplit(), 1);
  midi->OnMidiToScore();
  Settle();
  EXPECT_EQ(midi->GetMidi()->GetPart(0)->GetTrackCount(), tracks);
  // Cancelled, nothing is converted.
  const size_t before = OpenCount();
  m_dialogs.answers = {wxID_CANCEL};
  midi->OnMidiToScore();
  EXPECT_EQ(OpenCount(), before);
}

}  // namespace
