/*
 * Lays out rows of controls for the instruments of a MIDI document's tracks and turns the user's
 * input into changes of instruments, tracks and score. CTrPlDlg works out the column cells, builds
 * the strips, paints the bands behind them and receives their events. A control's id is its row's
 * base plus its column, from which FindStrip gets both back. OnStripControl then hands the input
 * to the code for that column. The model is changed first, and RefreshColumns reads it back into
 * the controls of the strips concerned.
 */
#include "app/ui/TrackStrips.h"

#include <wx/combobox.h>
#include <wx/docview.h>
#include <wx/dcclient.h>
#include <wx/settings.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <string>
#include <utility>

#include "app/document/Varentolio4Doc.h"
#include "app/settings/AppSettings.h"
#include "app/settings/PropertiesOwner.h"
#include "app/ui/dialogs/RVColorDlg.h"
#include "editing/operations/InstrumentEdits.h"
#include "editing/undo/CommandIds.h"
#include "editing/undo/EditLevel.h"
#include "editing/undo/EditTransaction.h"
#include "instruments/templates/InstrumentTemplates.h"
#include "instruments/templates/NameBanks.h"
#include "midi/Midi.h"
#include "midi/MidiEventOrder.h"
#include "midi/MidiInstrument.h"
#include "midi/MidiInstrumentSet.h"
#include "midi/MidiPart.h"
#include "midi/MidiTrack.h"
#include "midi/ports/MidiPlaybackEngine.h"
#include "midiui/ConsoleRules.h"
#include "midiui/SkinnedButtonRules.h"
#include "midiui/TrackStripRules.h"
#include "midiui/ui/ChanBox.h"
#include "midiui/ui/MCButton.h"
#include "midiui/ui/MCComboBox.h"
#include "midiui/ui/MCScrollBar.h"
#include "midiui/ui/MidiPortCombo.h"
#include "platform/ui/MessageBox.h"
#include "playback/PlaybackChannelAllocator.h"
#include "score/model/Part.h"
#include "score/model/Score.h"
#include "score/model/Staff.h"
#include "score/model/SystemManager.h"

namespace {

constexpr unsigned kStripTrack = 761, kStripTrackMask = 762, kStripThumb = 763, kStripThumbMask = 764;
constexpr unsigned kTickNormal = 20815, kTickPressed = 20814, kTickMask = 20813;
constexpr int kMessageVoiceColour = 126;
constexpr int kOptionColourMode = 160;
constexpr int kControllerVolume = 7;
constexpr int kControllerPan = 10;
constexpr int kNoSelection = -1;

// The columns of template 181 in dialog units: x, y, width and height (a
// combo's closed height).
constexpr int kTemplateColumns[CTrackStrip::kColumns][4] = {
    {3, 4, 13, 11},  {22, 3, 11, 11},  {41, 3, 62, 13},  {41, 2, 63, 14},  {41, 2, 60, 14},  {102, 2, 18, 14},
    {120, 2, 20, 14}, {142, 5, 8, 8},  {157, 2, 64, 14}, {223, 4, 8, 8},   {234, 4, 8, 8},   {245, 3, 49, 10},
    {295, 4, 13, 8}, {313, 3, 49, 10}, {363, 4, 11, 8},  {379, 2, 17, 14},
};

wxColour StripColour(COLORREF c) { return wxColour(RedOf(c), GreenOf(c), BlueOf(c)); }

COLORREF FaceColour() {
  const wxColour c = wxSystemSettings::GetColour(wxSYS_COLOUR_3DFACE);
  return MakeRgb(c.Red(), c.Green(), c.Blue());
}

// Null when there is no allocator or it is of another class. The callers test for that: the port
// list then stays empty, the program names come from the default banks and an output change is
// refused.
CPlaybackChannelAllocator* StripAllocator() {
  return dynamic_cast<CPlaybackChannelAllocator*>(GetMidiChannelAllocator());
}

// The square of the cell's smaller side, centred in it.
wxRect Square(const wxRect& cell) {
  // A cell 20 wide and 16 high at x 100 gives side 16 and x 100 + (20 - 16) / 2 = 102, with y
  // unchanged.
  const int side = std::min(cell.width, cell.height);
  return {cell.x + (cell.width - side) / 2, cell.y + (cell.height - side) / 2, side, side};
}

// A cell of the given height centred on the row's middle.
wxRect Centred(const wxRect& cell, const wxRect& row, int height) {
  // Only x and width come from the cell. In a row at y 40 with height 20, a control 16 high starts
  // at 42; one higher than the row gets a negative offset and overhangs it above and below.
  return {cell.x, row.y + (row.height - height) / 2, cell.width, height};
}

}  // namespace

// Create runs last because it reads the members set above. It uses track and instrument without a
// test, so neither may be null. The strip is not yet in the panel's list at this time, a case
// GetBandColour provides for.
CTrackStrip::CTrackStrip(CTrPlDlg& panel, CMidiTrack* track, CMidiInstrument* instrument, int idBase,
                         const wxRect& row, std::vector<CMidiInstrument*> sharing)
    : m_panel(panel),
      m_track(track),
      m_instrument(instrument),
      m_sharing(std::move(sharing)),
      m_idBase(idBase),
      m_row(row) {
  Create();
}

// The shown instrument comes first, then the voices that share its row. Handlers that must change
// the whole row loop over this list, not over GetInstrument alone.
std::vector<CMidiInstrument*> CTrackStrip::GetInstruments() const {
  std::vector<CMidiInstrument*> instruments{m_instrument};
  instruments.insert(instruments.end(), m_sharing.begin(), m_sharing.end());
  return instruments;
}

CTrackStrip::~CTrackStrip() {
  // One entry is always null: with a score there is no free name field, without one there is no
  // part-name combo.
  for (wxWindow* control : m_controls) {
    if (control) control->Destroy();
  }
}

// Null both for a column out of range and for a control this kind of document does not have, so
// callers test the result of their cast.
wxWindow* CTrackStrip::GetControl(int column) const {
  return column >= 0 && column < kColumns ? m_controls[static_cast<size_t>(column)] : nullptr;
}

// Column cells are measured from the first column, hence the row's own x is added. The cell takes
// the full height of the row; Square and Centred cut it down later.
wxRect CTrackStrip::Cell(int column) const {
  const wxRect column0 = m_panel.GetColumnCell(column);
  return {m_row.x + column0.x, m_row.y, column0.width, m_row.height};
}

