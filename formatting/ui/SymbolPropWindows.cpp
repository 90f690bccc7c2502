/*
 * Builds the small property windows for arpeggio, barline, key signature, time signature, trill,
 * tuplet and repeat endings. Each constructor copies the caller's values into m_values, creates
 * the controls from them and ends with FinishDialog, handing it a function that moves the controls
 * back into m_values. OK checks the number fields, runs that function and closes; RunWindow then
 * copies m_values to the caller, while Cancel discards them. The "Reset Defaults" buttons are the
 * exception, as they write a program setting as soon as they are pressed.
 */
#include "formatting/ui/SymbolPropWindows.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <string>

#include "app/settings/AppSettings.h"
#include "app/settings/PropertiesOwner.h"
#include "formatting/symbols/SymbolPropValues.h"
#include "platform/ui/NumberField.h"

namespace {

// For both the arpeggio and the trill, the factory value stands in when the setting reads
// negative, and it is what "Reset Defaults" writes.
constexpr int32_t kArpeggioSetting = 1062;
constexpr int32_t kArpeggioFactory = 32;
constexpr int32_t kTrillSetting = 1030;
constexpr int32_t kTrillFactory = 8;
constexpr int32_t kTrillMinimum = 1;
constexpr int32_t kTrillMaximum = 32;
// Limits of both tuplet fields; the incoming numbers are clamped to them before being shown.
constexpr int kTupletLeast = 1;
constexpr int kTupletMost = 100;

// The position of a text in the list is the value the windows store or translate, so reordering
// the texts changes what gets saved.
wxChoice* ListOf(wxWindow* parent, int id, std::initializer_list<const char*> texts) {
  wxArrayString items;
  for (const char* text : texts) items.Add(text);
  return new wxChoice(parent, id, wxDefaultPosition, wxDefaultSize, items);
}

// Does nothing when there are no application settings.
void WritePropSetting(int32_t id, int32_t value) {
  if (IPropertiesOwner* settings = GetAppSettings()) (void)settings->SetSettingInt(id, value);  // undeclared: nothing kept
}

// Lays the rows out over OK and Cancel; OK first takes the data.
void FinishDialog(wxDialog& dialog, wxSizer* rows, const std::function<void()>& take) {
  // Must be the last step of a constructor: the window is fitted and centred here, so rows added
  // afterwards would not count in its size.
  rows->Add(dialog.CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 8);
  // The handler keeps its own copy of take, because it runs long after the constructor has
  // returned. Whatever take captures must therefore be captured by value, apart from the window
  // itself.
  dialog.Bind(
      wxEVT_BUTTON,
      [&dialog, take](wxCommandEvent&) {
        // Checked before anything is taken, so a failed check leaves the window open and m_values
        // unchanged by take.
        if (!CheckNumberFields(dialog)) return;
        take();
        dialog.EndModal(wxID_OK);
      },
      wxID_OK);
  dialog.SetSizerAndFit(rows);
  dialog.CentreOnParent();
}

// held: a sizer that holds the control (with what stands beside it).
wxSizer* Labelled(wxWindow* parent, int labelId, const char* label, wxWindow* control, wxSizer* held = nullptr) {
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  row->Add(new wxStaticText(parent, labelId, label), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 8);
  // When a sizer is given, control is not added here, since a window may belong to one sizer only.
  if (held) {
    row->Add(held, 1);
  } else {
    row->Add(control, 1);
  }
  return row;
}

// TWindow must be constructible from the parent and the values, and offer GetValues. The caller's
// object is assigned only after OK, so a cancelled window leaves no trace in it.
template <typename TWindow, typename TDialog>
bool RunWindow(wxWindow* parent, TDialog& dialog) {
  TWindow window(parent, dialog);
  if (window.ShowModal() != wxID_OK) return false;
  dialog = window.GetValues();
  return true;
}

}  // namespace

// ---- arpeggio ----

