/*
 * Implements three wx dialogs for MIDI editing: selecting a time range with tracks and channels,
 * placing a special paste, and setting velocity and duration percentages. Their values live in
 * members, and the controls mirror them: a handler changes the members, then writes the result
 * back to the controls. Text is checked at each change and, if refused, replaced from what was
 * last accepted; snapping or normalising waits until the edit is left. The selection dialog
 * applies its result to the piece at OK, while the other two leave theirs in their members.
 */
#include "midiui/ui/MidiEditDialogs.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/listbox.h>
#include <wx/radiobox.h>
#include <wx/scrolbar.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>

#include "app/settings/AppSettings.h"
#include "app/settings/PropertiesOwner.h"
#include "midi/Midi.h"
#include "midi/MidiPart.h"
#include "midi/MidiTrack.h"
#include "midi/ports/MidiChannelAllocator.h"
#include "midi/ports/MidiPlaybackEngine.h"
#include "midiui/MidiView.h"
#include "midiui/ui/MidiEventDialogs.h"
#include "midiui/ui/MidiParamEditors.h"
#include "platform/ui/MessageBeep.h"
#include "platform/ui/NumberField.h"

namespace {

constexpr unsigned kEditDialogBeep = 0xFFFFFFFFu;
// The voices' colour options follow one another from here, so voice i, counted from 0, has option
// 1554 + i.
constexpr int kFirstVoiceColourOption = 1554;

// The fixed label width lines up the controls of successive rows. Only the control stretches;
// extra may be null and otherwise keeps its own width.
wxSizer* DialogRow(wxWindow* parent, const char* label, wxWindow* control, wxWindow* extra = nullptr) {
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  row->Add(new wxStaticText(parent, wxID_ANY, label, wxDefaultPosition, wxSize(110, -1)), 0,
           wxALIGN_CENTER_VERTICAL | wxRIGHT, 8);
  row->Add(control, 1, wxEXPAND);
  if (extra) row->Add(extra, 0, wxLEFT, 2);
  return row;
}

// A range of 101 with a thumb of 1 gives positions 0 to 100, so 50 leaves room for either arrow to
// move the bar and send its event.
wxScrollBar* SpinBar(wxWindow* parent, int id) {
  auto* bar = new wxScrollBar(parent, id, wxDefaultPosition, wxSize(-1, 28), wxSB_VERTICAL);
  // A bar only for its arrows: its position stays in the middle.
  bar->SetScrollbar(50, 1, 101, 10);
  return bar;
}

// The arrows of a spin bar: +1 for its upper arrow, -1 for its lower one.
void BindSpin(wxScrollBar* bar, const std::function<void(int)>& step) {
  bar->Bind(wxEVT_SCROLL_LINEUP, [step, bar](wxScrollEvent&) {
    // The thumb goes back to the middle at every click; otherwise it would reach an end in time
    // and that arrow would stop working.
    bar->SetThumbPosition(50);
    step(1);
  });
  bar->Bind(wxEVT_SCROLL_LINEDOWN, [step, bar](wxScrollEvent&) {
    bar->SetThumbPosition(50);
    step(-1);
  });
}

constexpr int32_t kMostPercent = 1000;

void SelectTextOnFocus(wxTextCtrl* edit) {
  edit->Bind(wxEVT_SET_FOCUS, [edit](wxFocusEvent& event) {
    event.Skip();
    // Selecting is put off until the focus event is over, since the native handling, which Skip()
    // allows, may still move the caret.
    edit->CallAfter([edit] { edit->SelectAll(); });
  });
}

// Numbers are padded to two places so that the entries line up: 1 gives two spaces and "1", 10
// gives one space and "10".
std::string ChannelEntry(int number) {
  char text[16];
  std::snprintf(text, sizeof text, " %2u", static_cast<unsigned>(number));
  return text;
}

}  // namespace

// Selection.

CMidiSelectionDialog::CMidiSelectionDialog(CMidi* midi, wxWindow* parent, const CMidiView* view)
    : wxDialog(parent, kTemplateId, "Select"), m_midi(midi), m_view(view) {
  Build();
}

