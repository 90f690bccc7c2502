// The Transpose command in the running program: the sheet shows the
// remembered choices, holds its numbers to their ranges, writes the choices
// back, and on OK the range is transposed as one undo step; a run that fails
// changes nothing and tells the user. The Type page's small staff is drawn
// with the music font.

#include <cairo.h>
#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/radiobut.h>
#include <wx/scrolbar.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/application/Varentolio4App.h"
#include "editing/controller/EditController.h"
#include "editing/undo/CommandIds.h"
#include "editing/undo/EditLevel.h"
#include "instruments/ui/ThumbKey.h"
#include "instruments/ui/TransposePages.h"
#include "instruments/ui/TransposeSheet.h"
#include "notation/NoteChunk.h"
#include "notation/StemChunk.h"
#include "platform/strings/StringTable.h"
#include "score/chunks/VerticalEventChunk.h"
#include "score/file/ZidWriter.h"
#include "score/model/Measure.h"
#include "score/model/Part.h"
#include "score/model/Score.h"
#include "score/model/System.h"
#include "score/model/SystemManager.h"
#include "support/OpenScoreView.h"

namespace {

// Drives the Transpose command on an opened sample score and compares the sheet, the stored
// settings, the score and the undo history before and after. A test posts the command, a callback
// works the controls while the sheet is open, and the sheet then ends with OK or without it.
// Setting a wx control from code sends no event, so small helpers set the value first and then
// send the event a user would cause. Whole-score comparisons go through the serialised bytes or
// the list of head pitches. The measure ranges and the key drawing are checked by direct calls,
// without the sheet.
class TransposeSheetTest : public OpenScoreViewTest {
 protected:
  void SetUp() override { OpenSample(false); }

  // The command is queued on the main frame, not handled in place, so its handler runs once the
  // event loop is pumped. Settle therefore has to follow the post.
  void Post(int id) {
    wxCommandEvent command(wxEVT_MENU, id);
    wxPostEvent(App().GetMainFrame(), command);
    Settle();
  }
  // The command with the sheet driven by act; OK is pressed after it unless
  // asked not to.
  bool Transpose(const std::function<void(CTransposeSheet&)>& act, bool ok = true) {
    // The first function brings the sheet up and the second gets it while it is open. With ok
    // false this helper never ends the sheet with wxID_OK, so nothing the callback chose is
    // confirmed.
    return DriveDialog<CTransposeSheet>([this] { Post(cmd::kTranspose); },
                                        [&](CTransposeSheet& sheet) {
                                          act(sheet);
                                          if (ok) sheet.EndModal(wxID_OK);
                                        });
  }
  template <class T>
  static T& Control(wxWindow& page, int id) {
    // FindWindow searches the page and its descendants by id. The cast also catches a control that
    // has the right id but another type.
    T* control = dynamic_cast<T*>(page.FindWindow(id));
    EXPECT_NE(control, nullptr) << id;
    return *control;
  }
  // As the user's click sends it.
  static void Click(wxRadioButton& button) {
    // SetValue moves the mark but emits no wxEVT_RADIOBUTTON. Without the event sent below, the
    // page would not learn of the choice and would leave its dependent controls as they were.
    button.SetValue(true);
    wxCommandEvent event(wxEVT_RADIOBUTTON, button.GetId());
    event.SetEventObject(&button);
    event.SetInt(1);
    button.GetEventHandler()->ProcessEvent(event);
  }
  static void Check(wxCheckBox& box, bool on) {
    box.SetValue(on);
    wxCommandEvent event(wxEVT_CHECKBOX, box.GetId());
    event.SetEventObject(&box);
    // Handlers read the new state from the event's integer through IsChecked, so it must agree
    // with the value set on the box.
    event.SetInt(on ? 1 : 0);
    box.GetEventHandler()->ProcessEvent(event);
  }
  static void Choose(wxChoice& list, int entry) {
    // SetSelection is silent too, so the event carries the same entry to the page's handler.
    list.SetSelection(entry);
    wxCommandEvent event(wxEVT_CHOICE, list.GetId());
    event.SetEventObject(&list);
    event.SetInt(entry);
    list.GetEventHandler()->ProcessEvent(event);
  }

