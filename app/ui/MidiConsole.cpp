#include "app/ui/MidiConsole.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <string>

#include "app/ui/MainFrame.h"
#include "app/ui/MidiConsoleViewProxy.h"
#include "app/ui/FloatingOrder.h"
#include "app/ui/ScoreDocument.h"
#include "app/ui/VarentolioApp.h"
#include "midi/Midi.h"
#include "platform/ui/ProgramMessages.h"

namespace {

constexpr int kCmdPlaybackConsole = 32872;

// Reached from the user-interface thread only.
CMidiConsole* g_midiConsole = nullptr;

}  // namespace

CMidiConsole::CMidiConsole(CMidi* model, wxWindow* parent)
    : wxDialog(parent, kTemplateId, "Playback Console", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_proxy(std::make_unique<CMidiConsoleViewProxy>()) {
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  m_binding = new wxStaticText(this, wxID_ANY, wxString());
  sizer->Add(m_binding, 1, wxALL | wxEXPAND, 10);
  sizer->Add(new wxButton(this, kCmdCloseConsole, "Close"), 0, wxALL | wxALIGN_RIGHT, 10);
  SetSizerAndFit(sizer);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnCloseConsole(); }, kCmdCloseConsole);
  Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { OnCloseConsole(); });
  g_midiConsole = this;
  // The console it replaces, if any, was closed before.
  (void)SetPlaybackConsole(this);
  SetMidi(model);
  // Never where the toolkit would put it, over the middle of the score:
  // where the last console stood, else in a corner of the documents.
  if (auto* frame = dynamic_cast<CMainFrame*>(parent)) frame->PlaceConsole(*this);
  m_placed = true;
}

CMidiConsole::~CMidiConsole() {
  ReleaseProxy();
  if (g_midiConsole == this) g_midiConsole = nullptr;
  if (GetPlaybackConsole() == this) (void)SetPlaybackConsole(nullptr);  // nothing was installed after
}

CMidiConsole* CMidiConsole::GetInstance() { return g_midiConsole; }

void CMidiConsole::SetMidi(CMidi* model) {
  ReleaseProxy();
  m_midi = model;
  AttachProxy();
  ShowBinding();
  // A longer text widens the window: it keeps to its corner.
  if (auto* frame = dynamic_cast<CMainFrame*>(GetParent()); frame && m_placed) frame->FollowConsole(*this);
}

CScoreDocument* CMidiConsole::GetProxyDocument() const { return dynamic_cast<CScoreDocument*>(m_proxy->GetDocument()); }

void CMidiConsole::AttachProxy() {
  auto* document = m_midi ? dynamic_cast<CScoreDocument*>(m_midi->GetDocument()) : nullptr;
  if (document) m_proxy->SetDocument(document);
}

void CMidiConsole::ReleaseProxy() {
  if (CScoreDocument* document = GetProxyDocument()) document->DetachConsoleProxy(*m_proxy);
  m_proxy->SetDocument(nullptr);
}

void CMidiConsole::OnCloseConsole() {
  if (m_closed) return;
  m_closed = true;
  ReleaseProxy();
  m_midi = nullptr;
  if (g_midiConsole == this) g_midiConsole = nullptr;
  if (GetPlaybackConsole() == this) (void)SetPlaybackConsole(nullptr);  // nothing was installed after
  if (auto* frame = dynamic_cast<CMainFrame*>(GetParent()); frame && IsShown()) frame->RememberConsolePlace(*this);
  Hide();
  Destroy();
}

bool CMidiConsole::Show(bool show) {
  const bool changed = wxDialog::Show(show);
  if (show) KeepModalDialogsOnTop();
  return changed;
}

void CMidiConsole::ShowBinding() {
  CScoreDocument* document = GetProxyDocument();
  std::string text = "No MIDI model";
  if (m_midi) {
    text = document ? document->GetUserReadableName().utf8_string() : std::string("MIDI model");
    text += ": " + std::to_string(m_midi->GetPartCount()) + (m_midi->GetPartCount() == 1 ? " part" : " parts");
  }
  m_binding->SetLabel(wxString::FromUTF8(text));
  Fit();
}

int CMidiConsole::OnMidiUpdate(CVarentolio4Doc* source, int code, void* data) {
  (void)data;
  m_notices.push_back({source, code});
  return 0;
}

void CMidiConsole::Reopen() {
  OnCloseConsole();
  if (CMainFrame* frame = wxGetApp().GetMainFrame()) PostCommand(frame, kCmdPlaybackConsole);
}
