/*
 * Lets the user choose a transposition on two pages: what to change (clef, key or pitch) and where
 * (measures, part and voice). Remembered choices go from the settings through TTransposeSettings
 * into the Type page's members; OnInitDialog copies these into the controls, and ReadControls has
 * to bring them back before ReadFromPage and Save. Kind, clef and key are instead kept current by
 * the event handlers. The Type page holds a pointer to the Limits page, which may be null, while
 * the Limits page finds the Type page through GetCurrent, because the kind decides whether a voice
 * can be chosen.
 */
#include "instruments/ui/TransposePages.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/radiobut.h>
#include <wx/scrolbar.h>
#include <wx/sizer.h>
#include <wx/spinbutt.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <array>
#include <string>

#include "app/settings/PropertiesOwner.h"
#include "editing/controller/EditController.h"
#include "instruments/ui/ThumbKey.h"
#include "platform/strings/StringTable.h"
#include "platform/ui/NumberField.h"
#include "score/model/Part.h"
#include "score/model/Staff.h"
#include "score/model/SystemManager.h"

namespace {

CTransposeTypePage* g_transposeTypePage = nullptr;

constexpr long kMajorText = 24693;  // " Major"
constexpr long kMinorText = 24697;  // " Minor"
// Names of the keys -7 to 7.
constexpr std::array<const char*, 15> kMajorNames = {"Cb", "Gb", "Db", "Ab", "Eb", "Bb", "F", "C",
                                                     "G",  "D",  "A",  "E",  "B",  "F#", "C#"};
constexpr std::array<const char*, 15> kMinorNames = {"Ab", "Eb", "Bb", "F",  "C",  "G",  "D", "A",
                                                     "E",  "B",  "F#", "C#", "G#", "D#", "A#"};
constexpr int32_t kMaxSemitones = 12;
constexpr int32_t kMaxOctaves = 2;
constexpr int32_t kFirstClefKind = 1;
constexpr int32_t kLastClefKind = 9;
constexpr int32_t kMaxKey = 7;
constexpr int kVoiceCount = 4;

// OK checks the fields first; a page changed before that (another kind,
// another range) keeps a field that holds no number as 0.
long ReadNumber(const wxTextCtrl* edit) { return NumberFieldValue(*edit, 0); }

void SetNumber(wxTextCtrl* edit, long number) { edit->ChangeValue(wxString::Format("%ld", number)); }

}  // namespace

// ---- remembered choices ----

void TTransposeSettings::Load(const IPropertiesOwner& settings) {
  // Five yes/no choices share one integer, a bit each. Save packs them with the same masks, so a
  // new choice needs its bit in both places.
  const int32_t flags = settings.GetSettingInt(kFlagsSetting);
  enharmonic = (flags & kEnharmonicBit) != 0;
  adjustStems = (flags & kAdjustStemsBit) != 0;
  transposeSymbols = (flags & kTransposeSymbolsBit) != 0;
  askChord = (flags & kAskChordBit) != 0;
  moveRests = (flags & kMoveRestsBit) != 0;
  kind = std::clamp(settings.GetSettingInt(kKindSetting), CTransposeTypePage::kClef, CTransposeTypePage::kPitch);
  direction = settings.GetSettingInt(kDirectionSetting);
  // An unknown direction becomes 2, the closest one. 0 is let through: it means that the notes do
  // not move.
  if (direction < -1 || direction > 2) direction = 2;
  // Semitones and octaves are taken as stored; the page limits them for its spin buttons and again
  // in ReadControls.
  semitones = settings.GetSettingInt(kSemitonesSetting);
  octaves = settings.GetSettingInt(kOctavesSetting);
  // Ends as 0 or 1, the two entries of the strategy list: a stored 5 becomes 1, a stored -3 is
  // raised to 0 below.
  const int32_t stored = settings.GetSettingInt(kStrategySetting);
  strategy = stored <= 0 ? stored : 1;
  // Below the first entry the list would show nothing.
  strategy = std::max(strategy, 0);
}

