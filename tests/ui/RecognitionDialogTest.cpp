// Begin Recognition, the recognition into a new score document and the
// system report: the dialog's lines, moves, options and saved page list;
// the new score's title and path; the report's lines and its check box; and
// the whole way from a page the program's painter drew, through the
// Recognize command and the dialog, to a new score with the drawn notes.

#include <cairo.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/listbox.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "app/application/ProgramGlobals.h"
#include "app/application/StartupPlan.h"
#include "app/progress/MultiProgressTask.h"
#include "app/ui/RecognitionCommands.h"
#include "app/ui/ScoreDocument.h"
#include "app/ui/dialogs/RecognitionDlg.h"
#include "app/ui/dialogs/SummaryAfterRecogDlg.h"
#include "display/pages/ScorePages.h"
#include "editing/undo/CommandIds.h"
#include "images/ImageFixtures.h"
#include "images/gear/GearHandle.h"
#include "images/library/ImageFiles.h"
#include "images/pdf/PdfFixtures.h"
#include "images/pdf/PdfToTiff.h"
#include "import/ScoreDocumentImport.h"
#include "notation/NoteChunk.h"
#include "notation/StemChunk.h"
#include "platform/gfx/DeviceContext.h"
#include "platform/ui/ProgramMessages.h"
#include "recognition/pipeline/RecogList.h"
#include "score/chunks/VerticalEventChunk.h"
#include "score/model/Measure.h"
#include "score/model/Part.h"
#include "score/model/Score.h"
#include "score/model/ScoreImportReport.h"
#include "score/model/System.h"
#include "score/model/SystemManager.h"
#include "score/model/TagCast.h"
#include "support/RunningApp.h"

namespace fs = std::filesystem;

namespace {

// Drives the recognition dialog inside a running application and judges it by what it leaves
// behind: lines, settings, files and documents. The fixture makes its own input, either blank TIFF
// pages with a mark or a MusicXML melody that is imported, painted and reduced to black and white.
// Modal windows go through m_dialogs: a test sets its answers or its drive function before the
// step that opens a window, and reads the shown list afterwards. The tests of the whole way
// compare the pitches read from the drawn score with those of the recognised one.
constexpr int32_t kFretboardStrings = 513;
constexpr int32_t kTupletsSetting = 517;
constexpr int32_t kRecognitionLastFolderSetting = 266;
constexpr int32_t kSystemReportOption = 8249;

// Sees every modal window before the test's recorder answers it.
class CModalWatcher : public wxModalDialogHook {
 public:
  int multithreadWindows = 0;

