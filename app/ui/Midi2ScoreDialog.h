#pragma once
// The "MIDI To ZID" dialog: the options with which a MIDI document is
// cleaned up and converted into a score. Its two quantization lists stay
// coupled (both triplet values or both plain, the end no finer than the
// start); the preset hook may replace the values before it runs.

#include <wx/dialog.h>

#include <cstdint>
#include <functional>

#include "midiui/MidiDialogRules.h"
#include "platform/hooks/ProgramHook.h"

class CMidi;
class wxCheckBox;
class wxChoice;
class wxRadioButton;
class wxStaticText;

class CMidi2ScoreDialog : public wxDialog {
 public:
  static constexpr int kTemplateId = 178;
  static constexpr int kNoneId = 1040;
  static constexpr int kTupletsId = 1041;
  static constexpr int kByChannelId = 1042;
  static constexpr int kDivideByBeatsId = 1043;
  static constexpr int kSmoothVoicesId = 1044;
  static constexpr int kNoteOffId = 1059;
  static constexpr int kNoteDurationId = 1060;
  static constexpr int kShortenId = 1061;
  static constexpr int kLengthenId = 1062;
  static constexpr int kJustifyId = 1063;
  static constexpr int kNoteEndLabelId = 1088;
  static constexpr int kNoteOnLabelId = 1089;
  static constexpr int kNoteOnListId = 1136;
  static constexpr int kNoteEndListId = 1137;
  static constexpr int kMeasuresListId = 1138;
  static constexpr int kSystemsListId = 1139;
  static constexpr int kVoicesListId = 1140;

  CMidi2ScoreDialog(CMidi* model, wxWindow* parent);
  ~CMidi2ScoreDialog() override;

  // wxID_OK or wxID_CANCEL.
  int RunModal();

  // The grids in ticks of the model.
  int32_t m_nNoteOnGrid = 0;
  int32_t m_nDurationGrid = 0;
  // 0 NoteOn / NoteOff, 1 NoteOn / NoteDuration.
  int32_t m_nQuantizeKind = 0;
  // 0 Shorten, 1 Lengthen, 2 Justify.
  int32_t m_nNoteLength = 2;
  bool m_bInterpretTuplets = false;
  bool m_bByMidiChannel = true;
  // Indices of the lists: at most 1 to 4 voices; "Auto", then 1, 2, ...
  // measures a line.
  int32_t m_nMaxVoices = 0;
  int32_t m_nMeasuresPerSystem = 3;

  // The quanta of the two lists in ticks of the model.
  int32_t GetNoteOnQuantum() const;
  int32_t GetNoteEndQuantum() const;
  const TMidi2ScoreState& GetState() const { return m_state; }
  // What the controls' handlers do.
  void OnNone();
  void OnInterpretation();
  void OnEndAdjustment();
  void OnNoteOnList();
  void OnNoteEndList();

  // What changes the values before the dialog runs.
  using Preset = std::function<void(CMidi2ScoreDialog&)>;
  static CProgramHook<Preset>& PresetHook();

 private:
  void Build();
  // The controls show the state; the values follow it.
  void ShowState();
  void TakeValues();
  void OnOk(wxCommandEvent& event);

  CMidi* m_model;
  TMidi2ScoreState m_state;
  bool m_showing = false;
  wxChoice* m_voices = nullptr;
  wxCheckBox* m_byChannel = nullptr;
  wxChoice* m_measures = nullptr;
  wxChoice* m_systems = nullptr;
  wxCheckBox* m_none = nullptr;
  wxRadioButton* m_noteOff = nullptr;
  wxRadioButton* m_noteDuration = nullptr;
  wxStaticText* m_noteOnLabel = nullptr;
  wxChoice* m_noteOn = nullptr;
  wxStaticText* m_noteEndLabel = nullptr;
  wxChoice* m_noteEnd = nullptr;
  wxRadioButton* m_adjust[3] = {nullptr, nullptr, nullptr};
  wxCheckBox* m_divideByBeats = nullptr;
  wxCheckBox* m_tuplets = nullptr;
  wxCheckBox* m_smoothVoices = nullptr;
};