// The id is the row's base plus the column, as for each control of a strip. FindStrip divides it
// back into row and column, so an id made any other way would lead the event to the wrong handler.
CMCComboBox* CTrackStrip::MakeCombo(int column, const wxRect& cell, int height) {
  const wxRect at = Centred(cell, m_row, height);
  auto* combo = new CMCComboBox(&m_panel, m_idBase + column, at.GetPosition(), at.GetSize());
  combo->SetSkinBackground(m_panel.GetBandColour(*this));
  return combo;
}

CMCCheckBox* CTrackStrip::MakeTick(int column, const wxRect& square) {
  auto* tick = new CMCCheckBox(&m_panel, m_idBase + column, square.GetPosition(), square.GetSize());
  (void)tick->SetBitmaps(kTickNormal, kTickPressed);
  (void)tick->SetMaskBitmap(kTickMask);
  return tick;
}

CMCScrollBar* CTrackStrip::MakeSlider(int column, const wxRect& cell, int height, int value) {
  const wxRect at = Centred(cell, m_row, height);
  auto* slider = new CMCScrollBar(&m_panel, m_idBase + column, at.GetPosition(), at.GetSize());
  (void)slider->SetBitmaps(kStripTrack, kStripThumb, {3, 0, at.width - 3, at.height}, kStripTrackMask,
                           kStripThumbMask);
  slider->SetSkinBackground(m_panel.GetBandColour(*this));
  // Volume and pan both hold seven-bit MIDI values, so one range serves the two sliders.
  slider->SetRange(0, 127, false);
  slider->SetPos(value, false);
  return slider;
}

void CTrackStrip::Create() {
  const int h = m_row.height;
  // For a row 20 high the combo gets 16 and the slider (140 + 4) / 8 = 18, the 4 rounding 17.5 to
  // the nearest pixel. In a row 13 high 4 * 13 / 5 is 10, and the combo is held at 12.
  const int comboHeight = std::max(4 * h / 5, 12);
  const int sliderHeight = (7 * h + 4) / 8;
  const bool scored = m_panel.HasScore();
  auto text = [this](int column, const wxString& label, long style) {
    wxRect cell = Cell(column);
    cell.y += 2;
    // A static text normally shrinks or grows with a new label. The style keeps the cell's size,
    // so that the right-aligned number stays at its edge when RefreshColumns changes it.
    auto* control = new wxStaticText(&m_panel, m_idBase + column, label, cell.GetPosition(), cell.GetSize(),
                                     style | wxST_NO_AUTORESIZE);
    control->SetForegroundColour(StripColour(m_panel.GetTextColour()));
    return control;
  };
  m_number = text(kNumber, "", wxALIGN_RIGHT);
  const wxRect box = Square(Cell(kChanBox));
  m_box = new CChanBox(&m_panel, m_idBase + kChanBox, box.GetPosition(), box.GetSize());
  // Never shown, this label keeps the track name as last read from the model. OnNameEdit and
  // OnPartName compare the typed text with it to tell an edit from a mere loss of focus.
  m_hiddenName = text(kHiddenName, wxString::FromUTF8(m_track->GetName()), wxALIGN_LEFT);
  m_hiddenName->Hide();
  if (!scored) {
    wxRect cell = Cell(kNameEdit);
    cell = Centred(cell, m_row, comboHeight + 4);
    m_nameEdit = new wxTextCtrl(&m_panel, m_idBase + kNameEdit, wxString::FromUTF8(m_track->GetName()),
                                cell.GetPosition(), cell.GetSize(), wxTE_PROCESS_ENTER | wxBORDER_SIMPLE);
    // Leaving the field commits the name. The event is skipped because the native control needs
    // the focus change too.
    m_nameEdit->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& event) {
      m_panel.OnStripControl(*this, kNameEdit, 0, 0);
      event.Skip();
    });
    // Enter commits as well. The loss of focus that follows later does no second rename, since the
    // first one has brought the hidden label up to the new name.
    m_nameEdit->Bind(wxEVT_TEXT_ENTER, [this](wxCommandEvent&) { m_panel.OnStripControl(*this, kNameEdit, 0, 0); });
  } else {
    CreatePartNameCombo(m_idBase + kPartName, Centred(Cell(kPartName), m_row, comboHeight + 4));
    // Code 9 stands for a choice or Enter and code 4, below, for a lost focus; OnStripControl lets
    // only these two through for this column.
    m_partName->Bind(wxEVT_COMBOBOX, [this](wxCommandEvent&) { m_panel.OnStripControl(*this, kPartName, 9, 0); });
    m_partName->Bind(wxEVT_TEXT_ENTER, [this](wxCommandEvent&) { m_panel.OnStripControl(*this, kPartName, 9, 0); });
    m_partName->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& event) {
      m_panel.OnStripControl(*this, kPartName, 4, 0);
      event.Skip();
    });
  }
  m_channel = MakeCombo(kChannel, Cell(kChannel), comboHeight);
  // The entry carries the channel counted from 0, while c counts from 1. Entry index and channel
  // are the same number here, which lets RefreshColumns select by channel directly.
  for (int c = 1; c <= 16; ++c) m_channel->SetItemData(m_channel->AddString(ChanBoxText(c - 1)), c - 1);
  m_port = MakeCombo(kPort, Cell(kPort), comboHeight);
  if (const CPlaybackChannelAllocator* allocator = StripAllocator()) {
    for (const TMidiOutDevice& device : allocator->GetOutputDevices()) {
      // Devices outside the output mask are left out, so the list index is not the port. With
      // ports 0 and 2 in the mask the entries are A and C at indexes 0 and 1; the port therefore
      // travels as item data.
      if (!device.IsDeviceInMask(allocator->GetOutputMask())) continue;
      const int port = device.GetIndex();
      m_port->SetItemData(m_port->AddString(std::string(1, static_cast<char>('A' + port))), port);
    }
  }
  m_lock = MakeTick(kLock, Square(Cell(kLock)));
  // Without a score the tick still exists, hidden, because RefreshColumns uses it without a test.
  m_lock->Show(scored);
  m_program = MakeCombo(kProgram, Cell(kProgram), comboHeight);
  FillProgramNames();
  m_mute = MakeTick(kMute, Square(Cell(kMute)));
  m_solo = MakeTick(kSolo, Square(Cell(kSolo)));
  m_volume = MakeSlider(kVolume, Cell(kVolume), sliderHeight, m_instrument->GetVolume());
  m_volumeText = text(kVolumeText, "", wxALIGN_LEFT);
  m_pan = MakeSlider(kPan, Cell(kPan), sliderHeight, m_instrument->GetPan());
  m_panText = text(kPanText, "", wxALIGN_LEFT);
  m_transposition = MakeCombo(kTransposition, Cell(kTransposition), comboHeight);
  for (const TConsoleTransposeEntry& entry : ConsoleTransposeEntries()) {
    m_transposition->SetItemData(m_transposition->AddString(entry.text), entry.value);
  }
  // GetControl indexes this list by column, so the order here must be that of the column
  // constants. A new column needs its place in both, and in the template table.
  m_controls = {m_number, m_box,   m_hiddenName, m_nameEdit, m_partName, m_channel,    m_port, m_lock,
                m_program, m_mute, m_solo,       m_volume,   m_volumeText, m_pan, m_panText, m_transposition};
  // Fills in what was made empty above. It has to come after the last control is made, since most
  // columns are refreshed without a null test.
  RefreshColumns(0, kColumns - 1);
}

