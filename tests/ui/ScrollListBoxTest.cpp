// The table list: cell colours read back from the screen, shortened texts
// and gaps, row records, and the notices its parent gets.

#include <gtest/gtest.h>
#include <wx/dcclient.h>
#include <wx/frame.h>

#include <functional>
#include <string>
#include <vector>

#include "app/ui/ScrollListBox.h"
#include "platform/ui/SystemMetrics.h"
#include "support/ScreenShot.h"
#include "support/WindowActions.h"

namespace {

// Shows a CScrollListBox in a frame on the screen and checks it from three sides: the pixels it
// paints, the values its methods return, and the events it sends its parent. The fixture builds
// frame and list anew for each test. For colours, a test fills rows, takes a picture with Shot and
// searches the rectangle that Cell computes. For notices, the parent stores what arrives, and a
// test clears that store before the action it wants to observe.
constexpr COLORREF kRed = MakeRgb(255, 0, 0);
constexpr COLORREF kBlue = MakeRgb(0, 0, 255);

// A frame that keeps the notices its list posts.
class CListParent : public wxFrame {
 public:
  CListParent() : wxFrame(nullptr, wxID_ANY, "lists", wxPoint(40, 40), wxSize(480, 260), wxBORDER_NONE) {
    Bind(EVT_SCROLL_LIST_VSCROLL, [this](CScrollListEvent& event) {
      scrolls.push_back({event.GetCode(), event.GetPosition()});
    });
    Bind(EVT_SCROLL_LIST_LBUTTONDOWN, [this](CScrollListEvent& event) {
      clicks.push_back(event.GetPoint());
      // For a click the event's code holds the button flags. Both vectors grow together, so the
      // same index means the same click.
      clickFlags.push_back(event.GetCode());
    });
  }
  // The scroll code first, then the position.
  std::vector<std::pair<int, int>> scrolls;
  std::vector<wxPoint> clicks;
  std::vector<int> clickFlags;
};

class ScrollListBoxTest : public ::testing::Test {
 protected:
  ScrollListBoxTest() {
    // The pointer that an earlier test left where the list comes would
    // light the row under it.
    wxUIActionSimulator().MouseMove(wxGetDisplaySize().x - 1, wxGetDisplaySize().y - 1);
    m_parent = new CListParent();
    // The list is a child window, so the frame destroys it and the fixture must not delete it.
    m_list = new CScrollListBox(m_parent, 77, wxPoint(10, 10), wxSize(420, 200));
    m_parent->Show();
    // Pictures are read from the screen, so the frame has to be visible before a test starts.
    // EXPECT is used because ASSERT returns, which a constructor does not allow.
    EXPECT_TRUE(WaitShown(*m_parent));
  }
  ~ScrollListBoxTest() override {
    // Destroy may put off deleting a frame until the event loop is idle; Settle gives it the
    // chance before the next test opens its own.
    m_parent->Destroy();
    Settle();
  }

  // Three columns with stops at the pixels given.
  void ThreeColumns() {
    // Two stops make three columns: 0 to 40, 40 to 80, and 80 to the right edge of the client
    // area. The call answers 1 when the stops are taken.
    ASSERT_EQ(m_list->SetTabStops({40, 80}), 1);
    ASSERT_EQ(m_list->GetTabStops().size(), 2u);
  }
  // Gives the cell in the list's client coordinates, counted from the first visible row. With row
  // 20 on top, row 22 starts two character heights down. The last column has no stop of its own
  // and ends at the client width.
  wxRect Cell(int row, int column) const {
    const std::vector<int>& stops = m_list->GetTabStops();
    const int height = m_list->GetCharHeight();
    const int left = column == 0 ? 0 : stops[static_cast<size_t>(column - 1)];
    const int right = column < static_cast<int>(stops.size()) ? stops[static_cast<size_t>(column)]
                                                               : m_list->GetClientSize().x;
    return wxRect(left, (row - m_list->GetTopIndex()) * height, right - left, height);
  }