 protected:
  int Enter(wxDialog* dialog) override {
    if (dynamic_cast<CMultithreadProgressDlg*>(dialog)) ++multithreadWindows;
    // wxID_NONE lets the dialog run as usual; any other value would be taken as its result and it
    // would not be shown.
    return wxID_NONE;
  }
  void Exit(wxDialog*) override {}
};

// The written pitches of a score's notes, stave by stave and bar by bar.
std::vector<int32_t> NotesOf(const CScore& score) {
  std::vector<int32_t> pitches;
  for (int p = 0; p < score.GetPartCount(); ++p) {
    const CSystemManager* grid = score.GetPartAt(p)->GetGrid();
    // A part without a grid adds nothing, as the null check is part of the loop condition.
    for (int staff = 0; grid && staff < grid->CountRegularStaves(); ++staff) {
      for (int32_t c = 0; c < grid->GetSystemCount(); ++c) {
        const CMeasure* measure = grid->GetSystem(c)->GetRegularMeasure(staff);
        if (!measure) continue;
        for (const CMeasureChunk* chunk : measure->GetChunks()) {
          // Just the first voice is read, and a column whose first voice holds no stem chunk is
          // passed over. A melody therefore yields one pitch for each note, in playing order.
          const auto* column = DynCast<CVerticalEventChunk>(chunk);
          const auto* chord = column ? DynCast<CStemChunk>(column->GetVoiceChunk(0)) : nullptr;
          if (!chord) continue;
          for (const CNoteChunk* head : chord->GetHeads()) pitches.push_back(head->GetMidiPitch(false));
        }
      }
    }
  }
  return pitches;
}

// A melody of quarter notes in 4/4 on one treble stave.
std::string MelodyXml() {
  // Twelve notes fill three bars of four: bar 2, note 1 takes index 2 * 4 + 1 = 9, which is E4.
  // Each name must be one letter and an octave, because it is split after the first character.
  const char* const pitches[] = {"C4", "D4", "E4", "F4", "G4", "A4", "B4", "C5", "G4", "E4", "D4", "C4"};
  std::string xml =
      "<?xml version=\"1.0\"?><score-partwise><part-list><score-part id=\"P1\"><part-name>Melody</part-name>"
      "</score-part></part-list><part id=\"P1\">";
  for (int bar = 0; bar < 3; ++bar) {
    xml += "<measure number=\"" + std::to_string(bar + 1) + "\">";
    // MusicXML attributes hold until they are changed, so the first bar alone carries them. With
    // one division to a quarter, a duration of 1 is a quarter note.
    if (bar == 0) {
      xml += "<attributes><divisions>1</divisions><key><fifths>0</fifths></key><time><beats>4</beats>"
             "<beat-type>4</beat-type></time><clef><sign>G</sign><line>2</line></clef></attributes>";
    }
    for (int k = 0; k < 4; ++k) {
      const std::string pitch = pitches[bar * 4 + k];
      xml += "<note><pitch><step>" + pitch.substr(0, 1) + "</step><octave>" + pitch.substr(1) +
             "</octave></pitch><duration>1</duration><type>quarter</type></note>";
    }
    xml += "</measure>";
  }
  return xml + "</part></score-partwise>";
}

class RecognitionDialogTest : public RunningAppTest {
 protected:
  void SetUp() override { ASSERT_TRUE(Start("")); }
  // The dialog is a child of the main frame, which deletes the children it still has. Deleting it
  // here first takes it off the frame's list.
  void TearDown() override { m_dialog.reset(); }

  CRecognitionDlg& Open() {
    // A second call destroys the dialog of the first, so a reference kept from an earlier Open
    // must not be used after it.
    m_dialog = std::make_unique<CRecognitionDlg>(App().GetMainFrame());
    m_dialog->LoadOptions();
    return *m_dialog;
  }
  CVarentolio4App& Settings() { return *App().GetSettingsApp(); }

  // A TIFF file of blank pages with a mark each, as files hold them.
  std::string WritePages(const std::string& name, int count) {
    // The records own the images and the second vector just points at them, so both have to live
    // until SaveImages returns.
    std::vector<fixtures::RecordPtr> records;
    std::vector<const TImageRec*> pages;
    for (int i = 0; i < count; ++i) {
      records.push_back(fixtures::MakeRecord(160, 120, kPixelBilevel, 0));
      // The mark grows by ten pixels a page, so that pages differ: the first covers x 10 to 19,
      // the third 10 to 39. At a width of 160 there is room for 15 pages.
      for (int x = 10; x < 10 + 10 * (i + 1); ++x) fixtures::SetBit(records.back().get(), x, 20);
      pages.push_back(records.back().get());
    }
    const std::string path = Folder("pages") + "/" + name;
    EXPECT_EQ(SaveImages(path.c_str(), pages.data(), count, kFormatTiffGroup4), 0);
    return path;
  }
  static int PagesIn(const std::string& path) {
    int count = 0;
    // A file that cannot be counted gives -1, which no expected page count equals.
    return CountImagePages(path.c_str(), &count) == 0 ? count : -1;
  }
  std::vector<int> LinePages() const {
    std::vector<int> pages;
    for (size_t i = 0; i < m_dialog->GetLineCount(); ++i) pages.push_back(m_dialog->GetLineItem(i).GetPageNumber());
    return pages;
  }
  bool Enabled(int id) const { return m_dialog->FindWindow(id)->IsEnabled(); }
  void Select(std::initializer_list<int> lines) {
    m_dialog->GetPageList().DeselectAll();
    for (const int line : lines) m_dialog->GetPageList().SetSelection(line);
    // Selecting lines from code sends no event from the list box, so the buttons have to be
    // brought up to date by hand.
    m_dialog->UpdateButtons();
  }
  void Press(int id) {
    // The event goes straight to the dialog, past the button itself, so it arrives even when the
    // button is disabled. The move test uses this to show that a further Move Up changes nothing.
    wxCommandEvent press(wxEVT_BUTTON, id);
    press.SetEventObject(m_dialog->FindWindow(id));
    m_dialog->ProcessWindowEvent(press);
  }