void CTrackStrip::CreatePartNameCombo(int id, const wxRect& cell) {
  m_partName = new wxComboBox(&m_panel, id, "", cell.GetPosition(), cell.GetSize(), 0, nullptr, wxTE_PROCESS_ENTER);
  // The list must be filled before the name is looked up in it. FillPartNames also empties the
  // text field, as Clear does on an editable combo, so SelectTrackName has to follow it each time.
  FillPartNames();
  SelectTrackName();
}

wxString CTrackStrip::GetHiddenName() const { return m_hiddenName->GetLabel(); }

// Fills the list so that an entry's index is the program number, which ChangeProgram relies on.
// The selection is taken before the reset and put back after it, because the names change but the
// program does not.
void CTrackStrip::FillProgramNames() {
  const int selection = m_program->GetCurSel();
  m_program->ResetContent();
  // These banks stand when there is no allocator, when the port is not an index into its devices,
  // or when the device has no channel groups. Otherwise the device's first group names both banks.
  int instrumentBank = 0;
  int drumBank = kFirstDrumBank + 1;
  const CPlaybackChannelAllocator* allocator = StripAllocator();
  const int port = m_instrument->GetPort();
  if (allocator && port >= 0 && static_cast<size_t>(port) < allocator->GetOutputDevices().size()) {
    const TMidiOutDevice& device = allocator->GetOutputDevices()[static_cast<size_t>(port)];
    if (!device.channelGroups.empty()) {
      instrumentBank = device.channelGroups.front().instrumentBank;
      drumBank = device.channelGroups.front().drumBank;
    }
  }
  const bool drums = m_instrument->IsPercussion();
  for (int i = 0; i < kNamesPerBank; ++i) {
    m_program->AddString(drums ? LoadBankEntryName(i, drumBank) : LoadInstrumentName(i, instrumentBank));
  }
  if (selection != kNoSelection) m_program->SetCurSel(selection);
}

// Offers the staves' own names first, each spelling once, then the names of the score's instrument
// table in table order. The lookup minds case, so Viola and viola are two entries. Staves without
// a name of their own are passed over.
void CTrackStrip::FillPartNames() {
  if (!m_partName) return;
  m_partName->Clear();
  const CMidi* midi = m_panel.GetMidi();
  const CScore* score = midi ? midi->GetScore() : nullptr;
  if (!score) return;
  for (int p = 0; p < score->GetPartCount(); ++p) {
    const CPart* part = score->GetPartAt(p);
    const CSystemManager* grid = part ? part->GetGrid() : nullptr;
    for (int s = 0; grid && s < grid->GetStaffCount(); ++s) {
      const CStaff* staff = grid->GetStaff(s);
      if (!staff || staff->GetOwnName().empty()) continue;
      const wxString name = wxString::FromUTF8(staff->GetOwnName());
      if (m_partName->FindString(name, true) == wxNOT_FOUND) m_partName->Append(name);
    }
  }
  const CInstrumentTemplates& table = score->GetInstrumentTable();
  for (int i = 0; i < table.GetCount(); ++i) m_partName->Append(wxString::FromUTF8(table.GetName(i)));
}

void CTrackStrip::SelectTrackName() {
  if (!m_partName) return;
  const wxString name = wxString::FromUTF8(m_track->GetName());
  const int found = m_partName->FindString(name, true);
  // A name not in the list is put in as free text. ChangeValue sends no text event, unlike
  // SetValue, so showing a name is not mistaken for typing.
  if (found != wxNOT_FOUND) m_partName->SetSelection(found);
  else m_partName->ChangeValue(name);
}

