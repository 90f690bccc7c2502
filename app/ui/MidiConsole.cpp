/*
 * Runs the floating playback console for one CMidi: transport, song position, tempo,
 * transposition, port volumes and a panel of track strips. SetMidi ties the console to a model,
 * attaches a view proxy to the model's document and rebuilds the controls. User actions go out as
 * menu commands to the document, as calls to the player and the model, or as commands to the
 * device ports. Changes come back through OnMidiUpdate and OnPlayerTick, which refresh the parts
 * concerned. Closing must release the proxy and the global pointers before the window is
 * destroyed, and OnCloseConsole does this once.
 */
#include "app/ui/MidiConsole.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/display.h>
#include <wx/mdi.h>
#include <wx/panel.h>
#include <wx/settings.h>
#include <wx/stattext.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "app/ui/FloatingOrder.h"
#include "app/ui/MainFrame.h"
#include "app/ui/MenuShortcuts.h"
#include "app/ui/MidiConsoleViewProxy.h"
#include "app/ui/ProgramPlayback.h"
#include "app/ui/ScoreDocument.h"
#include "app/ui/TrackStrips.h"
#include "app/ui/VarentolioApp.h"
#include "editing/undo/CommandIds.h"
#include "instruments/ui/InstrumentSettingsDialog.h"
#include "midi/Midi.h"
#include "midi/MidiTempo.h"
#include "midiui/SkinnedButtonRules.h"
#include "midiui/ui/MCButton.h"
#include "midiui/ui/MCComboBox.h"
#include "midiui/ui/MCScrollBar.h"
#include "midiui/ui/MidiPortCombo.h"
#include "playback/MidiPlayerEngine.h"
#include "playback/PlaybackChannelAllocator.h"
#include "playback/TimerCommands.h"
#include "playback/devices/MidiDevicePorts.h"
#include "playback/devices/MidiDevices.h"
#include "platform/ui/ProgramMessages.h"

namespace {

constexpr unsigned kSliderTrack = 761, kSliderTrackMask = 762, kSliderThumb = 763, kSliderThumbMask = 764;
constexpr int kMaxVolume = 0xFFFF;

// Reached from the user-interface thread only.
CMidiConsole* g_midiConsole = nullptr;

COLORREF ConsoleFaceColour() {
  const wxColour c = wxSystemSettings::GetColour(wxSYS_COLOUR_3DFACE);
  return MakeRgb(c.Red(), c.Green(), c.Blue());
}

wxColour ConsoleColour(COLORREF c) { return wxColour(RedOf(c), GreenOf(c), BlueOf(c)); }

// Null while there is no application or no playback object; callers test the result before they
// use it.
CPlaybackChannelAllocator* ConsoleAllocator() {
  CProgramPlayback* playback = wxTheApp ? wxGetApp().GetPlayback() : nullptr;
  return playback ? playback->GetChannelAllocator() : nullptr;
}

// The build flag is handed on to GetPlayer. Refreshes on ticks and notices pass false, while
// actions that must reach a player, such as setting the tempo or seeking, pass true. The result is
// also null when the model's player is of another type.
CMidiPlayerEngine* ConsolePlayerOf(CMidi* model, bool build) {
  return model ? dynamic_cast<CMidiPlayerEngine*>(model->GetPlayer(build)) : nullptr;
}

// Without device ports the command is dropped. A negative value becomes 0 before the cast to
// unsigned, so a caller with a signed value must mask it to 16 bits first, as SetTransposition
// does.
void SendConsoleDeviceCommand(int command, int device, int value) {
  CProgramPlayback* playback = wxTheApp ? wxGetApp().GetPlayback() : nullptr;
  IMidiDevicePorts* ports = playback ? playback->GetDevicePorts() : nullptr;
  if (ports)
    ports->MidiMessage(MakePortCommand16(static_cast<uint32_t>(command), static_cast<uint32_t>(device),
                                         static_cast<uint32_t>(std::max(value, 0))),
                       0);
}

}  // namespace

// The controls must exist before SetMidi, whose Rebuild writes to them. m_placed is set after
// PlaceConsole, and from then on a change of model also calls FollowConsole.
CMidiConsole::CMidiConsole(CMidi* model, wxWindow* parent)
    : wxDialog(parent, kTemplateId, "Playback Console", wxDefaultPosition, wxDefaultSize,
               wxBORDER_RAISED | wxFRAME_NO_TASKBAR | wxRESIZE_BORDER),
      m_proxy(std::make_unique<CMidiConsoleViewProxy>()) {
  BuildControls();
  // The close event is handled here instead of by wxDialog, so every way of closing passes through
  // the same release of proxy and pointers.
  Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { ClosePlaybackConsole(); });
  // The hook sees a key before the focused child does, so OnKey can act on Space and Escape
  // wherever the focus stands in the console.
  Bind(wxEVT_CHAR_HOOK, &CMidiConsole::OnKey, this);
  Bind(wxEVT_SIZE, &CMidiConsole::OnConsoleSize, this);
  g_midiConsole = this;
  // The console it replaces, if any, was closed before.
  (void)SetPlaybackConsole(this);
  SetMidi(model);
  // Never where the toolkit would put it, over the middle of the score:
  // where the last console stood, else in a corner of the documents.
  if (auto* frame = dynamic_cast<CMainFrame*>(parent)) frame->PlaceConsole(*this);
  m_placed = true;
}

