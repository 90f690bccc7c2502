/*
 * Collects the name, category, source track and measure range for a drum pattern, then makes the
 * pattern and saves it as a style. UpdateLimits ties the ranges together: the selected track
 * decides how many measures there are, and the begin decides how many of them the length may
 * cover. Generate runs from the OK button and tests the input step by step, with a message for a
 * failed step. The dialog closes only after the style has been saved.
 */
#include "instruments/ui/DrumPatternDialog.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <optional>

#include "instruments/drums/DrumPatternGenerator.h"
#include "midi/Midi.h"
#include "midi/MidiPart.h"
#include "midi/MidiTrack.h"
#include "platform/strings/StringTable.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/NumberField.h"

namespace {

// String table id of the choice entry that stands for all tracks; the next one is the message id
// of the overwrite question.
constexpr long kAllTracks = 61478;
constexpr long kAskOverwrite = 61468;

wxString PatternText(const std::string& text) { return wxString::FromUTF8(text.c_str()); }

}  // namespace

// The document is kept as a plain pointer and may be null, in which case only the entry for all
// tracks is offered. A category outside the known ones is moved to the nearest valid one.
CDrumPatternDialog::CDrumPatternDialog(wxWindow* parent, CMidi* midi, const std::string& name, int32_t category,
                                       int32_t length)
    : wxDialog(parent, wxID_ANY, "Generate Automatic Drumtrack Pattern"),
      m_midi(midi),
      m_name(name),
      m_category(std::clamp(category, 0, kDrumCategoryCount - 1)) {
  auto* top = new wxBoxSizer(wxVERTICAL);
  auto* grid = new wxFlexGridSizer(2, 4, 6);
  grid->Add(new wxStaticText(this, wxID_ANY, "Name:"), 0, wxALIGN_CENTER_VERTICAL);
  m_nameEdit = new wxTextCtrl(this, IDC_NAME, PatternText(name));
  m_nameEdit->SetMaxLength(CDrumStyle::kMaxNameLength);
  grid->Add(m_nameEdit, 1, wxEXPAND);
  grid->Add(new wxStaticText(this, wxID_ANY, "Style:"), 0, wxALIGN_CENTER_VERTICAL);
  m_categories = new wxChoice(this, IDC_CATEGORY, wxDefaultPosition, wxDefaultSize, 0, nullptr, wxCB_SORT);
  for (int i = 0; i < kDrumCategoryCount; ++i) {
    // The list is sorted by name, so an item's position says nothing about its category. The
    // category number travels as client data, and Generate reads it from there.
    const int item = m_categories->Append(GetDrumCategoryName(i), reinterpret_cast<void*>(static_cast<intptr_t>(i)));
    if (i == m_category) m_categories->SetSelection(item);
  }
  grid->Add(m_categories, 1, wxEXPAND);
  top->Add(grid, 0, wxEXPAND | wxALL, 8);

  auto* source = new wxStaticBoxSizer(wxVERTICAL, this, "Definition source:");
  auto* sourceGrid = new wxFlexGridSizer(2, 4, 6);
  sourceGrid->Add(new wxStaticText(source->GetStaticBox(), wxID_ANY, "Track:"), 0, wxALIGN_CENTER_VERTICAL);
  m_tracks = new wxChoice(source->GetStaticBox(), IDC_TRACK, wxDefaultPosition, wxDefaultSize, 0, nullptr, wxCB_SORT);
  for (int p = 0; midi && p < midi->GetPartCount(); ++p) {
    const CMidiPart* part = midi->GetPart(p);
    for (int t = 0; part && t < part->GetTrackCount(); ++t) {
      CMidiTrack* track = part->GetTrack(t);
      // The item holds a bare pointer to the track and does not own it, so the document and its
      // tracks must outlive the dialog's use of them.
      m_tracks->Append(PatternText(track->GetTitle(false)), track);
    }
  }
  // The entry for all tracks carries a null pointer. It is added last, so no later insertion into
  // the sorted list can move it away from the selected position.
  m_tracks->SetSelection(m_tracks->Append(PatternText(LoadString(kAllTracks)), static_cast<void*>(nullptr)));
  sourceGrid->Add(m_tracks, 1, wxEXPAND);
  sourceGrid->Add(new wxStaticText(source->GetStaticBox(), wxID_ANY, "Begining measure:"), 0, wxALIGN_CENTER_VERTICAL);
  // The range 1 to 1 holds only until the first UpdateLimits, as it does for the length below.
  m_begin = new CSpinNumberField(source->GetStaticBox(), IDC_BEGIN, "Begining measure", 1, 1, 1);
  sourceGrid->Add(m_begin->MakeRow());
  sourceGrid->Add(new wxStaticText(source->GetStaticBox(), wxID_ANY, "Length (in measures):"), 0,
                  wxALIGN_CENTER_VERTICAL);
  m_length = new CSpinNumberField(source->GetStaticBox(), IDC_LENGTH, "Length (in measures)", 1, 1, 1);
  sourceGrid->Add(m_length->MakeRow());
  source->Add(sourceGrid, 0, wxALL, 6);
  top->Add(source, 0, wxEXPAND | wxLEFT | wxRIGHT, 8);

  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  buttons->AddStretchSpacer();
  buttons->Add(new wxButton(this, wxID_OK, "Generate >>>"), 0, wxALL, 4);
  buttons->Add(new wxButton(this, wxID_CANCEL, "Cancel"), 0, wxALL, 4);
  top->Add(buttons, 0, wxEXPAND | wxALL, 4);
  SetSizerAndFit(top);

  // The requested length goes in first, so that UpdateLimits can cut it to the measures available.
  m_length->SetNumber(std::max(length, 1));
  UpdateLimits(true);
  // What is typed sets the ranges only; another track brings the numbers
  // into its measures.
  Bind(
      wxEVT_TEXT, [this](wxCommandEvent&) { UpdateLimits(false); }, IDC_BEGIN);
  Bind(
      wxEVT_CHOICE, [this](wxCommandEvent&) { UpdateLimits(true); }, IDC_TRACK);
  // This handler takes the place of the standard OK handling, so a false result leaves the dialog
  // open for another try.
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    if (Generate()) EndModal(wxID_OK);
  }, wxID_OK);
  m_initialised = true;
}

