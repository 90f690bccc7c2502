// Opening files: the template by extension, a file opened twice, a modified
// document asked about, and the File Open dialog's filter.

#include <cairo-pdf.h>
#include <cairo.h>
#include <gtest/gtest.h>
#include <wx/arrstr.h>
#include <wx/filedlg.h>
#include <wx/filefn.h>
#include <wx/uiaction.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "app/application/Varentolio4App.h"
#include "app/ui/DocTemplates.h"
#include "app/ui/FileOpenChooser.h"
#include "app/ui/ScoreDocument.h"
#include "editing/undo/CommandIds.h"
#include "images/library/ImageRec.h"
#include "images/ui/ImageDoc.h"
#include "platform/strings/StringTable.h"
#include "platform/ui/ProgramMessages.h"
#include "support/RunningApp.h"

namespace {

constexpr int32_t kFilterSetting = 177;

// A Standard MIDI File of one track with one middle C.
void WriteMidiFile(const std::filesystem::path& path) {
  const unsigned char bytes[] = {
      'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0, 120,
      'M', 'T', 'r', 'k', 0, 0, 0, 12, 0, 0x90, 60, 100, 0x78, 0x80, 60, 0, 0, 0xff, 0x2f, 0,
  };
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

void WriteMusicXml(const std::filesystem::path& path) {
  std::ofstream(path) << "<?xml version=\"1.0\"?><score-partwise version=\"3.1\"><part-list>"
                         "<score-part id=\"P1\"><part-name>Flute</part-name></score-part></part-list>"
                         "<part id=\"P1\"><measure number=\"1\"><attributes><divisions>1</divisions>"
                         "<time><beats>4</beats><beat-type>4</beat-type></time><clef><sign>G</sign><line>2</line>"
                         "</clef></attributes><note><pitch><step>C</step><octave>5</octave></pitch>"
                         "<duration>4</duration><type>whole</type></note></measure></part></score-partwise>";
}

class OpeningTest : public RunningAppTest {
 protected:
  OpeningTest() {
    m_files = Folder("files");
    std::filesystem::copy_file(SampleScore(), m_files / "Chorale.zid");
    WriteMidiFile(m_files / "Tune.MID");
    WriteMidiFile(m_files / "Tune.midi");
    WriteMusicXml(m_files / "Flute.xml");
    std::ofstream(m_files / "Song.kar") << "MThd";
    std::filesystem::copy_file(std::string(TEST_DATA_DIR) + "/import/niff/two-pages.nif", m_files / "Piece.nif");
    std::ofstream(m_files / "Torn.nif") << "RIFF";
    std::filesystem::copy_file(std::string(TEST_RESOURCE_DIR) + "/samples/Brevane.tif", m_files / "Brevane.TIF");
  }
  size_t OpenCount() { return App().GetDocManager()->GetDocumentsVector().size(); }
  std::string File(const char* name) const { return (m_files / name).string(); }

  std::filesystem::path m_files;
};

TEST_F(OpeningTest, TemplateByExtension) {
  ASSERT_TRUE(Start(""));
  wxDocManager& manager = *App().GetDocManager();
  struct TCase {
    const char* name;
    int mask;
    bool opens;
  };
  const TCase cases[] = {
      {"Tune.MID", kMidiTemplateMask, true}, {"Tune.midi", kMidiTemplateMask, true},
      {"Flute.xml", kScoreTemplateMask, true}, {"Chorale.zid", kScoreTemplateMask, true},
      {"Song.kar", kScoreTemplateMask, false}, {"Piece.nif", kScoreTemplateMask, true},
      {"Torn.nif", kScoreTemplateMask, false},
      {"Brevane.TIF", kImageTemplateMask, true}, {"Page.tiff", kImageTemplateMask, false},
      {"noextension", kScoreTemplateMask, false},
  };
  for (const TCase& c : cases) {
    CMultiExtDocTemplate* found = FindTemplateForPath(manager, File(c.name));
    ASSERT_NE(found, nullptr) << c.name;
    EXPECT_EQ(found->GetMask(), c.mask) << c.name;
    const size_t before = OpenCount();
    wxDocument* document = App().OpenDocumentFile(File(c.name));
    EXPECT_EQ(document != nullptr, c.opens) << c.name;
    EXPECT_EQ(OpenCount(), before + (c.opens ? 1 : 0)) << c.name;
    if (document) {
      EXPECT_EQ(document->GetDocumentTemplate(), found) << c.name;
      Settle();
      EXPECT_EQ(GetActiveViewKind(manager, 7), c.mask) << c.name;
    }
  }
  EXPECT_EQ(CountOpenDocuments(manager, kMidiTemplateMask), 2);
  EXPECT_EQ(CountOpenDocuments(manager, kScoreTemplateMask | kMidiTemplateMask), 5);
  EXPECT_EQ(CountOpenDocuments(manager, kImageTemplateMask), 1);
  EXPECT_EQ(GetTemplateByMask(manager, kImageTemplateMask | kMidiTemplateMask)->GetMask(), kMidiTemplateMask);
  // A damaged NIFF file and an unreadable page say why; the other files that
  // do not open through the score template say nothing of their own.
  ASSERT_EQ(m_dialogs.shown.size(), 2u);
  EXPECT_EQ(m_dialogs.shown[0].message.rfind(File("Torn.nif") + ": ", 0), 0u) << m_dialogs.shown[0].message;
  EXPECT_EQ(m_dialogs.shown[1].message.rfind(LoadString(9271) + "\n" + File("Page.tiff") + ": ", 0), 0u)
      << m_dialogs.shown[1].message;
}

TEST_F(OpeningTest, PdfOpensWithItsPagesRenderedAsTheConversionRendersThem) {
  ASSERT_TRUE(Start(""));
  // A one-page PDF file with a black box, drawn as a PDF writer draws it.
  cairo_surface_t* surface = cairo_pdf_surface_create(File("scan.PDF").c_str(), 72, 72);
  cairo_t* cr = cairo_create(surface);
  cairo_rectangle(cr, 0, 0, 36, 36);
  cairo_fill(cr);
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
  wxDocManager& manager = *App().GetDocManager();
  CVarentolio4App& settings = *App().GetSettingsApp();
  ASSERT_TRUE(settings.SetSettingInt(195, 7));
  // The PDF file's pages open, rendered as the conversion renders them; no
  // TIFF file is written until they are saved. The page is grey as the PDF
  // writer draws it: its conversion is offered and cancelled.
  m_dialogs.answers = {wxID_CANCEL};
  auto* image = dynamic_cast<CImageDocument*>(App().OpenDocumentFile(File("scan.PDF")));
  Settle();
  ASSERT_NE(image, nullptr);
  EXPECT_FALSE(std::filesystem::exists(File("scan.tif")));
  ASSERT_EQ(CountOpenDocuments(manager, kImageTemplateMask), 1);
  EXPECT_EQ(image->GetImageDoc().GetPageCount(), 1);
  EXPECT_EQ(ImageGetWidth(image->GetImageDoc().GetCurrentPage()), 350);
  ASSERT_EQ(m_dialogs.shown.size(), 1u);
  EXPECT_EQ(m_dialogs.shown[0].title, "Thresholding");
  m_dialogs.shown.clear();
  // Invert and Undo through the document's commands, sent to its window.
  wxWindow* frame = image->GetFirstView()->GetFrame();
  ASSERT_NE(frame, nullptr);
  const int corner = ImageGetRow(image->GetImageDoc().GetCurrentPage(), 10)[10];
  EXPECT_LT(corner, 20);  // inside the black box
  PostCommand(frame, 32771);
  Settle();
  EXPECT_EQ(ImageGetRow(image->GetImageDoc().GetCurrentPage(), 10)[10], 255 - corner);
  EXPECT_TRUE(image->IsModified());
  PostCommand(frame, 57643);
  Settle();
  EXPECT_EQ(ImageGetRow(image->GetImageDoc().GetCurrentPage(), 10)[10], corner);
  image->Modify(false);
  // The line width comes from the settings and goes back there on closing.
  EXPECT_EQ(image->GetImageDoc().GetLineWidth(), 7);
  image->GetImageDoc().SetLineWidthCommand(9);
  ASSERT_TRUE(manager.CloseDocument(image, true));
  EXPECT_EQ(settings.GetSettingInt(195), 30);

  // With scan.tif there, the question comes: Cancel keeps it and opens
  // nothing; OK (its first choice) opens the PDF file's pages again, and
  // the file there is never replaced.
  std::ofstream(File("scan.tif")) << "old";
  m_dialogs.answers = {wxID_CANCEL};
  EXPECT_EQ(App().OpenDocumentFile(File("scan.PDF")), nullptr);
  ASSERT_EQ(m_dialogs.shown.size(), 1u);
  EXPECT_EQ(m_dialogs.shown[0].title, "PDF to Tiff conversion");
  EXPECT_EQ(CountOpenDocuments(manager, kImageTemplateMask), 0);
  EXPECT_EQ(std::filesystem::file_size(File("scan.tif")), 3u);
  EXPECT_NE(App().OpenDocumentFile(File("scan.PDF")), nullptr);
  Settle();
  ASSERT_EQ(m_dialogs.shown.size(), 3u);
  EXPECT_EQ(m_dialogs.shown[2].title, "Thresholding");
  EXPECT_EQ(CountOpenDocuments(manager, kImageTemplateMask), 1);
  EXPECT_EQ(std::filesystem::file_size(File("scan.tif")), 3u) << "never replaced";
  EXPECT_FALSE(std::filesystem::exists(File("scan (2).tif")));
}

TEST_F(OpeningTest, OpenTwiceGivesTwoDocumentsUnlessModified) {
  ASSERT_TRUE(Start(""));
  wxDocument* first = App().OpenDocumentFile(File("Chorale.zid"));
  ASSERT_NE(first, nullptr);
  wxDocument* second = App().OpenDocumentFile(File("Chorale.zid"));
  ASSERT_NE(second, nullptr);
  EXPECT_NE(first, second);
  EXPECT_EQ(OpenCount(), 2u);
  EXPECT_TRUE(m_dialogs.shown.empty());

  // Modified: asked, and No opens nothing but brings its window to the
  // front.
  first->Modify(true);
  wxDocument* other = App().OpenDocumentFile(File("Tune.midi"));
  ASSERT_NE(other, nullptr);
  Settle();
  ASSERT_EQ(App().GetDocManager()->GetCurrentDocument(), other);
  m_dialogs.answers = {wxID_NO};
  EXPECT_EQ(App().OpenDocumentFile(File("Chorale.zid")), nullptr);
  Settle();
  EXPECT_EQ(App().GetDocManager()->GetCurrentDocument(), first);
  // The second window goes whatever it answers; the dialogs are checked below.
  (void)other->Close();
  (void)other->DeleteAllViews();
  Settle();
  ASSERT_EQ(m_dialogs.shown.size(), 1u);
  EXPECT_EQ(m_dialogs.shown[0].message,
            "Document \"" + File("Chorale.zid") + "\" has been modified since last saving.\nReload ?");
  EXPECT_EQ(OpenCount(), 2u);
  EXPECT_TRUE(first->IsModified());

  // Yes closes the modified one without saving and opens the file again.
  m_dialogs.answers = {wxID_YES};
  wxDocument* reloaded = App().OpenDocumentFile(File("Chorale.zid"));
  ASSERT_NE(reloaded, nullptr);
  Settle();
  EXPECT_EQ(OpenCount(), 2u);
  EXPECT_EQ(m_dialogs.shown.size(), 2u);
  for (wxDocument* open : App().GetDocManager()->GetDocumentsVector()) EXPECT_FALSE(open->IsModified());
}

TEST_F(OpeningTest, AnImportListsOnceWhatItLeftOut) {
  std::ofstream(m_files / "Chords.xml")
      << "<?xml version=\"1.0\"?><score-partwise version=\"3.1\"><part-list>"
         "<score-part id=\"P1\"><part-name>Flute</part-name></score-part></part-list>"
         "<part id=\"P1\"><measure number=\"1\"><attributes><divisions>1</divisions>"
         "<time><beats>4</beats><beat-type>4</beat-type></time></attributes>"
         "<harmony><root><root-step>C</root-step></root><kind>major</kind></harmony>"
         "<harmony><root><root-step>G</root-step></root><kind>major</kind></harmony>"
         "<figured-bass><figure><figure-number>6</figure-number></figure></figured-bass>"
         "<note><pitch><step>C</step><octave>5</octave></pitch><duration>4</duration><type>whole</type></note>"
         "</measure></part></score-partwise>";
  ASSERT_TRUE(Start(""));
  ASSERT_NE(App().OpenDocumentFile(File("Chords.xml")), nullptr);
  ASSERT_EQ(m_dialogs.shown.size(), 1u);
  EXPECT_EQ(m_dialogs.shown[0].message,
            "Chords.xml was imported without what the program does not read:\n"
            "skipped 1 <measure/figured-bass>\nskipped 2 <measure/harmony>");
  // A file the reader takes whole opens without a word.
  m_dialogs.shown.clear();
  ASSERT_NE(App().OpenDocumentFile(File("Flute.xml")), nullptr);
  EXPECT_TRUE(m_dialogs.shown.empty());
}

TEST_F(OpeningTest, FileOpenStartsOnTheRememberedFilterAndLeavesAllReadable) {
  ASSERT_TRUE(Start(""));
  CVarentolio4App& settings = *App().GetSettingsApp();
  ASSERT_TRUE(settings.SetSettingInt(kFilterSetting, 5));
  std::vector<TFileOpenRequest> requests;
  std::vector<std::string> answer;
  CHookInstaller<FileOpenChooser> chooser(
      FileOpenChooserHook(), [&](const TFileOpenRequest& request, std::vector<std::string>& paths) {
        requests.push_back(request);
        paths = answer;
        return !answer.empty();
      });
  // Cancelled: the filter stays.
  PostCommand(App().GetMainFrame(), cmd::kOpen);
  Settle();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].filterIndex, 4);
  EXPECT_EQ(requests[0].folder, settings.GetSettingString(266));
  EXPECT_EQ(settings.GetSettingInt(kFilterSetting), 5);
  // The image variant presets its filter; what is chosen opens.
  answer = {File("Chorale.zid"), File("Tune.midi")};
  PostCommand(App().GetMainFrame(), cmd::kOpenImageFile);
  Settle();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[1].filterIndex, 2);
  EXPECT_EQ(settings.GetSettingInt(kFilterSetting), 6);
  EXPECT_EQ(OpenCount(), 2u);
  EXPECT_NE(requests[1].wildcard.find("All Readable Files|*.zid;*.rmi;*.mid;"), std::string::npos);
}