// Copies the model's state into the controls from first to last, both included. Bounds outside the
// columns are cut back, and a range that ends up empty does nothing.
void CTrackStrip::RefreshColumns(int first, int last) {
  first = std::max(first, 0);
  last = std::min(last, kColumns - 1);
  const CMidi* midi = m_panel.GetMidi();
  for (int column = first; column <= last; ++column) {
    switch (column) {
      case kNumber: {
        const CMidiPart* part = m_track->GetPart();
        const int trackIndex = part ? part->GetTrackIndex(m_track) : 0;
        m_number->SetLabel(TrackStripNumber(midi ? midi->GetPartCount() : 0, part ? part->GetIndex() : 0, trackIndex));
        break;
      }
      case kChanBox:
        m_box->SetColor(m_instrument->GetDisplayColor());
        m_box->SetNumber(m_instrument->GetBoxNumber());
        break;
      case kHiddenName: m_hiddenName->SetLabel(wxString::FromUTF8(m_track->GetName())); break;
      case kNameEdit:
        // A field being typed in is left alone; otherwise a refresh caused by another change would
        // wipe out the unfinished name.
        if (m_nameEdit && !m_nameEdit->HasFocus()) m_nameEdit->ChangeValue(wxString::FromUTF8(m_track->GetName()));
        break;
      case kPartName:
        if (m_partName) {
          FillPartNames();
          SelectTrackName();
        }
        break;
      // The list has channels 0 to 15 only. A higher value shows no selection.
      case kChannel: m_channel->SetCurSel(m_instrument->GetChannel() <= 15 ? m_instrument->GetChannel() : kNoSelection); break;
      case kPort: {
        // Found by item data, as the list may skip ports. When the instrument's port is not among
        // the entries, the combo shows nothing chosen.
        int shown = kNoSelection;
        for (int k = 0; k < m_port->GetCount(); ++k) {
          if (m_port->GetItemData(k) == m_instrument->GetPort()) shown = k;
        }
        m_port->SetCurSel(shown);
        break;
      }
      case kLock:
        if (m_lock->IsTicked() != m_instrument->IsNativePlayer()) m_lock->SetTicked(m_instrument->IsNativePlayer());
        break;
      // The clamp keeps the index within 0 to 127: a sent program of -1 shows the first entry.
      case kProgram: m_program->SetCurSel(std::clamp(m_instrument->GetSentProgram(), 0, 127)); break;
      case kMute:
        if (m_mute->IsTicked() != m_instrument->IsSilenced()) m_mute->SetTicked(m_instrument->IsSilenced());
        break;
      case kSolo:
        if (m_solo->IsTicked() != m_instrument->IsSolo()) m_solo->SetTicked(m_instrument->IsSolo());
        break;
      case kVolume: m_volume->SetPos(m_instrument->GetVolume(), true); break;
      case kVolumeText: m_volumeText->SetLabel(wxString::Format("%d", m_instrument->GetVolume())); break;
      case kPan: m_pan->SetPos(m_instrument->GetPan(), true); break;
      // Pan is shown from its middle: 64 reads 0, the far ends 0 and 127 read -64 and 63. OnSlider
      // uses the same shift and must stay in step.
      case kPanText: m_panText->SetLabel(wxString::Format("%d", m_instrument->GetPan() - 64)); break;
      case kTransposition:
        // A value that no entry carries leaves the earlier selection standing.
        for (int k = 0; k < m_transposition->GetCount(); ++k) {
          if (m_transposition->GetItemData(k) == m_instrument->GetSoundIndex()) m_transposition->SetCurSel(k);
        }
        break;
      default: break;
    }
  }
}

CTrPlDlg::CTrPlDlg(wxWindow* parent, CMidi* midi, THost host, COLORREF textColour)
    : wxScrolledWindow(parent, kTemplateId, wxDefaultPosition, wxSize(400, 120), wxBORDER_SUNKEN | wxHSCROLL | wxVSCROLL),
      m_midi(midi),
      m_host(std::move(host)),
      m_textColour(textColour) {
  // With this style the system does not erase the background, so OnPaint has to cover the whole
  // client area itself.
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  const COLORREF face = FaceColour();
  // Set before BuildRows, because combos and sliders take their band's colour while they are being
  // made.
  m_bands[0] = AdjustColor(face, 10);
  m_bands[1] = AdjustColor(face, -5);
  // The order is fixed: rows are placed with the first row and pitch that BuildColumns finds, and
  // the virtual size needs the height that BuildRows leaves.
  BuildColumns();
  BuildRows();
  SetVirtualSize(m_contentWidth, m_contentHeight);
  // One vertical scroll step is one row. The fallback of 10 matters because a rate of 0 switches
  // scrolling off in that direction.
  SetScrollRate(10, m_pitch > 0 ? m_pitch : 10);
  Bind(wxEVT_PAINT, &CTrPlDlg::OnPaint, this);
  Bind(wxEVT_BUTTON, &CTrPlDlg::OnButton, this);
  Bind(wxEVT_MC_COMBO, &CTrPlDlg::OnCombo, this);
  Bind(wxEVT_MC_SCROLL, &CTrPlDlg::OnScroll, this);
}

// The strips are emptied while the panel is still whole: their destructors destroy controls that
// are children of this window.
CTrPlDlg::~CTrPlDlg() {
  // The rows' controls go with the panel's children.
  m_strips.clear();
}

bool CTrPlDlg::HasScore() const { return m_midi && m_midi->GetScore(); }

wxRect CTrPlDlg::GetColumnCell(int column) const {
  return column >= 0 && column < CTrackStrip::kColumns ? m_columns[static_cast<size_t>(column)] : wxRect();
}

COLORREF CTrPlDlg::GetBandColour(const CTrackStrip& strip) const {
  // The rows of one track make one band; bands alternate.
  int band = 0;
  // Counts the changes of track up to the strip. With strips of tracks A, A, B the third has band
  // 1. A strip still being made is not in the list, so the loop runs to the end and the step below
  // adds one for a new track: C gets band 2, colour 0 again. OnPaint counts the same way, which
  // keeps controls and background alike.
  const CMidiTrack* previous = nullptr;
  for (const auto& row : m_strips) {
    if (previous && row->GetTrack() != previous) ++band;
    previous = row->GetTrack();
    if (row.get() == &strip) break;
  }
  if (!m_strips.empty() && m_strips.back()->GetTrack() != strip.GetTrack() &&
      std::none_of(m_strips.begin(), m_strips.end(), [&](const auto& row) { return row.get() == &strip; })) {
    ++band;  // a row being made starts a band of its own when its track is new
  }
  return m_bands[band % 2];
}

void CTrPlDlg::BuildColumns() {
  const wxPoint origin = ConvertDialogToPixels(wxPoint(kTemplateColumns[0][0], kTemplateColumns[0][1]));
  int bottom = 0;
  for (int c = 0; c < CTrackStrip::kColumns; ++c) {
    const wxPoint at = ConvertDialogToPixels(wxPoint(kTemplateColumns[c][0], kTemplateColumns[c][1]));
    const wxSize size = ConvertDialogToPixels(wxSize(kTemplateColumns[c][2], kTemplateColumns[c][3]));
    // Kept relative to the first column and with y 0, so that one set of cells serves the rows at
    // any height.
    m_columns[static_cast<size_t>(c)] = {at.x - origin.x, 0, size.x, size.y};
    // After the loop this holds the lower edge of the last column, 2 + 14 = 16 dialog units down.
    // The pitch adds a quarter for the gap between rows: 26 pixels give 26 + 6 = 32.
    bottom = at.y + size.y;
    m_contentWidth = std::max(m_contentWidth, at.x + size.x);
  }
  const wxSize first = ConvertDialogToPixels(wxSize(kTemplateColumns[0][2], kTemplateColumns[0][3]));
  m_firstRow = {origin.x, origin.y, m_contentWidth - origin.x, first.y};
  m_pitch = bottom + bottom / 4;
}

