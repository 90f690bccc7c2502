// The property-grid dialog's exchange between the controls and the items'
// edit copies, its value displays and the page unit's conversion.

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/slider.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>

#include "app/settings/PropertyItemKinds.h"
#include "app/settings/PropertySet.h"
#include "app/ui/preferences/DialogPropertiesManager.h"
#include "app/ui/preferences/SpinArrows.h"
#include "app/ui/preferences/ValueStatic.h"
#include "platform/strings/StringTable.h"
#include "platform/ui/NumberField.h"

namespace {

constexpr double kCentimetresPerInch = 2.54;

// The red byte is the lowest: 0xFF8000 gives red 0, green 128 and blue 255.
wxColour GridColour(uint32_t colour) { return wxColour(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF); }

// Fifteen significant digits hide the binary rounding, so 0.1 shows as 0.1, and %g leaves out
// trailing zeros.
std::string FormatGridDouble(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*g", std::numeric_limits<double>::digits10, value);
  return text;
}

// The field's number when it holds one in its range; otherwise the user is
// told (naming the field and its range) and the caret put there.
bool ReadCheckedNumber(wxTextCtrl& field, double& value) {
  // A field without a validator also counts as failed, but then no message is shown.
  CNumberValidator* checker = GetNumberValidator(&field);
  if (!checker || !checker->Validate(wxGetTopLevelParent(&field))) return false;
  value = *checker->Read();
  return true;
}

// With read set the field's value goes into the edit copy, otherwise the copy goes into the field.
// A number that fails its check leaves the copy as it was and returns false; this is the one way
// an exchange can fail.
bool ExchangeEdit(CPropertyItem& item, wxTextCtrl& field, wxWindow* spin, bool read) {
  const std::string text = field.GetValue().utf8_string();
  switch (item.GetKind()) {
    case CPropertyItem_double::kKind: {
      auto& number = static_cast<CPropertyItem_double&>(item);
      if (!read) {
        // ChangeValue, unlike SetValue, sends no text event, so filling the field does not look
        // like typing by the user.
        field.ChangeValue(wxString::FromUTF8(FormatGridDouble(number.GetEditCopy())));
        return true;
      }
      double value = 0.0;
      if (!ReadCheckedNumber(field, value)) return false;
      number.SetEditCopy(value);
      return true;
    }
    case CPropertyItem_int::kKind: {
      auto& number = static_cast<CPropertyItem_int&>(item);
      if (!read) {
        field.ChangeValue(wxString::Format("%d", number.GetEditCopy()));
        // The window at the next id may be missing or another kind of control; the cast then gives
        // null and the field alone is filled.
        auto* arrows = dynamic_cast<CSpinArrows*>(spin);
        if (arrows && arrows->GetValue() != number.GetEditCopy()) arrows->SetValue(number.GetEditCopy());
        return true;
      }
      double value = 0.0;
      if (!ReadCheckedNumber(field, value)) return false;
      // The cast drops any fraction, so 3.9 would become 3.
      number.SetEditCopy(static_cast<int32_t>(value));
      return true;
    }
    case CPropertyItem_string::kKind:
    case CPropertyItem_filepath::kKind: {
      auto& string = static_cast<CPropertyItem_string&>(item);
      if (read)
        string.SetEditCopy(text);
      else
        field.ChangeValue(wxString::FromUTF8(string.GetEditCopy()));
      return true;
    }
    default: return true;
  }
}

// faceList: the list holds the installed font faces, which need not hold
// the face a score was made with.
void ExchangeChoice(CPropertyItem& item, wxChoice& list, bool read, bool faceList) {
  // An int item keeps the index of the entry. A copy outside the list, such as 5 with five
  // entries, shows as no selection, and no selection is read back as -1.
  if (item.GetKind() == CPropertyItem_int::kKind) {
    auto& number = static_cast<CPropertyItem_int&>(item);
    if (read)
      number.SetEditCopy(list.GetSelection());
    else
      list.SetSelection(number.GetEditCopy() >= 0 && number.GetEditCopy() < static_cast<int>(list.GetCount())
                            ? number.GetEditCopy()
                            : wxNOT_FOUND);
  } else if (item.GetKind() == CPropertyItem_string::kKind) {
    auto& string = static_cast<CPropertyItem_string&>(item);
    if (read) {
      // Without a selection the copy keeps its text and is not emptied.
      if (list.GetSelection() != wxNOT_FOUND) string.SetEditCopy(list.GetStringSelection().utf8_string());
      return;
    }
    int found = wxNOT_FOUND;
    const wxString wanted = wxString::FromUTF8(string.GetEditCopy());
    // A face appended by an earlier exchange is found here, so it is not added a second time.
    for (unsigned i = 0; i < list.GetCount() && found == wxNOT_FOUND; ++i) {
      if (list.GetString(i) == wanted) found = static_cast<int>(i);
    }
    // A face this computer lacks still shows (its text is drawn in the face
    // that stands in for it) and is kept unless another is chosen.
    if (found == wxNOT_FOUND && faceList && !wanted.empty()) found = list.Append(wanted);
    list.SetSelection(found);
  }
}

}  // namespace