// After OnCloseConsole there is nothing left to release here; this covers a console destroyed
// without it. The comparisons keep a newer console's registration from being cleared.
CMidiConsole::~CMidiConsole() {
  ReleaseProxy();
  if (g_midiConsole == this) g_midiConsole = nullptr;
  if (GetPlaybackConsole() == this) (void)SetPlaybackConsole(nullptr);  // nothing was installed after
}

CMidiConsole* CMidiConsole::GetInstance() { return g_midiConsole; }

// Ticks of a model other than the one shown are ignored.
void CMidiConsole::OnPlayerTick(CMidi* model) {
  if (g_midiConsole && model && g_midiConsole->m_midi == model) g_midiConsole->RefreshPosition();
}

// Positions are fixed pixels inside the face panel. BuildHeader comes after the panel has its size
// and place, because it puts the header directly below.
void CMidiConsole::BuildControls() {
  const COLORREF face = ConsoleFaceColour();
  SetBackgroundColour(ConsoleColour(AdjustColor(face, -60)));
  auto* panel = new wxPanel(this, wxID_ANY);
  m_face = panel;
  panel->SetBackgroundColour(ConsoleColour(face));
  auto label = [panel](const char* text, int x, int y, int id = wxID_ANY) {
    return new wxStaticText(panel, id, text, wxPoint(x, y));
  };
  // The control's type is deduced from the member passed in, so one helper creates the sliders and
  // stores them in their members.
  auto slider = [panel, face]<typename T>(T*& out, int id, int x, int y, int width) {
    out = new T(panel, id, wxPoint(x, y), wxSize(width, 16));
    (void)out->SetBitmaps(kSliderTrack, kSliderThumb, {3, 0, width - 3, 16}, kSliderTrackMask, kSliderThumbMask);
    out->SetSkinBackground(face);
  };
  // First row: volume of a port, then the song position.
  label("General Volume:", 8, 10);
  slider(m_volume, kIdVolume, 118, 10, 110);
  m_volumeText = label("100%", 234, 10, kIdVolumeText);
  label("of MIDI port:", 276, 10);
  // The port list is filled while it is still a wxChoice, before ReplaceControl puts a CMCComboBox
  // in its stead. The code that uses m_port tests it for null.
  auto* portChoice = new wxChoice(panel, kIdPort, wxPoint(366, 6), wxSize(60, 24));
  if (CPlaybackChannelAllocator* allocator = ConsoleAllocator())
    FillMidiPortCombo(allocator->GetOutputDevices(), allocator->GetOutputMask(), *portChoice, 1, true);
  m_port = CMCComboBox::ReplaceControl(portChoice);
  m_left = new wxCheckBox(panel, kIdLeft, "L", wxPoint(414, 8));
  m_right = new wxCheckBox(panel, kIdRight, "R", wxPoint(444, 8));
  // Shown only for a port with a left and a right volume.
  m_left->Hide();
  m_right->Hide();
  for (wxCheckBox* side : {m_left, m_right}) {
    side->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent& event) { OnSide(event.GetId(), false); });
    side->Bind(wxEVT_LEFT_DCLICK, [this, side](wxMouseEvent&) { OnSide(side->GetId(), true); });
  }
  label("Measure/Beat:", 500, 10);
  m_positionText = label("0 : 0", 596, 10, kIdPositionText);
  slider(m_position, kIdPosition, 500, 34, 150);
  // Second row: transposition, tempo, transport.
  label("General transposition by:", 8, 42);
  auto* transposeChoice = new wxChoice(panel, kIdTransposition, wxPoint(176, 38), wxSize(44, 24));
  m_transposition = CMCComboBox::ReplaceControl(transposeChoice);
  label("halftones", 226, 42);
  label("Tempo:", 300, 42);
  slider(m_tempo, kIdTempo, 350, 42, 100);
  m_tempoText = label("00", 454, 42, kIdTempoText);
  m_defaultTempo = new wxButton(panel, kIdDefaultTempo, "Default Tempo", wxPoint(350, 36));
  for (CMCComboBox* combo : {m_port, m_transposition}) {
    if (!combo) continue;
    combo->SetSkinBackground(face);
    combo->SetHideHook([this](bool hiding) { m_follow = !hiding; });
  }
  // Transport: Rewind, Play, Stop, Record side by side, each at its picture's size.
  m_rewind = new CMCButton(panel, kIdRewind);
  m_stop = new CMCButton(panel, kIdStop);
  m_play = new CMCButton(panel, kIdPlay);
  m_record = new CMCButton(panel, kIdRecord);
  (void)m_rewind->SetBitmaps(661, 660);
  (void)m_rewind->SetHoverBitmaps(663, 0, 0);
  (void)m_stop->SetBitmaps(666, 666, 665, 664);
  (void)m_stop->SetHoverBitmaps(0, 667, 0);
  (void)m_play->SetBitmaps(653, 652, 655, 652, 652, 652);
  (void)m_play->SetHoverBitmaps(655, 0, 0);
  (void)m_record->SetBitmaps(657, 656, 656, 656);
  (void)m_record->SetHoverBitmaps(659, 0, 0);
  (void)m_record->SetDisabledBitmaps(658);
  int x = 500;
  // The buttons are placed in this order, not the order of creation. Each starts where the one
  // before ends: with pictures 24 pixels wide they would stand at 500, 524, 548 and 572.
  for (CMCButton* button : {m_rewind, m_play, m_stop, m_record}) {
    button->SetUseMask(false);
    const TGfxSize size = button->GetBitmapSize();
    button->SetSize(x, 58, size.cx, size.cy);
    x += size.cx;
  }
  m_record->Disable();
  new wxButton(panel, kCmdCloseConsole, "Close", wxPoint(8, 72));
  new wxButton(panel, kCmdDefault, "Default", wxPoint(100, 72));
  panel->SetSize(panel->GetBestSize() + wxSize(8, 8));
  panel->Move(m_margin, m_margin);
  BuildHeader();

  // Command events travel from a button up through its panel, so handlers bound to the console
  // catch them by id.
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { RunDocumentCommand(cmd::kPlayPause); }, kIdPlay);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { RunDocumentCommand(cmd::kStop); }, kIdStop);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { RunDocumentCommand(cmd::kRewind); }, kIdRewind);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { RunDocumentCommand(cmd::kDefaultTempo); },
       kIdDefaultTempo);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ClosePlaybackConsole(); }, kCmdCloseConsole);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ResetDefaults(); }, kCmdDefault);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    (void)EditProgramInstrumentSettings(this);  // cancelled: the groups stay as they were
    Rebuild();
  }, kIdSetInstrument);
  Bind(wxEVT_MC_SCROLL, &CMidiConsole::OnSliderScroll, this);
  Bind(wxEVT_MC_COMBO, &CMidiConsole::OnComboNotice, this);
  // Captionless: the console is moved by dragging its face.
  for (wxWindow* face : {static_cast<wxWindow*>(this), static_cast<wxWindow*>(panel)}) {
    // The console and its panel both need the handlers, since mouse events, unlike command events,
    // don't travel up to the parent window.
    face->Bind(wxEVT_LEFT_DOWN, &CMidiConsole::OnDragStart, this);
    face->Bind(wxEVT_MOTION, &CMidiConsole::OnDragMove, this);
    face->Bind(wxEVT_LEFT_UP, &CMidiConsole::OnDragEnd, this);
  }
}