CArpeggioPropWindow::CArpeggioPropWindow(wxWindow* parent, const CArpeggioPropDlg& dialog)
    : wxDialog(parent, wxID_ANY, "Arpeggio properties"), m_values(dialog) {
  auto* rows = new wxBoxSizer(wxVERTICAL);
  // The stored byte is shown as one of five positions, 0 to 4. The three captions below stand at
  // the left end, the middle and the right end.
  m_slider = new wxSlider(this, kIdPropSlider, ArpeggioPositionOfByte(m_values.value), 0, 4, wxDefaultPosition,
                          wxSize(260, -1));
  rows->Add(m_slider, 0, wxEXPAND | wxALL, 8);
  auto* ends = new wxBoxSizer(wxHORIZONTAL);
  ends->Add(new wxStaticText(this, wxID_ANY, "Don't play arpeggio"));
  ends->AddStretchSpacer();
  ends->Add(new wxStaticText(this, wxID_ANY, "Half duration arpeggio"));
  ends->AddStretchSpacer();
  ends->Add(new wxStaticText(this, wxID_ANY, "Full duration arpeggio"));
  rows->Add(ends, 0, wxEXPAND | wxLEFT | wxRIGHT, 8);
  auto* back = new wxButton(this, kIdPropBackToDefault, "Back to default");
  rows->Add(back, 0, wxALL, 8);
  auto* all = new wxCheckBox(this, kIdPropCheck1, "Apply these settings to all arpeggios");
  all->SetValue(m_values.applyToAll);
  rows->Add(all, 0, wxLEFT | wxRIGHT, 8);
  auto* future = new wxCheckBox(this, kIdPropFutureFiles, "Apply these settings in for all future files?");
  future->SetValue(m_values.saveAsDefault);
  auto* reset = new wxButton(this, kIdPropResetDefaults, "Reset Defaults");
  auto* futureRow = new wxBoxSizer(wxHORIZONTAL);
  futureRow->Add(future, 1, wxALIGN_CENTER_VERTICAL);
  futureRow->Add(reset, 0, wxLEFT, 8);
  rows->Add(futureRow, 0, wxEXPAND | wxALL, 8);
  // Only a negative setting falls back to the factory value; a stored 0 is used as it is. Just the
  // slider moves, and the value is taken on OK.
  back->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    const int32_t kept = GetAppSettingInt(kArpeggioSetting);
    m_slider->SetValue(ArpeggioPositionOfByte(kept < 0 ? kArpeggioFactory : kept));
  });
  // Writes the setting immediately, so Cancel does not undo it. The slider stays where it is until
  // "Back to default" is pressed.
  reset->Bind(wxEVT_BUTTON, [](wxCommandEvent&) { WritePropSetting(kArpeggioSetting, kArpeggioFactory); });
  FinishDialog(*this, rows, [this, all, future] {
    // The byte is rebuilt from the position even if the slider was never moved.
    m_values.value = ArpeggioByteOfPosition(m_slider->GetValue());
    m_values.applyToAll = all->GetValue();
    m_values.saveAsDefault = future->GetValue();
  });
}

// ---- barline ----