// An item can declare several controls; the one wanted has the given kind and the item's own id.
// Null when there is none.
const TPropertyControl* CDialogPropertiesManager::FindDeclaration(const CPropertyItem& item, int kind) const {
  for (const TPropertyControl& control : item.GetControls()) {
    if (control.kind == kind && control.controlId == item.GetId()) return &control;
  }
  return nullptr;
}

// The slider has the item's id and its text the next one. Nothing changes unless both windows
// exist and the slider's declaration names a value text and brings a format.
void CDialogPropertiesManager::UpdateSliderText(CPropertyItem& item) {
  const TPropertyControl* slider = FindDeclaration(item, TPropertyControl::kSlider);
  auto* bar = dynamic_cast<wxSlider*>(FindWindow(item.GetId()));
  auto* text = dynamic_cast<wxStaticText*>(FindWindow(item.GetId() + 1));
  if (!slider || !bar || !text || slider->companion != TPropertyControl::kValueText || slider->texts.empty()) return;
  char shown[64];
  // The format is the declaration's own.
  std::snprintf(shown, sizeof shown, slider->texts.front().c_str(), bar->GetValue());
  text->SetLabel(wxString::FromUTF8(shown));
}

bool CDialogPropertiesManager::ExchangeItem(CPropertyItem& item, bool read) {
  wxWindow* window = FindWindow(item.GetId());
  // An item without a window in the dialog is passed over and does not count as a failure.
  if (!window) return true;
  switch (item.GetMainControl()) {
    case TPropertyControl::kCheckBox: {
      auto* box = dynamic_cast<wxCheckBox*>(window);
      if (!box) return true;
      // A bool item takes the tick as it is. An int item is read as 1 or 0 and shows ticked for 1
      // alone, so a copy of 2 shows an empty box.
      if (item.GetKind() == CPropertyItem_bool::kKind) {
        auto& flag = static_cast<CPropertyItem_bool&>(item);
        if (read)
          flag.SetEditCopy(box->GetValue());
        else
          box->SetValue(flag.GetEditCopy());
      } else if (item.GetKind() == CPropertyItem_int::kKind) {
        auto& number = static_cast<CPropertyItem_int&>(item);
        if (read)
          number.SetEditCopy(box->GetValue() ? 1 : 0);
        else
          box->SetValue(number.GetEditCopy() == 1);
      }
      return true;
    }
    case TPropertyControl::kEditBox: {
      auto* field = dynamic_cast<wxTextCtrl*>(window);
      return !field || ExchangeEdit(item, *field, FindWindow(item.GetId() + 1), read);
    }
    case TPropertyControl::kDropDownList:
      if (auto* list = dynamic_cast<wxChoice*>(window)) {
        const TPropertyControl* declared = FindDeclaration(item, TPropertyControl::kDropDownList);
        // A list declared without texts of its own is taken as the list of font faces, which may
        // grow by a missing face.
        ExchangeChoice(item, *list, read, declared && declared->texts.empty());
      }
      return true;
    case TPropertyControl::kSlider: {
      auto* bar = dynamic_cast<wxSlider*>(window);
      if (!bar || item.GetKind() != CPropertyItem_int::kKind) return true;
      auto& number = static_cast<CPropertyItem_int&>(item);
      if (read) {
        number.SetEditCopy(bar->GetValue());
      } else {
        bar->SetValue(number.GetEditCopy());
        // Has to follow SetValue, because the text is made from the slider's position and not from
        // the copy.
        UpdateSliderText(item);
      }
      return true;
    }
    default: return true;
  }
}

