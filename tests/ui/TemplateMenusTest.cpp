// The menus of the score and image windows: shown in the main window's
// place while such a window is active, each item of the file there with its
// state from the update handlers, every command reaching a handler or
// disabled as not built, a few of them followed to their effect, and the
// undo and redo keys acting on the score through the menus' accelerators.

#include <gtest/gtest.h>
#include <wx/docmdi.h>
#include <wx/menu.h>
#include <wx/uiaction.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/document/ToolTable.h"
#include "app/document/DocumentOptions.h"
#include "app/settings/PropertiesOwner.h"
#include "app/ui/DocTemplates.h"
#include "app/ui/MainFrame.h"
#include "app/ui/TemplateMenus.h"
#include "display/ui/EMFSplitter.h"
#include "display/ui/VoiceColorMenu.h"
#include "editing/controller/EditController.h"
#include "editing/controller/EditModes.h"
#include "editing/undo/CommandIds.h"
#include "formatting/ui/EMFSystemDlg.h"
#include "platform/hooks/ProgramHook.h"
#include "platform/ui/MenuResource.h"
#include "score/layout/PageLine.h"
#include "score/model/Part.h"
#include "score/model/Score.h"
#include "score/model/SystemManager.h"
#include "support/OpenScoreView.h"

namespace {

using namespace std::chrono_literals;

// An item of a shown menu bar with the command the menu file gives it.
struct TMenuEntry {
  wxMenu* menu;
  wxMenuItem* item;
  int command;
  std::string top;  // the title of its menu of the bar
};

std::string Title(const wxString& label) { return wxMenuItem::GetLabelText(label).utf8_string(); }

// Walks the shown menus beside those the file makes: both must hold the
// same items, and the file's tell each item's command.
void PairItems(wxMenu& shown, wxMenu& file, const TMenuCommandMap& commands, const std::string& top,
               std::vector<TMenuEntry>& entries) {
  const wxMenuItemList& items = shown.GetMenuItems();
  const wxMenuItemList& expected = file.GetMenuItems();
  ASSERT_EQ(items.size(), expected.size()) << top;
  for (size_t i = 0; i < items.size(); ++i) {
    wxMenuItem* item = items[i];
    const wxMenuItem* fileItem = expected[i];
    ASSERT_EQ(item->GetItemLabel(), fileItem->GetItemLabel()) << top;
    ASSERT_EQ(item->GetKind(), fileItem->GetKind()) << Title(item->GetItemLabel());
    if (item->IsSeparator()) continue;
    if (item->GetSubMenu()) {
      PairItems(*item->GetSubMenu(), *fileItem->GetSubMenu(), commands, top, entries);
      continue;
    }
    const auto mapped = commands.find(fileItem->GetId());
    entries.push_back({&shown, item, mapped == commands.end() ? fileItem->GetId() : mapped->second, top});
  }
}

// The items of the bar with their commands, read beside the menu file.
std::vector<TMenuEntry> EntriesOf(wxMenuBar& bar, const std::string& file) {
  std::string error;
  TMenuCommandMap commands;
  std::unique_ptr<wxMenuBar> reference(LoadMenuBar(std::string(TEST_RESOURCE_DIR) + "/menus/" + file, error, commands));
  std::vector<TMenuEntry> entries;
  EXPECT_NE(reference, nullptr) << error;
  if (!reference) return entries;
  EXPECT_EQ(bar.GetMenuCount(), reference->GetMenuCount());
  for (size_t i = 0; i < std::min(bar.GetMenuCount(), reference->GetMenuCount()); ++i) {
    PairItems(*bar.GetMenu(i), *reference->GetMenu(i), commands, Title(bar.GetMenuLabel(i)), entries);
  }
  for (const auto& [item, command] : commands) wxWindow::UnreserveControlId(item);
  return entries;
}

// The static event table of a handler, which its class keeps to itself.
struct CEventTableReader : wxEvtHandler {
  static const wxEventTable* Of(const wxEvtHandler& handler) {
    return (handler.*(&CEventTableReader::GetEventTable))();
  }
};

bool Covers(const wxEventTableEntryBase& entry, int id) {
  if (entry.m_lastId == wxID_ANY) return entry.m_id == id;
  return id >= entry.m_id && id <= entry.m_lastId;
}

// Whether one of the handlers has a handler of the menu command bound or in
// its event table. Handlers of every id forward commands rather than carry
// them out: they do not count.
bool HasMenuHandler(const std::vector<const wxEvtHandler*>& handlers, int id) {
  for (const wxEvtHandler* handler : handlers) {
    size_t cookie = 0;
    for (const wxDynamicEventTableEntry* entry = handler->GetFirstDynamicEntry(cookie); entry;
         entry = handler->GetNextDynamicEntry(cookie)) {
      if (entry->m_eventType == wxEVT_MENU && Covers(*entry, id)) return true;
    }
    for (const wxEventTable* table = CEventTableReader::Of(*handler); table; table = table->baseTable) {
      for (const wxEventTableEntry* entry = table->entries; entry->m_fn; ++entry) {
        if (entry->m_eventType == wxEVT_MENU && Covers(*entry, id)) return true;
      }
    }
  }
  return false;
}

// The handlers a menu command of the view's window passes: the view, its
// document, its window, the main window, the document manager and the
// program.
std::vector<const wxEvtHandler*> HandlersOf(wxView& view) {
  return {&view, view.GetDocument(), view.GetFrame(), wxGetApp().GetMainFrame(), wxGetApp().GetDocManager(),
          wxTheApp};
}

std::vector<std::string> MenuTitles(const wxMenuBar& bar) {
  std::vector<std::string> titles;
  for (size_t i = 0; i < bar.GetMenuCount(); ++i) titles.push_back(Title(bar.GetMenuLabel(i)));
  return titles;
}

class TemplateMenusTest : public OpenScoreViewTest {
 protected:
  void SetUp() override {
    OpenSample(false);
    if (HasFatalFailure()) return;
    m_frame = dynamic_cast<wxDocMDIChildFrame*>(m_view->GetFrame());
    ASSERT_NE(m_frame, nullptr);
    ASSERT_NE(m_frame->GetMenuBar(), nullptr);
  }