  // Whether the colour shows in the cell of the picture.
  static bool HasColour(const wxImage& shot, wxRect cell, COLORREF colour) {
    cell.Intersect(wxRect(shot.GetSize()));
    for (int y = cell.y; y < cell.GetBottom(); ++y) {
      for (int x = cell.x; x < cell.GetRight(); ++x) {
        if (std::abs(shot.GetRed(x, y) - RedOf(colour)) <= 8 && std::abs(shot.GetGreen(x, y) - GreenOf(colour)) <= 8 &&
            std::abs(shot.GetBlue(x, y) - BlueOf(colour)) <= 8) {
          return true;
        }
      }
    }
    return false;
  }
  // Every pixel of the strip is the colour.
  static bool AllColour(const wxImage& shot, wxRect strip, COLORREF colour) {
    strip.Intersect(wxRect(shot.GetSize()));
    for (int y = strip.y; y < strip.GetBottom(); ++y) {
      for (int x = strip.x; x <= strip.GetRight(); ++x) {
        if (shot.GetRed(x, y) != RedOf(colour) || shot.GetGreen(x, y) != GreenOf(colour) ||
            shot.GetBlue(x, y) != BlueOf(colour)) {
          return false;
        }
      }
    }
    return true;
  }
  wxImage Shot(const std::string& name) {
    // Refresh only marks the list as stale and Update paints it at once; without them the picture
    // could show the state before the last change.
    m_list->Refresh();
    m_list->Update();
    Settle();
    return ScreenShotOf(*m_list, name);
  }