  // The page of a small score drawn by the program's painter at 300 dpi and
  // written as a one-page TIFF file; the score's notes come back.
  std::vector<int32_t> DrawMelodyPage(const std::string& tiffPath) {
    const std::string xmlPath = Folder("pages") + "/melody.musicxml";
    std::ofstream(xmlPath) << MelodyXml();
    CVarentolio4Doc source;
    TScoreImportReport report;
    EXPECT_TRUE(OpenImportedScore(source, xmlPath, report));
    // The function returns a value, so it cannot use a fatal assertion. It gives back an empty
    // list instead, which the callers catch by asking for twelve notes.
    if (!source.GetScore()) return {};
    CScore& score = *source.GetScore();
    (void)score.RebuildPages(nullptr);
    CScorePages pages(score, 300);
    EXPECT_GE(pages.GetPageCount(), 1);
    const TGfxSize size = pages.GetPixelSize(0);
    CDeviceContext dc(size.cx, size.cy);
    pages.Draw(0, dc);
    cairo_surface_t* surface = dc.GetImageSurface();
    // Cairo may still hold drawing back, so it has to be flushed before the pixels are read
    // directly.
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    fixtures::RecordPtr page = fixtures::MakeRecord(size.cx, size.cy, kPixelBilevel, 0);
    for (int y = 0; y < size.cy; ++y) {
      // Rows are found by the stride, which can be larger than the width times four bytes. The
      // cast makes the product wider than an int on 64-bit systems.
      const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<ptrdiff_t>(y) * stride);
      for (int x = 0; x < size.cx; ++x) {
        // The green byte stands for the brightness, which is enough for black on white. Values
        // below 128 become ink: 127 sets the bit, 128 leaves the paper blank.
        if (((row[x] >> 8) & 0xff) < 128) fixtures::SetBit(page.get(), x, y);
      }
    }
    // The resolution written to the file must match the 300 the pages were laid out with, so that
    // the page keeps its real size.
    ImageSetXDpi(page.get(), 300);
    ImageSetYDpi(page.get(), 300);
    const TImageRec* records[] = {page.get()};
    EXPECT_EQ(SaveImages(tiffPath.c_str(), records, 1, kFormatTiffGroup4), 0);
    return NotesOf(score);
  }

  CScoreDocument* NewestScoreDocument() const {
    // The manager appends new documents, so the last is the newest. The result is null when there
    // is none or when it is not a score document.
    const wxDocVector documents = App().GetDocManager()->GetDocumentsVector();
    return documents.empty() ? nullptr : dynamic_cast<CScoreDocument*>(documents.back());
  }

  std::unique_ptr<CRecognitionDlg> m_dialog;
};

