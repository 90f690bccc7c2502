/*
 * Runs the modal dialogs that edit metre, key, mode and tempo, with the tick division and the name
 * bank added for a file. The controls are made on the first run and filled from m_values. The
 * tempo has two faces, a text field and a scroll bar, and SetTempo brings both into step with
 * m_bar and m_values. OK checks the number fields, then copies the controls into m_values, where
 * the caller finds them after RunModal.
 */
#include "midiui/ui/MidiSettingsDialogs.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/radiobut.h>
#include <wx/scrolbar.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include <algorithm>

#include "platform/ui/NumberField.h"

namespace {

// From seven flats to seven sharps.
const char* const kKeyNames[TMidiSettingsValues::kKeyCount] = {
    "Cb major / Ab minor (7 flats)",  "Gb major / Eb minor (6 flats)", "Db major / Bb minor (5 flats)",
    "Ab major / F minor (4 flats)",   "Eb major / C minor (3 flats)",  "Bb major / G minor (2 flats)",
    "F major / D minor (1 flat)",     "C major / A minor",             "G major / E minor (1 sharp)",
    "D major / B minor (2 sharps)",   "A major / F# minor (3 sharps)", "E major / C# minor (4 sharps)",
    "B major / G# minor (5 sharps)",  "F# major / D# minor (6 sharps)", "C# major / A# minor (7 sharps)"};
// Suggestions only: the combo box is editable, so another division can be typed.
const char* const kDivisions[] = {"24", "48", "96", "120", "192", "240", "384", "480", "960"};
// A quarter note of one microsecond gives 60 s / 1 µs = 60000000 beats per minute.
constexpr int kFastestTempo = 60000000;
// A file's division is 15 bits.
constexpr int kMostTicksPerQuarter = 32767;
const char* const kNameBanks[] = {"General MIDI", "Names 2", "Names 3", "Names 4", "Names 5", "Your own names"};

wxSizer* Row(wxWindow* parent, const char* label, wxWindow* control) {
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  row->Add(new wxStaticText(parent, wxID_ANY, label), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 8);
  row->Add(control, 1, wxEXPAND);
  return row;
}

}  // namespace

CMidiSettingsDialog::CMidiSettingsDialog(wxWindow* parent, int id, const wxString& title,
                                         const TMidiSettingsValues& values)
    : wxDialog(parent, id, title), m_values(values) {}

// m_numerator doubles as the sign that the controls exist, so a second run keeps them. Building
// waits until here because AddOwnControls is virtual: called from the base constructor, it would
// not reach the derived class. Closing the dialog by other means than OK counts as Cancel.
int CMidiSettingsDialog::RunModal() {
  if (!m_numerator) Build();
  return ShowModal() == wxID_OK ? wxID_OK : wxID_CANCEL;
}

