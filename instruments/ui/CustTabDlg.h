#pragma once
// The custom tablature dialog: the number of strings, the key of each, the
// name of the stored tuning that matches, and loading and saving tunings as
// templates.

#include <wx/dialog.h>
#include <wx/timer.h>

#include "instruments/tab/TabTemplates.h"

class wxChoice;
class CSpinNumberField;
class wxStaticText;

class CCustTabDlg : public wxDialog {
 public:
  enum : int {
    kIdCount = 2172,
    kIdFirstKey = 12101,
    kIdFirstLabel = 12201,
    kIdMatch = 1172,
    kIdLoad = 2178,
    kIdSave = 2174,
  };
  static constexpr int kTemplateId = 366;
  static constexpr int kKeyTimerMs = 200;

  explicit CCustTabDlg(wxWindow* parent);

  // Set before ShowModal; read after OK.
  TTabTuning m_tuning;

  int ShowModal() override;
  // What the user sees, for the window tests.
  CSpinNumberField* GetCountCtrl() const { return m_count; }
  wxChoice* GetKeyChoice(int string) const { return m_keys[string]; }
  std::string GetMatchText() const;
  const TTabTemplateMap& GetTemplates() const { return m_templates; }
  // Reads the controls and shows the match at once, as the key timer does.
  void FlushKeyTimer();

 private:
  void LoadControls();
  void ReadControls();
  void ShowRows();
  void ShowMatch();
  void OnCount();
  void OnKey(wxCommandEvent& event);
  void OnTimer(wxTimerEvent& event);
  void OnLoad(wxCommandEvent& event);
  void OnSave(wxCommandEvent& event);
  void OnOk(wxCommandEvent& event);
  void OnCancel(wxCommandEvent& event);

  CSpinNumberField* m_count = nullptr;
  wxChoice* m_keys[TTabTuning::kMaxStrings] = {};
  wxStaticText* m_labels[TTabTuning::kMaxStrings] = {};
  wxStaticText* m_match = nullptr;
  wxTimer m_timer;
  bool m_initialised = false;
  TTabTemplateMap m_templates;
};