  CEditController& Controller() { return *m_view->GetController(); }
  CScore& Score() { return *m_document->GetDoc().GetScore(); }
  int32_t BarColumns() { return Score().GetPartAt(0)->GetGrid()->GetSystemCount(); }

  // The entry of the command in the entries; fails the test without one.
  static const TMenuEntry& Entry(const std::vector<TMenuEntry>& entries, int command) {
    for (const TMenuEntry& entry : entries) {
      if (entry.command == command) return entry;
    }
    ADD_FAILURE() << "no item of command " << command;
    return entries.front();
  }
  // The item's state as its menu shows it when opened.
  static bool Enabled(const TMenuEntry& entry) {
    entry.menu->UpdateUI();
    return entry.item->IsEnabled();
  }
  static bool Checked(const TMenuEntry& entry) {
    entry.menu->UpdateUI();
    return entry.item->IsChecked();
  }
  // The item chosen as a click on it chooses it: true when a handler took
  // the command.
  static bool Choose(const TMenuEntry& entry) {
    const bool handled = entry.menu->SendEvent(entry.item->GetId(), entry.item->IsCheckable() ? 1 : -1);
    Settle();
    return handled;
  }

  // The score window's menus: shown, each item paired with the file's, a
  // few commands followed to their effect, every command bound or disabled.
  void CheckScoreMenus();
  // Ctrl+Z and Ctrl+Y in the score view undo and redo an edit, which
  // stays made.
  void CheckUndoAndRedoKeys();
  // An image window opened beside the score shows its own menus instead.
  void CheckImageMenus();