void CMidiSettingsDialog::Build() {
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  // Creation order is also the Tab order, so a derived dialog's own controls come first there too.
  AddOwnControls(*sizer);
  m_numerator = new wxChoice(this, kNumeratorId);
  for (int n = 1; n <= TMidiSettingsValues::kNumeratorCount; ++n) m_numerator->Append(wxString::Format("%u", n));
  m_denominator = new wxChoice(this, kDenominatorId);
  // Entry i stands for 2 to the power i: index 2 shows 4, so numerator index 3 with denominator
  // index 2 is 4/4.
  for (int i = 0; i < TMidiSettingsValues::kDenominatorCount; ++i)
    m_denominator->Append(wxString::Format("%u", 1u << i));
  auto* metre = new wxBoxSizer(wxHORIZONTAL);
  metre->Add(m_numerator, 0, wxRIGHT, 4);
  metre->Add(new wxStaticText(this, wxID_ANY, "/"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
  metre->Add(m_denominator);
  auto* metreRow = new wxBoxSizer(wxHORIZONTAL);
  metreRow->Add(new wxStaticText(this, wxID_ANY, "Time signature:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 8);
  metreRow->Add(metre);
  sizer->Add(metreRow, 0, wxALL, 8);
  m_key = new wxChoice(this, kKeyId);
  for (const char* name : kKeyNames) m_key->Append(name);
  sizer->Add(Row(this, "Key signature:", m_key), 0, wxLEFT | wxRIGHT | wxEXPAND, 8);
  // wxRB_GROUP starts a group that the next radio button joins; a radio button created between
  // these two would join it as well.
  m_major = new wxRadioButton(this, kMajorId, "Major", wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
  m_minor = new wxRadioButton(this, kMinorId, "Minor");
  auto* modes = new wxBoxSizer(wxHORIZONTAL);
  modes->Add(m_major, 0, wxRIGHT, 12);
  modes->Add(m_minor);
  sizer->Add(modes, 0, wxALL, 8);
  // Any tempo the model keeps: a quarter note of one microsecond at most.
  m_tempo =
      MakeNumberField(new wxTextCtrl(this, kTempoId, "", wxDefaultPosition, wxSize(80, -1)), "Tempo", 1, kFastestTempo);
  sizer->Add(Row(this, "Tempo (beats per minute):", m_tempo), 0, wxLEFT | wxRIGHT | wxEXPAND, 8);
  m_scroll = new wxScrollBar(this, kTempoBarId, wxDefaultPosition, wxSize(260, -1), wxSB_HORIZONTAL);
  sizer->Add(m_scroll, 0, wxALL | wxEXPAND, 8);
  sizer->Add(CreateButtonSizer(wxOK | wxCANCEL), 0, wxALL | wxEXPAND, 8);
  SetSizerAndFit(sizer);

  // Out-of-range values are clamped because SetSelection needs an existing entry. The key index
  // counts from seven flats, so 0 is Cb major and 7 is C major.
  m_numerator->SetSelection(std::clamp(m_values.numeratorIndex, 0, TMidiSettingsValues::kNumeratorCount - 1));
  m_denominator->SetSelection(std::clamp(m_values.denominatorIndex, 0, TMidiSettingsValues::kDenominatorCount - 1));
  m_key->SetSelection(std::clamp(m_values.keyIndex, 0, TMidiSettingsValues::kKeyCount - 1));
  (m_values.mode == 1 ? m_minor : m_major)->SetValue(true);
  // The clamped metre is written back, so m_values agrees with the lists even before OK.
  m_values.numeratorIndex = m_numerator->GetSelection();
  m_values.denominatorIndex = m_denominator->GetSelection();
  // Needs both the text field and the scroll bar to exist. The edit mark is cleared afterwards, so
  // this first fill does not count as typing.
  SetTempo(m_values.tempo);
  m_tempo->DiscardEdits();

  // The handlers are bound last, when the controls already hold their first values.
  m_tempo->Bind(wxEVT_TEXT, &CMidiSettingsDialog::OnTempoText, this);
  m_tempo->Bind(wxEVT_SET_FOCUS, &CMidiSettingsDialog::OnTempoFocus, this);
  m_tempo->Bind(wxEVT_KILL_FOCUS, &CMidiSettingsDialog::OnTempoLeave, this);
  m_scroll->Bind(wxEVT_SCROLL_LINEUP, &CMidiSettingsDialog::OnTempoScroll, this);
  m_scroll->Bind(wxEVT_SCROLL_LINEDOWN, &CMidiSettingsDialog::OnTempoScroll, this);
  m_scroll->Bind(wxEVT_SCROLL_PAGEUP, &CMidiSettingsDialog::OnTempoScroll, this);
  m_scroll->Bind(wxEVT_SCROLL_PAGEDOWN, &CMidiSettingsDialog::OnTempoScroll, this);
  m_scroll->Bind(wxEVT_SCROLL_TOP, &CMidiSettingsDialog::OnTempoScroll, this);
  m_scroll->Bind(wxEVT_SCROLL_BOTTOM, &CMidiSettingsDialog::OnTempoScroll, this);
  m_scroll->Bind(wxEVT_SCROLL_THUMBTRACK, &CMidiSettingsDialog::OnTempoScroll, this);
  m_scroll->Bind(wxEVT_SCROLL_THUMBRELEASE, &CMidiSettingsDialog::OnTempoScroll, this);
  Bind(wxEVT_BUTTON, &CMidiSettingsDialog::OnOk, this, wxID_OK);
}

// Puts a tempo everywhere at once. The bounds are read after m_bar has taken the tempo, and the
// scroll position counts from m_bar.minimum: with bounds 20 and 200, tempo 120 is position 100 in
// a range of 181. As m_values changes while the dialog is still open, its values count only after
// wxID_OK.
void CMidiSettingsDialog::SetTempo(int32_t tempo) {
  m_values.tempo = m_bar.SetTempo(tempo);
  // The toolkit's range ends after the last position.
  m_scroll->SetScrollbar(m_values.tempo - m_bar.minimum, 1, m_bar.maximum - m_bar.minimum + 1, 10);
  m_lastTempoText = std::to_string(m_values.tempo);
  m_settingText = true;
  m_tempo->ChangeValue(m_lastTempoText);
  m_settingText = false;
}

// Callers set m_lastTempoText to the wanted text beforehand. The whole text ends up selected, so
// the next key replaces it.
void CMidiSettingsDialog::RejectTempoText() {
  wxBell();
  m_settingText = true;
  m_tempo->ChangeValue(m_lastTempoText);
  m_settingText = false;
  m_tempo->SelectAll();
}

void CMidiSettingsDialog::OnTempoText(wxCommandEvent& event) {
  (void)event;
  // Text written by the dialog itself is not checked as typing.
  if (m_settingText) return;
  const std::string text = m_tempo->GetValue().utf8_string();
  if (!IsTempoTypingValid(text)) {
    RejectTempoText();
    return;
  }
  // Each accepted text becomes the one to fall back on: after 12 is accepted, a refused key brings
  // back 12.
  m_lastTempoText = text;
}

void CMidiSettingsDialog::OnTempoFocus(wxFocusEvent& event) {
  event.Skip();
  // Selecting waits until the focus event is done, since the control's own handling may still
  // place the caret and drop the selection.
  CallAfter([this] { m_tempo->SelectAll(); });
}

// Leaving the field settles the typed text: unfinished text is replaced, a number below 1 stays
// for OK, and anything else goes through SetTempo, which also moves the scroll bar.
void CMidiSettingsDialog::OnTempoLeave(wxFocusEvent& event) {
  event.Skip();
  const std::string text = m_tempo->GetValue().utf8_string();
  // m_lastTempoText may hold a half-typed text that passed the typing check, so it is first reset
  // from m_values.
  if (!IsTempoTextFinal(text)) {
    // An empty edit goes back to the tempo the bar shows.
    m_lastTempoText = std::to_string(m_values.tempo);
    RejectTempoText();
    return;
  }
  // A tempo the model cannot keep stays as typed, for OK to refuse.
  if (NumberFieldValue(*m_tempo, 0) < 1) return;
  SetTempo(ParseTempoText(text));
}

// Translates the toolkit's event into a code for m_bar. Thumb tracking and thumb release keep the
// initial kThumb.
void CMidiSettingsDialog::OnTempoScroll(wxScrollEvent& event) {
  const wxEventType type = event.GetEventType();
  TTempoBar::ECode code = TTempoBar::kThumb;
  if (type == wxEVT_SCROLL_LINEUP) code = TTempoBar::kLineLeft;
  if (type == wxEVT_SCROLL_LINEDOWN) code = TTempoBar::kLineRight;
  if (type == wxEVT_SCROLL_PAGEUP) code = TTempoBar::kPageLeft;
  if (type == wxEVT_SCROLL_PAGEDOWN) code = TTempoBar::kPageRight;
  if (type == wxEVT_SCROLL_TOP) code = TTempoBar::kLeftEnd;
  if (type == wxEVT_SCROLL_BOTTOM) code = TTempoBar::kRightEnd;
  // Undoes the offset of SetTempo: position 100 with a minimum of 20 is tempo 120.
  SetTempo(m_bar.Scroll(code, event.GetPosition() + m_bar.minimum));
}

void CMidiSettingsDialog::OnOk(wxCommandEvent& event) {
  // Returning without Skip keeps the dialog open, as the toolkit's own OK handling then does not
  // run.
  if (!CheckNumberFields(*this)) return;
  // A tempo typed and not yet left counts as left.
  const std::string text = m_tempo->GetValue().utf8_string();
  if (IsTempoTextFinal(text)) SetTempo(ParseTempoText(text));
  // A list without a selection returns -1, which becomes the first entry.
  m_values.numeratorIndex = std::max(m_numerator->GetSelection(), 0);
  m_values.denominatorIndex = std::max(m_denominator->GetSelection(), 0);
  m_values.keyIndex = std::max(m_key->GetSelection(), 0);
  m_values.mode = m_minor->GetValue() ? 1 : 0;
  // Must come before Skip, which lets the dialog close with wxID_OK.
  ReadOwnControls();
  event.Skip();
}

CMidiSystemDialog::CMidiSystemDialog(CMidiSystem* bar, wxWindow* parent)
    : CMidiSettingsDialog(parent, kTemplateId, "Bar Settings", BarSettingsOf(bar)) {}

CMidiFileDialog::CMidiFileDialog(CMidiPart* part, wxWindow* parent)
    : CMidiSettingsDialog(parent, kTemplateId, "Global Settings", FileSettingsOf(part)) {}

// Called from Build before the shared controls are made, so nothing here may use them.
void CMidiFileDialog::AddOwnControls(wxSizer& sizer) {
  m_division = MakeNumberField(new wxComboBox(this, kDivisionId, wxString::FromUTF8(m_values.division)),
                               "Ticks per quarter note", 1, kMostTicksPerQuarter);
  for (const char* division : kDivisions) m_division->Append(division);
  // Set once more after the list is filled, so the field shows the file's division even when the
  // list lacks it.
  m_division->SetValue(wxString::FromUTF8(m_values.division));
  sizer.Add(Row(this, "Ticks per quarter note:", m_division), 0, wxALL | wxEXPAND, 8);
  m_nameBank = new wxChoice(this, kNameBankId);
  for (const char* bank : kNameBanks) m_nameBank->Append(bank);
  m_nameBank->SetSelection(std::clamp(m_values.nameBank, 0, static_cast<int32_t>(std::size(kNameBanks)) - 1));
  sizer.Add(Row(this, "Instrument names:", m_nameBank), 0, wxLEFT | wxRIGHT | wxEXPAND, 8);
}

// The division stays text here; OnOk has already run the number field check before this call.
void CMidiFileDialog::ReadOwnControls() {
  m_values.division = m_division->GetValue().utf8_string();
  m_values.nameBank = std::max(m_nameBank->GetSelection(), 0);
}