CBarlinePropertiesWindow::CBarlinePropertiesWindow(wxWindow* parent, const CBarlinePropertiesDlg& dialog)
    : wxDialog(parent, wxID_ANY, "Barline Properties"), m_values(dialog) {
  auto* rows = new wxBoxSizer(wxVERTICAL);
  auto* playback = ListOf(this, kIdPropList1, {"Current Time Signature", "As written"});
  // The flag is true for the first row, so row and flag run opposite ways.
  playback->SetSelection(m_values.midiFlag ? 0 : 1);
  auto* layout = ListOf(this, kIdPropList2, {"Default", "Break page at this barline", "Never break system at this barline"});
  layout->SetSelection(std::clamp(m_values.pageLayout, 0, 2));
  // repeatCount holds the list index, not the number of repeats: index 0 reads "2", and a stored 1
  // reads "3". Values outside 0 to 6 are shown as the nearest end.
  auto* repeat = ListOf(this, kIdPropRepeatList, {"2 (Default)", "3", "4", "5", "6", "7", "8"});
  repeat->SetSelection(std::clamp(m_values.repeatCount, 0, 6));
  auto* invisible = new wxCheckBox(this, kIdPropCheck1, "Make invisible");
  invisible->SetValue(!m_values.visible);
  auto* split = new wxCheckBox(this, kIdPropCheck2, "Split Systems");
  split->SetValue(m_values.splitSystems);
  split->Enable(m_values.splitEnabled);
  wxSizer* playbackRow = Labelled(this, kIdPropPlaybackLabel, "Playback:", playback);
  wxSizer* repeatRow = Labelled(this, kIdPropRepeatLabel, "Repeat count:", repeat);
  rows->Add(playbackRow, 0, wxEXPAND | wxALL, 8);
  rows->Add(Labelled(this, wxID_ANY, "Page layout:", layout), 0, wxEXPAND | wxLEFT | wxRIGHT, 8);
  rows->Add(repeatRow, 0, wxEXPAND | wxALL, 8);
  rows->Add(invisible, 0, wxLEFT | wxRIGHT, 8);
  rows->Add(split, 0, wxALL, 8);
  // Labelled creates the label but returns only the row, so the label is looked up by its id. This
  // works only after the rows have been made.
  for (wxWindow* w : {FindWindow(kIdPropPlaybackLabel), static_cast<wxWindow*>(playback)}) w->Enable(m_values.midiEnabled);
  for (wxWindow* w : {FindWindow(kIdPropRepeatLabel), static_cast<wxWindow*>(repeat)}) w->Enable(m_values.repeatKind);
  FinishDialog(*this, rows, [this, playback, layout, repeat, invisible, split] {
    // Playback and repeat count are stored only if their lists were enabled; otherwise the
    // incoming values stay, including a repeat count that was clamped for display.
    if (m_values.midiEnabled) m_values.midiFlag = playback->GetSelection() == 0;
    m_values.pageLayout = layout->GetSelection();
    if (m_values.repeatKind) m_values.repeatCount = repeat->GetSelection();
    m_values.visible = !invisible->GetValue();
    // Unlike those two, this does not keep the incoming value: with the box disabled the result is
    // false.
    m_values.splitSystems = m_values.splitEnabled && split->GetValue();
  });
}

// ---- key signature ----

CKeySignaturePropertiesWindow::CKeySignaturePropertiesWindow(wxWindow* parent,
                                                             const CKeySignaturePropertiesDlg& dialog)
    : wxDialog(parent, wxID_ANY, "Key Signature properties"), m_values(dialog) {
  auto* rows = new wxBoxSizer(wxVERTICAL);
  // The index runs from seven flats to seven sharps with the plain key at 7: two flats are 5,
  // three sharps are 10.
  auto* type = ListOf(this, kIdPropList1, {"7b", "6b", "5b", "4b", "3b", "2b", "1b", "-", "1#", "2#", "3#", "4#", "5#",
                                           "6#", "7#"});
  type->SetSelection(std::clamp(m_values.position, 0, 14));
  auto* courtesy = new wxCheckBox(this, kIdPropCheck1, "Don't show key change at the end of staff.");
  courtesy->SetValue(m_values.hideCourtesy);
  rows->Add(Labelled(this, wxID_ANY, "Type:", type), 0, wxEXPAND | wxALL, 8);
  rows->Add(courtesy, 0, wxLEFT | wxRIGHT, 8);
  FinishDialog(*this, rows, [this, type, courtesy] {
    m_values.position = type->GetSelection();
    m_values.hideCourtesy = courtesy->GetValue();
  });
}

// ---- time signature ----