void TTransposeSettings::Save(IPropertiesOwner& settings) const {
  const int32_t flags = (enharmonic ? kEnharmonicBit : 0) | (adjustStems ? kAdjustStemsBit : 0) |
                        (transposeSymbols ? kTransposeSymbolsBit : 0) | (askChord ? kAskChordBit : 0) |
                        (moveRests ? kMoveRestsBit : 0);
  // The settings are declared by the application: a write cannot miss.
  (void)settings.SetSettingInt(kFlagsSetting, flags);
  (void)settings.SetSettingInt(kKindSetting, kind);
  (void)settings.SetSettingInt(kDirectionSetting, direction);
  (void)settings.SetSettingInt(kSemitonesSetting, semitones);
  (void)settings.SetSettingInt(kOctavesSetting, octaves);
  (void)settings.SetSettingInt(kStrategySetting, strategy);
}

// Sets members only, so it has to run before the page's OnInitDialog, which copies them into the
// controls.
void TTransposeSettings::WriteToPage(CTransposeTypePage& page) const {
  page.m_kind = kind;
  page.m_direction = direction;
  page.m_semitones = semitones;
  page.m_enharmonic = enharmonic;
  page.m_octaves = octaves;
  page.m_adjustStems = adjustStems;
  page.m_transposeSymbols = transposeSymbols;
  page.m_askChord = askChord;
  page.m_moveRests = moveRests;
  page.m_strategy = strategy;
}

// Reads members, not controls: unless the page's ReadControls ran before, numbers and check boxes
// are still those from before the user's edits.
void TTransposeSettings::ReadFromPage(const CTransposeTypePage& page) {
  kind = page.m_kind;
  direction = page.m_direction;
  semitones = page.m_semitones;
  enharmonic = page.m_enharmonic;
  octaves = page.m_octaves;
  adjustStems = page.m_adjustStems;
  transposeSymbols = page.m_transposeSymbols;
  askChord = page.m_askChord;
  moveRests = page.m_moveRests;
  strategy = page.m_strategy;
}

// ---- Type ----

CTransposeTypePage* CTransposeTypePage::GetCurrent() { return g_transposeTypePage; }