CMCButton* CMidiConsole::GetTransportButton(int id) const {
  switch (id) {
    case kIdRewind: return m_rewind;
    case kIdPlay: return m_play;
    case kIdStop: return m_stop;
    case kIdRecord: return m_record;
    default: return nullptr;
  }
}

// The old document is released before the model changes, and the new one is attached after. The
// instrument channels are checked for a different model alone, but the controls are rebuilt even
// when the same model is set again.
void CMidiConsole::SetMidi(CMidi* model) {
  ReleaseProxy();
  const bool fresh = model != m_midi;
  m_midi = model;
  if (m_midi && fresh) (void)m_midi->CheckInstrumentChannels();
  AttachProxy();
  Rebuild();
  if (auto* frame = dynamic_cast<CMainFrame*>(GetParent()); frame && m_placed) frame->FollowConsole(*this);
}

CScoreDocument* CMidiConsole::GetProxyDocument() const { return dynamic_cast<CScoreDocument*>(m_proxy->GetDocument()); }

// Without a model, or with a document of another type, the proxy stays unattached, as ReleaseProxy
// left it.
void CMidiConsole::AttachProxy() {
  auto* document = m_midi ? dynamic_cast<CScoreDocument*>(m_midi->GetDocument()) : nullptr;
  if (document) m_proxy->SetDocument(document);
}

// The document must let go of the proxy while the proxy still knows it, so detaching comes before
// SetDocument(nullptr). A second call finds no document and detaches nothing.
void CMidiConsole::ReleaseProxy() {
  if (CScoreDocument* document = GetProxyDocument()) document->DetachConsoleProxy(*m_proxy);
  m_proxy->SetDocument(nullptr);
}

// Destroy deletes a top-level window later, from the event loop, so events may still arrive here.
// Clearing m_midi and the global pointers first makes them find no model, and m_closed stops a
// second pass.
void CMidiConsole::OnCloseConsole() {
  if (m_closed) return;
  m_closed = true;
  ReleaseProxy();
  m_midi = nullptr;
  if (g_midiConsole == this) g_midiConsole = nullptr;
  if (GetPlaybackConsole() == this) (void)SetPlaybackConsole(nullptr);  // nothing was installed after
  // The place is stored before Hide, because it is taken from a console that is still shown.
  if (auto* frame = dynamic_cast<CMainFrame*>(GetParent()); frame && IsShown()) frame->RememberConsolePlace(*this);
  Hide();
  Destroy();
}

// The document is fetched first because OnCloseConsole clears m_midi. The conversion is sent
// afterwards and uses the local pointer, not the console's members.
void CMidiConsole::ClosePlaybackConsole() {
  CMidi* model = m_convertOnClose ? m_midi : nullptr;
  auto* document = model ? dynamic_cast<CScoreDocument*>(model->GetDocument()) : nullptr;
  OnCloseConsole();
  // A MIDI file's document is turned into notation once its console goes.
  if (document && !document->HasScore()) {
    wxCommandEvent convert(wxEVT_MENU, cmd::kMidiToScore);
    document->ProcessEvent(convert);
  }
}

bool CMidiConsole::Show(bool show) {
  const bool changed = wxDialog::Show(show);
  if (show) KeepModalDialogsOnTop();
  return changed;
}

// The command goes straight to the document of the console's model, whichever window is active.
// Without such a document nothing happens.
void CMidiConsole::RunDocumentCommand(int id) {
  auto* document = m_midi ? dynamic_cast<CScoreDocument*>(m_midi->GetDocument()) : nullptr;
  if (!document) return;
  wxCommandEvent command(wxEVT_MENU, id);
  document->ProcessEvent(command);
}