// Goes through the parts and their tracks and makes the strips in that order, so the strips of one
// track stand next to each other. GetBandColour and OnPaint need this, as they take a change of
// track for a new band.
void CTrPlDlg::BuildRows() {
  if (!m_midi) return;
  wxRect row = m_firstRow;
  int idBase = kFirstId;
  for (int p = 0; p < m_midi->GetPartCount(); ++p) {
    const CMidiPart* part = m_midi->GetPart(p);
    for (int t = 0; part && t < part->GetTrackCount(); ++t) {
      CMidiTrack* track = part->GetTrack(t);
      if (!track) continue;
      std::vector<CMidiInstrument*> instruments;
      // An instrument with no uses left in the track gets no row.
      for (const auto& [instrument, uses] : track->GetInstrumentUses()) {
        if (instrument && uses > 0) instruments.push_back(instrument);
      }
      // A staff with nothing written yet still shows the instrument it
      // will play: a new score's strips are there from the start.
      CStaff* staff = instruments.empty() ? track->GetScoreStaff() : nullptr;
      if (CMidiInstrument* voice = staff ? staff->GetVoiceInstrument(0) : nullptr) instruments.push_back(voice);
      // The order also decides which voice of a shared row comes first, and so whose values the
      // row shows.
      std::sort(instruments.begin(), instruments.end(), MidiInstrumentGoesBefore);
      // The voices of a staff that play on one channel are one row, shown by
      // the first of them: one voice or the other is heard the same there.
      // Instruments of a MIDI file's track keep a row each.
      const auto shareRow = [](const CMidiInstrument* shown, const CMidiInstrument* other) {
        // An instrument without a staff link never shares, even with the same output. Within a
        // staff, voices 1 and 2 on one channel and voice 3 on another give two rows, {1, 2} and
        // {3}.
        const CStaff* staff = shown->GetScoreLink();
        return staff && staff == other->GetScoreLink() && shown->SameOutput(other);
      };
      std::vector<std::vector<CMidiInstrument*>> rows;
      for (CMidiInstrument* instrument : instruments) {
        const auto same = std::find_if(rows.begin(), rows.end(),
                                       [&](const auto& shown) { return shareRow(shown.front(), instrument); });
        if (same == rows.end()) rows.push_back({instrument});
        else same->push_back(instrument);
      }
      for (std::vector<CMidiInstrument*>& shown : rows) {
        CMidiInstrument* first = shown.front();
        // The first goes to the strip as its shown instrument and the rest as the sharing ones.
        // Left in, it would appear twice in GetInstruments and take each change twice.
        shown.erase(shown.begin());
        m_strips.push_back(std::make_unique<CTrackStrip>(*this, track, first, idBase, row, std::move(shown)));
        row.y += m_pitch;
        // Moves on only when a strip was made, so strip k owns the kColumns ids from kFirstId + k
        // * kColumns. FindStrip depends on there being no gap.
        idBase += CTrackStrip::kColumns;
      }
    }
  }
  // GetBottom is the last pixel inside the row, hence the 1. The margin above the first row is
  // repeated below the last.
  m_contentHeight = m_strips.empty() ? 0 : m_strips.back()->GetRow().GetBottom() + 1 + m_firstRow.y;
}

void CTrPlDlg::OnPaint(wxPaintEvent& event) {
  (void)event;
  wxPaintDC dc(this);
  // Shifts the origin by the scroll position, so that the rows' unscrolled coordinates can be used
  // below.
  DoPrepareDC(dc);
  const wxSize client = GetClientSize();
  const wxSize virtualSize = GetVirtualSize();
  // The larger of window and content, since either may exceed the other and no part may stay
  // unpainted.
  const int width = std::max(client.x, virtualSize.x);
  const int height = std::max(client.y, virtualSize.y);
  dc.SetPen(*wxTRANSPARENT_PEN);
  // Each band reaches a third of the way into the gap to the next.
  int top = 0;
  int band = 0;
  size_t k = 0;
  int gap = m_firstRow.y;
  while (k < m_strips.size()) {
    // Strips of the same track are joined into one band before anything is drawn.
    const CMidiTrack* track = m_strips[k]->GetTrack();
    size_t last = k;
    while (last + 1 < m_strips.size() && m_strips[last + 1]->GetTrack() == track) ++last;
    const int bottom = m_strips[last]->GetRow().GetBottom() + 1;
    // The last band has no row after it, so it reaches as far down as the one before it did. With
    // a single band, gap is still the margin above the first row.
    int end = bottom + gap;
    if (last + 1 < m_strips.size()) {
      const int nextTop = m_strips[last + 1]->GetRow().y;
      // With bottom 30 and nextTop 42 the band ends at (30 + 84) / 3 = 38: 8 pixels of the gap
      // belong to it and 4 to the next one.
      end = (bottom + 2 * nextTop) / 3;
      gap = end - bottom;
    }
    dc.SetBrush(wxBrush(StripColour(m_bands[band % 2])));
    dc.DrawRectangle(0, top, width, end - top);
    top = end;
    ++band;
    k = last + 1;
  }
  // What is left below the last row takes the next colour in turn. The max keeps the height from
  // going negative when the bands already fill the window.
  dc.SetBrush(wxBrush(StripColour(m_bands[band % 2])));
  dc.DrawRectangle(0, top, width, std::max(height - top, 0));
}

// With 16 columns, kFirstId + 37 is row 2, column 5. The offset needs its own test for negative
// values, because -3 / 16 is 0 in C++ and would pass for the first row. On null, column is left as
// it was.
CTrackStrip* CTrPlDlg::FindStrip(int id, int* column) const {
  const int offset = id - kFirstId;
  const int row = offset / CTrackStrip::kColumns;
  if (offset < 0 || static_cast<size_t>(row) >= m_strips.size()) return nullptr;
  if (column) *column = offset % CTrackStrip::kColumns;
  return m_strips[static_cast<size_t>(row)].get();
}