CTransposeTypePage::CTransposeTypePage(wxWindow* parent, CTransposeRangePage* limits)
    : wxPanel(parent, kTemplateId), m_limits(limits) {
  g_transposeTypePage = this;
  auto* kinds = new wxStaticBoxSizer(wxVERTICAL, this, "Change  ");
  wxWindow* box = kinds->GetStaticBox();
  auto* pitch = new wxStaticBoxSizer(wxVERTICAL, this, wxString());
  wxWindow* pitchBox = pitch->GetStaticBox();
  // The three kinds are one group of buttons, though they stand in two
  // boxes: siblings on the page.
  m_kinds[0] = new wxRadioButton(this, kIdClef, "&Clef", wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
  m_kinds[1] = new wxRadioButton(this, kIdKey, "&Key");
  m_kinds[2] = new wxRadioButton(this, kIdPitch, "Change &Pitch");
  auto* clefKey = new wxBoxSizer(wxHORIZONTAL);
  clefKey->Add(m_kinds[0], 0, wxALIGN_CENTER_VERTICAL);
  clefKey->Add(new wxStaticText(this, wxID_ANY, " / "), 0, wxALIGN_CENTER_VERTICAL);
  clefKey->Add(m_kinds[1], 0, wxALIGN_CENTER_VERTICAL);
  auto* kindColumn = new wxBoxSizer(wxVERTICAL);
  kindColumn->Add(clefKey, 0, wxALL, 4);
  m_major = new wxStaticText(box, kIdMajor, "C Major");
  m_minor = new wxStaticText(box, kIdMinor, "A Minor");
  kinds->Add(m_major, 0, wxLEFT, 4);
  kinds->Add(m_minor, 0, wxLEFT | wxBOTTOM, 4);
  auto* thumbRow = new wxBoxSizer(wxHORIZONTAL);
  m_thumb = new CThumbKey(box, kIdThumb);
  m_scroll = new wxScrollBar(box, kIdScroll, wxDefaultPosition, wxSize(-1, CThumbKey::kHeight), wxSB_VERTICAL);
  thumbRow->Add(m_thumb, 0);
  thumbRow->Add(m_scroll, 0, wxEXPAND | wxLEFT, 2);
  kinds->Add(thumbRow, 0, wxALL, 4);
  m_moveNotes = new wxCheckBox(box, kIdMoveNotes, "&Move notes");
  kinds->Add(m_moveNotes, 0, wxALL, 4);
  auto* directions = new wxBoxSizer(wxHORIZONTAL);
  m_closest = new wxRadioButton(box, kIdClosest, "&Closest", wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
  m_up = new wxRadioButton(box, kIdUp, "&Up");
  m_down = new wxRadioButton(box, kIdDown, "&Down");
  for (wxRadioButton* button : {m_closest, m_up, m_down}) directions->Add(button, 0, wxRIGHT, 8);
  kinds->Add(directions, 0, wxLEFT | wxBOTTOM, 12);
  auto* octaves = new wxBoxSizer(wxHORIZONTAL);
  octaves->Add(new wxStaticText(box, wxID_ANY, "No. of &Octaves\n(from -2 to 2)"), 0, wxALIGN_CENTER_VERTICAL);
  m_octaveEdit = MakeNumberField(new wxTextCtrl(box, kIdOctaves, "0", wxDefaultPosition, wxSize(50, -1)),
                                 "No. of Octaves", -kMaxOctaves, kMaxOctaves);
  m_octaveSpin = new wxSpinButton(box, kIdOctaveSpin, wxDefaultPosition, wxDefaultSize, wxSP_VERTICAL);
  octaves->Add(m_octaveEdit, 0, wxLEFT | wxALIGN_CENTER_VERTICAL, 6);
  octaves->Add(m_octaveSpin, 0, wxEXPAND);
  kinds->Add(octaves, 0, wxALL, 4);

  // The kinds head their boxes: a sizer of a box places only the box's own
  // children.
  auto* pitchColumn = new wxBoxSizer(wxVERTICAL);
  pitchColumn->Add(m_kinds[2], 0, wxALL, 4);
  auto* semitones = new wxBoxSizer(wxHORIZONTAL);
  semitones->Add(new wxStaticText(pitchBox, wxID_ANY, "No. of 1/2 &Steps\n(from -12 to 12)"), 0,
                 wxALIGN_CENTER_VERTICAL);
  m_semitoneEdit = MakeNumberField(new wxTextCtrl(pitchBox, kIdSemitones, "0", wxDefaultPosition, wxSize(50, -1)),
                                   "No. of 1/2 Steps", -kMaxSemitones, kMaxSemitones);
  m_semitoneSpin = new wxSpinButton(pitchBox, kIdSemitoneSpin, wxDefaultPosition, wxDefaultSize, wxSP_VERTICAL);
  semitones->Add(m_semitoneEdit, 0, wxLEFT | wxALIGN_CENTER_VERTICAL, 6);
  semitones->Add(m_semitoneSpin, 0, wxEXPAND);
  pitch->Add(semitones, 0, wxALL, 4);
  m_enharmonicBox = new wxCheckBox(pitchBox, kIdEnharmonic, "&Enharmonically");
  // Hidden, but still set and read like the others, so the remembered choice passes through the
  // dialog unchanged.
  m_enharmonicBox->Hide();
  pitch->Add(m_enharmonicBox, 0, wxALL, 4);
  m_stemsBox = new wxCheckBox(this, kIdAdjustStems, "&Adjust Stems");
  m_restsBox = new wxCheckBox(this, kIdMoveRests, "Move &rests");
  m_symbolsBox = new wxCheckBox(this, kIdTransposeSymbols, "&Transpose Symbols");
  m_askChordBox = new wxCheckBox(this, kIdAskChord, "Ask for &New Chord Symbol");
  pitchColumn->Add(pitch, 0, wxEXPAND);
  kindColumn->Add(kinds, 0, wxEXPAND);
  auto* right = new wxBoxSizer(wxVERTICAL);
  right->Add(pitchColumn, 0, wxEXPAND | wxBOTTOM, 8);
  for (wxCheckBox* check : {m_stemsBox, m_restsBox, m_symbolsBox, m_askChordBox}) right->Add(check, 0, wxALL, 3);
  right->Add(new wxStaticText(this, wxID_ANY, "&Strategy"), 0, wxTOP | wxLEFT, 6);
  m_strategyList = new wxChoice(this, kIdStrategy);
  // The position in the list is the strategy's stored value, so the order of the two entries must
  // stay.
  m_strategyList->Append("Keep Line-Space");
  m_strategyList->Append("Link Accidentals to Key");
  right->Add(m_strategyList, 0, wxEXPAND | wxALL, 3);
  auto* top = new wxBoxSizer(wxHORIZONTAL);
  top->Add(kindColumn, 0, wxALL, 6);
  top->Add(right, 1, wxALL, 6);
  SetSizerAndFit(top);

  // OnKind works out the kind as the id less kIdClef, so the three ids have to be consecutive in
  // the order clef, key, pitch.
  for (int id : {kIdClef, kIdKey, kIdPitch}) Bind(wxEVT_RADIOBUTTON, &CTransposeTypePage::OnKind, this, id);
  Bind(wxEVT_CHECKBOX, &CTransposeTypePage::OnMoveNotes, this, kIdMoveNotes);
  Bind(wxEVT_CHECKBOX, &CTransposeTypePage::OnTransposeSymbols, this, kIdTransposeSymbols);
  Bind(wxEVT_SCROLL_LINEUP, &CTransposeTypePage::OnScroll, this, kIdScroll);
  Bind(wxEVT_SCROLL_LINEDOWN, &CTransposeTypePage::OnScroll, this, kIdScroll);
  Bind(wxEVT_SCROLL_PAGEUP, &CTransposeTypePage::OnScroll, this, kIdScroll);
  Bind(wxEVT_SCROLL_PAGEDOWN, &CTransposeTypePage::OnScroll, this, kIdScroll);
  Bind(wxEVT_SCROLL_THUMBTRACK, &CTransposeTypePage::OnScroll, this, kIdScroll);
  // The spin button writes into the text field alone; m_semitones follows only when ReadControls
  // runs.
  Bind(wxEVT_SPIN, [this](wxSpinEvent& event) { SetNumber(m_semitoneEdit, event.GetPosition()); }, kIdSemitoneSpin);
  Bind(wxEVT_SPIN, [this](wxSpinEvent& event) { SetNumber(m_octaveEdit, event.GetPosition()); }, kIdOctaveSpin);
}

CTransposeTypePage::~CTransposeTypePage() {
  // A newer page may have taken the pointer over by now; the test keeps the end of an older page
  // from clearing it.
  if (g_transposeTypePage == this) g_transposeTypePage = nullptr;
}

// Copies the members into the controls. Setting wx radio buttons and check boxes from code sends
// no event, so OnKind and OnMoveNotes do not run here, and the scroll range, key names and
// enabling are brought up to date by direct calls.
void CTransposeTypePage::OnInitDialog() {
  m_moveNotes->SetValue(m_direction != 0);
  m_up->SetValue(m_direction == 1);
  m_down->SetValue(m_direction == -1);
  // For direction 0 Closest is marked too, though Move notes is off, so a direction stands ready
  // when the user ticks the box.
  m_closest->SetValue(m_direction == 2 || m_direction == 0);
  m_kind = std::clamp(m_kind, kClef, kPitch);
  m_kinds[static_cast<size_t>(m_kind)]->SetValue(true);
  SetScrollForKind();
  // The ranges come before the values: a new wxSpinButton runs from 0 to 100 and has no place for
  // negative numbers.
  m_semitoneSpin->SetRange(-kMaxSemitones, kMaxSemitones);
  m_octaveSpin->SetRange(-kMaxOctaves, kMaxOctaves);
  SetNumber(m_semitoneEdit, m_semitones);
  m_semitoneSpin->SetValue(std::clamp(m_semitones, -kMaxSemitones, kMaxSemitones));
  SetNumber(m_octaveEdit, m_octaves);
  m_octaveSpin->SetValue(std::clamp(m_octaves, -kMaxOctaves, kMaxOctaves));
  m_enharmonicBox->SetValue(m_enharmonic);
  m_stemsBox->SetValue(m_adjustStems);
  m_restsBox->SetValue(m_moveRests);
  m_symbolsBox->SetValue(m_transposeSymbols);
  m_askChordBox->SetValue(m_askChord);
  m_strategyList->SetSelection(std::clamp(m_strategy, 0, 1));
  // The symbols' choice is kept and saved back, but not offered.
  m_symbolsBox->Hide();
  ShowKeyNames();
  EnableControls();
  // Seeds what OnKind puts back, so that a first change to clef or key shows the value the dialog
  // opened with.
  m_lastKey = m_key;
  m_lastClef = m_clefKind;
  if (m_limits) m_limits->SelectStaff(m_kind == kClef ? m_clefStaff : 0);
}

// Limits the numbers while reading: 50 semitones become 12. Kind, clef and key are not read here,
// since OnKind and ApplyScrollValue have already stored them.
void CTransposeTypePage::ReadControls() {
  m_semitones = static_cast<int32_t>(std::clamp<long>(ReadNumber(m_semitoneEdit), -kMaxSemitones, kMaxSemitones));
  m_octaves = static_cast<int32_t>(std::clamp<long>(ReadNumber(m_octaveEdit), -kMaxOctaves, kMaxOctaves));
  m_enharmonic = m_enharmonicBox->GetValue();
  m_adjustStems = m_stemsBox->GetValue();
  m_moveRests = m_restsBox->GetValue();
  m_transposeSymbols = m_symbolsBox->GetValue();
  m_askChord = m_askChordBox->GetValue();
  m_strategy = std::max(m_strategyList->GetSelection(), 0);
  m_direction = ReadDirection();
}

// Gives 0 for notes that stay, 1 for up, -1 for down and 2 for the closest way. If neither Up nor
// Down is marked it also marks Closest, so the control agrees with the result.
int32_t CTransposeTypePage::ReadDirection() {
  if (!m_moveNotes->GetValue()) return 0;
  if (m_up->GetValue()) return 1;
  if (m_down->GetValue()) return -1;
  m_closest->SetValue(true);
  return 2;
}

// Works out the logical range and value for the kind. For pitch the previous range stays, which
// does no harm as the bar is disabled and OnScroll returns at once.
void CTransposeTypePage::SetScrollForKind() {
  if (m_kind == kClef) {
    m_scrollMin = kFirstClefKind;
    m_scrollMax = kLastClefKind;
    m_scrollValue = std::clamp(m_clefKind, kFirstClefKind, kLastClefKind);
  } else if (m_kind == kKey) {
    // The top end means seven sharps.
    m_scrollMin = -kMaxKey;
    m_scrollMax = kMaxKey;
    // The sign is turned because a scroll bar grows downwards: three sharps are value -3, and
    // ApplyScrollValue turns it back into key 3.
    m_scrollValue = std::clamp(-m_key, -kMaxKey, kMaxKey);
  } else {
    return;
  }
  // A wxScrollBar counts from 0, so the minimum is taken off. For keys there are 15 positions, and
  // value -3 stands at position 4.
  m_scroll->SetScrollbar(m_scrollValue - m_scrollMin, 1, m_scrollMax - m_scrollMin + 1, 1);
}

// The one place where scrolling changes the clef or key. Clamping here lets OnScroll step past an
// end without a test of its own.
void CTransposeTypePage::ApplyScrollValue(int32_t value) {
  m_scrollValue = std::clamp(value, m_scrollMin, m_scrollMax);
  m_scroll->SetThumbPosition(m_scrollValue - m_scrollMin);
  if (m_kind == kClef) m_clefKind = m_scrollValue;
  if (m_kind == kKey) m_key = -m_scrollValue;
  ShowKeyNames();
  // Refreshing the page repaints its children too, and the thumb then reads the new clef or key
  // from the page.
  Refresh();
}

void CTransposeTypePage::OnScroll(wxScrollEvent& event) {
  if (m_kind == kPitch) return;
  // 5 for clefs and 0, C major, for keys; paging stops here on its way between the ends.
  const int32_t middle = (m_scrollMin + m_scrollMax) / 2;
  const wxEventType type = event.GetEventType();
  int32_t value = m_scrollValue;
  if (type == wxEVT_SCROLL_LINEUP) {
    value = m_scrollValue - 1;
  } else if (type == wxEVT_SCROLL_LINEDOWN) {
    value = m_scrollValue + 1;
  } else if (type == wxEVT_SCROLL_PAGEUP) {
    // From clef kind 7 a page up goes to 5 and the next one to 1. From two flats, value 2, it goes
    // to 0 and then to seven sharps.
    value = m_scrollValue <= middle ? m_scrollMin : middle;
  } else if (type == wxEVT_SCROLL_PAGEDOWN) {
    value = m_scrollValue >= middle ? m_scrollMax : middle;
  } else if (type == wxEVT_SCROLL_THUMBTRACK) {
    // The event's position counts from 0, so the minimum is added back: position 4 on the key bar
    // is value -3.
    value = event.GetPosition() + m_scrollMin;
  }
  ApplyScrollValue(value);
}

void CTransposeTypePage::ShowKeyNames() {
  // Key -7 is entry 0 and key 0 entry 7. Two sharps give entry 9, D major and B minor.
  const size_t index = static_cast<size_t>(std::clamp(m_key, -kMaxKey, kMaxKey) + kMaxKey);
  m_major->SetLabel(std::string(kMajorNames[index]) + LoadString(kMajorText));
  m_minor->SetLabel(std::string(kMinorNames[index]) + LoadString(kMinorText));
}

// Each kind has its own controls: octaves go with a clef, moving notes with a key, half steps with
// pitch. It works from m_kind, so that has to be set first.
void CTransposeTypePage::EnableControls() {
  const bool pitch = m_kind == kPitch;
  const bool key = m_kind == kKey;
  m_major->Enable(!pitch);
  m_minor->Enable(!pitch);
  m_scroll->Enable(!pitch);
  m_octaveEdit->Enable(m_kind == kClef);
  m_octaveSpin->Enable(m_kind == kClef);
  m_moveNotes->Enable(key);
  // The directions need both the key kind and a ticked Move notes, which is why OnMoveNotes calls
  // this again.
  const bool moving = key && m_moveNotes->GetValue();
  for (wxRadioButton* button : {m_closest, m_up, m_down}) button->Enable(moving);
  m_semitoneEdit->Enable(pitch);
  m_semitoneSpin->Enable(pitch);
  m_enharmonicBox->Enable(pitch);
  m_askChordBox->Enable(m_symbolsBox->GetValue());
}

// Changes the kind without losing what was chosen under the old one. The clef or key and its part
// entry are put aside, and those of the new kind are brought back: after key 3, a look at the
// clefs and a return, the key is 3 again.
void CTransposeTypePage::OnKind(wxCommandEvent& event) {
  const int32_t chosen = std::clamp(event.GetId() - kIdClef, kClef, kPitch);
  if (chosen == m_kind) return;
  const int32_t staff = m_limits ? m_limits->GetStaffEntry() : 0;
  if (m_kind == kClef) {
    m_lastClef = m_clefKind;
    m_clefStaff = staff;
  } else if (m_kind == kKey) {
    m_lastKey = m_key;
    m_keyStaff = staff;
  }
  m_kind = chosen;
  // Comes after m_kind is set, because SelectStaff enables the voice list by the current page's
  // kind. Pitch keeps no part entry of its own and starts at all parts.
  if (m_limits) m_limits->SelectStaff(chosen == kClef ? m_clefStaff : chosen == kKey ? m_keyStaff : 0);
  if (chosen == kClef) {
    // While a clef is chosen the thumb shows the measure's own key beside it, and while a key is
    // chosen the measure's own clef.
    m_key = m_measureKey;
    m_clefKind = m_lastClef;
  } else if (chosen == kKey) {
    m_clefKind = m_measureClef;
    m_key = m_lastKey;
  }
  SetScrollForKind();
  ShowKeyNames();
  Refresh();
  EnableControls();
  if (m_limits) {
    // Reading first saves what was typed into the measure fields; WriteControls would otherwise
    // overwrite it with the older members.
    m_limits->ReadControls();
    m_limits->EnableControls();
    m_limits->WriteControls();
  }
}

void CTransposeTypePage::OnMoveNotes(wxCommandEvent& /*event*/) { EnableControls(); }

void CTransposeTypePage::OnTransposeSymbols(wxCommandEvent& /*event*/) { EnableControls(); }

// ---- Limits ----

CTransposeRangePage::CTransposeRangePage(wxWindow* parent, CEditController* controller, bool hasSelection)
    : wxPanel(parent, kTemplateId),
      m_controller(controller),
      m_hasSelection(hasSelection) {
  auto* range = new wxStaticBoxSizer(wxVERTICAL, this, "Range");
  wxWindow* box = range->GetStaticBox();
  // The index in m_ranges is the value of m_range, so the buttons' order must match the range
  // constants.
  m_ranges[0] = new wxRadioButton(box, kIdEntireScore, "&Entire Score", wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
  m_ranges[1] = new wxRadioButton(box, kIdSelectedArea, "&Selected Area");
  m_ranges[2] = new wxRadioButton(box, kIdMeasure, "&Measure");
  for (wxRadioButton* button : m_ranges) range->Add(button, 0, wxALL, 3);
  auto* numbers = new wxBoxSizer(wxHORIZONTAL);
  numbers->Add(new wxStaticText(box, wxID_ANY, "&from"), 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 16);
  m_fromEdit =
      MakeNumberField(new wxTextCtrl(box, kIdFrom, "1", wxDefaultPosition, wxSize(60, -1)), "Measure from", 1, 1);
  m_fromSpin = new wxSpinButton(box, kIdFromSpin, wxDefaultPosition, wxDefaultSize, wxSP_VERTICAL);
  numbers->Add(m_fromEdit, 0, wxLEFT | wxALIGN_CENTER_VERTICAL, 4);
  numbers->Add(m_fromSpin, 0, wxEXPAND);
  numbers->Add(new wxStaticText(box, wxID_ANY, "&through"), 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 10);
  m_throughEdit =
      MakeNumberField(new wxTextCtrl(box, kIdThrough, "1", wxDefaultPosition, wxSize(60, -1)), "Measure through", 1, 1);
  m_throughSpin = new wxSpinButton(box, kIdThroughSpin, wxDefaultPosition, wxDefaultSize, wxSP_VERTICAL);
  numbers->Add(m_throughEdit, 0, wxLEFT | wxALIGN_CENTER_VERTICAL, 4);
  numbers->Add(m_throughSpin, 0, wxEXPAND);
  range->Add(numbers, 0, wxALL, 3);
  auto* parts = new wxStaticBoxSizer(wxVERTICAL, this, "Part / Voice");
  wxWindow* partBox = parts->GetStaticBox();
  parts->Add(new wxStaticText(partBox, wxID_ANY, "&Part"), 0, wxLEFT | wxTOP, 3);
  m_staffList = new wxChoice(partBox, kIdStaff);
  parts->Add(m_staffList, 0, wxEXPAND | wxALL, 3);
  parts->Add(new wxStaticText(partBox, wxID_ANY, "Part &Voice"), 0, wxLEFT | wxTOP, 3);
  m_voiceList = new wxChoice(partBox, kIdVoice);
  m_voiceList->Append("All Voices");
  for (int voice = 1; voice <= kVoiceCount; ++voice) m_voiceList->Append(wxString::Format("Voice %d", voice));
  parts->Add(m_voiceList, 0, wxEXPAND | wxALL, 3);
  auto* top = new wxBoxSizer(wxVERTICAL);
  top->Add(range, 0, wxEXPAND | wxALL, 6);
  top->Add(parts, 0, wxEXPAND | wxALL, 6);
  SetSizerAndFit(top);
  // Entry 0 stands for all parts, so staff s is entry s + 1.
  m_staffList->Append("All Parts");
  if (CPart* part = Part()) {
    const CSystemManager* grid = part->GetGrid();
    for (int32_t s = 0; grid && s < grid->GetStaffCount(); ++s) {
      const CStaff* staff = grid->GetStaff(s);
      // A missing staff still gets an entry, with an empty name; leaving it out would shift the
      // entries after it.
      m_staffList->Append(wxString::FromUTF8(staff ? staff->GetName() : std::string()));
    }
    if (grid) {
      m_firstNumber = grid->GetStartBarlineValue();
      // Never below the first number, as std::clamp in ReadControls needs its lower bound not to
      // exceed the upper one.
      m_lastNumber = std::max(m_firstNumber, grid->GetEndBarlineValue());
    }
  }
  m_from = m_firstNumber;
  m_through = m_lastNumber;
  m_staffList->SetSelection(0);
  m_voiceList->SetSelection(0);
  for (int id : {kIdEntireScore, kIdSelectedArea, kIdMeasure}) {
    Bind(wxEVT_RADIOBUTTON, &CTransposeRangePage::OnRange, this, id);
  }
  Bind(wxEVT_CHOICE, &CTransposeRangePage::OnStaff, this, kIdStaff);
  Bind(wxEVT_SPIN, [this](wxSpinEvent& event) { SetNumber(m_fromEdit, event.GetPosition()); }, kIdFromSpin);
  Bind(wxEVT_SPIN, [this](wxSpinEvent& event) { SetNumber(m_throughEdit, event.GetPosition()); }, kIdThroughSpin);
}

// Null without a controller; the constructor then offers only All Parts and keeps the default
// measure numbers.
CPart* CTransposeRangePage::Part() const { return m_controller ? m_controller->GetCurrentPart() : nullptr; }

void CTransposeRangePage::OnInitDialog() {
  // The spin buttons and the validators need the score's measure numbers before WriteControls
  // fills in the values.
  m_fromSpin->SetRange(m_firstNumber, m_lastNumber);
  m_throughSpin->SetRange(m_firstNumber, m_lastNumber);
  GetNumberValidator(m_fromEdit)->SetRange(m_firstNumber, m_lastNumber);
  GetNumberValidator(m_throughEdit)->SetRange(m_firstNumber, m_lastNumber);
  // The Selected Area button is disabled without a selection, so the range must not stay on it.
  if (m_range == kSelectedArea && !m_hasSelection) m_range = kEntireScore;
  // Runs before WriteControls because it may set m_voice back to 0, which the list should then
  // show.
  EnableControls();
  WriteControls();
}

void CTransposeRangePage::WriteControls() {
  m_ranges[static_cast<size_t>(std::clamp(m_range, 0, 2))]->SetValue(true);
  SetNumber(m_fromEdit, m_from);
  SetNumber(m_throughEdit, m_through);
  m_fromSpin->SetValue(m_from);
  m_throughSpin->SetValue(m_through);
  // The upper bound is never negative, since the list holds at least All Parts.
  m_staffList->SetSelection(std::clamp(m_staff, 0, static_cast<int32_t>(m_staffList->GetCount()) - 1));
  m_voiceList->SetSelection(std::clamp(m_voice, 0, kVoiceCount));
}

// Puts the measures in order while reading. The text fields keep what was typed until
// WriteControls runs.
void CTransposeRangePage::ReadControls() {
  for (int32_t range = 0; range < 3; ++range) {
    if (m_ranges[static_cast<size_t>(range)]->GetValue()) m_range = range;
  }
  m_from = static_cast<int32_t>(std::clamp<long>(ReadNumber(m_fromEdit), m_firstNumber, m_lastNumber));
  // Limited from below by the m_from just read, so the range cannot run backwards: in measures 1
  // to 20, from 8 through 5 becomes 8 through 8.
  m_through = static_cast<int32_t>(std::clamp<long>(ReadNumber(m_throughEdit), m_from, m_lastNumber));
  m_staff = std::max(m_staffList->GetSelection(), 0);
  m_voice = std::max(m_voiceList->GetSelection(), 0);
}

// Moves the lower limit of the through field up to the number in the from field: with 8 there and
// 20 as the last measure, its validator is set to 8 to 20. A from field without a number counts as
// the first measure.
void CTransposeRangePage::LimitThrough() {
  const long from = NumberFieldValue(*m_fromEdit, m_firstNumber);
  GetNumberValidator(m_throughEdit)->SetRange(static_cast<double>(from), m_lastNumber);
}

// Works from m_range and m_staff, not from the controls, so handlers call ReadControls first. The
// measure fields are open only for the measure range, and a selected area closes the part list.
void CTransposeRangePage::EnableControls() {
  const bool measure = m_range == kMeasureRange;
  for (wxWindow* window : std::initializer_list<wxWindow*>{m_fromEdit, m_throughEdit, m_fromSpin, m_throughSpin}) {
    window->Enable(measure);
  }
  const CTransposeTypePage* type = CTransposeTypePage::GetCurrent();
  // A single voice can be chosen only for a change of pitch in one part. With all parts, another
  // kind or no Type page, the voice goes back to All Voices.
  const bool voices = m_staff > 0 && type && type->m_kind == CTransposeTypePage::kPitch;
  if (!voices) m_voice = 0;
  m_voiceList->SetSelection(m_voice);
  m_voiceList->Enable(voices);
  m_ranges[kSelectedArea]->Enable(m_hasSelection);
  m_staffList->Enable(m_range != kSelectedArea);
}

// Called by the Type page to bring back a kind's part entry. An entry outside the list is limited
// to it, and the voice list is adjusted to the new part.
void CTransposeRangePage::SelectStaff(int32_t entry) {
  m_staff = std::clamp(entry, 0, static_cast<int32_t>(m_staffList->GetCount()) - 1);
  m_staffList->SetSelection(m_staff);
  EnableControls();
}

// Without a selection wxChoice gives -1, which counts as entry 0, all parts.
int32_t CTransposeRangePage::GetStaffEntry() { return std::max(m_staffList->GetSelection(), 0); }

void CTransposeRangePage::OnRange(wxCommandEvent& /*event*/) {
  ReadControls();
  EnableControls();
}

// Choosing a part may open or close the voice list, which EnableControls can tell only once
// m_staff has been read.
void CTransposeRangePage::OnStaff(wxCommandEvent& /*event*/) {
  ReadControls();
  EnableControls();
}