// Creates the controls, loads the tracks and channels into them and into m_state, and binds the
// handlers last. From then on m_state holds the choice and ShowState() brings the controls into
// line with it.
void CMidiSelectionDialog::Build() {
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  m_start = new wxTextCtrl(this, kStartId, wxEmptyString, wxDefaultPosition, wxSize(140, -1));
  m_startBar = SpinBar(this, kStartBarId);
  m_end = new wxTextCtrl(this, kEndId, wxEmptyString, wxDefaultPosition, wxSize(140, -1));
  m_endBar = SpinBar(this, kEndBarId);
  sizer->Add(DialogRow(this, "From:", m_start, m_startBar), 0, wxALL | wxEXPAND, 6);
  sizer->Add(DialogRow(this, "To:", m_end, m_endBar), 0, wxLEFT | wxRIGHT | wxEXPAND, 6);
  m_wholePiece = new wxCheckBox(this, kWholePieceId, "Whole piece");
  sizer->Add(m_wholePiece, 0, wxALL, 6);
  m_tracks = new wxListBox(this, kTracksId, wxDefaultPosition, wxSize(280, 120), 0, nullptr, wxLB_MULTIPLE);
  sizer->Add(m_tracks, 0, wxLEFT | wxRIGHT | wxEXPAND, 6);
  m_allTracks = new wxCheckBox(this, kAllTracksId, "All tracks");
  sizer->Add(m_allTracks, 0, wxALL, 6);
  m_allChannels = new wxCheckBox(this, kAllChannelsId, "All channels");
  sizer->Add(m_allChannels, 0, wxLEFT | wxRIGHT, 6);
  m_channels = new CColorListBox(this, kChannelsId, wxDefaultPosition, wxSize(280, 120), wxLB_MULTIPLE);
  sizer->Add(m_channels, 0, wxALL | wxEXPAND, 6);
  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  buttons->Add(new wxButton(this, kSelectAllId, "Everything"), 0, wxRIGHT, 8);
  buttons->Add(CreateButtonSizer(wxOK | wxCANCEL));
  sizer->Add(buttons, 0, wxALL | wxEXPAND, 6);

  std::vector<bool> chosen;
  if (m_midi) {
    for (CMidiTrack* track = m_midi->GetNextTrack(nullptr); track; track = m_midi->GetNextTrack(track)) {
      // m_trackItems, chosen and the list rows grow together, so one index means the same track in
      // all three and in m_state.tracks. The pointers belong to the piece, whose tracks must stay
      // in place while the dialog is open.
      m_trackItems.push_back(track);
      chosen.push_back(track->IsSelected());
      m_tracks->Append(wxString::FromUTF8(track->GetTitle(false)));
    }
  }
  // A piece with a score is selected by its 4 voices, any other by the 16 MIDI channels. The list,
  // its colours and m_state all follow this count.
  const bool voices = m_midi && m_midi->GetScore();
  const int channelCount = voices ? 4 : 16;
  const IPropertiesOwner* settings = GetAppSettings();
  const CMidiChannelAllocator* allocator = GetMidiChannelAllocator();
  for (int i = 0; i < channelCount; ++i) {
    // Without settings or an allocator the colour is 0. For the third voice, i is 2, so option
    // 1556 is read and the entry shows the number 3.
    const COLORREF color = voices ? (settings ? settings->GetPropDword(kFirstVoiceColourOption + i) : 0)
                                  : (allocator ? allocator->IsChannelOptionSet(i) : 0);
    m_channels->AddItem(color, ChannelEntry(i + 1));
  }
  m_state.Open(chosen, m_midi ? m_midi->GetEndTick() : 0, channelCount);
  SetSizerAndFit(sizer);

  for (const bool start : {true, false}) {
    wxTextCtrl* edit = start ? m_start : m_end;
    SelectTextOnFocus(edit);
    edit->Bind(wxEVT_TEXT, [this, start](wxCommandEvent&) { OnTimeText(start); });
    // The event must be skipped so that the native edit also learns that it has lost the focus.
    edit->Bind(wxEVT_KILL_FOCUS, [this, start](wxFocusEvent& event) {
      event.Skip();
      LeaveTimeEdit(start);
    });
    BindSpin(start ? m_startBar : m_endBar, [this, start](int direction) { OnTimeScroll(start, direction); });
  }
  m_wholePiece->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnWholePiece(); });
  m_allTracks->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnAllTracks(); });
  m_allChannels->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnAllChannels(); });
  m_tracks->Bind(wxEVT_LISTBOX, [this](wxCommandEvent&) { OnTrackListChanged(); });
  m_channels->Bind(wxEVT_LISTBOX, [this](wxCommandEvent&) { OnChannelListChanged(); });
  Bind(wxEVT_BUTTON, &CMidiSelectionDialog::OnOk, this, wxID_OK);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent& event) {
    // Setting a check box from code sends no event, so the two handlers are called by hand. They
    // read the boxes, which therefore have to be ticked first.
    m_wholePiece->SetValue(true);
    m_allTracks->SetValue(true);
    OnWholePiece();
    OnAllTracks();
    OnOk(event);
  }, kSelectAllId);
  // The edits show nothing until a range is set.
  ShowState();
  // The dialog opens with all channels chosen. This comes after ShowState(), which would otherwise
  // overwrite the box with the value in m_state.
  m_allChannels->SetValue(true);
  OnAllChannels();
}