void CTrPlDlg::OnButton(wxCommandEvent& event) {
  int column = 0;
  CTrackStrip* strip = FindStrip(event.GetId(), &column);
  if (!strip) {
    // An id that is not a strip's goes on to other handlers.
    event.Skip();
    return;
  }
  // Buttons and ticks have no code or position to pass; their columns read the new state from the
  // control.
  OnStripControl(*strip, column, 0, 0);
}

void CTrPlDlg::OnCombo(wxCommandEvent& event) {
  int column = 0;
  CTrackStrip* strip = FindStrip(event.GetId(), &column);
  if (!strip) {
    event.Skip();
    return;
  }
  // The notice code comes in the event's integer; the chosen entry is read from the combo later.
  OnStripControl(*strip, column, event.GetInt(), 0);
}

void CTrPlDlg::OnScroll(wxCommandEvent& event) {
  int column = 0;
  CTrackStrip* strip = FindStrip(event.GetId(), &column);
  if (!strip) {
    event.Skip();
    return;
  }
  // The scroll code is in the integer and the thumb's position in the extra long; StepValue needs
  // both.
  OnStripControl(*strip, column, event.GetInt(), static_cast<int>(event.GetExtraLong()));
}

bool CTrPlDlg::IsPlaying() const { return m_midi && m_midi->IsPlaying(); }

void CTrPlDlg::UpdateDocumentViews() {
  auto* document = m_midi ? dynamic_cast<wxDocument*>(m_midi->GetDocument()) : nullptr;
  if (document) document->UpdateAllViews();
}

// A null instrument means all strips. Otherwise a strip counts when its shown instrument has the
// same output, whatever its track, so a change made in one row also appears in other rows playing
// there.
void CTrPlDlg::RefreshStrips(const CMidiInstrument* instrument, int first, int last) {
  for (const auto& strip : m_strips) {
    if (!instrument || strip->GetInstrument()->SameOutput(instrument)) strip->RefreshColumns(first, last);
  }
}

// The narrower form: only strips of this track. Unlike RefreshStrips, a null instrument does not
// stand for all here.
void CTrPlDlg::RefreshTrackStrips(const CMidiTrack* track, const CMidiInstrument* instrument, int first,
                                          int last) {
  for (const auto& strip : m_strips) {
    if (strip->GetTrack() == track && strip->GetInstrument()->SameOutput(instrument)) {
      strip->RefreshColumns(first, last);
    }
  }
}

bool CTrPlDlg::IsNameFocused() const {
  const wxWindow* focus = wxWindow::FindFocus();
  // The editable combo's text field is a child of its own.
  for (const wxWindow* window = focus; window && window != this; window = window->GetParent()) {
    int column = 0;
    if (FindStrip(window->GetId(), &column) &&
        (column == CTrackStrip::kNameEdit || column == CTrackStrip::kPartName)) {
      return true;
    }
  }
  return false;
}

// Takes the input of all strip controls. The control already shows the user's choice when this
// runs, while the model still has the old value, so comparing the two tells whether there is
// anything to do.
void CTrPlDlg::OnStripControl(CTrackStrip& strip, int column, int code, int position) {
  CMidiInstrument* instrument = strip.GetInstrument();
  switch (column) {
    case CTrackStrip::kChanBox: OnChannelBox(strip); break;
    case CTrackStrip::kNameEdit: OnNameEdit(strip); break;
    case CTrackStrip::kPartName:
      if (code == 4 || code == 9) OnPartName(strip);
      break;
    case CTrackStrip::kChannel: {
      const auto* combo = dynamic_cast<CMCComboBox*>(strip.GetControl(column));
      // The item data is the channel; -1 stands for nothing chosen. Choosing the present channel
      // again stops here and causes no view update.
      const int channel = combo && combo->GetCurSel() >= 0 ? static_cast<int>(combo->GetItemData(combo->GetCurSel())) : -1;
      if (channel >= 0 && channel != instrument->GetChannel()) OnOutput(strip, instrument->GetPort(), channel);
      break;
    }
    case CTrackStrip::kPort: {
      const auto* combo = dynamic_cast<CMCComboBox*>(strip.GetControl(column));
      const int port = combo && combo->GetCurSel() >= 0 ? static_cast<int>(combo->GetItemData(combo->GetCurSel())) : -1;
      if (port >= 0 && port != instrument->GetPort()) OnOutput(strip, port, instrument->GetChannel());
      break;
    }
    case CTrackStrip::kLock: {
      const auto* tick = dynamic_cast<CMCCheckBox*>(strip.GetControl(column));
      const bool ticked = tick && tick->IsTicked();
      // The flag goes to each voice of the row. Taking the tick away reaches further: it also ends
      // the native player mode of the whole document object and tells the host, if it gave a
      // callback.
      for (CMidiInstrument* each : strip.GetInstruments()) each->SetNativePlayerFlag(ticked ? 1 : 0);
      if (!ticked) {
        if (m_midi) m_midi->SetNativePlayerMode(false);
        if (m_host.clearLock) m_host.clearLock();
      }
      break;
    }
    case CTrackStrip::kProgram: {
      const auto* combo = dynamic_cast<CMCComboBox*>(strip.GetControl(column));
      // The index is the program number, as FillProgramNames lists them in order. The refresh and
      // the view update below follow even when nothing was chosen.
      if (combo && combo->GetCurSel() >= 0) ChangeProgram(strip, combo->GetCurSel());
      RefreshStrips(instrument, CTrackStrip::kChannel, CTrackStrip::kProgram);
      UpdateDocumentViews();
      break;
    }
    case CTrackStrip::kMute: {
      const auto* tick = dynamic_cast<CMCCheckBox*>(strip.GetControl(column));
      OnMute(strip, tick && tick->IsTicked());
      break;
    }
    case CTrackStrip::kSolo: {
      const auto* tick = dynamic_cast<CMCCheckBox*>(strip.GetControl(column));
      OnSolo(strip, tick && tick->IsTicked());
      break;
    }
    case CTrackStrip::kVolume:
    case CTrackStrip::kPan: OnSlider(strip, column, code, position); break;
    case CTrackStrip::kTransposition: {
      const auto* combo = dynamic_cast<CMCComboBox*>(strip.GetControl(column));
      // Only a changed selection counts; the combo's other notices end here.
      if (code != kMCComboSelChange || !combo || combo->GetCurSel() < 0) break;
      for (CMidiInstrument* each : strip.GetInstruments()) {
        each->SetSoundIndex(static_cast<int>(combo->GetItemData(combo->GetCurSel())));
        // While playing, sounding notes are cut before the new setup goes out, so none runs on
        // from the old value. Stopped, nothing is sent.
        if (IsPlaying()) {
          each->SendAllNotesOff();
          each->SendSetup();
        }
      }
      RefreshStrips(instrument, CTrackStrip::kTransposition, CTrackStrip::kTransposition);
      break;
    }
    default: break;
  }
}

