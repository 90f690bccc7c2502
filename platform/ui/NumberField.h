#pragma once
// The number fields of the dialogs. A field made a number field carries its
// name and range; before a dialog takes anything from its controls (OK,
// Apply, a button that acts on the values) it checks them all at once: the
// first field that holds no number, or one outside its range, is named in a
// message with its range, gets the focus with its text selected, and the
// dialog takes nothing. A field's value is then read through the checker, so
// what is typed is never taken silently.

#include <wx/textctrl.h>
#include <wx/validate.h>

#include <optional>
#include <string>

class CNumberValidator : public wxValidator {
 public:
  // name: the field as its label calls it; low to high, both included;
  // decimals: 0 for a whole number, else the places a value may have.
  CNumberValidator(std::string name, double low, double high, int decimals = 0);

  wxObject* Clone() const override { return new CNumberValidator(*this); }
  // Checks the field; a failure is shown and the field takes the focus.
  bool Validate(wxWindow* parent) override;
  // The dialogs move their own values.
  bool TransferToWindow() override { return true; }
  bool TransferFromWindow() override { return true; }

  // A range that depends on what the dialog shows (the bars of a score).
  void SetRange(double low, double high);
  double GetLow() const { return m_low; }
  double GetHigh() const { return m_high; }
  const std::string& GetName() const { return m_name; }
  int GetDecimals() const { return m_decimals; }

  // The number typed, when it is one in the range.
  std::optional<double> Read() const;
  // The text of the message that Validate shows.
  std::string Message() const;

  // The text of a text, combo or spin field.
  static std::string TextOf(const wxWindow& control);
  // The text as a number: a whole number, or with decimals one with a point
  // (or a comma) and up to that many places; blanks around it are allowed.
  static std::optional<double> Parse(const std::string& text, int decimals);

 private:
  std::string m_name;
  double m_low;
  double m_high;
  int m_decimals;
};

// Makes the control (a text, combo or spin field) a number field; answers
// it for the caller's sizer.
template <class Control>
Control* MakeNumberField(Control* control, const std::string& name, double low, double high, int decimals = 0) {
  control->SetValidator(CNumberValidator(name, low, high, decimals));
  return control;
}

// The checker of a number field; null for any other window.
CNumberValidator* GetNumberValidator(const wxWindow* control);

// Checks every number field under the window (the window itself included),
// in the order of the windows: false at the first that fails, which is
// shown and takes the focus. Fields that are disabled or hidden are not
// checked: the dialog does not take them.
bool CheckNumberFields(wxWindow& window);

// The value of a number field, checked before: its number, or fallback when
// the field does not hold one in its range.
long NumberFieldValue(const wxWindow& control, long fallback = 0);
double NumberFieldDouble(const wxWindow& control, double fallback = 0.0);

class wxSpinButton;
class wxSizer;
class wxSpinEvent;

// A whole-number field with up-down arrows beside it: the arrows step the
// number within the range (each step a text event of the field, as typing
// gives), what is typed stays as typed for the dialog's check. The toolkit's
// own spin field takes a number past its range, and a text that is none, as
// its nearest number when it loses the focus.
class CSpinNumberField : public wxTextCtrl {
 public:
  CSpinNumberField(wxWindow* parent, int id, const std::string& name, int low, int high, int value);

  // The field and its arrows, side by side, for the dialog's sizer.
  wxSizer* MakeRow();
  wxSpinButton* GetArrows() const { return m_arrows; }
  void SetRange(int low, int high);
  // The number shown, written without a text event.
  void SetNumber(int value);
  // The number typed, when it is one in the range; else fallback.
  int GetNumber(int fallback) const;

 private:
  void OnStep(wxSpinEvent& event, int step);

  wxSpinButton* m_arrows;
};