TEST_F(RecognitionDialogTest, EachPageIsALineThatMovesAndGoes) {
  CRecognitionDlg& dialog = Open();
  EXPECT_EQ(dialog.AddFile(WritePages("three.tif", 3)), 3);
  ASSERT_EQ(dialog.GetLineCount(), 3u);
  EXPECT_EQ(dialog.GetLineText(0), "three.tif p  1");
  EXPECT_EQ(dialog.GetLineText(2), "three.tif p  3");
  EXPECT_EQ(dialog.AddFile(WritePages("one.tif", 1)), 1);
  EXPECT_EQ(dialog.GetLineText(3), "one.tif");

  // Lines 2 and 3 reach the top with the first Move Up; the second moves
  // nothing, and Move Up is then disabled.
  Select({1, 2});
  Press(CRecognitionDlg::kIdMoveUp);
  EXPECT_EQ(LinePages(), (std::vector<int>{2, 3, 1, 1}));
  EXPECT_FALSE(Enabled(CRecognitionDlg::kIdMoveUp));
  Press(CRecognitionDlg::kIdMoveUp);
  EXPECT_EQ(LinePages(), (std::vector<int>{2, 3, 1, 1}));
  EXPECT_EQ(dialog.GetLineText(0), "three.tif p  2");
  // The selection travels with the moved lines, so the same pages can be moved again without being
  // picked anew.
  EXPECT_TRUE(dialog.GetPageList().IsSelected(0) && dialog.GetPageList().IsSelected(1));
  Select({3});
  EXPECT_FALSE(Enabled(CRecognitionDlg::kIdMoveDown));
  Select({2});
  Press(CRecognitionDlg::kIdMoveDown);
  EXPECT_EQ(dialog.GetLineText(3), "three.tif p  1");

  // Removed, the line below takes the selection; with no line left there
  // is nothing to save or recognise.
  Select({0, 1});
  Press(CRecognitionDlg::kIdRemove);
  ASSERT_EQ(dialog.GetLineCount(), 2u);
  EXPECT_TRUE(dialog.GetPageList().IsSelected(0));
  EXPECT_TRUE(Enabled(wxID_OK));
  Select({0, 1});
  Press(CRecognitionDlg::kIdRemove);
  EXPECT_EQ(dialog.GetLineCount(), 0u);
  EXPECT_FALSE(Enabled(wxID_OK));
  EXPECT_FALSE(Enabled(CRecognitionDlg::kIdSaveAs));
  EXPECT_FALSE(Enabled(CRecognitionDlg::kIdRemove));
}

// Recognition from an image window offers the window's file.
TEST_F(RecognitionDialogTest, AnImageWindowsRecognitionOffersItsFile) {
  const std::string path = WritePages("open.tif", 2);
  wxDocument* image = App().OpenDocumentFile(path);
  ASSERT_NE(image, nullptr);
  wxWindow* frame = image->GetFirstView()->GetFrame();
  ASSERT_NE(frame, nullptr);
  std::vector<std::string> lines;
  const bool driven = DriveDialog<CRecognitionDlg>(
      [&] {
        // The command is sent to the image's own frame and not to the main frame, as it is that
        // window's file the dialog has to offer.
        wxCommandEvent recognition(wxEVT_MENU, 32863);
        recognition.SetEventObject(frame);
        frame->GetEventHandler()->ProcessEvent(recognition);
      },
      [&](CRecognitionDlg& dialog) {
        // The texts are copied out, since the dialog is gone once DriveDialog has returned.
        for (size_t i = 0; i < dialog.GetLineCount(); ++i) lines.push_back(dialog.GetLineText(i));
      });
  ASSERT_TRUE(driven);
  EXPECT_EQ(lines, (std::vector<std::string>{"open.tif p  1", "open.tif p  2"}));
}

TEST_F(RecognitionDialogTest, AFileThatIsNoImageAddsNothingAndSaysSo) {
  CRecognitionDlg& dialog = Open();
  const std::string path = Folder("pages") + "/notes.tif";
  std::ofstream(path) << "not an image at all";
  EXPECT_EQ(dialog.AddFile(path), 0);
  EXPECT_EQ(dialog.GetLineCount(), 0u);
  ASSERT_EQ(m_dialogs.shown.size(), 1u);
  EXPECT_EQ(m_dialogs.shown[0].title, path);
  // Searching backwards from position 0 can match just the start of the text, so this compares a
  // prefix and leaves the rest of the wording free.
  EXPECT_EQ(m_dialogs.shown[0].message.rfind("It appears you are trying to recognize", 0), 0u);
}