void CTrPlDlg::OnChannelBox(CTrackStrip& strip) {
  CMidiInstrument* instrument = strip.GetInstrument();
  const IPropertiesOwner* settings = GetAppSettings();
  // Only the two low bits of the setting are the mode, so other bits do not disturb the test for 2
  // below. Without settings the mode is 0, and the message appears.
  const int mode = settings ? static_cast<int>(settings->GetSettingDword(kOptionColourMode) & 3) : 0;
  CStaff* staff = instrument->GetScoreLink();
  CScore* score = m_midi ? m_midi->GetScore() : nullptr;
  if (!score || !staff || mode != 2) {
    (void)ShowMessageId(kMessageVoiceColour, EMessageIcon::kStop, EMessageButtons::kOk, std::string(), this);
    return;
  }
  const auto* box = dynamic_cast<CChanBox*>(strip.GetControl(CTrackStrip::kChanBox));
  CRVColorDlg dialog(box ? box->GetTextColor() : 0, 0, this);
  if (dialog.ShowModal() != wxID_OK) return;
  const uint32_t colour = dialog.GetColor();
  // The table is changed as a copy and handed back to the score whole. The index is checked before
  // the record is read, and an unchanged colour ends here without an update.
  CInstrumentTemplates table = score->GetInstrumentTable();
  const int index = staff->GetInstrumentIndex();
  if (!table.IsValidIndex(index) || table.GetRecord(index).color == colour) return;
  table.SetColor(index, colour);
  score->SetInstrumentTable(table);
  UpdateDocumentViews();
  // The colour belongs to the table's entry, which other staves may use too, so the boxes of all
  // strips are read again.
  RefreshStrips(nullptr, CTrackStrip::kChanBox, CTrackStrip::kChanBox);
}

void CTrPlDlg::OnNameEdit(CTrackStrip& strip) {
  auto* edit = dynamic_cast<wxTextCtrl*>(strip.GetControl(CTrackStrip::kNameEdit));
  CVarentolio4Doc* document = m_midi ? m_midi->GetDocument() : nullptr;
  // Enter and loss of focus both come here, so an untouched field has to be recognised. Without a
  // document there is no transaction to rename in.
  if (!edit || !document || edit->GetValue() == strip.GetHiddenName()) return;
  (void)RenameTrack(document->GetTransaction(), *strip.GetTrack(), edit->GetValue().utf8_string());  // a same name is no step
  // The range starts at the hidden label, which must take the new name or the next loss of focus
  // would count as another edit. All strips are covered, as a track can have several rows.
  RefreshStrips(nullptr, CTrackStrip::kHiddenName, CTrackStrip::kPartName);
  UpdateDocumentViews();
}

void CTrPlDlg::OnPartName(CTrackStrip& strip) {
  auto* combo = dynamic_cast<wxComboBox*>(strip.GetControl(CTrackStrip::kPartName));
  if (!combo || combo->GetValue() == strip.GetHiddenName()) return;
  ApplyPartName(strip, combo->GetValue().utf8_string());
  // Goes as far as the program, so that whatever the new name brought along in channel, port or
  // program shows at once.
  RefreshStrips(nullptr, CTrackStrip::kHiddenName, CTrackStrip::kProgram);
  UpdateDocumentViews();
}

void CTrPlDlg::ApplyPartName(CTrackStrip& strip, const std::string& text) {
  CVarentolio4Doc* document = m_midi ? m_midi->GetDocument() : nullptr;
  CScore* score = m_midi ? m_midi->GetScore() : nullptr;
  CStaff* staff = strip.GetTrack()->GetScoreStaff();
  if (!document || !score || !staff) return;
  const CInstrumentTemplates& table = score->GetInstrumentTable();
  // The names are copied in table order, so that an index found in this list is valid in the table
  // too. The lookup ignores case: typing violin finds Violin.
  std::vector<std::string> names;
  for (int i = 0; i < table.GetCount(); ++i) names.push_back(table.GetName(i));
  ::ApplyPartName(document->GetTransaction(), *score, *staff, *strip.GetTrack(), text, FindNameIgnoringCase(names, text));
}

void CTrPlDlg::OnOutput(CTrackStrip& strip, int port, int channel) {
  CMidiInstrument* instrument = strip.GetInstrument();
  CPlaybackChannelAllocator* allocator = StripAllocator();
  // Noted before the change, since the new output can turn the instrument into percussion or back.
  const bool wasPercussion = instrument->IsPercussion();
  // A port or channel outside the devices is not taken.
  if (!allocator || !allocator->SetInstrumentOutput(instrument, port, channel)) {
    // The combo already shows the refused choice; this puts back what the instrument really has.
    strip.RefreshColumns(CTrackStrip::kChannel, CTrackStrip::kPort);
    return;
  }
  // The voices of the row go along: they play where the row says.
  for (CMidiInstrument* each : strip.GetInstruments()) {
    if (each != instrument) (void)allocator->SetInstrumentOutput(each, port, channel);
  }
  UpdateDocumentViews();
  // The instrument has its new output by now, so this reaches the track's strips that play there.
  RefreshTrackStrips(strip.GetTrack(), instrument, CTrackStrip::kHiddenName, CTrackStrip::kTransposition);
  // The box stands before the hidden name in the column order, outside the range just refreshed,
  // and needs its own call.
  strip.RefreshColumns(CTrackStrip::kChanBox, CTrackStrip::kChanBox);
  // Drum and instrument names come from different banks, so crossing between the two calls for a
  // new list.
  if (instrument->IsPercussion() != wasPercussion) strip.FillProgramNames();
  // Who is silenced by a solo depends on its port and channel, so moving the soloed instrument can
  // change the ticks of other rows.
  if (instrument->IsSolo()) RefreshStrips(nullptr, CTrackStrip::kMute, CTrackStrip::kSolo);
}