// Writes the whole of m_state to the controls, so a handler need not know which other fields its
// change has affected.
void CMidiSelectionDialog::ShowState() {
  m_settingText = true;
  for (const bool start : {true, false}) {
    const int32_t tick = start ? m_state.start : m_state.end;
    // A negative tick means that no time is set and shows as an empty edit.
    const std::string text = tick < 0 || !m_midi ? std::string() : m_midi->FormatTime(tick);
    // The shown text also becomes the one that OnTimeText() falls back to when it refuses some
    // typing.
    m_lastText[start ? 0 : 1] = text;
    (start ? m_start : m_end)->ChangeValue(wxString::FromUTF8(text));
  }
  m_settingText = false;
  for (size_t i = 0; i < m_state.tracks.size(); ++i) {
    if (m_state.tracks[i]) {
      m_tracks->SetSelection(static_cast<int>(i));
    } else {
      m_tracks->Deselect(static_cast<int>(i));
    }
  }
  m_wholePiece->SetValue(m_state.wholePiece);
  m_allTracks->SetValue(m_state.allTracks);
  m_allChannels->SetValue(m_state.allChannels);
  for (size_t i = 0; i < m_state.channels.size(); ++i) {
    // Only rows that differ are touched.
    if (m_state.channels[i] != m_channels->IsSelected(i)) (void)m_channels->Select(i, m_state.channels[i]);
  }
  m_channels->Show(m_state.channelListShown);
  // Hiding or showing the channel list changes the space the sizer has to share out, so the
  // controls are laid out again.
  Layout();
}

// The three check box handlers work alike: the box's value goes to a setter of m_state, which may
// change other fields too, and ShowState() then shows the outcome.
void CMidiSelectionDialog::OnWholePiece() {
  m_state.SetWholePiece(m_wholePiece->GetValue());
  ShowState();
}

void CMidiSelectionDialog::OnAllTracks() {
  m_state.SetAllTracks(m_allTracks->GetValue());
  ShowState();
}

void CMidiSelectionDialog::OnAllChannels() {
  m_state.SetAllChannels(m_allChannels->GetValue());
  ShowState();
}

void CMidiSelectionDialog::OnTrackListChanged() {
  // All the rows are copied before OnTracksChanged() is called, so that it works from the complete
  // new selection. The channel list is handled in the same way.
  for (size_t i = 0; i < m_state.tracks.size(); ++i) m_state.tracks[i] = m_tracks->IsSelected(static_cast<int>(i));
  m_state.OnTracksChanged();
  ShowState();
}

void CMidiSelectionDialog::OnChannelListChanged() {
  for (size_t i = 0; i < m_state.channels.size(); ++i) m_state.channels[i] = m_channels->IsSelected(i);
  m_state.OnChannelsChanged();
  ShowState();
}

// Takes over the time at each change of the text, without snapping and without ShowState(), which
// would rewrite the edit while the user is typing. An empty edit counts as tick 0 here.
void CMidiSelectionDialog::OnTimeText(bool start) {
  if (m_settingText || !m_midi) return;
  wxTextCtrl* edit = start ? m_start : m_end;
  const std::string text = edit->GetValue().utf8_string();
  const int32_t tick = text.empty() ? 0 : m_midi->ParseTime(text);
  std::string& last = m_lastText[start ? 0 : 1];
  // A negative result from ParseTime() marks text that is not a time. The last accepted text
  // returns, and the tick in m_state has not been touched.
  if (tick < 0) {
    MessageBeep(kEditDialogBeep);
    m_settingText = true;
    edit->ChangeValue(wxString::FromUTF8(last));
    m_settingText = false;
    edit->SelectAll();
    return;
  }
  last = text;
  (start ? m_state.start : m_state.end) = tick;
}