CTimeSignaturePropertiesWindow::CTimeSignaturePropertiesWindow(wxWindow* parent,
                                                               const CTimeSignaturePropertiesDlg& dialog)
    : wxDialog(parent, wxID_ANY, "Time Signature properties"), m_values(dialog) {
  auto* rows = new wxBoxSizer(wxVERTICAL);
  wxArrayString texts;
  for (const char* text : {"C", "C|", "2/2", "4/4", "8/8", "2/4", "4/8", "6/4", "3/4", "12/8", "9/8", "6/8", "3/8"}) {
    texts.Add(text);
  }
  // An editable box, so the signature need not be among the listed ones; the current one is shown
  // even when the list lacks it.
  auto* text = new wxComboBox(this, kIdPropList1, TimeSignatureText(m_values.numerator, m_values.denominator),
                              wxDefaultPosition, wxDefaultSize, texts, wxCB_DROPDOWN);
  auto* courtesy = new wxCheckBox(this, kIdPropCheck1, "Don't show signature change at the end of system.");
  courtesy->SetValue(m_values.hideCourtesy);
  rows->Add(Labelled(this, wxID_ANY, "Signature:", text), 0, wxEXPAND | wxALL, 8);
  rows->Add(courtesy, 0, wxLEFT | wxRIGHT, 8);
  FinishDialog(*this, rows, [this, text, courtesy] {
    // A text that names no signature keeps the values; OK still closes.
    (void)ParseTimeSignatureText(text->GetValue().utf8_string(), m_values.numerator, m_values.denominator);
    m_values.hideCourtesy = courtesy->GetValue();
  });
}

// ---- trill ----

CTrillPropWindow::CTrillPropWindow(wxWindow* parent, const CTrillPropDlg& dialog)
    : wxDialog(parent, wxID_ANY, "Trill Properties"), m_values(dialog) {
  // Reduces the value to its level bits and brings it into 1 to 32 before the slider is made with
  // those limits. A level of 0 becomes 1, and bits outside the mask are gone from m_values from
  // here on.
  m_values.value = std::clamp(m_values.value & kTrillLevelMask, kTrillMinimum, kTrillMaximum);
  auto* rows = new wxBoxSizer(wxVERTICAL);
  auto* level = new wxBoxSizer(wxHORIZONTAL);
  m_slider = new wxSlider(this, kIdPropSlider, m_values.value, kTrillMinimum, kTrillMaximum, wxDefaultPosition,
                          wxSize(220, -1));
  m_edit = new wxTextCtrl(this, kIdPropEdit, wxString(), wxDefaultPosition, wxSize(50, -1), wxTE_READONLY);
  level->Add(m_slider, 1);
  level->Add(m_edit, 0, wxLEFT, 8);
  rows->Add(level, 0, wxEXPAND | wxALL, 8);
  auto* examples = new wxFlexGridSizer(4, 4, 8);
  // One caption for each entry of m_examples, in the order TrillExamples returns its counts; the
  // three have to agree in length and order.
  const char* values[5] = {"Whole note", "Half note", "Quarter note", "Eighth note", "16th"};
  for (size_t i = 0; i < m_examples.size(); ++i) {
    m_examples[i] = new wxStaticText(this, kIdPropFirstExample + static_cast<int>(i), wxString());
    examples->Add(new wxStaticText(this, wxID_ANY, values[i]));
    examples->Add(new wxStaticText(this, wxID_ANY, "will create"));
    examples->Add(m_examples[i]);
    examples->Add(new wxStaticText(this, wxID_ANY, "subnotes."));
  }
  rows->Add(examples, 0, wxALL, 8);
  auto* back = new wxButton(this, kIdPropBackToDefault, "Back to default");
  rows->Add(back, 0, wxLEFT | wxRIGHT, 8);
  auto* all = new wxCheckBox(this, kIdPropCheck2, "Apply this settings to all trills");
  all->SetValue(m_values.applyToAll);
  rows->Add(all, 0, wxALL, 8);
  auto* future = new wxCheckBox(this, kIdPropFutureFiles, "Apply these settings in for all future files?");
  auto* reset = new wxButton(this, kIdPropResetDefaults, "Reset Defaults");
  auto* futureRow = new wxBoxSizer(wxHORIZONTAL);
  futureRow->Add(future, 1, wxALIGN_CENTER_VERTICAL);
  futureRow->Add(reset, 0, wxLEFT, 8);
  rows->Add(futureRow, 0, wxEXPAND | wxLEFT | wxRIGHT, 8);
  // The slider writes straight into m_values, which is why the function given to FinishDialog does
  // not collect the level. Cancel still discards it, because m_values is the window's own copy.
  m_slider->Bind(wxEVT_SLIDER, [this](wxCommandEvent&) {
    m_values.value = m_slider->GetValue();
    ShowLevel();
  });
  back->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    const int32_t kept = GetAppSettingInt(kTrillSetting);
    // The sign is tested before masking, since masking a negative number could leave something
    // that looks like a real level. A setting of -1 gives 8.
    m_values.value = std::clamp((kept < 0 ? kTrillFactory : kept) & kTrillLevelMask, kTrillMinimum, kTrillMaximum);
    ShowLevel();
  });
  // Takes effect at once, like the arpeggio's button, and leaves the level shown here alone.
  reset->Bind(wxEVT_BUTTON, [](wxCommandEvent&) { WritePropSetting(kTrillSetting, kTrillFactory); });
  // Needs the slider, the text and the example labels to exist already.
  ShowLevel();
  FinishDialog(*this, rows, [this, all, future] {
    m_values.applyToAll = all->GetValue();
    m_values.saveAsDefault = future->GetValue();
  });
}

