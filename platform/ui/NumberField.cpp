/*
 * Reads, checks and steps the numbers typed into dialog fields. Each field's validator holds its
 * name and range: Read parses the text and tests the range, and Validate shows the message when
 * Read gives nothing. CheckNumberFields walks the window tree and stops at the first failure,
 * while the value functions use the same Read but fall back silently, so a dialog runs the check
 * before it takes values. The spin field keeps its range in its validator as well, so stepping and
 * checking use the same bounds.
 */
#include "platform/ui/NumberField.h"

#include <wx/bookctrl.h>
#include <wx/sizer.h>
#include <wx/spinbutt.h>
#include <wx/spinctrl.h>
#include <wx/textentry.h>
#include <wx/window.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <utility>

#include "platform/strings/StringTable.h"
#include "platform/ui/MessageBox.h"

namespace {

constexpr long kStringWholeNumberRange = 61716;
constexpr long kStringNumberRange = 61717;
constexpr long kStringWholeNumber = 61718;
constexpr long kStringNumber = 61719;
// A range this wide is no range the user needs to be told.
constexpr double kUnboundedNumber = 1.0e9;

// Replaces the first occurrence; a text without the placeholder comes back unchanged.
std::string ReplaceNumberArgument(std::string text, const std::string& what, const std::string& with) {
  const size_t at = text.find(what);
  if (at != std::string::npos) text.replace(at, what.size(), with);
  return text;
}

std::string FormatBound(double value, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  std::string shown = text;
  // Trailing zeros go first, then a bare point: with two decimals 2.50 becomes 2.5 and 3.00
  // becomes 3. Without decimals this must be skipped, or 100 would shrink to 1.
  if (decimals > 0) {
    while (shown.back() == '0') shown.pop_back();
    if (shown.back() == '.') shown.pop_back();
  }
  return shown == "-0" ? "0" : shown;
}

// A field the dialog takes: enabled and not hidden for good. A field on a
// page of a book that is not shown counts: the dialog takes every page.
bool IsTakenField(const wxWindow& window) { return window.IsShown() && window.IsEnabled(); }

// The pages of books that hold the field are brought to the front, so that
// the field the message names can be seen.
void ShowPagesOf(wxWindow& field) {
  // The climb goes on after a book is found, so for nested books the inner page is selected and
  // then the outer page that holds it.
  for (wxWindow* w = &field; w && !w->IsTopLevel(); w = w->GetParent()) {
    auto* book = dynamic_cast<wxBookCtrlBase*>(w->GetParent());
    if (!book) continue;
    const int page = book->FindPage(w);
    if (page != wxNOT_FOUND && page != book->GetSelection()) book->SetSelection(static_cast<size_t>(page));
  }
}

// Depth first, in the order the windows were made: the order of the fields
// on the screen in the program's dialogs.
bool CheckNumberFieldsUnder(wxWindow& window) {
  // A window is checked before its children, and a failure ends the whole walk, so the user sees
  // one message at a time.
  if (CNumberValidator* checker = GetNumberValidator(&window)) {
    if (IsTakenField(window) && !checker->Validate(wxGetTopLevelParent(&window))) return false;
  }
  for (wxWindow* child : window.GetChildren()) {
    if (child->IsTopLevel()) continue;
    if (!CheckNumberFieldsUnder(*child)) return false;
  }
  return true;
}

}  // namespace

// A negative number of decimals counts as 0, a whole number.
CNumberValidator::CNumberValidator(std::string name, double low, double high, int decimals)
    : m_name(std::move(name)), m_low(low), m_high(high), m_decimals(decimals < 0 ? 0 : decimals) {}

// The text already in the field is not checked here; the next Read or Validate applies the new
// bounds.
void CNumberValidator::SetRange(double low, double high) {
  m_low = low;
  m_high = high;
}

// Spin controls are asked for their text and not their value, so that what was typed reaches Parse
// unaltered. A window of no known kind gives its label.
std::string CNumberValidator::TextOf(const wxWindow& control) {
  if (const auto* spin = dynamic_cast<const wxSpinCtrl*>(&control)) return spin->GetTextValue().utf8_string();
  if (const auto* spin = dynamic_cast<const wxSpinCtrlDouble*>(&control)) return spin->GetTextValue().utf8_string();
  if (const auto* entry = dynamic_cast<const wxTextEntry*>(&control)) return entry->GetValue().utf8_string();
  return control.GetLabel().utf8_string();
}