// What a filter of the File Open dialog shows: a file whose name matches one
// of the filter's patterns, as the dialog matches them.
bool FilterShows(const std::string& wildcard, const std::string& filterName, const std::string& file) {
  const wxArrayString fields = wxSplit(wxString::FromUTF8(wildcard), '|', '\0');
  for (size_t i = 0; i + 1 < fields.size(); i += 2) {
    if (fields[i].utf8_string() != filterName) continue;
    for (const wxString& pattern : wxSplit(fields[i + 1], ';', '\0')) {
      if (wxMatchWild(pattern, wxString::FromUTF8(file), false)) return true;
    }
    return false;
  }
  ADD_FAILURE() << "no filter " << filterName << " in " << wildcard;
  return false;
}

// MusicXML files as other programs write them by default (".musicxml") are
// listed by the dialog's MusicXML filters, and the one chosen opens.
TEST_F(OpeningTest, FileOpenListsMusicXmlFilesOfBothExtensions) {
  WriteMusicXml(m_files / "Hymn.musicxml");
  ASSERT_TRUE(Start(""));
  std::vector<TFileOpenRequest> requests;
  CHookInstaller<FileOpenChooser> chooser(FileOpenChooserHook(),
                                          [&](const TFileOpenRequest& request, std::vector<std::string>& paths) {
                                            requests.push_back(request);
                                            paths = {File("Hymn.musicxml")};
                                            return true;
                                          });
  PostCommand(App().GetMainFrame(), cmd::kOpen);
  Settle();
  ASSERT_EQ(requests.size(), 1u);
  const struct {
    const char* filter;
    const char* file;
    bool shown;
  } cases[] = {
      {"Music XML", "Hymn.musicxml", true},  {"All Readable Files", "Hymn.musicxml", true},
      {"Music XML", "Flute.xml", true},      {"All Readable Files", "Flute.xml", true},
      {"Varentolio Files", "Hymn.musicxml", false},
      // Compressed MusicXML is refused with its reason: no filter offers it.
      {"All Readable Files", "Hymn.mxl", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FilterShows(requests[0].wildcard, c.filter, c.file), c.shown) << c.filter << " " << c.file;
  }
  const wxDocVector documents = App().GetDocManager()->GetDocumentsVector();
  ASSERT_EQ(documents.size(), 1u);
  auto* score = dynamic_cast<CScoreDocument*>(documents[0]);
  ASSERT_NE(score, nullptr);
  EXPECT_TRUE(score->HasScore());
}