// Snaps a finished time to the view's grid, or takes it as it is when there is no view. An empty
// or unreadable text changes nothing, and the edit stays as it was left.
void CMidiSelectionDialog::LeaveTimeEdit(bool start) {
  if (!m_midi) return;
  const std::string text = (start ? m_start : m_end)->GetValue().utf8_string();
  const int32_t tick = text.empty() ? -1 : m_midi->ParseTime(text);
  if (tick < 0) return;
  const int32_t snapped = m_view ? m_view->SnapTick(tick, 0) : tick;
  if (start) {
    m_state.SetStart(snapped);
  } else {
    m_state.SetEnd(snapped);
  }
  ShowState();
}

void CMidiSelectionDialog::OnTimeScroll(bool start, int direction) {
  if (!m_midi) return;
  // One click moves by the view's snap step, or by the piece's division without a view.
  const int32_t step = m_view ? m_view->GetSnapTicks() : m_midi->GetDivision();
  // A time not yet set is negative and counts as 0. Without a view and with a division of 480, the
  // upper arrow then gives 480, while the lower one gives 0 because the result is held at 0 or
  // above.
  const int32_t previous = std::max(start ? m_state.start : m_state.end, 0);
  int32_t tick = std::max(previous + direction * step, 0);
  if (m_view) tick = m_view->SnapTick(tick, previous);
  if (start) {
    m_state.SetStart(tick);
  } else {
    m_state.SetEnd(tick);
  }
  ShowState();
}

// Without a piece there is nothing to apply and the dialog only reports OK.
void CMidiSelectionDialog::OnOk(wxCommandEvent& event) {
  (void)event;
  if (m_midi) {
    if (m_wholePiece->GetValue()) {
      // The full range is set once more because OnTimeText() may have put a typed time into
      // m_state while the box remained ticked.
      m_state.start = m_state.lowest;
      m_state.end = m_state.highest;
      m_state.wholePiece = true;
    }
    // The selection has to be in the tracks before the views are told to show it.
    ApplyMidiSelection(*m_midi, m_trackItems, m_state);
    UpdateMidiDocumentViews(m_midi);
  }
  // EndModal() may be called only while the dialog runs modally. Shown in another way, or not
  // shown at all, it just records the return code.
  if (IsModal()) {
    EndModal(wxID_OK);
  } else {
    SetReturnCode(wxID_OK);
  }
}

// Paste.

CMidiPasteDialog::CMidiPasteDialog(CMidiPart* part, wxWindow* parent, const CMidiView* view)
    : wxDialog(parent, kTemplateId, "Paste Special"), m_part(part), m_view(view) {}

int CMidiPasteDialog::RunModal() {
  Prepare();
  return ShowModal();
}

