/*
 * Declares a wxDialog subclass for each request type and a RunSymbolPropWindow overload to go with
 * it, so that the static type of the request picks the window. A constructor takes its request as
 * const and GetValues reads from m_values, which keeps the edits apart from the request until they
 * are written back.
 */
#pragma once
// The small property dialogs of single symbols: arpeggio, barline, key
// signature, time signature, trill, tuplet and repeat endings. Each window
// shows its request's values, works on a copy and hands it back on OK; the
// value rules they follow are in formatting/symbols.

#include <wx/dialog.h>

#include <array>

#include "editing/controller/EditHost.h"

// Forward declarations are enough here because the members are pointers; a source that calls these
// controls needs their wx headers itself.
class wxCheckBox;
class wxChoice;
class wxComboBox;
class wxSlider;
class wxStaticText;
class wxTextCtrl;

// Common control ids of these dialogs.
enum : int {
  // Each value is written out, so entries can be moved or added without shifting another id. The
  // enum has no name, and its int values pass directly as wx window ids.
  kIdPropSlider = 1156,
  kIdPropCheck1 = 1158,
  kIdPropBackToDefault = 1164,
  kIdPropResetDefaults = 1165,
  kIdPropSpinValue = 1170,
  kIdPropSpinDivision = 1168,
  kIdPropFutureFiles = 1178,
  kIdPropCheck2 = 1182,
  kIdPropEdit = 1185,
  kIdPropEditValue = 1162,
  kIdPropList1 = 2036,
  kIdPropList2 = 2037,
  kIdPropRepeatList = 2047,
  kIdPropRepeatLabel = 2091,
  kIdPropPlaybackLabel = 2092,
  kIdPropFirstExample = 2101,
  kIdPropFirstEnding = 1040,
};

class CArpeggioPropWindow : public wxDialog {
 public:
  CArpeggioPropWindow(wxWindow* parent, const CArpeggioPropDlg& dialog);
  // The reference points into the window, so it must be copied before the window is destroyed.
  const CArpeggioPropDlg& GetValues() const { return m_values; }

 private:
  CArpeggioPropDlg m_values;
  // A control created with this dialog as its parent is deleted by wxWidgets along with it, so the
  // pointer must not be deleted here.
  wxSlider* m_slider = nullptr;
};

class CBarlinePropertiesWindow : public wxDialog {
 public:
  CBarlinePropertiesWindow(wxWindow* parent, const CBarlinePropertiesDlg& dialog);
  const CBarlinePropertiesDlg& GetValues() const { return m_values; }

 private:
  CBarlinePropertiesDlg m_values;
};

class CKeySignaturePropertiesWindow : public wxDialog {
 public:
  CKeySignaturePropertiesWindow(wxWindow* parent, const CKeySignaturePropertiesDlg& dialog);
  const CKeySignaturePropertiesDlg& GetValues() const { return m_values; }

 private:
  CKeySignaturePropertiesDlg m_values;
};

class CTimeSignaturePropertiesWindow : public wxDialog {
 public:
  CTimeSignaturePropertiesWindow(wxWindow* parent, const CTimeSignaturePropertiesDlg& dialog);
  const CTimeSignaturePropertiesDlg& GetValues() const { return m_values; }

 private:
  CTimeSignaturePropertiesDlg m_values;
};

class CTrillPropWindow : public wxDialog {
 public:
  CTrillPropWindow(wxWindow* parent, const CTrillPropDlg& dialog);
  const CTrillPropDlg& GetValues() const { return m_values; }

 private:
  void ShowLevel();

  CTrillPropDlg m_values;
  wxSlider* m_slider = nullptr;
  wxTextCtrl* m_edit = nullptr;
  // The braces set all five pointers to null until labels are assigned.
  std::array<wxStaticText*, 5> m_examples{};
};

class CTupletPropertiesWindow : public wxDialog {
 public:
  CTupletPropertiesWindow(wxWindow* parent, const CTupletPropertiesDlg& dialog);
  const CTupletPropertiesDlg& GetValues() const { return m_values; }

 private:
  CTupletPropertiesDlg m_values;
};

class CAltEndRepWindow : public wxDialog {
 public:
  CAltEndRepWindow(wxWindow* parent, const CAltEndRepDlg& dialog);
  const CAltEndRepDlg& GetValues() const { return m_values; }

 private:
  CAltEndRepDlg m_values;
};

// Each runs its window; true for OK, the values then written to the request.
bool RunSymbolPropWindow(wxWindow* parent, CArpeggioPropDlg& dialog);
// The parameter is a non-const reference, so the caller must pass a named request, not a
// temporary.
bool RunSymbolPropWindow(wxWindow* parent, CBarlinePropertiesDlg& dialog);
bool RunSymbolPropWindow(wxWindow* parent, CKeySignaturePropertiesDlg& dialog);
bool RunSymbolPropWindow(wxWindow* parent, CTimeSignaturePropertiesDlg& dialog);
bool RunSymbolPropWindow(wxWindow* parent, CTrillPropDlg& dialog);
bool RunSymbolPropWindow(wxWindow* parent, CTupletPropertiesDlg& dialog);
bool RunSymbolPropWindow(wxWindow* parent, CAltEndRepDlg& dialog);
