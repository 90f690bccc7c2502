#pragma once
// The bar settings and the file settings dialogs of a MIDI document: metre,
// key and tempo of one bar, or of the file's first bar with the division and
// the bank of instrument names. They only collect values; the view writes
// them into the model.

#include <wx/dialog.h>

#include <string>

#include "midiui/MidiSettingsValues.h"

class CMidiPart;
class CMidiSystem;
class wxChoice;
class wxComboBox;
class wxCommandEvent;
class wxFocusEvent;
class wxRadioButton;
class wxScrollBar;
class wxScrollEvent;
class wxTextCtrl;

class CMidiSettingsDialog : public wxDialog {
 public:
  static constexpr int kNumeratorId = 20949;
  static constexpr int kDenominatorId = 20950;
  static constexpr int kKeyId = 20951;
  static constexpr int kMajorId = 20952;
  static constexpr int kMinorId = 20953;
  static constexpr int kTempoId = 20959;
  static constexpr int kTempoBarId = 21013;

  // wxID_OK after OK; the values are then the dialog's.
  int RunModal();
  const TMidiSettingsValues& GetValues() const { return m_values; }
  const TTempoBar& GetTempoBar() const { return m_bar; }

  wxChoice* GetNumeratorList() const { return m_numerator; }
  wxChoice* GetDenominatorList() const { return m_denominator; }
  wxChoice* GetKeyList() const { return m_key; }
  wxTextCtrl* GetTempoEdit() const { return m_tempo; }
  wxScrollBar* GetTempoScrollBar() const { return m_scroll; }

 protected:
  CMidiSettingsDialog(wxWindow* parent, int id, const wxString& title, const TMidiSettingsValues& values);
  // The file dialog's own controls go above the shared ones.
  virtual void AddOwnControls(wxSizer& sizer) { (void)sizer; }
  virtual void ReadOwnControls() {}

  TMidiSettingsValues m_values;

 private:
  void Build();
  void SetTempo(int32_t tempo);
  void OnTempoText(wxCommandEvent& event);
  void OnTempoFocus(wxFocusEvent& event);
  void OnTempoLeave(wxFocusEvent& event);
  void OnTempoScroll(wxScrollEvent& event);
  void OnOk(wxCommandEvent& event);
  // Takes the typed text back to the last valid one, with a beep.
  void RejectTempoText();

  wxChoice* m_numerator = nullptr;
  wxChoice* m_denominator = nullptr;
  wxChoice* m_key = nullptr;
  wxRadioButton* m_major = nullptr;
  wxRadioButton* m_minor = nullptr;
  wxTextCtrl* m_tempo = nullptr;
  wxScrollBar* m_scroll = nullptr;
  TTempoBar m_bar;
  std::string m_lastTempoText;
  bool m_settingText = false;
};

class CMidiSystemDialog : public CMidiSettingsDialog {
 public:
  static constexpr int kTemplateId = 313;
  CMidiSystemDialog(CMidiSystem* bar, wxWindow* parent);
};

class CMidiFileDialog : public CMidiSettingsDialog {
 public:
  static constexpr int kTemplateId = 20595;
  static constexpr int kDivisionId = 20948;
  static constexpr int kNameBankId = 20981;
  CMidiFileDialog(CMidiPart* part, wxWindow* parent);
  int32_t GetDivision() const { return m_values.GetDivision(); }
  wxComboBox* GetDivisionList() const { return m_division; }
  wxChoice* GetNameBankList() const { return m_nameBank; }

 protected:
  void AddOwnControls(wxSizer& sizer) override;
  void ReadOwnControls() override;

 private:
  wxComboBox* m_division = nullptr;
  wxChoice* m_nameBank = nullptr;
};