void CTrPlDlg::OnMute(CTrackStrip& strip, bool ticked) {
  CMidiInstrument* instrument = strip.GetInstrument();
  CVarentolio4Doc* document = m_midi ? m_midi->GetDocument() : nullptr;
  CMidiInstrumentSet* set = instrument->GetSet();
  if (!document || !set) return;
  // The present volume is recorded as an undoable controller value in the upper seven of 14 bits:
  // 100 becomes 100 * 128 = 12800.
  instrument->SetControllerUndoable(document->GetTransaction(), 0, kControllerVolume,
                                       (instrument->GetVolume() & 0x7F) << 7);
  instrument->SetMute(ticked);
  // Using mute ends a solo by writing it out as mutes. With a solo on channel 3 and others on 4
  // and 5, taking the mute off 4 first mutes 4 and 5 in the loop, then frees 4 again below: 3 and
  // 4 sound, 5 stays silent.
  if (const CMidiInstrument* solo = set->GetSolo()) {
    const int soloPort = solo->GetPort();
    const int soloChannel = solo->GetChannel();
    set->SetSolo(nullptr);
    for (int i = 0; i < set->GetCount(); ++i) {
      CMidiInstrument* other = set->GetInstrument(i);
      if (other->GetUseCount() > 0) other->SetMute(other->GetPort() != soloPort || other->GetChannel() != soloChannel);
    }
    // Set again because the loop may have overwritten the user's own choice.
    instrument->SetMute(ticked);
  }
  if (IsPlaying()) {
    for (int i = 0; i < set->GetCount(); ++i) {
      CMidiInstrument* other = set->GetInstrument(i);
      // Silencing has to stop the notes already sounding, not only the coming ones.
      if (other->GetUseCount() > 0 && other->IsSilenced()) {
        other->SendAllNotesOff();
        other->SendChannelState();
      }
    }
    // Comes after the loop, so that on a channel shared with a silenced instrument the audible one
    // has the last word.
    if (!instrument->IsSilenced()) instrument->SendSetup();
  }
  RefreshStrips(nullptr, CTrackStrip::kMute, CTrackStrip::kSolo);
}

void CTrPlDlg::OnSolo(CTrackStrip& strip, bool ticked) {
  CMidiInstrument* instrument = strip.GetInstrument();
  CMidiInstrumentSet* set = instrument->GetSet();
  instrument->SetSolo(ticked);
  if (IsPlaying() && set) {
    for (int i = 0; i < set->GetCount(); ++i) {
      CMidiInstrument* other = set->GetInstrument(i);
      // Instruments that nothing uses are sent nothing.
      if (other->GetUseCount() <= 0) continue;
      if (other->IsSilenced()) {
        other->SendAllNotesOff();
        other->SendChannelState();
      } else if (!ticked && other != instrument) {
        // Releasing a solo makes others heard again, and they need their setup back. Setting one
        // only silences others, so nothing is sent for those still heard. The strip's own
        // instrument follows after the loop.
        other->SendSetup();
      }
    }
    if (!instrument->IsSilenced()) instrument->SendSetup();
  }
  RefreshStrips(nullptr, CTrackStrip::kMute, CTrackStrip::kSolo);
}

void CTrPlDlg::OnSlider(CTrackStrip& strip, int column, int code, int position) {
  CMidiInstrument* instrument = strip.GetInstrument();
  const bool volume = column == CTrackStrip::kVolume;
  auto* slider = dynamic_cast<CMCScrollBar*>(strip.GetControl(column));
  // The number belonging to a slider is the column right after it, for volume and pan alike.
  auto* text = dynamic_cast<wxStaticText*>(strip.GetControl(column + 1));
  if (!slider || !text) return;
  // Steps start from the instrument's value, not from the slider's place.
  const int v = StepValue(volume ? instrument->GetVolume() : instrument->GetPan(), code, position);
  // Slider and number follow at once, even for the codes that store nothing when playback is
  // stopped.
  slider->SetPos(v, true);
  text->SetLabel(wxString::Format("%d", volume ? v : v - 64));
  // Shared by both ways below: writes the value, sends the setup and brings the other rows with
  // the same output into line.
  auto apply = [&] {
    if (volume) instrument->SetVolume(v);
    else instrument->SetPan(v);
    instrument->SendSetup();
    RefreshStrips(instrument, column, column + 1);
  };
  // While playing, each notice is applied and heard immediately and no undo step is made; the
  // transaction is used only when stopped.
  if (IsPlaying()) {
    apply();
    return;
  }
  // Stopped, a drag shows its value and only its end is an edit.
  if (code != 0 && code != 1 && code != 4 && code != 8) return;
  CVarentolio4Doc* document = m_midi ? m_midi->GetDocument() : nullptr;
  if (!document) return;
  // Stored in the upper seven of 14 bits: pan 64 becomes 8192, the middle of the range.
  instrument->SetControllerUndoable(document->GetTransaction(), 0, volume ? kControllerVolume : kControllerPan,
                                       (v & 0x7F) << 7);
  apply();
  UpdateDocumentViews();
}

void CTrPlDlg::ChangeProgram(CTrackStrip& strip, int program) {
  CVarentolio4Doc* document = m_midi ? m_midi->GetDocument() : nullptr;
  if (!document) return;
  // Taken once, so that the edit and the loop after it work on the same voices.
  const std::vector<CMidiInstrument*> instruments = strip.GetInstruments();
  {
    // Every voice of the row changes in one step; the same program is no step.
    CEditLevel level(document->GetTransaction(), cmd::kStepChangeInstrument);
    for (CMidiInstrument* each : instruments) (void)ChangeTrackProgram(document->GetTransaction(), *each, program);
  }
  // Runs after the edit level has closed. Stopped, each voice reads its program back from the
  // track as now edited. Playing, the program is set directly, its sounding notes are cut and the
  // setup is sent, so the new sound is heard without waiting.
  for (CMidiInstrument* each : instruments) {
    if (!IsPlaying()) {
      each->SyncProgramFromTrack(strip.GetTrack(), 0);
      continue;
    }
    each->SetCurrentProgram(program);
    each->SendAllNotesOff();
    each->SendSetup();
  }
}