// Null stands both for the entry for all tracks and for no selection, so callers treat the two
// alike.
CMidiTrack* CDrumPatternDialog::SelectedTrack() const {
  const int item = m_tracks->GetSelection();
  return item == wxNOT_FOUND ? nullptr : static_cast<CMidiTrack*>(m_tracks->GetClientData(item));
}

// Recomputes both ranges from the selected track. With clampShown the numbers are also rewritten
// to fit; without it they stay, so that typing is not disturbed. Without a document the count is 0
// and both ranges shrink to 1.
void CDrumPatternDialog::UpdateLimits(bool clampShown) {
  const int32_t count = m_midi ? CountDrumPatternMeasures(*m_midi, SelectedTrack()) : 0;
  m_begin->SetRange(1, std::max(count, 1));
  if (clampShown) {
    // Parses the raw text, so a number beyond the current range still reaches
    // ClampDrumPatternRange. Unreadable text counts as 1. The limits of a thousand million either
    // way keep the conversion to int32_t defined.
    const auto typed = [](const CSpinNumberField& field) {
      const std::optional<double> number = CNumberValidator::Parse(CNumberValidator::TextOf(field), 0);
      return number ? static_cast<int32_t>(std::clamp(*number, -1.0e9, 1.0e9)) : 1;
    };
    int32_t begin = typed(*m_begin);
    int32_t length = typed(*m_length);
    ClampDrumPatternRange(count, begin, length);
    // Should this write raise a text event, the nested call passes false and writes no numbers, so
    // it ends there.
    m_begin->SetNumber(begin);
    m_length->SetNumber(length);
  }
  const int32_t begin = m_begin->GetNumber(1);
  // The length may reach the last measure: with 16 measures and begin 13 the most is 16 - 13 + 1 =
  // 4. A begin past the end still leaves a maximum of 1.
  m_length->SetRange(1, std::max(count - begin + 1, 1));
}

// Returns true only once the style is saved. The tests run from cheap to final, and nothing is
// written before the last step.
bool CDrumPatternDialog::Generate() {
  if (!m_midi) return false;
  TDrumPatternRequest request;
  request.name = m_nameEdit->GetValue().ToStdString(wxConvUTF8);
  const int item = m_categories->GetSelection();
  request.category =
      item == wxNOT_FOUND ? 0 : static_cast<int32_t>(reinterpret_cast<intptr_t>(m_categories->GetClientData(item)));
  request.track = SelectedTrack();
  // The numbers are read only after this check, so the fallback 1 is not used in place of a bad
  // entry.
  if (!CheckNumberFields(*this)) return false;
  request.begin = m_begin->GetNumber(1);
  request.length = m_length->GetNumber(1);
  if (request.name.empty()) {
    ShowMessageId(static_cast<long>(EDrumPatternResult::kNoName), EMessageIcon::kStop, EMessageButtons::kOk, {}, this);
    return false;
  }
  // The name becomes part of a file path, so it is tested before the style looks for its file.
  if (!IsPlainStyleName(request.name)) {
    ShowMessage("A style name is a file name: no '/', '\\', \"..\", leading dot or control characters.",
                EMessageIcon::kStop, EMessageButtons::kOk, this);
    return false;
  }
  CDrumStyle style;
  style.SetName(request.name);
  // The question appears only if the style exists, and any answer but yes stops before a pattern
  // is made.
  if (style.Exists() &&
      ShowMessageId(kAskOverwrite, EMessageIcon::kQuestion, EMessageButtons::kYesNo, {}, this) != EMessageAnswer::kYes) {
    return false;
  }
  switch (MakeDrumPattern(*m_midi, request, style)) {
    case EDrumPatternResult::kMade: break;
    case EDrumPatternResult::kNoDrumEvents:
      ShowMessageId(static_cast<long>(EDrumPatternResult::kNoDrumEvents), EMessageIcon::kStop, EMessageButtons::kOk,
                    {}, this);
      return false;
    default:
      ShowMessage("The document has no measures to take a pattern from.", EMessageIcon::kStop, EMessageButtons::kOk,
                  this);
      return false;
  }
  // A failed save returns before the members below change, so they keep the earlier name and
  // category.
  if (!style.Save()) {
    ShowMessage("The style \"" + request.name + "\" could not be written to " + style.GetPath(true, false) + ".",
                EMessageIcon::kStop, EMessageButtons::kOk, this);
    return false;
  }
  m_name = request.name;
  m_category = request.category;
  return true;
}