  // Serialises the whole score, so two results are equal only if nothing the format stores has
  // changed. Comparing them covers stems, rests and symbols as well as pitches.
  std::vector<uint8_t> Bytes() {
    CZidWriter writer;
    m_view->GetScore()->WriteZid(writer);
    return writer.GetBytes();
  }
  CVarentolio4App& Settings() { return *App().GetSettingsApp(); }
  size_t UndoCount() { return m_document->GetDoc().GetUndoHistory().GetUndoCount(); }
  CSystemManager& Grid() { return *m_view->GetController()->GetCurrentPart()->GetGrid(); }
  // The first note of the score's first staff.
  CNoteChunk* FirstNote() {
    // A grid system is one column with a measure for each staff, so measure 0 is the first staff.
    // Columns where that staff has no heads are passed over, and null comes back if none has a
    // head.
    for (int32_t c = 0; c < Grid().GetSystemCount(); ++c) {
      const CMeasure* measure = Grid().GetSystem(c)->GetMeasure(0);
      for (const CMeasureChunk* chunk : measure->GetChunks()) {
        const auto* column = dynamic_cast<const CVerticalEventChunk*>(chunk);
        // Testing column in the loop condition skips chunks that are not vertical events.
        for (int slot = 0; column && slot < 4; ++slot) {
          // The cast gives null for an empty slot and for a chunk that is not a CStemChunk, and a
          // chord without heads is passed over as well.
          auto* chord = dynamic_cast<CStemChunk*>(column->GetVoiceChunk(slot));
          if (chord && chord->GetFirstHead()) return chord->GetFirstHead();
        }
      }
    }
    return nullptr;
  }
};

TEST_F(TransposeSheetTest, AFirstUseShowsTheDefaultsAndCancelChangesNothing) {
  const std::vector<uint8_t> before = Bytes();
  // The step count is kept beside the bytes because an undo step that altered nothing would not
  // show in the bytes.
  const size_t steps = UndoCount();
  ASSERT_TRUE(Transpose(
      [](CTransposeSheet& sheet) {
        EXPECT_EQ(sheet.GetTitle(), "Transpose");
        wxWindow& type = sheet.GetTypePage();
        EXPECT_TRUE(Control<wxRadioButton>(type, CTransposeTypePage::kIdKey).GetValue());
        EXPECT_TRUE(Control<wxCheckBox>(type, CTransposeTypePage::kIdMoveNotes).GetValue());
        EXPECT_TRUE(Control<wxRadioButton>(type, CTransposeTypePage::kIdClosest).GetValue());
        EXPECT_TRUE(Control<wxCheckBox>(type, CTransposeTypePage::kIdAdjustStems).GetValue());
        EXPECT_TRUE(Control<wxCheckBox>(type, CTransposeTypePage::kIdTransposeSymbols).GetValue());
        // The box is ticked although hidden, and its value still counts: the flags stored by the
        // pitch test below include its 4.
        EXPECT_FALSE(Control<wxCheckBox>(type, CTransposeTypePage::kIdTransposeSymbols).IsShown());
        EXPECT_EQ(Control<wxChoice>(type, CTransposeTypePage::kIdStrategy).GetStringSelection(),
                  "Link Accidentals to Key");
        // Without a selection the range is the whole score.
        wxWindow& limits = sheet.GetRangePage();
        EXPECT_TRUE(Control<wxRadioButton>(limits, CTransposeRangePage::kIdEntireScore).GetValue());
        EXPECT_FALSE(Control<wxRadioButton>(limits, CTransposeRangePage::kIdSelectedArea).IsEnabled());
      },
      false));
  EXPECT_EQ(UndoCount(), steps);
  EXPECT_EQ(Bytes(), before);
}

TEST_F(TransposeSheetTest, StoredStrategiesAreReadAsTheListHasThem) {
  const struct {
    int32_t stored;
    const char* shown;
  } rows[] = {{7, "Link Accidentals to Key"}, {0, "Keep Line-Space"}};
  for (const auto& row : rows) {
    // The setting is written before the command is posted, because the sheet shows what was stored
    // when it came up. Each row opens a sheet of its own.
    ASSERT_TRUE(Settings().SetSettingInt(TTransposeSettings::kStrategySetting, row.stored));
    ASSERT_TRUE(Transpose(
        [&](CTransposeSheet& sheet) {
          EXPECT_EQ(Control<wxChoice>(sheet.GetTypePage(), CTransposeTypePage::kIdStrategy).GetStringSelection(),
                    row.shown);
        },
        false));
  }
}

TEST_F(TransposeSheetTest, APitchChangeIsOneUndoStepAndAClefChangeKeepsItsOctaves) {
  CNoteChunk* note = FirstNote();
  ASSERT_NE(note, nullptr);
  const int32_t pitch = note->GetMidiPitch(false);
  const std::vector<uint8_t> before = Bytes();
  const size_t steps = UndoCount();
  ASSERT_TRUE(Transpose([](CTransposeSheet& sheet) {
    wxWindow& type = sheet.GetTypePage();
    // Choosing Pitch is what enables the semitones edit and disables Move notes, so the click
    // comes before both checks.
    Click(Control<wxRadioButton>(type, CTransposeTypePage::kIdPitch));
    EXPECT_TRUE(Control<wxTextCtrl>(type, CTransposeTypePage::kIdSemitones).IsEnabled());
    EXPECT_FALSE(Control<wxCheckBox>(type, CTransposeTypePage::kIdMoveNotes).IsEnabled());
    // ChangeValue sends no wxEVT_TEXT, so the 12 checked in the settings afterwards cannot depend
    // on a text event having reached the page.
    Control<wxTextCtrl>(type, CTransposeTypePage::kIdSemitones).ChangeValue("12");
    // Clearing one default and setting another box shows that the stored flags follow the boxes in
    // both directions.
    Check(Control<wxCheckBox>(type, CTransposeTypePage::kIdAdjustStems), false);
    Check(Control<wxCheckBox>(type, CTransposeTypePage::kIdMoveRests), true);
  }));
  EXPECT_TRUE(MessagesShown().empty()) << ::testing::PrintToString(MessagesShown());
  EXPECT_EQ(Settings().GetSettingInt(TTransposeSettings::kSemitonesSetting), 12);
  EXPECT_EQ(Settings().GetSettingInt(TTransposeSettings::kKindSetting), CTransposeTypePage::kPitch);
  // Transpose Symbols (4) and Move rests (16) are set.
  EXPECT_EQ(Settings().GetSettingInt(TTransposeSettings::kFlagsSetting), 20);
  // Neither control was touched. These are the values stored for the choices a first use shows,
  // Closest and Link Accidentals to Key.
  EXPECT_EQ(Settings().GetSettingInt(TTransposeSettings::kDirectionSetting), 2);
  EXPECT_EQ(Settings().GetSettingInt(TTransposeSettings::kStrategySetting), 1);
  // The same chunk is asked again, so the transposition has to change the note in place. A pitch
  // of 60 would now read 72.
  EXPECT_EQ(note->GetMidiPitch(false), pitch + 12);
  // This has to hold before going on: the next lines read the newest label and undo the newest
  // step.
  ASSERT_EQ(UndoCount(), steps + 1);
  EXPECT_EQ(UndoLabels().front(), "Transpose");
  // A single Undo must bring back every byte, so the stems and rests the run touched belong to the
  // same step as the pitches.
  ASSERT_TRUE(m_document->GetDoc().GetUndoHistory().Undo());
  EXPECT_EQ(Bytes(), before);

  ASSERT_TRUE(Transpose([](CTransposeSheet& sheet) {
    wxWindow& type = sheet.GetTypePage();
    Click(Control<wxRadioButton>(type, CTransposeTypePage::kIdClef));
    EXPECT_TRUE(Control<wxTextCtrl>(type, CTransposeTypePage::kIdOctaves).IsEnabled());
    // A negative count must survive the way from the edit to the settings with its sign.
    Control<wxTextCtrl>(type, CTransposeTypePage::kIdOctaves).ChangeValue("-2");
  }));
  EXPECT_EQ(Settings().GetSettingInt(TTransposeSettings::kOctavesSetting), -2);
  EXPECT_EQ(Settings().GetSettingInt(TTransposeSettings::kKindSetting), CTransposeTypePage::kClef);
}

// Every head's pitch, staff by staff and bar by bar.
std::vector<int32_t> HeadPitches(const CSystemManager& grid) {
  std::vector<int32_t> pitches;
  // Columns are the outer loop and staves the inner one, then chunks, voice slots and heads. Two
  // lists can be compared entry by entry only while the score keeps the same notes in the same
  // places.
  for (int32_t c = 0; c < grid.GetSystemCount(); ++c) {
    const CSystem* column = grid.GetSystem(c);
    for (int32_t s = 0; s < column->GetMeasureCount(); ++s) {
      for (const CMeasureChunk* chunk : column->GetMeasure(s)->GetChunks()) {
        const auto* time = dynamic_cast<const CVerticalEventChunk*>(chunk);
        for (int slot = 0; time && slot < 4; ++slot) {
          const auto* chord = dynamic_cast<const CStemChunk*>(time->GetVoiceChunk(slot));
          // A slot without a chord gets an empty list, so the loop body does not run and no null
          // pointer is followed.
          for (const CNoteChunk* head : chord ? chord->GetHeads() : std::vector<CNoteChunk*>{}) {
            pitches.push_back(head->GetMidiPitch(false));
          }
        }
      }
    }
  }
  return pitches;
}

TEST_F(TransposeSheetTest, ASelectionTransposesWhateverTheWindowRepaintsMeanwhile) {
  constexpr int kCmdSelectAll = 57642;
  const std::vector<int32_t> before = HeadPitches(Grid());
  ASSERT_FALSE(before.empty());
  Post(kCmdSelectAll);
  // The selection must exist before the sheet opens, since the sheet offers Selected Area only
  // when there is one.
  ASSERT_NE(m_view->GetController()->GetScoreSelection(), nullptr);
  const size_t steps = UndoCount();
  ASSERT_TRUE(Transpose([this](CTransposeSheet& sheet) {
    // The sheet covers the score: the view paints under it, as it does
    // when the sheet comes up, moves or goes.
    m_view->GetWindow()->Refresh(false);
    // Refresh only marks the window as needing paint, while Update paints it now. Without Update
    // the repaint might not come until the sheet had gone, and the test would miss the case it is
    // for.
    m_view->GetWindow()->Update();
    Settle();
    EXPECT_TRUE(Control<wxRadioButton>(sheet.GetRangePage(), CTransposeRangePage::kIdSelectedArea).GetValue());
    wxWindow& type = sheet.GetTypePage();
    Click(Control<wxRadioButton>(type, CTransposeTypePage::kIdPitch));
    Control<wxTextCtrl>(type, CTransposeTypePage::kIdSemitones).ChangeValue("2");
  }));
  EXPECT_TRUE(MessagesShown().empty()) << ::testing::PrintToString(MessagesShown());
  std::vector<int32_t> expected = before;
  // Every head is expected exactly two semitones higher, 60 becoming 62. A head left out or moved
  // twice breaks the comparison.
  for (int32_t& pitch : expected) pitch += 2;
  EXPECT_EQ(HeadPitches(Grid()), expected);
  EXPECT_EQ(UndoCount(), steps + 1);
}

TEST_F(TransposeSheetTest, PitchResetsThePartChoiceAndVoicesNeedOneStaff) {
  ASSERT_TRUE(Transpose(
      [](CTransposeSheet& sheet) {
        wxWindow& type = sheet.GetTypePage();
        wxWindow& limits = sheet.GetRangePage();
        auto& staves = Control<wxChoice>(limits, CTransposeRangePage::kIdStaff);
        auto& voices = Control<wxChoice>(limits, CTransposeRangePage::kIdVoice);
        // Entry 0 is All Parts, so choosing a single staff needs at least one entry more.
        ASSERT_GE(staves.GetCount(), 2u);
        EXPECT_EQ(staves.GetString(0), "All Parts");
        Choose(staves, 1);
        EXPECT_FALSE(voices.IsEnabled());  // only for a change of pitch
        Click(Control<wxRadioButton>(type, CTransposeTypePage::kIdPitch));
        // The click on Pitch puts the staff list back to All Parts, which is why the voices stay
        // disabled until a staff is chosen again below.
        EXPECT_EQ(staves.GetSelection(), 0);
        EXPECT_FALSE(voices.IsEnabled());
        Choose(staves, 1);
        EXPECT_TRUE(voices.IsEnabled());
        Choose(voices, 2);
        // Going back to All Parts must also drop voice 2, or a voice choice would remain behind a
        // disabled list.
        Choose(staves, 0);
        EXPECT_FALSE(voices.IsEnabled());
        EXPECT_EQ(voices.GetSelection(), 0);
      },
      false));
}

TEST_F(TransposeSheetTest, TheScrollBarChoosesTheKeyAndNamesIt) {
  ASSERT_TRUE(Transpose(
      [](CTransposeSheet& sheet) {
        // The page is held by its own type here because the test reads m_key from it.
        CTransposeTypePage& type = sheet.GetTypePage();
        auto& scroll = Control<wxScrollBar>(type, CTransposeTypePage::kIdScroll);
        // Three flats: the position counts from seven sharps at the top.
        wxScrollEvent track(wxEVT_SCROLL_THUMBTRACK, scroll.GetId(), 10, wxVERTICAL);
        track.SetEventObject(&scroll);
        scroll.GetEventHandler()->ProcessEvent(track);
        // Seven sharps is position 0 and each position takes one off the key, so position 10 gives
        // 7 - 10 = -3.
        EXPECT_EQ(type.m_key, -3);
        EXPECT_EQ(Control<wxStaticText>(type, CTransposeTypePage::kIdMajor).GetLabel(), "Eb Major");
        EXPECT_EQ(Control<wxStaticText>(type, CTransposeTypePage::kIdMinor).GetLabel(), "C Minor");
        // A page down from the flat half goes to the middle, then to the end.
        wxScrollEvent page(wxEVT_SCROLL_PAGEUP, scroll.GetId(), 0, wxVERTICAL);
        page.SetEventObject(&scroll);
        // The event carries position 0, which by that count would be key 7, yet the first step
        // stops at 0. A page step thus goes by the event type and the current key, from -3 to 0
        // and then to 7.
        scroll.GetEventHandler()->ProcessEvent(page);
        EXPECT_EQ(type.m_key, 0);
        scroll.GetEventHandler()->ProcessEvent(page);
        EXPECT_EQ(type.m_key, 7);
        EXPECT_EQ(Control<wxStaticText>(type, CTransposeTypePage::kIdMinor).GetLabel(), "A# Minor");
      },
      false));
}

TEST_F(TransposeSheetTest, MeasureRangesRunToTheLastColumnWhenNoColumnCarriesTheNumber) {
  CSystemManager& grid = Grid();
  const int32_t columns = grid.GetSystemCount();
  // The range starts at the second column, so there have to be two.
  ASSERT_GE(columns, 2);
  const int32_t staves = grid.GetStaffCount();
  const int32_t second = grid.GetSystem(1)->GetStartBarNumber();
  const std::vector<CMeasure*> range =
      TransposeRangeMeasures(grid, CTransposeRangePage::kMeasureRange, second, 99999, -1, {});
  // The -1 takes all staves, so each column from the second on gives one measure per staff. With 5
  // columns and 2 staves that is 4 * 2 = 8.
  ASSERT_EQ(static_cast<int32_t>(range.size()), (columns - 1) * staves);
  // The order matters as well as the count: the list begins with the top staff of the second
  // column and ends with the last staff of the last one.
  EXPECT_EQ(range.front(), grid.GetSystem(1)->GetMeasure(0));
  EXPECT_EQ(range.back(), grid.GetSystem(columns - 1)->GetMeasure(staves - 1));
  const std::vector<CMeasure*> oneStaff =
      TransposeRangeMeasures(grid, CTransposeRangePage::kEntireScore, 0, 0, 0, {});
  // For the entire score the zero bar numbers do not narrow the range, and staff 0 alone gives one
  // measure per column.
  EXPECT_EQ(static_cast<int32_t>(oneStaff.size()), columns);
}

TEST_F(TransposeSheetTest, AFailedRunChangesNothingAndSaysSo) {
  CNoteChunk* note = FirstNote();
  ASSERT_NE(note, nullptr);
  {
    // A head far above the staff, beyond what the spelling tables reach.
    CEditLevel level(m_document->GetDoc().GetTransaction(), 1);
    ASSERT_NE(CNoteChunk::InsertNote(m_document->GetDoc().GetTransaction(), note->GetStem(),
                                     CNoteChunk::kOwnStaff | (0x7F80 + 220)),
              nullptr);
  }
  // The snapshot is taken after the head is inserted and its edit level has closed, so the
  // insertion is part of the state the failed run must leave.
  const std::vector<uint8_t> before = Bytes();
  const size_t steps = UndoCount();
  // The result tells that the sheet was shown and driven, not that the transposition worked, so it
  // is true here as well.
  ASSERT_TRUE(Transpose([](CTransposeSheet& sheet) {
    wxWindow& type = sheet.GetTypePage();
    Click(Control<wxRadioButton>(type, CTransposeTypePage::kIdPitch));
    Control<wxTextCtrl>(type, CTransposeTypePage::kIdSemitones).ChangeValue("2");
  }));
  // The whole list is compared, so the failure must be told exactly once and with nothing beside
  // it.
  EXPECT_EQ(MessagesShown(), std::vector<std::string>{LoadString(24744)});
  // The score has other heads that could be transposed, so any the run had already moved must be
  // back too.
  EXPECT_EQ(Bytes(), before);
  EXPECT_EQ(UndoCount(), steps);
}

TEST(ThumbKey, AKeyChoiceShowsTheClefGreyAndTheFlatsInTheTextColour) {
  constexpr int kWidth = CThumbKey::kWidth;
  constexpr int kHeight = CThumbKey::kHeight;
  TThumbColours colours;
  // Each colour has three equal bytes, so comparing pixels does not depend on the order of red and
  // blue.
  colours.window = 0xFFFFFF;
  colours.text = 0x000000;
  colours.grey = 0x909090;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kWidth, kHeight);
  cairo_t* cr = cairo_create(surface);
  CThumbKey::Draw(cr, kWidth, kHeight, CTransposeTypePage::kKey, 1, -3, colours);
  // The context is released and the surface flushed before the pixels are written out, so that all
  // drawing has reached the image.
  cairo_destroy(cr);
  cairo_surface_flush(surface);
  // Cairo does not create folders when it writes a PNG, so the folder has to be there first.
  std::filesystem::create_directories(UI_SCREENSHOT_DIR);
  const std::string path = std::string(UI_SCREENSHOT_DIR) + "/thumb-key-eb.png";
  ASSERT_EQ(cairo_surface_write_to_png(surface, path.c_str()), CAIRO_STATUS_SUCCESS);
  cairo_surface_destroy(surface);