// Brings every display in line with m_values.value; call it after each change of the level made in
// code or by the slider.
void CTrillPropWindow::ShowLevel() {
  m_slider->SetValue(m_values.value);
  m_edit->ChangeValue(wxString::Format("%d", m_values.value));
  const std::array<int32_t, 5> counts = TrillExamples(m_values.value);
  for (size_t i = 0; i < counts.size(); ++i) m_examples[i]->SetLabel(wxString::Format("%d", counts[i]));
}

// ---- tuplet ----

CTupletPropertiesWindow::CTupletPropertiesWindow(wxWindow* parent, const CTupletPropertiesDlg& dialog)
    : wxDialog(parent, wxID_ANY, "Tuplet Properties:"), m_values(dialog) {
  auto* rows = new wxBoxSizer(wxVERTICAL);
  // The numbers as typed; the caller makes one of what is below it.
  auto* division = new CSpinNumberField(this, kIdPropSpinDivision, "Division", kTupletLeast, kTupletMost,
                                        std::clamp(m_values.first, kTupletLeast, kTupletMost));
  auto* value = new CSpinNumberField(this, kIdPropSpinValue, "Value", kTupletLeast, kTupletMost,
                                     std::clamp(m_values.second, kTupletLeast, kTupletMost));
  // The check boxes stand under "Hide:", so a tick removes something: here it sets singleNumber,
  // and on "Symbol" it clears visible.
  auto* hideValue = new wxCheckBox(this, kIdPropCheck1, "Value Number");
  hideValue->SetValue(m_values.singleNumber);
  auto* numbersTo = ListOf(this, kIdPropList1, {"Only this symbol", "All symbols"});
  numbersTo->SetSelection(m_values.applyToAll ? 1 : 0);
  auto* hideSymbol = new wxCheckBox(this, kIdPropCheck2, "Symbol");
  hideSymbol->SetValue(!m_values.visible);
  auto* symbolTo = ListOf(this, kIdPropList2, {"Only this symbol", "All subsequent symbols"});
  // The window knows two scopes only: anything other than kFollowingTuplets is shown as "Only this
  // symbol" and stored as kThisTuplet on OK.
  symbolTo->SetSelection(m_values.scope == CTupletPropertiesDlg::kFollowingTuplets ? 1 : 0);
  // The number field comes with a row of its own from MakeRow, so that sizer is placed beside the
  // label instead of the bare field.
  rows->Add(Labelled(this, wxID_ANY, "Division:", division, division->MakeRow()), 0, wxEXPAND | wxALL, 8);
  rows->Add(Labelled(this, wxID_ANY, "Value:", value, value->MakeRow()), 0, wxEXPAND | wxLEFT | wxRIGHT, 8);
  rows->Add(new wxStaticText(this, wxID_ANY, "Hide:"), 0, wxALL, 8);
  rows->Add(hideValue, 0, wxLEFT | wxRIGHT, 8);
  rows->Add(Labelled(this, wxID_ANY, "Apply to:", numbersTo), 0, wxEXPAND | wxALL, 8);
  rows->Add(hideSymbol, 0, wxLEFT | wxRIGHT, 8);
  rows->Add(Labelled(this, wxID_ANY, "Apply to:", symbolTo), 0, wxEXPAND | wxALL, 8);
  FinishDialog(*this, rows, [this, division, value, hideValue, numbersTo, hideSymbol, symbolTo] {
    m_values.first = TupletNumber(division->GetNumber(m_values.first));
    m_values.second = TupletNumber(value->GetNumber(m_values.second));
    m_values.singleNumber = hideValue->GetValue();
    m_values.applyToAll = numbersTo->GetSelection() == 1;
    m_values.visible = !hideSymbol->GetValue();
    m_values.scope = symbolTo->GetSelection() == 1 ? CTupletPropertiesDlg::kFollowingTuplets
                                                   : CTupletPropertiesDlg::kThisTuplet;
  });
}

