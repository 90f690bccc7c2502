// A musician's way through the program, driven as the user drives it (keys
// and clicks through the X server): a MusicXML file opened, a note selected
// and then deleted with the delete tool, the deletion undone with Ctrl+Z, a
// note head changed through the properties tool, the zoom chosen from the
// status bar, the score saved as a score file (never over the file it came
// from), closed with Ctrl+F4
// and opened again, and the program left with Ctrl+Q.

#include <gtest/gtest.h>
#include <wx/choice.h>
#include <wx/filedlg.h>
#include <wx/menu.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "app/document/ToolTable.h"
#include "app/document/Varentolio4Doc.h"
#include "app/ui/ScoreDocument.h"
#include "app/ui/bars/StatusBar.h"
#include "display/ui/ScoreViewWindow.h"
#include "editing/controller/EditModes.h"
#include "editing/controller/EditSelection.h"
#include "formatting/ui/StemPropWindow.h"
#include "notation/NoteChunk.h"
#include "score/model/Part.h"
#include "score/model/Score.h"
#include "support/OpenScoreView.h"
#include "support/ScoreViewPoints.h"
#include "support/WindowActions.h"

namespace {

// A melody of two bars of quarter notes, as another program writes it.
void WriteMelody(const std::string& path) {
  std::ofstream out(path);
  out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<score-partwise version=\"3.1\">"
         "<work><work-title>Melody</work-title></work>"
         "<part-list><score-part id=\"P1\"><part-name>Flute</part-name></score-part></part-list><part id=\"P1\">";
  const char* steps = "CDEFGABC";
  for (int bar = 1; bar <= 2; ++bar) {
    out << "<measure number=\"" << bar << "\">";
    if (bar == 1) {
      out << "<attributes><divisions>1</divisions><key><fifths>0</fifths></key>"
             "<time><beats>4</beats><beat-type>4</beat-type></time><clef><sign>G</sign><line>2</line></clef>"
             "</attributes>";
    }
    for (int beat = 0; beat < 4; ++beat) {
      out << "<note><pitch><step>" << steps[(bar - 1) * 4 + beat] << "</step><octave>" << (bar == 2 && beat == 3 ? 6 : 5)
          << "</octave></pitch><duration>1</duration><type>quarter</type></note>";
    }
    out << "</measure>";
  }
  out << "</part></score-partwise>\n";
}

class UserWayWindowTest : public OpenScoreViewTest {
 protected:
  void SetUp() override {
    m_melody = Folder("files") + "/Melody.musicxml";
    WriteMelody(m_melody);
    OpenScoreFile(m_melody, true);
  }

  // The heads of the chords on the first staff row.
  int HeadsOnFirstRow() {
    CStaffRow* row = FirstViewRow(*m_view);
    int heads = 0;
    if (!row) return heads;
    for (CMeasure* measure : row->GetMeasures()) {
      for (CMeasureChunk* chunk = measure->FindFirstChunk(tags::kVertical); chunk;
           chunk = measure->FindNextChunk(chunk, tags::kVertical)) {
        if (auto* chord = DynCast<CStemChunk>(static_cast<CVerticalEventChunk*>(chunk)->GetVoiceChunk(0))) {
          heads += chord->GetHeadCount();
        }
      }
    }
    return heads;
  }

  void Keys(int key, int modifiers = wxMOD_NONE) {
    m_view->GetWindow()->SetFocus();
    Settle();
    wxUIActionSimulator().Char(key, modifiers);
  }

  // Alt and the menu's letter, then the item's letter: a menu command
  // chosen from the keyboard.
  void MenuKeys(char menu, char item) {
    m_view->GetWindow()->SetFocus();
    Settle();
    wxUIActionSimulator keys;
    keys.Char(menu, wxMOD_ALT);
    Settle();
    keys.Char(item);
  }