  cairo_surface_t* png = cairo_image_surface_create_from_png(path.c_str());
  // Cairo reports a failed load through the status of the surface it returns, not by a null
  // pointer, so this comes before the data is touched.
  ASSERT_EQ(cairo_surface_status(png), CAIRO_STATUS_SUCCESS);
  const unsigned char* data = cairo_image_surface_get_data(png);
  const int stride = cairo_image_surface_get_stride(png);
  auto pixel = [&](int x, int y) {
    // The stride counts bytes and may be more than four times the width, so the row offset is
    // added before the cast to 32-bit pixels.
    const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<ptrdiff_t>(y) * stride);
    // The top byte is unused or alpha, depending on the format the PNG was loaded in, so it is
    // masked off.
    return row[x] & 0xFFFFFF;
  };
  auto count = [&](int x0, int y0, int x1, int y1, uint32_t colour) {
    int found = 0;
    for (int y = std::max(y0, 0); y < std::min(y1, kHeight); ++y) {
      // The rectangle excludes x1 and y1 and is clipped to the image. Only exact matches count, so
      // blended pixels at the edge of a glyph are left out.
      for (int x = std::max(x0, 0); x < std::min(x1, kWidth); ++x) found += pixel(x, y) == colour ? 1 : 0;
    }
    return found;
  };
  // This is the top staff line. The five lines are 10 pixels apart, from top to top + 40, and so
  // are centred on the image.
  const int top = kHeight / 2 - 20;
  // The clef: grey ink over the staff's left end, none in the text colour
  // off the lines.
  EXPECT_GT(count(4, top - 15, 34, top + 55, colours.grey), 50);
  // Three flats on B, E and A (steps 4, 7 and 3 above the bottom line),
  // 10 pixels apart from x = 2 + 2 + 32.
  const int steps[] = {4, 7, 3};
  for (int i = 0; i < 3; ++i) {
    const int x = 36 + 10 * i;
    // A step is half a line gap, 5 pixels, and the top line is step 8. Step 4 gives top + 20, the
    // middle line, step 7 gives top + 5 and step 3 gives top + 25.
    const int line = top + 5 * (8 - steps[i]);
    // Ink of the flat's bowl around its line, away from the staff lines.
    int ink = 0;
    for (int y = line - 14; y <= line + 3; ++y) {
      // Rows on a staff line hold text-coloured pixels even without a flat, so they would spoil
      // the count.
      if ((y - top) % 10 == 0) continue;
      // The strip is 9 pixels wide while the flats are 10 apart, so the count stops short of the
      // next flat.
      ink += count(x, y, x + 9, y + 1, colours.text);
    }
    EXPECT_GT(ink, 8) << "flat " << i;
  }
  // No fourth flat: only the staff lines there.
  int beyond = 0;
  for (int y = 0; y < kHeight; ++y) {
    // Just the five staff lines are left out here. Rows at the same spacing above and below the
    // staff are still checked.
    if (y >= top && y <= top + 40 && (y - top) % 10 == 0) continue;
    // A fourth flat would start at x = 36 + 30 = 66 and reach into these columns, while the third,
    // measured from 56 to 64, stays clear of them.
    beyond += count(70, y, 80, y + 1, colours.text);
  }
  EXPECT_EQ(beyond, 0);
  cairo_surface_destroy(png);
}

}  // namespace