TEST_F(RecognitionDialogTest, AConvertedPdfFileIsListedOrOpenedInTheImageEditorAsTheUserChose) {
  if (!IsPdfConverterPresent()) GTEST_SKIP() << "no PDF converter in this build";
  const std::string pages = Folder("pages");
  ASSERT_TRUE(fixtures::WritePdf(pages + "/X.pdf", 72, 72, {{10, 10, 20, 20}, {30, 30, 20, 20}}));
  // The extension in capitals checks that a PDF file is known by its name whatever the case.
  ASSERT_TRUE(fixtures::WritePdf(pages + "/Y.PDF", 72, 72, {{10, 10, 20, 20}}));
  CRecognitionDlg& dialog = Open();
  // Asked, the user says No for good: a reminder, and the pages are listed.
  m_dialogs.tickCheckBoxes = true;
  m_dialogs.answers = {wxID_NO};
  EXPECT_EQ(dialog.AddFile(pages + "/X.pdf"), 2);
  ASSERT_EQ(m_dialogs.shown.size(), 2u);
  EXPECT_EQ(m_dialogs.shown[0].title, "Open in Image Editor");
  EXPECT_EQ(m_dialogs.shown[1].message.rfind("REMINDER:", 0), 0u);
  // The lines name the converted TIFF file, not the PDF file it came from.
  EXPECT_EQ(dialog.GetLineText(1), "X.tif p  2");
  EXPECT_FALSE(Settings().GetSettingBool(544));
  EXPECT_FALSE(Settings().GetSettingBool(545));
  // Kept as Yes, the next converted file opens in the image editor unasked.
  ASSERT_TRUE(Settings().SetSettingBool(544, true));
  m_dialogs.shown.clear();
  const size_t documents = App().GetDocManager()->GetDocumentsVector().size();
  // No page is added to the list, so the result is 0; the file shows up as one more open document
  // instead.
  EXPECT_EQ(dialog.AddFile(pages + "/Y.PDF"), 0);
  EXPECT_TRUE(m_dialogs.shown.empty());
  EXPECT_EQ(dialog.GetLineCount(), 2u);
  EXPECT_EQ(App().GetDocManager()->GetDocumentsVector().size(), documents + 1);
}

TEST_F(RecognitionDialogTest, CancelStoresTheOptionsAndTheStringsOnlyOnceChosen) {
  struct TCase {
    int32_t strings;
    bool enabled;
    int32_t stored;
  };
  // With 0 stored the choice is disabled, and the 8 picked below must not reach the settings. With
  // 6 stored it is enabled and the 8 replaces it. The tuplets box is stored in both cases.
  for (const TCase c : {TCase{0, false, 0}, TCase{6, true, 8}}) {
    ASSERT_TRUE(Settings().SetSettingInt(kFretboardStrings, c.strings));
    // Set anew in each round, because the round before stored false and the check at the end would
    // then prove nothing.
    ASSERT_TRUE(Settings().SetSettingBool(kTupletsSetting, true));
    CRecognitionDlg& dialog = Open();
    auto* strings = static_cast<wxChoice*>(dialog.FindWindow(CRecognitionDlg::kIdStrings));
    EXPECT_EQ(strings->IsEnabled(), c.enabled) << c.strings;
    EXPECT_EQ(dialog.FindWindow(CRecognitionDlg::kIdStringsLabel)->IsEnabled(), c.enabled) << c.strings;
    if (c.enabled) {
      EXPECT_EQ(strings->GetStringSelection(), "6");
    }
    strings->SetStringSelection("8");
    static_cast<wxCheckBox*>(dialog.FindWindow(CRecognitionDlg::kIdTuplets))->SetValue(false);
    Press(wxID_CANCEL);
    EXPECT_EQ(Settings().GetSettingInt(kFretboardStrings), c.stored) << c.strings;
    EXPECT_FALSE(Settings().GetSettingBool(kTupletsSetting)) << c.strings;
  }
}

TEST_F(RecognitionDialogTest, SaveAsWritesThroughATemporaryFileBesideTheTarget) {
  CRecognitionDlg& dialog = Open();
  const std::string three = WritePages("three.tif", 3);
  dialog.AddFile(three);
  dialog.AddFile(WritePages("one.tif", 1));
  // The target is itself listed: its pages are read while the new file grows.
  ASSERT_TRUE(dialog.SaveListAs(three, 1));
  EXPECT_EQ(PagesIn(three), 4);
  ASSERT_EQ(dialog.GetLineCount(), 4u);
  // After saving, the lines point into the new file: what was the single page of one.tif is now
  // page 4 of three.tif.
  EXPECT_EQ(dialog.GetLineText(3), "three.tif p  4");
  // A file left behind with this prefix would mean that the temporary file was not moved onto its
  // target.
  for (const auto& entry : fs::directory_iterator(Folder("pages"))) {
    EXPECT_NE(entry.path().filename().string().rfind("RVT", 0), 0u) << entry.path();
  }
  // Where nothing can be written the list and the files stay as they were.
  EXPECT_FALSE(dialog.SaveListAs(Folder("pages") + "/missing/out.TIF", 0));
  EXPECT_EQ(dialog.GetLineCount(), 4u);
  EXPECT_EQ(PagesIn(three), 4);
}