  std::string m_melody;
};

TEST_F(UserWayWindowTest, OpenEditUndoPropertiesZoomSaveCloseReopenAndExit) {
  const int heads = HeadsOnFirstRow();
  ASSERT_EQ(heads, 8);
  CStemChunk* chord = FirstDrawnChord(*FirstViewRow(*m_view));
  ASSERT_NE(chord, nullptr);
  const wxPoint note = ViewItemMiddle(*m_view, *chord->GetFirstHead()->GetFirstDrawItem());

  // Tools > Select, then a click on the first note selects it.
  MenuKeys('t', 's');
  ASSERT_TRUE(PumpUntil([] { return (TheToolTable().Live().modeFlags & TEditMode::kSelect) != 0; }));
  ClickOn(*m_view->GetWindow(), note);
  ASSERT_TRUE(PumpUntil([&] { return !m_view->GetController()->GetSelection().IsEmpty(); }));

  // Tools > Delete, and a click on the same note deletes it.
  MenuKeys('t', 'd');
  ASSERT_TRUE(PumpUntil([] { return (TheToolTable().Live().modeFlags & TEditMode::kDelete) != 0; }));
  ClickOn(*m_view->GetWindow(), note);
  ASSERT_TRUE(PumpUntil([&] { return HeadsOnFirstRow() == heads - 1; }));

  // Ctrl+Z brings it back.
  Keys('z', wxMOD_CONTROL);
  ASSERT_TRUE(PumpUntil([&] { return HeadsOnFirstRow() == heads; }));

  // Esc chooses the properties tool; a click on the note opens its
  // dialog, where the head becomes a cross.
  Keys(WXK_ESCAPE);
  ASSERT_TRUE(PumpUntil([] { return TheToolTable().Live().modeFlags == TEditMode::kProperties; }));
  chord = FirstDrawnChord(*FirstViewRow(*m_view));
  ASSERT_NE(chord, nullptr);
  CNoteChunk* head = chord->GetFirstHead();
  bool answered = false;
  const bool driven = DriveDialog<CStemPropWindow>(
      [&] {
        ClickOn(*m_view->GetWindow(), ViewItemMiddle(*m_view, *head->GetFirstDrawItem()));
        PumpUntil([&] { return answered; });
      },
      [&](CStemPropWindow& dialog) {
        auto* shape = dynamic_cast<wxChoice*>(dialog.FindWindow(CStemPropWindow::kIdHeadType));
        ASSERT_NE(shape, nullptr);
        // The list opened with a click, the cross chosen with the keys.
        ClickOn(*shape);
        wxUIActionSimulator typing;
        for (int i = 0; i < 5; ++i) typing.Char(WXK_DOWN);
        typing.Char(WXK_RETURN);
        PumpUntil([&] { return shape->GetSelection() == 5; });
        ClickOn(*dialog.FindWindow(wxID_OK));
        answered = true;
      });
  ASSERT_TRUE(driven && answered);
  EXPECT_EQ(head->GetParam(CNoteChunk::kParamHeadShape), 5);

  // The status bar's zoom pane: its menu comes up, the first zoom is chosen
  // with the keys.
  auto* bar = dynamic_cast<CRVStatusBar*>(App().GetMainFrame()->GetStatusBar());
  ASSERT_NE(bar, nullptr);
  wxRect pane;
  ASSERT_TRUE(bar->GetFieldRect(9, pane));
  const double zoom = m_view->GetZoomPercent();
  bool menuUp = false;
  auto seeMenu = [&](wxMenuEvent& event) {
    event.Skip();
    menuUp = true;
  };
  bar->Bind(wxEVT_MENU_OPEN, seeMenu);
  wxTimer keys;
  int step = 0;
  keys.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
    if (!menuUp) return;
    // Down to the first item, then Enter.
    wxUIActionSimulator().Char(++step == 1 ? WXK_DOWN : WXK_RETURN);
    if (step == 2) keys.Stop();
  });
  keys.Start(100);
  ClickOn(*bar, pane.GetPosition() + wxSize(pane.width / 2, pane.height / 2));
  PumpUntil([&] { return std::lround(m_view->GetZoomPercent()) != std::lround(zoom); });
  keys.Stop();
  bar->Unbind(wxEVT_MENU_OPEN, seeMenu);
  EXPECT_TRUE(menuUp);
  EXPECT_NE(std::lround(m_view->GetZoomPercent()), std::lround(zoom));

  // Ctrl+S asks where the imported score goes, offering a score file of its
  // name; another folder is typed.
  const std::string saved = Folder("docs") + "/Melody.zid";
  std::string offered;
  const bool named = DriveDialog<wxFileDialog>(
      [&] {
        Keys('s', wxMOD_CONTROL);
        PumpUntil([&] { return std::filesystem::exists(saved); });
      },
      [&](wxFileDialog& files) {
        offered = files.GetFilename().utf8_string();
        wxUIActionSimulator typing;
        typing.Char('a', wxMOD_CONTROL);
        Settle();
        typing.Text(saved.c_str());
        Settle();
        typing.Char(WXK_RETURN);
        PumpUntil([&] { return !files.IsModal(); });
      });
  ASSERT_TRUE(named);
  EXPECT_EQ(offered, "Melody.zid");
  ASSERT_TRUE(PumpUntil([&] { return std::filesystem::exists(saved); }));
  EXPECT_EQ(m_document->GetFilename().utf8_string(), saved);
  PumpUntil([&] { return !m_document->IsModified(); });
  EXPECT_FALSE(m_document->IsModified());
  // The file it came from is as it was.
  std::ifstream melody(m_melody);
  const std::string start(std::istreambuf_iterator<char>(melody), {});
  EXPECT_TRUE(start.starts_with("<?xml")) << start.substr(0, 16);

  // Ctrl+F4 closes it without a question; the saved file opens again with
  // the changed head.
  Keys(WXK_F4, wxMOD_CONTROL);
  ASSERT_TRUE(PumpUntil([&] { return App().GetDocManager()->GetDocumentsVector().empty(); }));
  auto* reopened = dynamic_cast<CScoreDocument*>(App().OpenDocumentFile(saved));
  ASSERT_NE(reopened, nullptr);
  m_document = reopened;
  m_view = dynamic_cast<CVarentolio4View*>(reopened->GetFirstView());
  ASSERT_NE(m_view, nullptr);
  Settle();
  EXPECT_EQ(HeadsOnFirstRow(), heads);
  chord = FirstDrawnChord(*FirstViewRow(*m_view));
  ASSERT_NE(chord, nullptr);
  EXPECT_EQ(chord->GetFirstHead()->GetParam(CNoteChunk::kParamHeadShape), 5);

  // Ctrl+Q: the main window goes, which ends the toolkit's main loop.
  wxWindow* main = App().GetMainFrame();
  bool destroyed = false;
  main->Bind(wxEVT_DESTROY, [&](wxWindowDestroyEvent& event) {
    event.Skip();
    if (event.GetEventObject() == main) destroyed = true;
  });
  Keys('q', wxMOD_CONTROL);
  EXPECT_TRUE(PumpUntil([&] { return destroyed; }));
  EXPECT_TRUE(wxTopLevelWindows.empty());
}

}  // namespace
