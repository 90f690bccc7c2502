/*
 * Declares three modal dialogs that collect choices and hold them as members until the caller
 * reads them. The caller constructs one, sets any starting values, calls RunModal and, when it
 * returns wxID_OK, reads the getters while the dialog object still exists. RunModal forwards to
 * ShowModal in the selection and percentage dialogs, while the paste dialog may have to build its
 * controls first. Texts typed into the edits are kept beside the parsed values, so each class
 * holds both forms.
 */
#pragma once
// The dialogs of the MIDI views' editing commands: selecting the events of a
// time range in chosen tracks and channels, pasting the MIDI clipboard with
// options, and the percentages by which velocities and durations scale.

#include <wx/dialog.h>

#include <cstdint>
#include <string>
#include <vector>

#include "midiui/MidiDialogRules.h"

// Names are enough here because these types appear just as pointers and references.
// MidiDialogRules.h has to be included in full, since TMidiSelectionState and TPercentSetting are
// held by value.
class CColorListBox;
class CMidi;
class CMidiPart;
class CMidiTrack;
class CMidiView;
class wxCheckBox;
class wxChoice;
class wxListBox;
class wxRadioBox;
class wxScrollBar;
class wxScrollEvent;
class wxTextCtrl;

// The piece, the view and the tracks are held as plain pointers, so they have to outlive the
// dialog.
class CMidiSelectionDialog : public wxDialog {
 public:
  static constexpr int kTemplateId = 20611;
  static constexpr int kStartId = 21006;
  static constexpr int kEndId = 21007;
  static constexpr int kStartBarId = 21008;
  static constexpr int kEndBarId = 21009;
  static constexpr int kTracksId = 21010;
  static constexpr int kWholePieceId = 21011;
  static constexpr int kAllTracksId = 21012;
  static constexpr int kAllChannelsId = 21013;
  static constexpr int kChannelsId = 21014;
  static constexpr int kSelectAllId = 20483;

  // The view gives the grid the typed times snap to; null for none.
  CMidiSelectionDialog(CMidi* midi, wxWindow* parent, const CMidiView* view = nullptr);
  int RunModal() { return ShowModal(); }

  // The reference points into the dialog; copy the state if it is needed after the dialog is gone.
  const TMidiSelectionState& GetState() const { return m_state; }
  wxListBox* GetTrackList() const { return m_tracks; }
  CColorListBox* GetChannelList() const { return m_channels; }
  wxCheckBox* GetWholePieceBox() const { return m_wholePiece; }
  wxCheckBox* GetAllTracksBox() const { return m_allTracks; }
  wxCheckBox* GetAllChannelsBox() const { return m_allChannels; }
  wxTextCtrl* GetStartEdit() const { return m_start; }
  wxTextCtrl* GetEndEdit() const { return m_end; }

  // What the handlers of the controls do, for the check boxes and lists.
  void OnWholePiece();
  void OnAllTracks();
  void OnAllChannels();
  void OnTrackListChanged();
  void OnChannelListChanged();
  // An edit left: its time taken, snapped and kept within the piece.
  void LeaveTimeEdit(bool start);

 private:
  void Build();
  void ShowState();
  // The flag picks the start or the end edit, so one handler serves both times.
  void OnTimeText(bool start);
  void OnTimeScroll(bool start, int direction);
  void OnOk(wxCommandEvent& event);

  CMidi* m_midi;
  const CMidiView* m_view;
  std::vector<CMidiTrack*> m_trackItems;
  TMidiSelectionState m_state;
  wxTextCtrl* m_start = nullptr;
  wxTextCtrl* m_end = nullptr;
  wxScrollBar* m_startBar = nullptr;
  wxScrollBar* m_endBar = nullptr;
  wxListBox* m_tracks = nullptr;
  wxCheckBox* m_wholePiece = nullptr;
  wxCheckBox* m_allTracks = nullptr;
  wxCheckBox* m_allChannels = nullptr;
  CColorListBox* m_channels = nullptr;
  std::string m_lastText[2];
  bool m_settingText = false;
};

// The setters only store values, and the results are read back from the same members: a tick set
// and never edited comes back from GetTick unchanged.
class CMidiPasteDialog : public wxDialog {
 public:
  static constexpr int kTemplateId = 20610;
  static constexpr int kPositionId = 20993;
  static constexpr int kPositionBarId = 21000;
  static constexpr int kRepeatId = 21001;
  static constexpr int kRepeatBarId = 21002;
  static constexpr int kTracksId = 20996;
  // The same number as CMidiSelectionDialog::kEndId; that is no clash, because the controls belong
  // to different dialogs.
  static constexpr int kModeId = 21007;
  static constexpr int kOptionId = 20994;