// Reading stops at the first field that fails: the items before it already have their new copies,
// the rest keep the old ones. Filling the controls does not fail.
bool CDialogPropertiesManager::ExchangeData(bool read) {
  for (const auto& [id, item] : m_set.GetItems()) {
    if (!ExchangeItem(*item, read)) return false;
  }
  return true;
}

// Shows the edit copies, so a colour, font or path just chosen appears before it is applied. Call
// it after changing a copy, as these displays are not filled by ExchangeData.
void CDialogPropertiesManager::RefreshValueDisplays() {
  for (const TValueDisplay& display : m_displays) {
    auto* field = static_cast<CValueStatic*>(display.window);
    // A colour box shows the fixed colour of its declaration and does not look at the item.
    if (display.control->colourBox) {
      field->ShowColour(GridColour(display.control->colour), GridColour(display.control->colour));
      continue;
    }
    CPropertyItem& item = *display.item;
    switch (item.GetKind()) {
      case CPropertyItem_dword::kKind:
        field->ShowColour(GridColour(static_cast<CPropertyItem_dword&>(item).GetEditCopy()), *wxBLACK);
        break;
      case CPropertyItem_font::kKind:
        field->ShowText(wxString::FromUTF8(static_cast<CPropertyItem_font&>(item).GetEditCopy().GetFaceName()));
        break;
      case CPropertyItem_string::kKind:
      case CPropertyItem_filepath::kKind:
        field->ShowText(wxString::FromUTF8(static_cast<CPropertyItem_string&>(item).GetEditCopy()));
        break;
      default: break;
    }
  }
}

// With force the present selection is just noted as the starting point, and the field stays as it
// is. Without it, the length is converted from the noted unit to the selected one.
void CDPMExceptionalBehavior::Run(bool force) {
  auto* list = dynamic_cast<wxChoice*>(m_dialog.FindWindow(kUnitList));
  if (!list) return;
  const int selection = list->GetSelection();
  if (force) {
    m_lastSelection = selection;
    return;
  }
  // Choosing the same unit again must not convert the length a second time.
  if (selection == m_lastSelection) return;
  auto* field = dynamic_cast<wxTextCtrl*>(m_dialog.FindWindow(kCalibrationEdit));
  if (field) {
    // Text that is no number counts as 0, as the conversion has nothing to report.
    double length = std::strtod(field->GetValue().utf8_string().c_str(), nullptr);
    // Entry 0 is inches and entry 1 centimetres: going from 0 to 1 turns 2.00 into 5.08, and going
    // back divides it to 2.00 again. For any other pair the number is merely rewritten with two
    // decimals.
    if (m_lastSelection == 0 && selection == 1)
      length *= kCentimetresPerInch;
    else if (m_lastSelection == 1 && selection == 0)
      length /= kCentimetresPerInch;
    field->ChangeValue(wxString::Format("%.2lf", length));
  }
  // Set last, since the conversion needs the old unit, and set even without a field so that the
  // next change starts from the right one.
  m_lastSelection = selection;
}