// Fills every control from the model; with no model the position and the transposition show zeros.
// Strips are made last because CreateStrips also sizes the window.
void CMidiConsole::Rebuild() {
  RefreshTransport();
  if (m_transposition) {
    m_transposition->ResetContent();
    const auto entries = ConsoleTransposeEntries();
    // Each entry carries its number as item data, which SetTransposition reads back instead of
    // parsing the text.
    for (const TConsoleTransposeEntry& entry : entries)
      m_transposition->SetItemData(m_transposition->AddString(entry.text), entry.value);
    m_transpositionValue = m_midi ? m_midi->GetTranspose() : 0;
    m_transposition->SetCurSel(ConsoleTransposeSelection(entries, m_transpositionValue));
  }
  const int32_t start = m_midi ? m_midi->GetPlayRangeStartTick() : 0;
  // The end is never below the start: a start of 960 with an end of 0 gives the range 960 to 960.
  const int32_t end = m_midi ? std::max(m_midi->GetPlayRangeEndTick(), start) : 0;
  m_position->SetRange(start, end);
  const CMidiPlayerEngine* player = ConsolePlayerOf(m_midi, true);
  // A player's time below zero is shown as 0. With no player the slider stands at the start of the
  // range.
  const int32_t now = player ? std::max(player->GetModelTime(), 0) : start;
  m_position->SetPos(now, false);
  ShowPosition(now);
  m_tempo->SetRange(kConsoleTempoMin, kConsoleTempoMax);
  RefreshTempo();
  m_volume->SetRange(0, 100);
  // Both sides are set before RefreshVolume, which reads the boxes to decide whose volume it
  // shows.
  m_left->SetValue(true);
  m_right->SetValue(true);
  RefreshVolume();
  // A score sets its tempo in its own dialog.
  const bool scored = m_midi && m_midi->GetScore();
  m_tempo->Show(!scored);
  m_tempoText->Show(!scored);
  m_defaultTempo->Show(scored);
  // A score's voices can be locked to the built-in player, and its part
  // names are edited with the score's own command.
  m_lock->Show(scored);
  // Testing scored first also guards the call, since it is false when there is no model.
  m_lock->SetValue(scored && m_midi->IsNativePlayerMode());
  m_partNameLabel->Show(!scored);
  m_partNameButton->Show(scored);
  CreateStrips();
}

// Builds the row of headings under the face panel, then fixes the console's width, its smallest
// size and the top of the strips. Columns are given in dialog units, so they follow the dialog's
// font.
void CMidiConsole::BuildHeader() {
  const COLORREF face = ConsoleFaceColour();
  const int top = m_face->GetRect().GetBottom() + 1 + m_margin;
  m_header = new wxPanel(this, wxID_ANY, wxPoint(m_margin, top));
  m_header->SetBackgroundColour(ConsoleColour(face));
  struct THead {
    const char* text;
    int x;
    int id;
  };
  const THead heads[] = {{"Track", 4, 1129},     {"Voice", 25, 1130},   {"Part Name", 48, kIdPartNameLabel},
                         {"Chan", 105, 1132},    {"Port", 124, 1141},   {"Instrument...", 160, kIdInstrumentLabel},
                         {"Mute", 218, 1134},    {"Solo", 237, 1135},   {"Volume", 259, 1136},
                         {"Pan", 330, 1137},     {"Transp.", 378, 1138}};
  int height = 0;
  const int left = ConvertDialogToPixels(wxPoint(m_margin, 0)).x;
  // Turns a column into pixels within the header. At 2 pixels a unit and a margin of 4, column 48
  // becomes 96 - 8 = 88.
  auto at = [this, left](int x) { return wxPoint(ConvertDialogToPixels(wxPoint(x, 0)).x - left, 2); };
  for (const THead& head : heads) {
    auto* label = new wxStaticText(m_header, head.id, head.text, at(head.x));
    height = std::max(height, label->GetBestSize().y + 4);
    if (head.id == kIdPartNameLabel) m_partNameLabel = label;
  }
  // Its command id is beyond the toolkit's window ids.
  m_partNameButton = new wxButton(m_header, wxID_ANY, "Part Name", at(48), wxDefaultSize, wxBU_EXACTFIT);
  m_partNameButton->Hide();
  auto* setInstrument =
      new wxButton(m_header, kIdSetInstrument, "Set Instrument ...", at(160), wxDefaultSize, wxBU_EXACTFIT);
  m_lock = new wxCheckBox(m_header, kIdLock, "Lock", at(140));
  // The box stands over the strips' lock column; its label needs the room
  // the button would otherwise take.
  const int afterLock = m_lock->GetPosition().x + m_lock->GetBestSize().x + 4;
  if (setInstrument->GetPosition().x < afterLock) setInstrument->Move(afterLock, setInstrument->GetPosition().y);
  // Nor may it cover the "Mute" heading: in the small font it fits between.
  if (const wxWindow* mute = m_header->FindWindow(1134)) {
    // With "Mute" at 428 and the button at 312, the room is 428 - 2 - 312 = 114 pixels. A wider
    // button gets the small font, and its width is cut to the room if that is still not enough.
    const int room = mute->GetPosition().x - 2 - setInstrument->GetPosition().x;
    if (setInstrument->GetBestSize().x > room) {
      setInstrument->SetFont(*wxSMALL_FONT);
      // Drops the remembered best size, so the next lines measure the text in the small font.
      setInstrument->InvalidateBestSize();
      setInstrument->SetSize(std::min(setInstrument->GetBestSize().x, room), setInstrument->GetBestSize().y);
    }
  }
  m_lock->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
    // The model is switched first, because the strips' lock column is refreshed right after.
    if (m_midi) m_midi->SetNativePlayerMode(m_lock->GetValue());
    RefreshStripColumns(CTrackStrip::kLock, CTrackStrip::kLock);
  });
  // The children start 2 pixels down, so the header needs their height plus 2 for the tallest to
  // fit.
  for (wxWindow* child : m_header->GetChildren()) height = std::max(height, child->GetBestSize().y + 2);
  // As wide as a strip's row (416 dialog units), or the controls when wider.
  const int width = std::max(m_face->GetSize().x, ConvertDialogToPixels(wxSize(416, 0)).x + 8);
  m_face->SetSize(width, m_face->GetSize().y);
  m_header->SetSize(width, height);
  // The instrument label gives way to the button that sets the instruments.
  if (wxWindow* label = m_header->FindWindow(kIdInstrumentLabel)) label->Hide();
  m_stripsTop = m_header->GetRect().GetBottom() + 1 + ConvertDialogToPixels(wxSize(0, 3)).y;
  // The client height is set twice on purpose. The first one ends at the header's top and gives
  // m_minSize, borders included; the second leaves the strips their starting place.
  SetClientSize(m_face->GetSize().x + 2 * m_margin, m_header->GetPosition().y);
  m_minSize = GetSize();
  SetClientSize(m_face->GetSize().x + 2 * m_margin, m_stripsTop + m_margin);
}

