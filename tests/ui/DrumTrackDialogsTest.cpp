// The drum track dialogs as the user works them: the track editor with its
// style list and entries, and the pattern generator over a small MIDI model;
// the working copy and the style files are checked after.

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/listbox.h>
#include <wx/listctrl.h>
#include <wx/textctrl.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "instruments/drums/DrumStyle.h"
#include "instruments/ui/AutoDrumTrackDialog.h"
#include "instruments/ui/DrumPatternDialog.h"
#include "midi/MidiInstrument.h"
#include "midi/MidiInstrumentSet.h"
#include "midi/MidiModelFixture.h"
#include "midi/MidiNote.h"
#include "platform/paths/Paths.h"
#include "support/RunningApp.h"

namespace {

// A missing id and a control of another class both give null from the cast, so the single
// expectation reports either one, with the id in its message.
template <class T>
T& DrumControl(wxWindow& dialog, int id) {
  T* control = dynamic_cast<T*>(dialog.FindWindow(id));
  EXPECT_NE(control, nullptr) << id;
  return *control;
}

// The event goes straight to the button's handler, so the dialog's reaction has run when
// ProcessEvent returns, wherever the pointer is. A missing button ends just this helper, not the
// test that called it.
void DrumClick(wxWindow& dialog, int id) {
  wxWindow* button = dialog.FindWindow(id);
  ASSERT_NE(button, nullptr) << id;
  wxCommandEvent event(wxEVT_BUTTON, id);
  event.SetEventObject(button);
  button->GetEventHandler()->ProcessEvent(event);
  Settle();
}

// SetSelection sends no event of its own, so the selection event is built by hand and carries the
// line as its int.
void DrumSelectEntry(wxListBox& box, int line) {
  box.SetSelection(line);
  wxCommandEvent event(wxEVT_LISTBOX, box.GetId());
  event.SetEventObject(&box);
  event.SetInt(line);
  box.GetEventHandler()->ProcessEvent(event);
  Settle();
}

std::vector<std::string> DrumLines(wxListBox& box) {
  std::vector<std::string> lines;
  for (unsigned i = 0; i < box.GetCount(); ++i) lines.push_back(box.GetString(i).ToStdString());
  return lines;
}

// The user's style goes through Save, while the built-in one is written byte by byte to its own
// path. Both hold a single event, so a later style with one event must be told apart by its key.
void SaveDrumStyle(const std::string& name, bool builtIn) {
  CDrumStyle style;
  style.SetName(name);
  style.SetBeats(4);
  style.AddEvent({0, 0, 0, 36, 500, 100});
  if (!builtIn) {
    ASSERT_TRUE(style.Save());
    return;
  }
  // An output stream creates no directories; without this the open would fail and no style would
  // be written.
  std::filesystem::create_directories(GetProgramFilePath("Style"));
  const std::vector<uint8_t> bytes = style.ToBytes();
  // The stream is a temporary: it closes at the end of this statement, so the file is complete
  // before a dialog looks for it.
  std::ofstream(style.GetPath(false, false), std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

class DrumTrackDialogsTest : public RunningAppTest {};

}  // namespace

TEST_F(DrumTrackDialogsTest, TheEditorLaysAStyleFromAMeasureOn) {
  SaveDrumStyle("Rock", false);
  // The same name now exists in both places, and the single row expected below shows that the list
  // merges them.
  SaveDrumStyle("Rock", true);
  CAutoDrumTrackDialog dialog(nullptr, CAutoDrumTrack(), {"1: Piano"}, 0);
  const bool ran = DriveDialog<CAutoDrumTrackDialog>([&] { (void)dialog.ShowModal(); }, [](CAutoDrumTrackDialog& d) {
    EXPECT_FALSE(d.FindWindow(CAutoDrumTrackDialog::IDC_PART)->IsShown());
    auto& styles = DrumControl<wxListCtrl>(d, CAutoDrumTrackDialog::IDC_STYLES);
    ASSERT_EQ(styles.GetItemCount(), 1);
    auto& entries = DrumControl<wxListBox>(d, CAutoDrumTrackDialog::IDC_ENTRIES);
    // Nothing chosen in the list: Insert changes nothing.
    DrumClick(d, CAutoDrumTrackDialog::IDC_INSERT);
    EXPECT_EQ(DrumLines(entries), (std::vector<std::string>{"  1 - ...\t"}));
    styles.SetItemState(0, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    DrumControl<wxTextCtrl>(d, CAutoDrumTrackDialog::IDC_FROM).SetValue("5");
    DrumClick(d, CAutoDrumTrackDialog::IDC_INSERT);
    // The open entry from measure 1 is cut at 4 and keeps its empty style; the new one runs from 5
    // with an open end.
    EXPECT_EQ(DrumLines(entries), (std::vector<std::string>{"  1 - 4  \t", "  5 - ...\tRock"}));
    DrumSelectEntry(entries, 1);
    // The chosen entry is the last one: it has a beginning to edit but no fixed end, and a
    // neighbour only before it.
    EXPECT_TRUE(d.FindWindow(CAutoDrumTrackDialog::IDC_BEGIN)->IsShown());
    EXPECT_FALSE(d.FindWindow(CAutoDrumTrackDialog::IDC_END)->IsShown());
    EXPECT_TRUE(d.FindWindow(CAutoDrumTrackDialog::IDC_SWAP_PREVIOUS)->IsEnabled());
    EXPECT_FALSE(d.FindWindow(CAutoDrumTrackDialog::IDC_SWAP_NEXT)->IsEnabled());
  });
  ASSERT_TRUE(ran);
  ASSERT_EQ(dialog.GetTrack().GetEntries().size(), 2u);
  EXPECT_EQ(dialog.GetTrack().GetEntries()[1].GetName(), "Rock");
  // Measures are typed from 1 but stored from 0, so the 5 entered comes back as 4.
  EXPECT_EQ(dialog.GetTrack().GetEntries()[1].GetFirstMeasure(), 4);
}

TEST_F(DrumTrackDialogsTest, TheGeneratorAsksBeforeReplacingAndWritesTheUsersCopy) {
  MidiDocumentModel model({});
  model.root->SetDivision(120);
  AppendBars(*model.part, {{4, 4}, {4, 4}});
  CMidiInstrument* piano = model.root->CreateInstrument();
  auto* melody = new CMidiNote(model.root->NewObjectId(), 64, 90, 0, 120);
  model.part->GetSystem(0)->GetFirstMeasure()->InsertEvent(melody);
  // The melody belongs to an ordinary instrument, so the first Generate finds nothing to write
  // although the bar holds a note.
  melody->SetInstrument(piano);
  SaveDrumStyle("Beat", true);

  CDrumPatternDialog dialog(nullptr, model.root, "Beat", 3, 2);
  bool ran = DriveDialog<CDrumPatternDialog>([&] { (void)dialog.ShowModal(); }, [&](CDrumPatternDialog& d) {
    // Yes to replacing the built-in style, but only a melody note: the dialog stays.
    m_dialogs.answers = {wxID_YES, wxID_OK};
    EXPECT_FALSE(d.Generate());
    // The two messages are the replace question and the notice, matching the two queued answers in
    // order.
    EXPECT_EQ(MessagesShown().size(), 2u);
    EXPECT_NE(MessagesShown().back().find("There aren't drum events"), std::string::npos);
    EXPECT_TRUE(d.IsModal());

    auto* drum = new CMidiNote(model.root->NewObjectId(), 38, 100, 240, 60);
    model.part->GetSystem(0)->GetFirstMeasure()->InsertEvent(drum);
    drum->SetInstrument(model.doc.GetInstrumentSet().GetPercussionInstrument());
    // One answer is enough this time: with a drum note present, the replace question is the only
    // one.
    m_dialogs.answers = {wxID_YES};
    EXPECT_TRUE(d.Generate());

    // A name that leads out of the style folder is refused, and GetStyleName still gives "Beat"
    // afterwards.
    DrumControl<wxTextCtrl>(d, CDrumPatternDialog::IDC_NAME).SetValue("../x");
    EXPECT_FALSE(d.Generate());
  });
  ASSERT_TRUE(ran);
  EXPECT_EQ(dialog.GetStyleName(), "Beat");
  EXPECT_EQ(dialog.GetCategory(), 3);
  CDrumStyle written;
  written.SetName("Beat");
  // The setup wrote only the built-in path, so a file at the user's path can come only from
  // Generate.
  ASSERT_TRUE(std::filesystem::exists(written.GetPath(true, false)));
  ASSERT_TRUE(written.Load(true));
  EXPECT_EQ(written.GetMeasures(), 2);
  ASSERT_EQ(written.GetEvents().size(), 1u);
  // 38 is the drum note's key; the melody's 64 was left out.
  EXPECT_EQ(written.GetEvents()[0].key, 38);
}