  CListParent* m_parent;
  CScrollListBox* m_list;
};

TEST_F(ScrollListBoxTest, CellColoursOnTheScreen) {
  const COLORREF text = GetSysColor(COLOR_WINDOWTEXT);
  const COLORREF grey = GetSysColor(COLOR_GRAYTEXT);
  const COLORREF highlightText = GetSysColor(COLOR_HIGHLIGHTTEXT);
  struct TCase {
    const char* name;
    uint32_t style;
    COLORREF rowColour;
    COLORREF columnColour;  // of column 1
    int rowEnabled;
    int columnEnabled;  // of column 1
    bool selected;
    COLORREF expected;         // in column 1
    COLORREF notExpected;      // nowhere in column 1
    COLORREF expectedColumn0;  // in column 0
  };
  // Column 1 tells the cases apart. With 0x01 the row colour wins over the column colour, and a
  // selected row turns to the highlight text colour only where the two are equal. With 0x08 a
  // selected row keeps its column colour. A disabled column alone is grey under style 0, but under
  // 0x02 one disabled side, row or column, is not enough.
  const TCase cases[] = {
      {"row-equal-selected", 0x01, kRed, kRed, 1, 1, true, highlightText, kRed, kRed},
      {"row-other-selected", 0x01, kRed, kBlue, 1, 1, true, kRed, highlightText, kRed},
      {"row-unselected", 0x01, kRed, kBlue, 1, 1, false, kRed, kBlue, kRed},
      {"column-colours", 0x00, kRed, kBlue, 1, 1, false, kBlue, kRed, text},
      {"keep-selected", 0x08, kRed, kBlue, 1, 1, true, kBlue, highlightText, text},
      {"disabled-column", 0x00, kRed, kBlue, 1, 0, false, grey, kBlue, text},
      {"disabled-column-either", 0x02, kRed, kBlue, 1, 0, false, kBlue, grey, text},
      {"disabled-row-either", 0x02, kRed, kBlue, 0, 1, false, kBlue, grey, text},
  };
  ThreeColumns();
  for (const TCase& c : cases) {
    // Empties the list so that the rows added below get the indexes 0 and 1 again. The settings of
    // column 1 are made anew in every round, so no case depends on the one before.
    m_list->ResetContent();
    m_list->SetDrawStyle(c.style);
    ASSERT_EQ(m_list->SetColumnColor(1, c.columnColour), 1);
    ASSERT_EQ(m_list->SetColumnEnabled(1, c.columnEnabled), 1);
    // Tabs split the text into cells. The next row has no tab, so its columns 1 and 2 have no text
    // to draw.
    ASSERT_EQ(m_list->AddString("MMMM\tMMMM\tMMMM"), 0);
    ASSERT_EQ(m_list->AddString("WWW"), 1);
    ASSERT_EQ(m_list->SetItemColor(0, c.rowColour), 0);
    ASSERT_EQ(m_list->SetItemEnabled(0, c.rowEnabled), 0);
    // An index of -1 takes the selection away.
    m_list->SetCurSel(c.selected ? 0 : -1);
    const wxImage shot = Shot(std::string("list-") + c.name + ".png");
    ASSERT_TRUE(shot.IsOk());
    EXPECT_TRUE(HasColour(shot, Cell(0, 1), c.expected)) << c.name;
    EXPECT_FALSE(HasColour(shot, Cell(0, 1), c.notExpected)) << c.name;
    EXPECT_TRUE(HasColour(shot, Cell(0, 0), c.expectedColumn0)) << c.name;
    // Fewer tabs than columns: the other cells are painted empty.
    const COLORREF window = GetSysColor(COLOR_WINDOW);
    EXPECT_TRUE(AllColour(shot, Cell(1, 1), window)) << c.name;
    EXPECT_TRUE(AllColour(shot, Cell(1, 2), window)) << c.name;
  }
  // A selected row of one text paints every cell with the highlight.
  m_list->SetDrawStyle(0);
  // Row 1 has text in column 0 only, so column 2 shows whether the highlight also fills cells
  // without text.
  m_list->SetCurSel(1);
  const wxImage selected = Shot("list-selected-short-row.png");
  EXPECT_TRUE(AllColour(selected, Cell(1, 2), GetSysColor(COLOR_HIGHLIGHT)));
  // A disabled list draws grey and nothing selected.
  m_list->Disable();
  const wxImage disabled = Shot("list-disabled.png");
  EXPECT_TRUE(HasColour(disabled, Cell(0, 0), grey));
  EXPECT_FALSE(HasColour(disabled, Cell(1, 0), GetSysColor(COLOR_HIGHLIGHT)));
}

TEST_F(ScrollListBoxTest, GapAndShortenedTexts) {
  ThreeColumns();
  const std::string longText = "A text far too long for its cell";
  ASSERT_EQ(m_list->AddString(longText + "\tB\tC"), 0);
  // A negative gap is refused with -1. Otherwise the answer is the gap before the call: 0 at
  // first, then 6.
  EXPECT_EQ(m_list->SetCellGap(-1), -1);
  EXPECT_EQ(m_list->SetCellGap(6), 0);
  EXPECT_EQ(m_list->SetCellGap(6), 6);
  m_list->SetDrawStyle(CScrollListBox::kShortenTexts);

  wxClientDC dc(m_list);
  // The text must be measured in the list's own font, or the widths below would not match what the
  // list fits.
  dc.SetFont(m_list->GetFont());
  const wxRect cell = Cell(0, 0);
  const std::string shown = m_list->FitTextToCell(dc, longText, cell);
  ASSERT_GE(shown.size(), 3u);
  EXPECT_EQ(shown.substr(shown.size() - 3), "...");
  EXPECT_LE(dc.GetTextExtent(wxString::FromUTF8(shown)).x, cell.width - 6);
  // One more character would not fit.
  const std::string longer = longText.substr(0, shown.size() - 3 + 1) + "...";
  EXPECT_GT(dc.GetTextExtent(wxString::FromUTF8(longer)).x, cell.width - 6);
  EXPECT_EQ(m_list->FitTextToCell(dc, "B", Cell(0, 1)), "B");
  // A width of 6 less the gap of 6 leaves nothing, so the answer is empty. A width of 8 leaves 2
  // pixels, and then the dots come back alone.
  EXPECT_EQ(m_list->FitTextToCell(dc, "B", wxRect(0, 0, 6, 10)), "");
  EXPECT_EQ(m_list->FitTextToCell(dc, "Bcdefgh", wxRect(0, 0, 8, 10)), "...");

  // The last 6 pixels before the next column stay blank; the text comes
  // up to them.
  const COLORREF window = GetSysColor(COLOR_WINDOW);
  // The gap has to stay blank whether the text is shortened or merely cut off at the cell.
  for (uint32_t style : {0u, static_cast<uint32_t>(CScrollListBox::kShortenTexts)}) {
    m_list->SetDrawStyle(style);
    const wxImage shot = Shot("list-gap-" + std::to_string(style) + ".png");
    // The cell covers pixels 0 to 39, so this strip is 34 to 39. The one below is 24 to 33 and
    // must hold some text.
    EXPECT_TRUE(AllColour(shot, wxRect(cell.GetRight() + 1 - 6, cell.y, 6, cell.height), window)) << style;
    EXPECT_FALSE(AllColour(shot, wxRect(cell.GetRight() + 1 - 16, cell.y, 10, cell.height), window)) << style;
  }
}

TEST_F(ScrollListBoxTest, RowRecordsAndTheirAnswers) {
  ThreeColumns();
  for (const char* text : {"a", "b", "c"}) (void)m_list->AddString(text);
  // The rows are now a, x, b, c. A new row starts enabled, and the setters answer with the row
  // they changed or -1 for a row that does not exist.
  EXPECT_EQ(m_list->InsertString(1, "x"), 1);
  EXPECT_EQ(m_list->GetItemEnabled(1), 1);
  EXPECT_EQ(m_list->SetItemEnabled(1, 0), 1);
  EXPECT_EQ(m_list->GetItemEnabled(1), 0);
  EXPECT_EQ(m_list->SetItemColor(9, kRed), -1);
  EXPECT_EQ(m_list->GetItemEnabled(-1), -1);
  // Two stops make columns 0 to 2, so 3 is refused and 2 is the last one accepted.
  EXPECT_EQ(m_list->SetColumnEnabled(3, 0), -1);
  EXPECT_EQ(m_list->SetColumnEnabled(2, 0), 2);

  // A row whose record was taken keeps its place and answers -1.
  EXPECT_NE(m_list->ReleaseItemRecord(2), nullptr);
  EXPECT_EQ(m_list->DeleteString(2), -1);
  EXPECT_EQ(m_list->GetCount(), 4);
  EXPECT_EQ(m_list->GetText(2), "b");
  EXPECT_EQ(m_list->SetItemColor(2, kRed), -1);
  EXPECT_EQ(m_list->GetItemEnabled(2), -1);
  // A successful delete answers with the number of rows left, and "x" moves up to index 0.
  EXPECT_EQ(m_list->DeleteString(0), 3);
  EXPECT_EQ(m_list->GetText(0), "x");
  EXPECT_EQ(m_list->ReplaceItemText(7, "z"), -1);
}

TEST_F(ScrollListBoxTest, ReplacingTheLastVisibleRowKeepsTheFirst) {
  // Sixty rows are far more than the list can show, so it can scroll to row 20.
  for (int i = 0; i < 60; ++i) (void)m_list->AddString("row " + std::to_string(i));
  m_list->SetTopIndex(20);
  Settle();
  ASSERT_EQ(m_list->GetTopIndex(), 20);
  // The last row shown whole.
  const int last = m_list->GetTopIndex() + m_list->GetClientSize().y / m_list->GetCharHeight() - 1;
  ASSERT_GT(last, 20);
  // The selection sits on the row above, where a replacement that shifts rows or selects the new
  // one would show.
  m_list->SetCurSel(last - 1);
  EXPECT_EQ(m_list->SetItemColor(last, kRed), last);
  EXPECT_EQ(m_list->SetItemEnabled(last, 0), last);
  EXPECT_EQ(m_list->ReplaceItemText(last, "new\ttext"), last);
  Settle();
  EXPECT_EQ(m_list->GetTopIndex(), 20);
  EXPECT_EQ(m_list->GetText(last), "new\ttext");
  EXPECT_EQ(m_list->GetCurSel(), last - 1);
  // Replacing the text enables the row again although it was disabled above, while the red set
  // before it is kept, as the picture shows.
  EXPECT_EQ(m_list->GetItemEnabled(last), 1);
  // The row's colour is painted only under a style that uses row colours, so the style is set
  // before the picture.
  m_list->SetDrawStyle(CScrollListBox::kRowColors);
  const wxImage shot = Shot("list-replaced.png");
  EXPECT_TRUE(HasColour(shot, Cell(last, 0), kRed));
}

TEST_F(ScrollListBoxTest, ScrollsKeysAndClicksReachTheParent) {
  for (int i = 0; i < 60; ++i) (void)m_list->AddString("row " + std::to_string(i));
  struct TKey {
    int key;
    int code;
  };
  // Navigation keys report the matching scroll code; the letter A stands for other keys, which
  // report a line up.
  const TKey keys[] = {{WXK_PAGEUP, SB_PAGEUP}, {WXK_PAGEDOWN, SB_PAGEDOWN}, {WXK_END, SB_BOTTOM},
                       {WXK_HOME, SB_TOP},      {WXK_DOWN, SB_LINEDOWN},    {WXK_UP, SB_LINEUP},
                       {'A', SB_LINEUP}};
  for (const TKey& k : keys) {
    m_parent->scrolls.clear();
    wxKeyEvent key(wxEVT_KEY_DOWN);
    key.m_keyCode = k.key;
    key.SetEventObject(m_list);
    // The event is handed straight to the handler, so the list needs no keyboard focus.
    m_list->GetEventHandler()->ProcessEvent(key);
    Settle();
    ASSERT_FALSE(m_parent->scrolls.empty()) << k.key;
    // Only the last notice is compared, so a key may cause others before it.
    EXPECT_EQ(m_parent->scrolls.back(), std::make_pair(k.code, 0)) << k.key;
  }

  // The list's own scroll happens, and the parent hears of it.
  m_list->SetTopIndex(0);
  m_parent->scrolls.clear();
  wxScrollWinEvent scroll(wxEVT_SCROLLWIN_LINEDOWN, 0, wxVERTICAL);
  scroll.SetEventObject(m_list);
  m_list->GetEventHandler()->ProcessEvent(scroll);
  Settle();
  EXPECT_EQ(m_list->GetTopIndex(), 1);
  ASSERT_EQ(m_parent->scrolls.size(), 1u);
  EXPECT_EQ(m_parent->scrolls[0].first, SB_LINEDOWN);

  // A click selects its row and is handed on in the parent's coordinates.
  m_list->SetTopIndex(0);
  m_parent->scrolls.clear();
  // Two pixels below the top edge of the third visible row, which is index 2 while row 0 is on
  // top.
  const wxPoint at(30, m_list->GetCharHeight() * 2 + 2);
  ClickOn(*m_list, at);
  EXPECT_EQ(m_list->GetCurSel(), 2);
  ASSERT_EQ(m_parent->clicks.size(), 1u);
  // The list sits at (10, 10) in its parent, so a click at x 30 arrives as x 40.
  EXPECT_EQ(m_parent->clicks[0], m_list->GetPosition() + at);
  EXPECT_EQ(m_parent->clickFlags[0] & 0x1, 0x1);
  ASSERT_FALSE(m_parent->scrolls.empty());
  // A click is also followed by a scroll notice, with the line up code and position 0, although
  // the list did not scroll.
  EXPECT_EQ(m_parent->scrolls.back(), std::make_pair(static_cast<int>(SB_LINEUP), 0));
}

}  // namespace