// Walks the text once with i and accepts it only if i ends at the last non-blank character. With
// one decimal, " -12,5 " is trimmed, the sign noted, 12 read, and 5 * 0.1 added, giving -12.5.
// With no decimals the walk stops at the comma and the text is refused.
std::optional<double> CNumberValidator::Parse(const std::string& text, int decimals) {
  size_t begin = 0;
  size_t end = text.size();
  while (begin < end && std::isspace(static_cast<unsigned char>(text[begin]))) ++begin;
  while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1]))) --end;
  size_t i = begin;
  bool negative = false;
  if (i < end && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  double value = 0.0;
  int digits = 0;
  for (; i < end && std::isdigit(static_cast<unsigned char>(text[i])); ++i, ++digits) {
    value = value * 10.0 + (text[i] - '0');
  }
  if (decimals > 0 && i < end && (text[i] == '.' || text[i] == ',')) {
    double scale = 0.1;
    for (++i; i < end && std::isdigit(static_cast<unsigned char>(text[i])); ++i, ++digits, scale /= 10.0) {
      value += (text[i] - '0') * scale;
    }
  }
  // A number with decimals may come with its power of ten, as written
  // numbers of every size are.
  if (decimals > 0 && digits > 0 && i < end && (text[i] == 'e' || text[i] == 'E')) {
    size_t at = i + 1;
    bool smaller = false;
    if (at < end && (text[at] == '-' || text[at] == '+')) smaller = text[at++] == '-';
    int power = 0;
    int powerDigits = 0;
    // Stopping at 400 keeps power from overflowing. Digits still left then, as in 1e4000, keep i
    // short of the end and the text is refused.
    for (; at < end && std::isdigit(static_cast<unsigned char>(text[at])) && power < 400; ++at, ++powerDigits) {
      power = power * 10 + (text[at] - '0');
    }
    // An "e" without digits after it leaves i where it was, so "2e+" is refused below.
    if (powerDigits > 0) {
      value *= std::pow(10.0, smaller ? -power : power);
      i = at;
    }
  }
  // Refuses empty text, a lone sign, leftover characters, and values too large for a double.
  if (digits == 0 || i != end || !std::isfinite(value)) return std::nullopt;
  return negative ? -value : value;
}

std::optional<double> CNumberValidator::Read() const {
  const wxWindow* control = GetWindow();
  if (!control) return std::nullopt;
  const std::optional<double> value = Parse(TextOf(*control), m_decimals);
  // A whole number's bounds are whole: 19.5 is no value of 1 to 20.
  if (!value || *value < m_low || *value > m_high) return std::nullopt;
  return value;
}

std::string CNumberValidator::Message() const {
  // Both ends must be this wide to leave the range out: 0 to 1e9 is still told with its bounds.
  if (m_low <= -kUnboundedNumber && m_high >= kUnboundedNumber) {
    return ReplaceNumberArgument(LoadString(m_decimals > 0 ? kStringNumber : kStringWholeNumber), "%1", m_name);
  }
  std::string text = LoadString(m_decimals > 0 ? kStringNumberRange : kStringWholeNumberRange);
  text = ReplaceNumberArgument(text, "%1", m_name);
  text = ReplaceNumberArgument(text, "%2", FormatBound(m_low, m_decimals));
  return ReplaceNumberArgument(text, "%3", FormatBound(m_high, m_decimals));
}

// The order matters: the page comes to the front before the message names the field, and the focus
// is set after it, since the modal box takes the focus while it is open.
bool CNumberValidator::Validate(wxWindow* parent) {
  if (Read()) return true;
  wxWindow* control = GetWindow();
  if (control) ShowPagesOf(*control);
  // The message's only answer is OK.
  (void)ShowMessage(Message(), EMessageIcon::kExclamation, EMessageButtons::kOk, parent);
  if (control) {
    control->SetFocus();
    if (auto* entry = dynamic_cast<wxTextEntry*>(control)) entry->SelectAll();
    if (auto* spin = dynamic_cast<wxSpinCtrl*>(control)) spin->SetSelection(-1, -1);
  }
  return false;
}

