#pragma once
// "Go To ...": a score part, a page or a measure by its number. The caller
// gives each kind its range and starting number; the kind chosen last is
// kept from one run to the next, and the status bar can preset it through
// the application's request bits.

#include <wx/dialog.h>

#include <array>
#include <cstdint>

class wxCheckBox;
class wxRadioButton;
class wxSpinButton;
class wxSpinEvent;
class wxStaticText;
class wxTextCtrl;
struct TGotoValues;

class CGotoDlg : public wxDialog {
 public:
  static constexpr int kTemplateId = 158;
  enum : int {
    kIdScorePart = 1056,
    kIdPage = 1057,
    kIdMeasure = 1058,
    kIdNumberLabel = 1088,
    kIdRange = 1089,
    kIdNumber = 1152,
    kIdSpin = 1168,
    kIdNewView = 1040,
  };
  // The kinds, by their radio buttons' order.
  static constexpr int kScorePart = 0;
  static constexpr int kPage = 1;
  static constexpr int kMeasure = 2;
  // The request bits of the application that preset the kind.
  static constexpr uint32_t kRequestKindMask = 0x300;

  // Takes the kind the request bits preset, and clears them.
  explicit CGotoDlg(wxWindow* parent);

  // For each kind: the largest, the smallest and the chosen number.
  std::array<int32_t, 3> m_nMax{1, 1, 1};
  std::array<int32_t, 3> m_nMin{1, 1, 1};
  std::array<int32_t, 3> m_nValue{1, 1, 1};
  // "Open target in new view"; the box is disabled when this starts at 0.
  int32_t m_bNewView = 1;

  // The kind chosen last, program-wide.
  static int32_t GetLastKind();
  static void SetLastKind(int32_t kind);

  int ShowModal() override;

  // The edit's number, held to the kind's range, becomes the kind's number;
  // the flag follows the box.
  void ReadValue();

 private:
  void OnInitDialog();
  void ShowKind();
  void OnKind(wxCommandEvent& event);
  void OnSpin(wxSpinEvent& event);
  void OnOK(wxCommandEvent& event);
  void OnPaint(wxPaintEvent& event);
  int SelectedKind() const;
  // Where the line from the chosen button to the label runs.
  wxRect LineArea() const;

  std::array<wxRadioButton*, 3> m_kinds{};
  wxStaticText* m_label;
  wxStaticText* m_range;
  wxTextCtrl* m_number;
  wxSpinButton* m_spin;
  wxCheckBox* m_newView;
};

// Runs the dialog for the view's Go To: part, page and measure ranges from
// the values; after OK the kind and number chosen and the new-view flag go
// back into them. True for OK.
bool RunGotoDlg(wxWindow* parent, TGotoValues& values);