// Builds the controls from the members on the first call; m_position, null until then, marks that
// this has been done. Values meant to appear in the controls must therefore be in the members
// before this call.
void CMidiPasteDialog::Prepare() {
  if (m_position) return;
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  m_position = new wxTextCtrl(this, kPositionId, wxEmptyString, wxDefaultPosition, wxSize(140, -1));
  m_positionBar = SpinBar(this, kPositionBarId);
  sizer->Add(DialogRow(this, "Position:", m_position, m_positionBar), 0, wxALL | wxEXPAND, 6);
  m_repeatEdit = MakeNumberField(new wxTextCtrl(this, kRepeatId, "1", wxDefaultPosition, wxSize(60, -1)), "Times",
                                 kMinRepeat, kMaxRepeat);
  m_repeatBar = SpinBar(this, kRepeatBarId);
  sizer->Add(DialogRow(this, "Times:", m_repeatEdit, m_repeatBar), 0, wxLEFT | wxRIGHT | wxEXPAND, 6);
  m_tracks = new wxChoice(this, kTracksId);
  sizer->Add(DialogRow(this, "First track:", m_tracks), 0, wxALL | wxEXPAND, 6);
  // The row number is the value kept in m_mode, from 0 to 3, so changing the order of these texts
  // changes what a stored mode means. The same holds for m_option below.
  const wxString modes[] = {"Into new tracks", "Merge", "Overwrite", "Insert"};
  m_modeBox = new wxRadioBox(this, kModeId, "Paste", wxDefaultPosition, wxDefaultSize, 4, modes, 1);
  sizer->Add(m_modeBox, 0, wxALL | wxEXPAND, 6);
  const wxString options[] = {"Track by track", "All into the first track"};
  m_optionBox = new wxRadioBox(this, kOptionId, "Tracks", wxDefaultPosition, wxDefaultSize, 2, options, 1);
  sizer->Add(m_optionBox, 0, wxLEFT | wxRIGHT | wxEXPAND, 6);
  sizer->Add(CreateButtonSizer(wxOK | wxCANCEL), 0, wxALL | wxEXPAND, 6);
  SetSizerAndFit(sizer);

  const int count = m_part ? m_part->GetTrackCount() : 0;
  for (int i = 0; i < count; ++i) m_tracks->Append(wxString::FromUTF8(m_part->GetTrack(i)->GetTitle(true)));
  // An index outside the part's tracks is pulled to the nearest one. Without tracks nothing is
  // selected, and OnOk() then reads the index as 0.
  if (count > 0) m_tracks->SetSelection(std::clamp(m_trackIndex, 0, count - 1));
  m_modeBox->SetSelection(std::clamp(m_mode, 0, 3));
  m_optionBox->SetSelection(std::clamp(m_option, 0, 1));
  // When the track may not be chosen, both controls are greyed but keep their selections, which
  // OnOk() still reads.
  m_tracks->Enable(m_trackChoosable);
  m_optionBox->Enable(m_trackChoosable);
  // Without a part there is nothing to format the time, so the bare tick number is shown.
  m_lastPosition = m_part ? m_part->FormatTime(m_tick) : std::to_string(m_tick);
  m_settingText = true;
  m_position->ChangeValue(wxString::FromUTF8(m_lastPosition));
  m_settingText = false;

  SelectTextOnFocus(m_position);
  SelectTextOnFocus(m_repeatEdit);
  m_position->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { OnPositionText(); });
  m_position->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& event) {
    event.Skip();
    LeavePosition();
  });
  BindSpin(m_positionBar, [this](int direction) { StepPosition(direction); });
  m_repeatEdit->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { OnRepeatText(); });
  BindSpin(m_repeatBar, [this](int direction) { StepRepeatCount(direction); });
  Bind(wxEVT_BUTTON, &CMidiPasteDialog::OnOk, this, wxID_OK);
}

// Keeps m_tick up to date while the user types, unsnapped, with an empty edit as tick 0.
// Unreadable text is replaced by the last accepted one and leaves m_tick alone.
void CMidiPasteDialog::OnPositionText() {
  if (m_settingText || !m_part) return;
  const std::string text = m_position->GetValue().utf8_string();
  const int32_t tick = text.empty() ? 0 : m_part->ParseTime(text);
  if (tick < 0) {
    MessageBeep(kEditDialogBeep);
    m_settingText = true;
    m_position->ChangeValue(wxString::FromUTF8(m_lastPosition));
    m_settingText = false;
    return;
  }
  m_lastPosition = text;
  m_tick = tick;
}

// Snaps the finished position and rewrites it in the part's own time format. Text that cannot be
// read as a time is left standing, and m_tick keeps its value.
void CMidiPasteDialog::LeavePosition() {
  if (!m_part) return;
  const int32_t tick = m_part->ParseTime(m_position->GetValue().utf8_string());
  if (tick < 0) return;
  m_tick = m_view ? m_view->SnapTick(tick, m_callerTick) : tick;
  m_lastPosition = m_part->FormatTime(m_tick);
  m_settingText = true;
  m_position->ChangeValue(wxString::FromUTF8(m_lastPosition));
  m_settingText = false;
}

void CMidiPasteDialog::StepPosition(int direction) {
  const CMidi* midi = m_part ? m_part->GetMidi() : nullptr;
  // The step is the view's snap step, else the piece's division, else a single tick. With neither
  // view nor part, one step down from 5 gives 4, and from 0 it stays at 0.
  const int32_t step = m_view ? m_view->GetSnapTicks() : (midi ? midi->GetDivision() : 1);
  int32_t tick = std::max(m_tick + direction * step, 0);
  if (m_view) tick = m_view->SnapTick(tick, m_callerTick);
  m_tick = tick;
  m_lastPosition = m_part ? m_part->FormatTime(m_tick) : std::to_string(m_tick);
  m_settingText = true;
  // The edit is null until Prepare() has run, so the position can be stepped before the controls
  // exist.
  if (m_position) m_position->ChangeValue(wxString::FromUTF8(m_lastPosition));
  m_settingText = false;
}