// Replaces the strip panel and fits the window's height to its rows. m_strips is null between the
// two panels, and OnConsoleSize tests for that.
void CMidiConsole::CreateStrips() {
  if (m_strips) {
    m_strips->Destroy();
    m_strips = nullptr;
  }
  CTrPlDlg::THost host;
  host.clearLock = [this] { ClearLock(); };
  host.closeConsole = [this] { ClosePlaybackConsole(); };
  host.play = [this] { RunDocumentCommand(cmd::kPlayPause); };
  m_strips = new CTrPlDlg(this, m_midi, std::move(host), AdjustColor(MakeRgb(0, 0, 0), 75));
  const int width = GetClientSize().x - 2 * m_margin;
  // The panel holds every row while the work area lets it; else it scrolls.
  // Room for a horizontal scroll bar below the rows, and for one row at least.
  const int rows = std::max(m_strips->GetContentHeight(), m_strips->GetRowPitch()) +
                   std::max(wxSystemSettings::GetMetric(wxSYS_HSCROLL_Y, m_strips), 16) + 4;
  // With a content height of 240, a smaller row pitch and a scroll bar of 17, rows is 240 + 17 + 4
  // = 261. With no content and a pitch of 24 it is 45.
  m_strips->SetSize(m_margin, m_stripsTop, width, rows);
  SetClientSize(GetClientSize().x, m_stripsTop + rows + m_margin);
  // Equal smallest and largest widths fix the width, while -1 leaves the height without an upper
  // limit.
  SetSizeHints(m_minSize.x, m_minSize.y, m_minSize.x, -1);
  FitToWorkArea();
  // The focus may have been in the panel just destroyed. Putting it on Play keeps key strokes
  // coming to OnKey.
  if (m_play) m_play->SetFocus();
}

void CMidiConsole::FitToWorkArea() {
  const int display = wxDisplay::GetFromWindow(this);
  // A window that lies on no display is measured against the first one.
  const wxRect area = wxDisplay(display == wxNOT_FOUND ? 0u : static_cast<unsigned>(display)).GetClientArea();
  // GetRight and GetBottom give the last pixel inside, while the clamp works with edges one past
  // it. A window at x 100 with width 50 has GetRight 149, so 150 is passed and the width comes
  // back as 50.
  const wxRect window = GetRect();
  const TGfxRect kept = ClampConsoleToWorkArea({window.x, window.y, window.GetRight() + 1, window.GetBottom() + 1},
                                              {area.x, area.y, area.GetRight() + 1, area.GetBottom() + 1},
                                              {m_minSize.x, m_minSize.y});
  SetSize(kept.left, kept.top, kept.right - kept.left, kept.bottom - kept.top);
}

void CMidiConsole::OnConsoleSize(wxSizeEvent& event) {
  event.Skip();
  if (!m_strips) return;
  const wxSize client = GetClientSize();
  // Below the strips' top the height would turn negative: a client height of 200 with the top at
  // 230 gives 0 instead.
  m_strips->SetSize(m_margin, m_stripsTop, client.x - 2 * m_margin, std::max(client.y - m_stripsTop - m_margin, 0));
}

// Escape closes the console when it has a model; otherwise it is treated like any other key. A key
// that neither the console nor a menu shortcut takes is skipped, so the focused control still gets
// it.
void CMidiConsole::OnKey(wxKeyEvent& event) {
  if (event.GetKeyCode() == WXK_ESCAPE && m_midi) {
    ClosePlaybackConsole();
    return;
  }
  // Space plays or stops, except where a name is typed.
  if (event.GetKeyCode() == WXK_SPACE && !(m_strips && m_strips->IsNameFocused())) {
    RunDocumentCommand(cmd::kPlayPause);
    return;
  }
  // The console takes the focus when it opens with a document: the menus'
  // keys still reach the main window.
  auto* mainFrame = dynamic_cast<wxMDIParentFrame*>(GetParent());
  if (mainFrame && RunMenuShortcut(*mainFrame, event)) return;
  event.Skip();
}