TEST_F(RecognitionDialogTest, BeginRecognitionHeadsThePagesWithTheScoreName) {
  CRecognitionDlg& dialog = Open();
  CRecogList pages;
  dialog.SetOutputList(&pages);
  // The name has two dots to show that just the last extension is dropped: my.song.tif gives
  // my.song.
  dialog.AddFile(WritePages("my.song.tif", 2));
  dialog.UpdateButtons();
  Press(wxID_OK);
  // One header and two pages. The header carries the score's name, page number 0 and an empty
  // group list, and comes before the pages it belongs to.
  ASSERT_EQ(pages.GetCount(), 3u);
  const CRecogItem* header = pages.GetFirst();
  EXPECT_EQ(header->GetPath(), "my.song");
  EXPECT_EQ(header->GetPageNumber(), 0);
  ASSERT_NE(header->GetGroupList(), nullptr);
  EXPECT_TRUE(header->GetGroupList()->IsEmpty());
  // GetFirst and GetNext share a position kept in the list, so these calls depend on their order.
  EXPECT_EQ(pages.GetNext()->GetPageNumber(), 1);
  EXPECT_EQ(pages.GetNext()->GetPageNumber(), 2);
  // The lines leave the dialog once they have been handed to the output list.
  EXPECT_EQ(dialog.GetLineCount(), 0u);
  EXPECT_EQ(RecognitionTitle(pages), "my.song.zid");
  CRecogList none;
  EXPECT_EQ(RecognitionTitle(none), ".zid");
}

TEST(RecognitionPath, TheFolderGetsOneSlashBeforeTheTitle) {
  struct TCase {
    const char* folder;
    const char* path;
  };
  for (const TCase c : {TCase{"", "song.zid"}, TCase{"/home/u/Scores", "/home/u/Scores/song.zid"},
                        TCase{"/home/u/Scores/", "/home/u/Scores/song.zid"}}) {
    EXPECT_EQ(RecognitionPath(c.folder, "song.zid"), c.path) << c.folder;
  }
}

TEST(SystemReport, OneSystemNamesItsPageAndEqualSystemsTheirCount) {
  // The numbers are the systems, the pages, then parts, systems and page for the largest and again
  // for the smallest. The page is named when a single system has that size; with two equal
  // systems, as in the second case, their count stands alone.
  EXPECT_EQ(BuildSystemReport({1, 1, 3, 1, 1, 3, 1, 1}),
            "Number of Systems Found = 1  system(s) found on 1 pages\r\n"
            "Largest System Found = 3 part(s) found in 1 system on Page 1\r\n"
            "Smallest System Found = 3 part(s) found in 1 system on Page 1\r\n");
  EXPECT_EQ(BuildSystemReport({2, 1, 2, 2, 0, 2, 2, 0}),
            "Number of Systems Found = 2  system(s) found on 1 pages\r\n"
            "Largest System Found = 2 part(s) found in 2 systems\r\n"
            "Smallest System Found = 2 part(s) found in 2 systems\r\n");
}