// The cast is there because GetValidator is not const. The result is the window's own copy, so a
// SetRange on it changes the field's range; the window keeps ownership.
CNumberValidator* GetNumberValidator(const wxWindow* control) {
  return control ? dynamic_cast<CNumberValidator*>(const_cast<wxWindow*>(control)->GetValidator()) : nullptr;
}

bool CheckNumberFields(wxWindow& window) { return CheckNumberFieldsUnder(window); }

// Fractions are rounded with halves away from zero, so 2.5 gives 3. A window without a number
// validator gives the fallback too.
long NumberFieldValue(const wxWindow& control, long fallback) {
  const CNumberValidator* checker = GetNumberValidator(&control);
  const std::optional<double> value = checker ? checker->Read() : std::nullopt;
  return value ? std::lround(*value) : fallback;
}

double NumberFieldDouble(const wxWindow& control, double fallback) {
  const CNumberValidator* checker = GetNumberValidator(&control);
  const std::optional<double> value = checker ? checker->Read() : std::nullopt;
  return value ? *value : fallback;
}

// The arrows are a sibling of the field, not its child: the parent owns both, and MakeRow lays
// them out together.
CSpinNumberField::CSpinNumberField(wxWindow* parent, int id, const std::string& name, int low, int high, int value)
    : wxTextCtrl(parent, id, wxString::Format("%d", value), wxDefaultPosition, wxSize(64, -1)),
      m_arrows(new wxSpinButton(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxSP_VERTICAL | wxSP_ARROW_KEYS)) {
  // The window keeps a clone of this temporary, so later range changes have to go through
  // GetNumberValidator.
  SetValidator(CNumberValidator(name, low, high));
  // The arrows step from the number shown; their own position is not used.
  m_arrows->SetRange(-1000000, 1000000);
  // Resting at 0, amid a wide range, the arrows have room to step both ways.
  m_arrows->SetValue(0);
  m_arrows->Bind(wxEVT_SPIN_UP, [this](wxSpinEvent& event) { OnStep(event, 1); });
  m_arrows->Bind(wxEVT_SPIN_DOWN, [this](wxSpinEvent& event) { OnStep(event, -1); });
  // The arrow keys step the number from the field too.
  Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& event) {
    const int key = event.GetKeyCode();
    if ((key != WXK_UP && key != WXK_DOWN) || event.HasAnyModifiers()) {
      event.Skip();
      return;
    }
    // This event is made just to call OnStep, whose veto has no effect here. The key is not
    // skipped, so the text control does not act on it as well.
    wxSpinEvent step(key == WXK_UP ? wxEVT_SPIN_UP : wxEVT_SPIN_DOWN, m_arrows->GetId());
    OnStep(step, key == WXK_UP ? 1 : -1);
  });
}

// The field takes the spare width. A window belongs to one sizer at a time, so call this once per
// field.
wxSizer* CSpinNumberField::MakeRow() {
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  row->Add(this, 1, wxALIGN_CENTER_VERTICAL);
  row->Add(m_arrows, 0, wxEXPAND);
  return row;
}

void CSpinNumberField::SetRange(int low, int high) {
  if (CNumberValidator* checker = GetNumberValidator(this)) checker->SetRange(low, high);
}

void CSpinNumberField::SetNumber(int value) { ChangeValue(wxString::Format("%d", value)); }

int CSpinNumberField::GetNumber(int fallback) const { return static_cast<int>(NumberFieldValue(*this, fallback)); }

void CSpinNumberField::OnStep(wxSpinEvent& event, int step) {
  // The veto keeps the arrows at their resting position, whatever the field shows.
  event.Veto();
  const CNumberValidator* checker = GetNumberValidator(this);
  if (!checker) return;
  const auto low = static_cast<int>(checker->GetLow());
  const auto high = static_cast<int>(checker->GetHigh());
  const std::optional<double> typed = CNumberValidator::Parse(CNumberValidator::TextOf(*this), 0);
  // A number past the range steps back into it; no number starts at the end
  // the step leaves.
  const long from = typed ? std::lround(*typed) : (step > 0 ? low - 1 : high + 1);
  const long next = std::clamp(from + step, static_cast<long>(low), static_cast<long>(high));
  // SetValue sends the text event that ChangeValue in SetNumber leaves out.
  SetValue(wxString::Format("%ld", next));
}