void CMidiConsole::ClearLock() {
  if (!m_midi) return;
  m_midi->SetNativePlayerMode(false);
  m_lock->SetValue(false);
}

// Both column numbers are inclusive: a full refresh passes 0 to kColumns - 1. Nothing happens
// while there are no strips.
void CMidiConsole::RefreshStripColumns(int first, int last) {
  if (m_strips) m_strips->RefreshStrips(nullptr, first, last);
}

// Playing takes precedence over idle: Play gets mode 2 while playing, 1 when idle and 0 otherwise.
// Stop has mode 1 in both of the first two cases.
void CMidiConsole::RefreshTransport() {
  m_playing = m_midi && m_midi->IsPlaying();
  m_idle = m_midi && m_midi->IsPlayerIdle();
  m_stop->SetMode(m_playing || m_idle ? 1 : 0);
  m_play->SetMode(m_playing ? 2 : (m_idle ? 1 : 0));
}

// Without a model, bar and beat stay 0. The number of the first bar is passed separately, so the
// text can follow the document's own counting.
void CMidiConsole::ShowPosition(int32_t tick) {
  int bar = 0;
  int beat = 0;
  int inBeat = 0;
  if (m_midi) m_midi->TickToBarBeatTick(tick, bar, beat, inBeat);
  m_positionText->SetLabel(ConsoleMeasureBeatText(bar, beat, ConsoleFirstBarNumber(m_midi)));
}

// m_skip decides for each call whether the position is shown, and is told when the user is
// dragging the slider, so that playback need not pull the thumb away. A missing player is not
// created here.
void CMidiConsole::RefreshPosition() {
  if (!m_skip.OnTick(m_positionDragging)) return;
  const CMidiPlayerEngine* player = ConsolePlayerOf(m_midi, false);
  if (!player) return;
  const int32_t pos = std::max(player->GetModelTime(), 0);
  m_position->SetPos(pos, true);
  ShowPosition(pos);
}

void CMidiConsole::RefreshTempo() {
  const CMidiPlayerEngine* player = ConsolePlayerOf(m_midi, false);
  const int32_t micros = player ? player->GetTempo() : 0;
  // The player's tempo is in microseconds per beat: 500000 gives 60000000 / 500000 = 120. Without
  // a usable value the model's tempo event is taken, and without that the last tempo stays.
  if (micros > 0) m_tempoBpm = 60000000.0 / micros;
  else if (m_midi && m_midi->GetTempoEvent()) m_tempoBpm = m_midi->GetTempoEvent()->GetBpm();
  ShowTempo();
}

// Rounding is for display alone: 119.6 is shown as 120, while m_tempoBpm keeps the fraction for
// the next slider step.
void CMidiConsole::ShowTempo() {
  const int bpm = static_cast<int>(m_tempoBpm + 0.5);
  m_tempoText->SetLabel(wxString::Format("%3d", bpm));
  m_tempo->SetPos(bpm, true);
}

// The player gets whole beats per minute, so 99.5 is sent as 100. The exact value is stored even
// when there is no player.
void CMidiConsole::SetTempo(double bpm) {
  m_tempoBpm = bpm;
  if (CMidiPlayerEngine* player = ConsolePlayerOf(m_midi, true)) player->SetTempo(static_cast<int32_t>(bpm + 0.5));
  ShowTempo();
}

namespace {

// The model's volume of a side of a port; a file may hold anything there.
int ModelVolume(const CMidi* model, int port, bool left) {
  // No model counts as full volume. The limit is applied while the value is unsigned, so a huge
  // number from a file becomes 65535 and not a negative int.
  const uint32_t value = !model ? kMaxVolume : (left ? model->GetChannelTableA(port) : model->GetChannelTableB(port));
  return static_cast<int>(std::min<uint32_t>(value, kMaxVolume));
}

}  // namespace

// Copies the model's volumes into the device records of the chosen port, or of the ports in the
// output mask when all are chosen, then shows the loudest one. It doesn't send anything to the
// devices.
void CMidiConsole::RefreshVolume() {
  const int a = m_port ? static_cast<int>(m_port->GetItemData(m_port->GetCurSel())) : kAllDevicesPort;
  CPlaybackChannelAllocator* allocator = ConsoleAllocator();
  if (a < -1) return;
  int v = 0;
  bool stereo = false;
  // The device records take the model's volumes of the ports shown.
  auto take = [this](TMidiOutDevice& device, bool left, bool right) {
    if (left) device.leftVolume = ModelVolume(m_midi, device.GetIndex(), true);
    if (right) device.rightVolume = ModelVolume(m_midi, device.GetIndex(), false);
  };
  if (a == kAllDevicesPort) {
    for (size_t port = 0; allocator && port < allocator->GetOutputDevices().size(); ++port) {
      TMidiOutDevice& device = *allocator->GetOutputDevice(static_cast<int>(port));
      if (!device.IsDeviceInMask(allocator->GetOutputMask())) continue;
      take(device, true, true);
      // One slider stands for several ports, so it shows the loudest side: volumes of 16384 and
      // 65535 show as 65535.
      v = std::max({v, device.leftVolume, device.rightVolume});
    }
  } else if (TMidiOutDevice* device = allocator ? allocator->GetOutputDevice(a) : nullptr) {
    stereo = ConsolePortIsStereo(device->caps.technology, device->caps.support);
    // With one side ticked, that side alone is read and shown; the other side's record stays as it
    // is.
    if (stereo && !(m_left->GetValue() && m_right->GetValue())) {
      const bool left = m_left->GetValue();
      take(*device, left, !left);
      v = left ? device->leftVolume : device->rightVolume;
    } else {
      take(*device, true, true);
      v = std::max(device->leftVolume, device->rightVolume);
    }
    if (stereo && !m_left->GetValue() && !m_right->GetValue()) {
      m_left->SetValue(true);
      m_right->SetValue(true);
    }
  }
  // SetVolume reads these boxes even when they are hidden, so both must be set for a port without
  // separate sides, or a side would be left out.
  if (!stereo) {
    m_left->SetValue(true);
    m_right->SetValue(true);
  }
  m_left->Enable(stereo);
  m_right->Enable(stereo);
  m_left->Show(stereo);
  m_right->Show(stereo);
  // The exact percentage is kept for the slider's next step; the label and the thumb get the
  // rounded one.
  m_volumePercent = ConsoleVolumePercent(v);
  const int shown = static_cast<int>(m_volumePercent + 0.5);
  m_volume->SetPos(shown, true);
  m_volumeText->SetLabel(wxString::Format("%d%%", shown));
}