void CMidiPasteDialog::OnRepeatText() {
  if (m_settingText) return;
  const std::string text = m_repeatEdit->GetValue().utf8_string();
  if (!IsRepeatText(text)) {
    MessageBeep(kEditDialogBeep);
    // ShowRepeat() writes the number in m_repeat, so a refused text gives way to the last usable
    // count.
    ShowRepeat();
    return;
  }
  m_lastRepeat = text;
  // A count past the range stays as typed, for OK to refuse.
  if (const long count = NumberFieldValue(*m_repeatEdit, 0); count > 0) m_repeat = static_cast<int32_t>(count);
}

void CMidiPasteDialog::StepRepeatCount(int32_t delta) {
  m_repeat = StepRepeat(m_repeat, delta);
  ShowRepeat();
}

// Brings the text into line with m_repeat. Like StepPosition(), it can be called before Prepare(),
// when there is no edit to write to.
void CMidiPasteDialog::ShowRepeat() {
  m_lastRepeat = std::to_string(m_repeat);
  m_settingText = true;
  if (m_repeatEdit) m_repeatEdit->ChangeValue(wxString::FromUTF8(m_lastRepeat));
  m_settingText = false;
}

void CMidiPasteDialog::OnOk(wxCommandEvent& event) {
  (void)event;
  if (!CheckNumberFields(*this)) return;
  // OK can be pressed from the keyboard with the position still focused, so the position is
  // snapped here and does not rely on the focus event.
  LeavePosition();
  // A control without a selection reports a negative index, which becomes 0 here, the first row.
  m_trackIndex = std::max(m_tracks->GetSelection(), 0);
  m_mode = std::max(m_modeBox->GetSelection(), 0);
  m_option = std::max(m_optionBox->GetSelection(), 0);
  if (IsModal()) {
    EndModal(wxID_OK);
  } else {
    SetReturnCode(wxID_OK);
  }
}

// Velocities and durations.

CMidiVelocityDurationDialog::CMidiVelocityDurationDialog(wxWindow* parent)
    : wxDialog(parent, kTemplateId, "Velocities and Durations") {
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  // Index 0 is the velocity and 1 the duration, here and in m_edits, m_bars, m_values and
  // m_lastText.
  const char* labels[2] = {"Velocity (%):", "Duration (%):"};
  const int editIds[2] = {kFirstId, kSecondId};
  const int barIds[2] = {kFirstBarId, kSecondBarId};
  for (int i = 0; i < 2; ++i) {
    // The bar widens to any percentage typed, up to ten times the value.
    m_edits[i] = MakeNumberField(new wxTextCtrl(this, editIds[i], "100", wxDefaultPosition, wxSize(70, -1)),
                                 i == 0 ? "Velocity (%)" : "Duration (%)", 1, kMostPercent);
    m_bars[i] = new wxScrollBar(this, barIds[i], wxDefaultPosition, wxSize(200, -1), wxSB_HORIZONTAL);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxStaticText(this, wxID_ANY, labels[i], wxDefaultPosition, wxSize(110, -1)), 0,
             wxALIGN_CENTER_VERTICAL | wxRIGHT, 8);
    row->Add(m_edits[i], 0, wxRIGHT, 8);
    row->Add(m_bars[i], 1, wxALIGN_CENTER_VERTICAL);
    sizer->Add(row, 0, wxALL | wxEXPAND, 6);
    // SetValue() writes to both the edit and the bar, so it can be called only once the two exist.
    SetValue(i, 100);
    SelectTextOnFocus(m_edits[i]);
    m_edits[i]->Bind(wxEVT_TEXT, [this, i](wxCommandEvent&) { OnText(i); });
    m_edits[i]->Bind(wxEVT_KILL_FOCUS, [this, i](wxFocusEvent& event) {
      event.Skip();
      LeaveEdit(i);
    });
    for (const wxEventTypeTag<wxScrollEvent>& type : {wxEVT_SCROLL_LINEUP, wxEVT_SCROLL_LINEDOWN, wxEVT_SCROLL_PAGEUP,
                                   wxEVT_SCROLL_PAGEDOWN, wxEVT_SCROLL_TOP, wxEVT_SCROLL_BOTTOM,
                                   wxEVT_SCROLL_THUMBTRACK, wxEVT_SCROLL_THUMBRELEASE}) {
      m_bars[i]->Bind(type, [this, i](wxScrollEvent& event) { OnScroll(i, event); });
    }
  }
  sizer->Add(CreateButtonSizer(wxOK | wxCANCEL), 0, wxALL | wxEXPAND, 6);
  SetSizerAndFit(sizer);
  Bind(wxEVT_BUTTON, &CMidiVelocityDurationDialog::OnOk, this, wxID_OK);
}