  wxDocMDIChildFrame* m_frame = nullptr;
  int m_systemManagers = 0;
  CHookInstaller<CEMFSystemDlg::Runner> m_systemManager{CEMFSystemDlg::RunnerHook(), [this](CEMFSystemDlg&) {
                                                           ++m_systemManagers;
                                                           return int{CEMFSystemDlg::kCancelled};
                                                         }};
  // Voice colours are chosen from a menu of their own, which would wait
  // for the user.
  CHookInstaller<CVoiceColorMenu::TTracker> m_voiceMenu{CVoiceColorMenu::TrackerHook(),
                                                        [](wxWindow&, wxMenu&, wxPoint) { return wxID_NONE; }};
};

void TemplateMenusTest::CheckScoreMenus() {
  wxMenuBar& bar = *m_frame->GetMenuBar();
  EXPECT_EQ(MenuTitles(bar), (std::vector<std::string>{"File", "Edit", "Tools", "Score", "Pages", "Zoom", "View",
                                                       "MIDI", "Notation", "Display", "Window", "Help"}));
  // The window's bar stands where the main window's stood.
  EXPECT_TRUE(bar.IsShownOnScreen());
  ASSERT_NE(App().GetMainFrame()->GetMenuBar(), nullptr);
  EXPECT_FALSE(App().GetMainFrame()->GetMenuBar()->IsShownOnScreen());
  const std::vector<TMenuEntry> entries = EntriesOf(bar, "score.menu");
  // The score's commands and the main window's File, MIDI and Help menus.
  ASSERT_EQ(entries.size(), 205u);

  // A few commands followed to what they do, and their items' states. The
  // edit that the keys redid before is undone from the menu.
  const TMenuEntry& undo = Entry(entries, 57643);
  const TMenuEntry& redo = Entry(entries, 57644);
  ASSERT_TRUE(Enabled(undo));
  EXPECT_FALSE(Enabled(redo));
  const int32_t columns = BarColumns();
  EXPECT_TRUE(Choose(undo));
  EXPECT_EQ(BarColumns(), columns - 1);
  EXPECT_FALSE(Enabled(undo));
  EXPECT_TRUE(Enabled(redo));

  const TMenuEntry& deleteTool = Entry(entries, 32836);
  EXPECT_FALSE(Checked(deleteTool));
  EXPECT_TRUE(Choose(deleteTool));
  EXPECT_EQ(TheToolTable().GetFlags() & (TEditMode::kInsert | TEditMode::kDelete), TEditMode::kDelete);
  EXPECT_TRUE(Checked(deleteTool));
  EXPECT_TRUE(Choose(Entry(entries, 32834)));  // back to inserting

  const TMenuEntry& facing = Entry(entries, 903);
  EXPECT_TRUE(Choose(facing));
  EXPECT_EQ(Score().GetPageMode(), 2);
  EXPECT_TRUE(Checked(facing));
  EXPECT_FALSE(Checked(Entry(entries, 902)));

  EXPECT_TRUE(Choose(Entry(entries, 40278)));  // Zoom > 50%
  EXPECT_EQ(std::lround(m_view->GetZoomPercent()), 50);
  EXPECT_TRUE(Checked(Entry(entries, 40278)));
  EXPECT_FALSE(Checked(Entry(entries, 40279)));

  const TMenuEntry& sideBySide = Entry(entries, 853);
  EXPECT_TRUE(Choose(sideBySide));
  EXPECT_EQ(m_view->GetScoreFrame()->GetSplitter()->GetOrientation(), CEMFSplitter::kSideBySide);
  EXPECT_TRUE(Checked(sideBySide));
  EXPECT_FALSE(Checked(Entry(entries, 852)));

  IPropertiesOwner& options = *m_document->GetDoc().GetProperties();
  const int32_t barNumbers = options.GetPropInt(doc_option::kMeasureNumbers);
  EXPECT_TRUE(Choose(Entry(entries, 63591)));
  EXPECT_NE(options.GetPropInt(doc_option::kMeasureNumbers), barNumbers);

  const int managers = m_systemManagers;
  EXPECT_TRUE(Choose(Entry(entries, 32819)));
  EXPECT_EQ(m_systemManagers, managers + 1);

  // Every item: a command not built yet is disabled; any other has a
  // handler on the way its menu sends it.
  const std::vector<const wxEvtHandler*> route = HandlersOf(*m_view);
  const std::set<int>& unbuilt = UnbuiltTemplateMenuCommands(kScoreTemplateMask);
  for (const TMenuEntry& entry : entries) {
    SCOPED_TRACE(entry.top + " > " + Title(entry.item->GetItemLabel()));
    if (unbuilt.count(entry.command) != 0) {
      EXPECT_FALSE(Enabled(entry));
      EXPECT_FALSE(HasMenuHandler(route, entry.command)) << "built now: no longer to be listed as unbuilt";
    } else {
      EXPECT_TRUE(HasMenuHandler(route, entry.command)) << entry.command;
    }
  }
  // The window is still the active one, with its menus.
  EXPECT_EQ(App().GetDocManager()->GetCurrentView(), m_view);
  EXPECT_TRUE(m_frame->GetMenuBar()->IsShownOnScreen());
}

void TemplateMenusTest::CheckUndoAndRedoKeys() {
  m_document->GetDoc().GetUndoHistory().DeleteAll();
  ASSERT_TRUE(Controller().RefreshCursor());
  const std::string before = DescribeScore(Score());
  const int32_t columns = BarColumns();
  PostCommand(m_frame, 32830);  // Score > Add System
  ASSERT_TRUE(PumpUntil([&] { return BarColumns() == columns + 1; }));
  const std::string after = DescribeScore(Score());

  m_view->GetWindow()->SetFocus();
  Settle();
  wxUIActionSimulator keys;
  keys.Char('z', wxMOD_CONTROL);
  PumpUntil([&] { return BarColumns() == columns; });
  EXPECT_EQ(DescribeScore(Score()), before);
  keys.Char('y', wxMOD_CONTROL);
  PumpUntil([&] { return BarColumns() == columns + 1; });
  EXPECT_EQ(DescribeScore(Score()), after);
}

void TemplateMenusTest::CheckImageMenus() {
  const std::filesystem::path files = Folder("files");
  std::filesystem::copy_file(std::string(TEST_RESOURCE_DIR) + "/samples/Brevane.tif", files / "Brevane.tif");
  wxDocument* image = App().OpenDocumentFile((files / "Brevane.tif").string());
  ASSERT_NE(image, nullptr);
  Settle();
  auto* frame = dynamic_cast<wxDocMDIChildFrame*>(image->GetFirstView()->GetFrame());
  ASSERT_NE(frame, nullptr);
  ASSERT_NE(frame->GetMenuBar(), nullptr);
  wxMenuBar& bar = *frame->GetMenuBar();
  EXPECT_EQ(MenuTitles(bar),
            (std::vector<std::string>{"File", "Edit", "Image", "Zoom", "View", "MIDI", "Window", "Help"}));
  // Only the active window's menus show.
  EXPECT_TRUE(bar.IsShownOnScreen());
  EXPECT_FALSE(m_frame->GetMenuBar()->IsShownOnScreen());
  const std::vector<TMenuEntry> entries = EntriesOf(bar, "image.menu");
  ASSERT_EQ(entries.size(), 101u);
  const std::vector<const wxEvtHandler*> route = HandlersOf(*image->GetFirstView());
  const std::set<int>& unbuilt = UnbuiltTemplateMenuCommands(kImageTemplateMask);
  for (const TMenuEntry& entry : entries) {
    SCOPED_TRACE(entry.top + " > " + Title(entry.item->GetItemLabel()));
    if (unbuilt.count(entry.command) != 0) {
      EXPECT_FALSE(Enabled(entry));
      EXPECT_FALSE(HasMenuHandler(route, entry.command)) << "built now: no longer to be listed as unbuilt";
    } else {
      EXPECT_TRUE(HasMenuHandler(route, entry.command)) << entry.command;
    }
  }
  // Its shared commands reach the main window's handlers as its own
  // menus' do: Close closes the image.
  EXPECT_TRUE(Enabled(Entry(entries, cmd::kClose)));
  EXPECT_TRUE(Choose(Entry(entries, cmd::kClose)));
  PumpUntil([&] { return App().GetDocManager()->GetDocumentsVector().size() == 1; });
  ASSERT_EQ(App().GetDocManager()->GetDocumentsVector().size(), 1u);
  PumpUntil([&] { return m_frame->GetMenuBar()->IsShownOnScreen(); });
  EXPECT_TRUE(m_frame->GetMenuBar()->IsShownOnScreen());
}

// One window serves the three, each leaving the score window active.
TEST_F(TemplateMenusTest, ScoreAndImageWindowsShowTheirMenusAndTheKeysUndoAndRedo) {
  {
    SCOPED_TRACE("undo and redo keys");
    CheckUndoAndRedoKeys();
  }
  {
    SCOPED_TRACE("score menus");
    CheckScoreMenus();
  }
  SCOPED_TRACE("image menus");
  CheckImageMenus();
}

}  // namespace