// Writes the volume to the device record, then to the model, then to the device, for each port
// that is in the output mask and selected. RefreshVolume at the end reads the model back, so the
// model must already hold the new value.
void CMidiConsole::SetVolume(double percent) {
  const int d = ConsoleVolumeValue(percent);
  const int a = m_port ? static_cast<int>(m_port->GetItemData(m_port->GetCurSel())) : kAllDevicesPort;
  CPlaybackChannelAllocator* allocator = ConsoleAllocator();
  if (!allocator) return;
  for (size_t port = 0; port < allocator->GetOutputDevices().size(); ++port) {
    TMidiOutDevice& device = *allocator->GetOutputDevice(static_cast<int>(port));
    const int b = device.GetIndex();
    if (!device.IsDeviceInMask(allocator->GetOutputMask())) continue;
    if (a != kAllDevicesPort && a != b) continue;
    // The L and R boxes count for a single port; with all ports selected both sides are set.
    const bool left = a == kAllDevicesPort || m_left->GetValue();
    const bool right = a == kAllDevicesPort || m_right->GetValue();
    if (left) device.leftVolume = d;
    if (right) device.rightVolume = d;
    if (m_midi) {
      if (left) m_midi->SetChannelTableA(static_cast<uint32_t>(d), b);
      if (right) m_midi->SetChannelTableB(static_cast<uint32_t>(d), b);
    }
    // Both recorded volumes are passed along even if one side changed, so the other side is given
    // with its recorded value.
    const bool takes = ConsolePortTakesVolume(device.caps.technology, device.caps.support);
    for (const TConsoleDeviceCommand& c : ConsoleVolumeCommands(b, device.leftVolume, device.rightVolume, takes,
                                                                a != kAllDevicesPort, static_cast<int>(percent)))
      SendConsoleDeviceCommand(c.command, c.device, c.value);
  }
  RefreshVolume();
}

// A double click leaves the clicked side alone set. If a single click clears the last side, the
// other one takes over: with L alone set, clicking L gives R alone.
void CMidiConsole::OnSide(int id, bool doubleClick) {
  wxCheckBox* side = id == kIdLeft ? m_left : m_right;
  wxCheckBox* other = id == kIdLeft ? m_right : m_left;
  if (doubleClick) {
    side->SetValue(true);
    other->SetValue(false);
  } else if (!side->GetValue() && !other->GetValue()) {
    // One side at least is always set.
    other->SetValue(true);
  }
  RefreshVolume();
}

void CMidiConsole::SetTransposition() {
  if (!m_transposition || !m_midi) return;
  const auto v = static_cast<int>(m_transposition->GetItemData(m_transposition->GetCurSel()));
  m_midi->SetTranspose(v);
  // The value is read back from the model, so the console remembers what the model holds and not
  // what was asked for.
  m_transpositionValue = m_midi->GetTranspose();
  const CPlaybackChannelAllocator* allocator = ConsoleAllocator();
  if (!allocator) return;
  // The mask keeps a negative transposition from being cut to 0 by SendConsoleDeviceCommand: -3 is
  // sent as 65533, its 16-bit form.
  for (const TMidiOutDevice& device : allocator->GetOutputDevices())
    if (device.IsDeviceInMask(allocator->GetOutputMask())) SendConsoleDeviceCommand(130, device.GetIndex(), v & 0xFFFF);
}

// Playback is stopped while channels are assigned again and the player's tempo and sound are
// reset, and it resumes just when it was running before. The strips are refreshed last, so they
// show the new channels.
void CMidiConsole::ResetDefaults() {
  if (!m_midi) return;
  const bool playing = m_midi->IsPlaying();
  m_midi->StopPlayback();
  if (CPlaybackChannelAllocator* allocator = ConsoleAllocator()) (void)allocator->AssignChannels(m_midi);
  if (CMidiPlayerEngine* player = ConsolePlayerOf(m_midi, true)) {
    player->ResetTempo();
    player->ResetSound();
  }
  RefreshTempo();
  if (playing) m_midi->StartPlayback();
  RefreshTransport();
  m_lock->SetValue(m_midi->IsNativePlayerMode());
  RefreshStripColumns(0, CTrackStrip::kColumns - 1);
}