// All changes of a percentage end here, so that the setting, bar and text agree. The bar counts
// from 0 and the setting from low: with low 10, high 200 and value 100, the bar stands at 90 in a
// range of 191, whose positions 0 to 190 match 10 to 200.
void CMidiVelocityDurationDialog::SetValue(int index, int32_t value) {
  TPercentSetting& setting = m_values[index];
  setting.Set(value);
  // The toolkit's range ends after the last position.
  m_bars[index]->SetScrollbar(setting.value - setting.low, 1, setting.high - setting.low + 1, 10);
  m_lastText[index] = std::to_string(setting.value);
  m_settingText = true;
  m_edits[index]->ChangeValue(wxString::FromUTF8(m_lastText[index]));
  m_settingText = false;
}

// Judges only whether the text can be part of a percentage. The setting and bar wait until the
// edit is left, so half-typed numbers do not move the bar.
void CMidiVelocityDurationDialog::OnText(int index) {
  if (m_settingText) return;
  const std::string text = m_edits[index]->GetValue().utf8_string();
  if (IsPercentTyping(text)) {
    m_lastText[index] = text;
    return;
  }
  MessageBeep(kEditDialogBeep);
  m_settingText = true;
  m_edits[index]->ChangeValue(wxString::FromUTF8(m_lastText[index]));
  m_settingText = false;
}

void CMidiVelocityDurationDialog::LeaveEdit(int index) {
  int32_t value = 0;
  // A percentage past the field's range stays as typed, for OK to refuse.
  if (NumberFieldValue(*m_edits[index], 0) < 1 && !m_edits[index]->IsEmpty()) return;
  // A readable number goes through SetValue(), which also rewrites the text in plain form.
  // Otherwise the beep sounds and the value from before the typing returns.
  if (ReadLeadingNumber(m_edits[index]->GetValue().utf8_string(), value)) {
    SetValue(index, value);
    return;
  }
  MessageBeep(kEditDialogBeep);
  SetValue(index, m_values[index].value);
}

void CMidiVelocityDurationDialog::OnScroll(int index, wxScrollEvent& event) {
  TPercentSetting& setting = m_values[index];
  const wxEventType type = event.GetEventType();
  if (type == wxEVT_SCROLL_LINEUP) {
    setting.Step(-1);
  } else if (type == wxEVT_SCROLL_LINEDOWN) {
    setting.Step(1);
  } else if (type == wxEVT_SCROLL_PAGEUP) {
    setting.Step(-10);
  } else if (type == wxEVT_SCROLL_PAGEDOWN) {
    setting.Step(10);
  } else if (type == wxEVT_SCROLL_TOP) {
    setting.value = setting.low;
  } else if (type == wxEVT_SCROLL_BOTTOM) {
    setting.value = setting.high;
  } else {
    // The remaining events come from dragging or releasing the thumb. This undoes the shift made
    // in SetValue(): with low 10, position 90 gives 100.
    setting.value = std::clamp(event.GetPosition() + setting.low, setting.low, setting.high);
  }
  // Even a value taken from the bar passes through SetValue(), which updates the text and sets the
  // bar again from the setting's limits.
  SetValue(index, setting.value);
}

void CMidiVelocityDurationDialog::OnOk(wxCommandEvent& event) {
  if (!CheckNumberFields(*this)) return;
  // A value typed and not yet left counts as left.
  for (int i = 0; i < 2; ++i) LeaveEdit(i);
  // Unlike the other two dialogs, this one does not end itself: skipping the event passes it to
  // wxDialog's own OK handling, which closes the dialog. Without the skip, OK would leave it open.
  event.Skip();
}