TEST_F(RecognitionDialogTest, TheReportShowsOnceAndItsTickedBoxSwitchesItOff) {
  CScoreDocument document;
  document.m_bMadeByRecognition = 1;
  // Off: nothing is shown, and the steps after recognition count as done.
  ASSERT_TRUE(Settings().SetPropBool(kSystemReportOption, false));
  RunAfterRecognition(document, App().GetMainFrame());
  EXPECT_TRUE(m_dialogs.shown.empty());
  EXPECT_EQ(document.m_bAfterRecognitionDone, 1);

  // The first run marked the steps as done even with the report off, so the mark is cleared to let
  // them run again.
  document.m_bAfterRecognitionDone = 0;
  ASSERT_TRUE(Settings().SetPropBool(kSystemReportOption, true));
  std::string report;
  m_dialogs.drive = [&report](wxDialog* dialog) {
    auto* summary = dynamic_cast<CSummaryAfterRecogDlg*>(dialog);
    if (!summary) return false;
    // EndModal needs a running modal loop, so reading the report, ticking the box and closing are
    // put off until the dialog has started its own.
    summary->CallAfter([summary, &report] {
      report = static_cast<wxTextCtrl*>(summary->FindWindow(CSummaryAfterRecogDlg::kIdReport))->GetValue().utf8_string();
      static_cast<wxCheckBox*>(summary->FindWindow(CSummaryAfterRecogDlg::kIdDontShow))->SetValue(true);
      summary->EndModal(wxID_OK);
    });
    return true;
  };
  RunAfterRecognition(document, App().GetMainFrame());
  // The document holds no score, so the counts are 0 and the report is still shown.
  EXPECT_EQ(report.rfind("Number of Systems Found = 0  system(s) found on 0 pages", 0), 0u) << report;
  EXPECT_FALSE(Settings().GetPropBool(kSystemReportOption));
  // A second time nothing runs.
  ASSERT_TRUE(Settings().SetPropBool(kSystemReportOption, true));
  // The option is on again, so it is the done mark that has to hold the report back. The text is
  // emptied first so that a second report would be noticed.
  report.clear();
  RunAfterRecognition(document, App().GetMainFrame());
  EXPECT_TRUE(report.empty());
}

TEST_F(RecognitionDialogTest, CancellingBeginRecognitionMakesNoDocumentAndClearsTheRequests) {
  const size_t before = App().GetDocManager()->GetDocumentsVector().size();
  // A request left standing would affect the next new document. 0x2000 is one of the bits in the
  // mask 0xA033 tested at the end, so the cancelled dialog has to clear it.
  App().GetSettingsApp()->m_nDocRequestFlags |= 0x2000;
  m_dialogs.answers = {wxID_CANCEL};
  // The command is only queued here; Settle lets the application handle it, together with the
  // dialog it opens.
  PostCommand(App().GetMainFrame(), static_cast<int>(cmd::kRecognition));
  Settle();
  ASSERT_EQ(m_dialogs.shown.size(), 1u);
  EXPECT_EQ(m_dialogs.shown[0].title, "Begin Recognition");
  EXPECT_EQ(App().GetDocManager()->GetDocumentsVector().size(), before);
  EXPECT_EQ(App().GetSettingsApp()->m_nDocRequestFlags & 0xA033u, 0u);
}

// The whole way: a page drawn by the painter, opened through the Recognize
// command and Begin Recognition, becomes a new score document with the drawn
// notes, named after the file in the folder of the last documents.
TEST_F(RecognitionDialogTest, ADrawnPageBecomesANewScoreThroughTheRecognizeCommand) {
  const std::string tiff = Folder("pages") + "/melody.tif";
  const std::vector<int32_t> drawn = DrawMelodyPage(tiff);
  ASSERT_EQ(drawn.size(), 12u);
  const std::string scores = Folder("scores");
  ASSERT_TRUE(Settings().SetSettingString(kRecognitionLastFolderSetting, scores));
  ASSERT_TRUE(Settings().SetPropBool(kSystemReportOption, false));

  CModalWatcher watcher;
  watcher.Register();
  int tasks = 0;
  // The runner in place is fetched before the hook is replaced. The new one notes the number of
  // tasks and then calls it, so the progress window still opens; looking the hook up inside the
  // lambda would find the lambda itself.
  const CProgressDlg::ModalRunner window = CProgressDlg::ModalRunnerHook().Get();
  CHookInstaller counting(CProgressDlg::ModalRunnerHook(), [&tasks, window](CProgressDlg& job) {
    if (auto* multi = dynamic_cast<CMultiProgressTask*>(&job)) tasks = multi->GetTaskCount();
    window(job);
  });
  m_dialogs.drive = [&tiff](wxDialog* dialog) {
    auto* begin = dynamic_cast<CRecognitionDlg*>(dialog);
    if (!begin) return false;
    // The page is added from within the dialog's modal loop, and beginning the recognition is what
    // ends the dialog.
    begin->CallAfter([begin, tiff] {
      begin->AddFile(tiff);
      begin->UpdateButtons();
      begin->OnBeginRecognition();
    });
    return true;
  };
  const size_t before = App().GetDocManager()->GetDocumentsVector().size();
  PostCommand(App().GetMainFrame(), static_cast<int>(cmd::kRecognition));
  // The wait ends as soon as the document is there and gives up after 600 rounds, so a failed
  // recognition fails the count below instead of hanging.
  for (int i = 0; i < 600 && App().GetDocManager()->GetDocumentsVector().size() == before; ++i) {
    Settle();
  }
  watcher.Unregister();
  ASSERT_EQ(App().GetDocManager()->GetDocumentsVector().size(), before + 1);
  CScoreDocument* document = NewestScoreDocument();
  ASSERT_NE(document, nullptr);
  ASSERT_TRUE(document->HasScore());
  EXPECT_EQ(NotesOf(*document->GetScore()), drawn);
  EXPECT_EQ(document->m_bMadeByRecognition, 1);
  EXPECT_EQ(document->GetRecognitionSummary()[0], 1);
  EXPECT_EQ(document->GetFilename().utf8_string(), scores + "/melody.zid");
  EXPECT_EQ(document->GetTitle().utf8_string(), "melody.zid");
  // One task is expected for each hardware thread. hardware_concurrency may return 0 when the
  // number is unknown, hence the lower bound of 1.
  EXPECT_EQ(tasks, static_cast<int>(std::max(1u, std::thread::hardware_concurrency())));
  EXPECT_EQ(watcher.multithreadWindows, 1);
  EXPECT_EQ(Settings().GetSettingInt(144), 1);
  // Marked as unchanged so that closing the document does not ask whether to save it.
  document->Modify(false);
}