// The event carries the scroll code in its int and the position in its extra long. Without a model
// the sliders change nothing.
void CMidiConsole::OnSliderScroll(wxCommandEvent& event) {
  if (!m_midi) return;
  const int code = event.GetInt();
  const int pos = static_cast<int>(event.GetExtraLong());
  if (event.GetId() == kIdPosition) {
    int32_t min = 0;
    int32_t max = 0;
    m_position->GetRange(min, max);
    // The division is raised to at least 1, so a model that reports 0 still gives a usable step.
    const TConsolePositionStep step = ConsolePositionStep(code, m_position->GetPos(), min, max,
                                                          std::max(m_midi->GetDivision(), 1), m_position->GetTrackPos());
    // During a drag the text follows the thumb but the player is left alone; the seek comes with a
    // later notice.
    if (step.showOnly) {
      m_positionDragging = true;
      ShowPosition(step.pos);
      return;
    }
    if (!step.seek) return;
    m_position->SetPos(step.pos, true);
    ShowPosition(step.pos);
    if (CMidiPlayerEngine* player = ConsolePlayerOf(m_midi, true)) player->SeekTo(step.pos);
    // The drag ends after the seek, so the next RefreshPosition is no longer told of a drag and
    // finds the player at its new time.
    if (step.endsDrag) m_positionDragging = false;
    return;
  }
  if (event.GetId() == kIdTempo) {
    // No value means that this notice leaves the tempo as it is. The volume slider follows the
    // same rule.
    if (const auto value = ConsoleSliderValue(m_tempoBpm, code, pos, kConsoleTempoMin, kConsoleTempoMax))
      SetTempo(*value);
    return;
  }
  if (event.GetId() == kIdVolume) {
    if (const auto value = ConsoleSliderValue(m_volumePercent, code, pos, 0, 100)) SetVolume(*value);
  }
}

void CMidiConsole::OnComboNotice(wxCommandEvent& event) {
  // Other notices of the combo boxes are ignored. Choosing a port shows its volume and sends
  // nothing to the device.
  if (event.GetInt() != kMCComboSelChange) return;
  if (event.GetId() == kIdTransposition) SetTransposition();
  else if (event.GetId() == kIdPort) RefreshVolume();
}

void CMidiConsole::OnDragStart(wxMouseEvent& event) {
  auto* window = dynamic_cast<wxWindow*>(event.GetEventObject());
  if (!window) return;
  // Remembers how far the pointer is from the console's corner, in screen coordinates. With the
  // pointer at 340, 210 and the console at 300, 200 this is 40, 10. The capture keeps the movement
  // coming when the pointer leaves the window.
  m_dragFrom = window->ClientToScreen(event.GetPosition()) - GetPosition();
  if (!window->HasCapture()) window->CaptureMouse();
}

void CMidiConsole::OnDragMove(wxMouseEvent& event) {
  auto* window = dynamic_cast<wxWindow*>(event.GetEventObject());
  if (!window || !window->HasCapture() || !event.LeftIsDown()) return;
  // Subtracting the stored distance keeps the grabbed point under the pointer: a pointer at 400,
  // 250 with a distance of 40, 10 moves the console to 360, 240.
  Move(window->ClientToScreen(event.GetPosition()) - m_dragFrom);
}

void CMidiConsole::OnDragEnd(wxMouseEvent& event) {
  auto* window = dynamic_cast<wxWindow*>(event.GetEventObject());
  if (window && window->HasCapture()) window->ReleaseMouse();
  // The place is stored when the button is released, not at each step of the drag.
  if (auto* frame = dynamic_cast<CMainFrame*>(GetParent()); frame && IsShown()) frame->RememberConsolePlace(*this);
}

// Each notice is recorded, then its code selects what is refreshed. The refreshes read m_midi, not
// the source, and unknown codes change nothing on screen.
int CMidiConsole::OnMidiUpdate(CVarentolio4Doc* source, int code, void* data) {
  (void)data;
  m_notices.push_back({source, code});
  switch (code) {
    case 0:
      m_lock->SetValue(m_midi && m_midi->IsNativePlayerMode());
      RefreshStripColumns(0, CTrackStrip::kColumns - 1);
      break;
    // These codes rebuild everything, which destroys the strips and makes new ones; the codes
    // below refresh existing controls.
    case 5: case 6: case 8: case 9: case 19: Rebuild(); break;
    case kConsoleStateChanged:
      RefreshTransport();
      RefreshPosition();
      RefreshTempo();
      // Two column ranges are refreshed, volume to transposition and channel to program; the
      // strips' other columns are left alone.
      RefreshStripColumns(CTrackStrip::kVolume, CTrackStrip::kTransposition);
      RefreshStripColumns(CTrackStrip::kChannel, CTrackStrip::kProgram);
      break;
    case kConsoleTempoChanged: RefreshTempo(); break;
    case kConsoleVolume: RefreshStripColumns(CTrackStrip::kVolume, CTrackStrip::kVolumeText); break;
    case kConsolePan: RefreshStripColumns(CTrackStrip::kPan, CTrackStrip::kPanText); break;
    case kConsoleSound: RefreshStripColumns(CTrackStrip::kTransposition, CTrackStrip::kTransposition); break;
    case kConsoleProgram: RefreshStripColumns(CTrackStrip::kChannel, CTrackStrip::kProgram); break;
    default: break;
  }
  return 0;
}

// OnCloseConsole is called directly, so the conversion into notation in ClosePlaybackConsole is
// left out. The command is posted, not run here, so the new console opens after this call has
// returned.
void CMidiConsole::Reopen() {
  OnCloseConsole();
  if (CMainFrame* frame = wxGetApp().GetMainFrame()) PostCommand(frame, cmd::kPlaybackConsole);
}