// ---- repeat endings ----

CAltEndRepWindow::CAltEndRepWindow(wxWindow* parent, const CAltEndRepDlg& dialog)
    : wxDialog(parent, wxID_ANY, "Repeats"), m_values(dialog) {
  auto* rows = new wxBoxSizer(wxVERTICAL);
  rows->Add(new wxStaticText(this, wxID_ANY, "Select Ending Sequence."), 0, wxALL, 8);
  auto* checks = new wxBoxSizer(wxHORIZONTAL);
  std::array<wxCheckBox*, 8> boxes{};
  // Box i stands for bit i and is labelled i + 1: endings of 5 tick boxes 1 and 3. The ids run on
  // from kIdPropFirstEnding in the same order.
  for (size_t i = 0; i < boxes.size(); ++i) {
    boxes[i] = new wxCheckBox(this, kIdPropFirstEnding + static_cast<int>(i), wxString::Format("%zu", i + 1));
    boxes[i]->SetValue(((m_values.endings >> i) & 1u) != 0);
    checks->Add(boxes[i], 0, wxRIGHT, 6);
  }
  rows->Add(checks, 0, wxLEFT | wxRIGHT, 8);
  // The array of pointers is captured by value because it is local to the constructor; the boxes
  // themselves belong to the window.
  FinishDialog(*this, rows, [this, boxes] {
    // Bits above the eight boxes are carried over and the low eight rebuilt from the ticks. With
    // endings 0x105 and only box 2 ticked, the result is 0x102. No tick at all is accepted and
    // clears the low eight.
    uint32_t mask = m_values.endings & ~0xFFu;
    for (size_t i = 0; i < boxes.size(); ++i) {
      if (boxes[i]->GetValue()) mask |= 1u << i;
    }
    m_values.endings = mask;
  });
}

// One overload for each kind of values, so the argument's type picks the window. Each returns true
// only after OK, with the argument then holding the new values.
bool RunSymbolPropWindow(wxWindow* parent, CArpeggioPropDlg& dialog) {
  return RunWindow<CArpeggioPropWindow>(parent, dialog);
}
bool RunSymbolPropWindow(wxWindow* parent, CBarlinePropertiesDlg& dialog) {
  return RunWindow<CBarlinePropertiesWindow>(parent, dialog);
}
bool RunSymbolPropWindow(wxWindow* parent, CKeySignaturePropertiesDlg& dialog) {
  return RunWindow<CKeySignaturePropertiesWindow>(parent, dialog);
}
bool RunSymbolPropWindow(wxWindow* parent, CTimeSignaturePropertiesDlg& dialog) {
  return RunWindow<CTimeSignaturePropertiesWindow>(parent, dialog);
}
bool RunSymbolPropWindow(wxWindow* parent, CTrillPropDlg& dialog) { return RunWindow<CTrillPropWindow>(parent, dialog); }
bool RunSymbolPropWindow(wxWindow* parent, CTupletPropertiesDlg& dialog) {
  return RunWindow<CTupletPropertiesWindow>(parent, dialog);
}
bool RunSymbolPropWindow(wxWindow* parent, CAltEndRepDlg& dialog) { return RunWindow<CAltEndRepWindow>(parent, dialog); }