// One page alone (no header, a divisor of 0) whose suggested file exists
// already: recognised, and left untitled so that its first save asks.
TEST_F(RecognitionDialogTest, AScoreWhoseFileExistsStaysUntitled) {
  const std::string tiff = Folder("pages") + "/melody.tif";
  ASSERT_EQ(DrawMelodyPage(tiff).size(), 12u);
  ASSERT_TRUE(Settings().SetSettingString(kRecognitionLastFolderSetting, ""));
  // With no folder the path is the title: the first entry's text and ".zid".
  std::ofstream(tiff + ".zid") << "an earlier score";
  // This takes the place of the dialog: the list is built here with a page and no header. The list
  // owns the item, so its images are loaded through the plain pointer before the list is moved
  // away.
  CHookInstaller runner(CScoreDocument::RecognitionRunnerHook(), [&tiff](CScoreDocument& document) {
    auto pages = std::make_unique<CRecogList>();
    CRecogItem* page = pages->AddTail(std::make_unique<CRecogItem>(tiff, 1));
    EXPECT_TRUE(page->LoadImages(true));
    return document.RecognisePageList(std::move(pages));
  });
  // The flag has to be set before NewDocument, which is what makes the new document run the
  // recognition.
  App().GetSettingsApp()->m_nDocRequestFlags |= CScoreDocument::kRequestRecognize;
  auto* document = dynamic_cast<CScoreDocument*>(App().NewDocument());
  ASSERT_NE(document, nullptr);
  ASSERT_TRUE(document->HasScore());
  EXPECT_FALSE(document->GetDocumentSaved());
  EXPECT_NE(document->GetFilename().utf8_string(), tiff + ".zid");
  EXPECT_TRUE(document->IsModified());
  EXPECT_EQ(document->GetTitle().utf8_string().rfind("melody", 0), std::string::npos);
  // The earlier file must still hold its own text, which shows that recognition did not write over
  // it.
  std::ifstream kept(tiff + ".zid");
  std::string text;
  std::getline(kept, text);
  EXPECT_EQ(text, "an earlier score");
  // Saving asks where.
  m_dialogs.answers = {wxID_CANCEL};
  m_dialogs.shown.clear();
  // The cancelled file dialog makes Save fail, and the single window recorded shows that it asked
  // instead of writing to the suggested path.
  EXPECT_FALSE(document->Save());
  ASSERT_EQ(m_dialogs.shown.size(), 1u);
  document->Modify(false);
}

}  // namespace