  CMidiPasteDialog(CMidiPart* part, wxWindow* parent, const CMidiView* view = nullptr);
  // Set before RunModal.
  void SetTick(int32_t tick) { m_callerTick = m_tick = tick; }
  void SetTrackIndex(int32_t index) { m_trackIndex = index; }
  void SetOption(int32_t option) { m_option = option; }
  void SetTrackChoosable(bool on) { m_trackChoosable = on; }
  int RunModal();
  // Builds the controls; RunModal does it when needed.
  void Prepare();

  int32_t GetTick() const { return m_tick; }
  int32_t GetRepeat() const { return m_repeat; }
  int32_t GetMode() const { return m_mode; }
  int32_t GetOption() const { return m_option; }
  int32_t GetTrackIndex() const { return m_trackIndex; }
  wxTextCtrl* GetRepeatEdit() const { return m_repeatEdit; }
  wxTextCtrl* GetPositionEdit() const { return m_position; }
  wxRadioBox* GetModeBox() const { return m_modeBox; }
  // The repeat count's scroll bar, one step.
  void StepRepeatCount(int32_t delta);
  void StepPosition(int direction);

 private:
  void OnPositionText();
  void LeavePosition();
  void OnRepeatText();
  void ShowRepeat();
  void OnOk(wxCommandEvent& event);

  CMidiPart* m_part;
  const CMidiView* m_view;
  // SetTick writes its value here and to m_tick. GetTick returns m_tick, so this one can keep the
  // caller's value while the other follows the edit.
  int32_t m_callerTick = 0;
  int32_t m_tick = 0;
  int32_t m_repeat = 1;
  int32_t m_mode = 1;
  int32_t m_option = 0;
  int32_t m_trackIndex = 0;
  // True unless the caller says otherwise; CMidiWindowGrid::RunPasteDialog leaves it so.
  bool m_trackChoosable = true;
  wxTextCtrl* m_position = nullptr;
  wxScrollBar* m_positionBar = nullptr;
  wxTextCtrl* m_repeatEdit = nullptr;
  wxScrollBar* m_repeatBar = nullptr;
  wxChoice* m_tracks = nullptr;
  wxRadioBox* m_modeBox = nullptr;
  wxRadioBox* m_optionBox = nullptr;
  std::string m_lastPosition;
  // The text form of m_repeat's starting 1; the two initial values have to be changed together.
  std::string m_lastRepeat = "1";
  bool m_settingText = false;
};

class CMidiVelocityDurationDialog : public wxDialog {
 public:
  static constexpr int kTemplateId = 20613;
  static constexpr int kFirstId = 21017;
  static constexpr int kFirstBarId = 21018;
  static constexpr int kSecondId = 20903;
  static constexpr int kSecondBarId = 21020;

  explicit CMidiVelocityDurationDialog(wxWindow* parent);
  int RunModal() { return ShowModal(); }
  int32_t GetFirst() const { return m_values[0].value; }
  int32_t GetSecond() const { return m_values[1].value; }
  // Index 0 picks the first percentage and any other number the second, so a wrong index such as 2
  // or -1 stays within the two-element arrays. GetEdit and GetScrollBar map it the same way.
  const TPercentSetting& GetSetting(int index) const { return m_values[index == 0 ? 0 : 1]; }
  wxTextCtrl* GetEdit(int index) const { return m_edits[index == 0 ? 0 : 1]; }
  wxScrollBar* GetScrollBar(int index) const { return m_bars[index == 0 ? 0 : 1]; }
  // An edit left: a text that starts with a digit becomes the value.
  void LeaveEdit(int index);

 private:
  void SetValue(int index, int32_t value);
  void OnText(int index);
  void OnScroll(int index, wxScrollEvent& event);
  void OnOk(wxCommandEvent& event);

  // The four arrays run in parallel: one index picks the value, edit, scroll bar and last text of
  // the same percentage.
  TPercentSetting m_values[2];
  wxTextCtrl* m_edits[2] = {nullptr, nullptr};
  wxScrollBar* m_bars[2] = {nullptr, nullptr};
  std::string m_lastText[2] = {"100", "100"};
  bool m_settingText = false;
};