// The image open dialog itself, as the user answers it: the page chosen in
// the list and Enter, which opens it as the dialog's Open button does.
TEST_F(OpeningTest, EnterInTheImageOpenDialogOpensTheChosenPage) {
  ASSERT_TRUE(Start(""));
  const std::string page = (std::filesystem::path(Folder("docs")) / "Varentolio Sample Files" / "Brevane.tif").string();
  ASSERT_TRUE(std::filesystem::exists(page));
  bool stillOpen = true;
  const bool acted = DriveDialog<wxFileDialog>(
      [&] {
        PostCommand(App().GetMainFrame(), cmd::kOpenImageFile);
        Settle();
      },
      [&](wxFileDialog& dialog) {
        dialog.SetPath(wxString::FromUTF8(page));
        Settle();
        wxUIActionSimulator().Char(WXK_RETURN);
        // Without a window manager the file dialog may not hold the keyboard
        // yet when a busy machine shows it, and the key is lost; the user
        // presses it again.
        if (dialog.IsModal() && !PumpUntil([&] { return !dialog.IsModal(); }, std::chrono::seconds(5))) {
          wxUIActionSimulator().Char(WXK_RETURN);
        }
        stillOpen = !PumpUntil([&] { return !dialog.IsModal(); });
      });
  ASSERT_TRUE(acted);
  EXPECT_FALSE(stillOpen) << "Enter left the dialog open";
  const wxDocVector documents = App().GetDocManager()->GetDocumentsVector();
  ASSERT_EQ(documents.size(), 1u);
  EXPECT_NE(dynamic_cast<CImageDocument*>(documents[0]), nullptr);
  EXPECT_EQ(std::filesystem::path(documents[0]->GetFilename().utf8_string()).filename(), "Brevane.tif");
}

}  // namespace
