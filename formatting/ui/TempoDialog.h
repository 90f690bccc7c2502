#pragma once
// "Tempo": a metronome value, a base note (eighth, quarter, dotted quarter
// or half) and 30 to 200 beats of it a minute, chosen with a slider or typed
// and previewed as the mark the score shows. Changing the base note keeps
// the tempo. The caller sets the values, runs the dialog and on OK reads them
// back.

#include <wx/dialog.h>

#include <cstdint>

class CTempoCtrl;
class CTempoDlg;
class wxCheckBox;
class wxChoice;
class wxSlider;
class wxSpinButton;
class wxTextCtrl;

class CTempoDialog : public wxDialog {
 public:
  static constexpr int kTemplateId = 171;
  enum : int {
    kIdValue = 1152,
    kIdBaseNote = 1136,
    kIdVisible = 1040,
    kIdPreview = 1088,
    kIdSlider = 1169,
    kIdSpin = 1168,
  };

  explicit CTempoDialog(wxWindow* parent);

  bool TransferDataToWindow() override;

  CTempoCtrl& GetPreview() { return *m_preview; }

  int32_t beatUnit = 4;
  int32_t dots = 0;
  int32_t beatsPerMinute = 120;
  // The preview is drawn in the window text colour, or greyed.
  int enabled = 1;
  bool ready = false;

 private:
  void OnValueTyped();
  void OnSlider();
  void OnSpin();
  void OnBaseNote();
  void OnOk();
  void ShowValue(int32_t value);
  void UpdatePreview();
  int32_t TypedValue() const;

  wxSlider* m_slider;
  wxTextCtrl* m_value;
  wxSpinButton* m_spin;
  wxChoice* m_baseNote;
  CTempoCtrl* m_preview;
  wxCheckBox* m_visible;
};

// Runs the tempo dialog on the values; true for OK, the values then the
// chosen ones. Cancel leaves them as they came.
bool RunTempoDialog(wxWindow* parent, CTempoDlg& values);
