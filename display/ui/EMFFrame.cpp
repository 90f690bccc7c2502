#include "display/ui/EMFFrame.h"

#include <wx/weakref.h>

#include "app/ui/MidiConsole.h"
#include "app/ui/ScoreDocument.h"
#include "app/ui/dialogs/MidiPlayRangeDialog.h"
#include "display/ui/EMFSplitter.h"
#include "display/ui/ScoreViewWindow.h"
#include "display/ui/Varentolio4View.h"

namespace {
// The document of the score window activated last.
wxWeakRef<wxDocument>& LastActiveScoreDocument() {
  static wxWeakRef<wxDocument> document;
  return document;
}
}  // namespace

CEMFFrame::~CEMFFrame() {
  if (m_splitter) m_splitter->ReleaseImagePane();
}

bool CEMFFrame::OnCreateClient() {
  auto* view = dynamic_cast<CVarentolio4View*>(GetView());
  if (!view) return false;
  m_splitter = new CEMFSplitter(*this);
  m_viewWindow = m_splitter->CreateFirstPane(*view);
  return true;
}

int CEMFFrame::OnCreateFrame() {
  if (!OnCreateClient()) return -1;
  Bind(wxEVT_ACTIVATE, &CEMFFrame::OnMDIActivate, this);
  Bind(wxEVT_CLOSE_WINDOW, &CEMFFrame::OnCloseFrame, this);
  BindFrameCommands();
  return 0;
}

void CEMFFrame::OnCloseFrame(wxCloseEvent& event) {
  // The window closes with the score's view: the framework closes only
  // the frame's own view, so the image pane goes first.
  if (m_splitter) m_splitter->RemoveImagePane();
  event.Skip();
}

void CEMFFrame::OnMDIActivate(wxActivateEvent& event) {
  event.Skip();  // the framework activates the frame's view
  if (!event.GetActive()) return;
  wxDocument* document = GetDocument();
  wxWeakRef<wxDocument>& last = LastActiveScoreDocument();
  const bool other = document != last.get();
  last = document;
  auto* score = dynamic_cast<CScoreDocument*>(document);
  if (!other || !score) return;
  // The console and the range dialog follow the active document.
  CMidiConsole* console = CMidiConsole::GetInstance();
  if (console && console->GetMidi() != score->GetMidi()) {
    console->OnCloseConsole();
    score->OnPlaybackConsole();
  }
  if (CMidiPlayRangeDialog* range = CMidiPlayRangeDialog::GetInstance()) range->SetMidi(score->GetMidi());
}
