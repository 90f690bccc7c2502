#include "app/ui/ScoreDocument.h"

#include <wx/filename.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/ui/ChildFrame.h"
#include "app/ui/MainFrame.h"
#include "app/ui/MidiConsole.h"
#include "app/ui/MidiConsoleViewProxy.h"
#include "app/ui/SaveModifiedQuestion.h"
#include "app/ui/TrackRecordTargetStandIn.h"
#include "app/ui/dialogs/MidiPlayRangeDialog.h"
#include "display/ui/EMFSplitter.h"
#include "display/ui/Varentolio4View.h"
#include "editing/undo/CommandIds.h"
#include "midi/Midi.h"
#include "platform/strings/StringTable.h"
#include "platform/ui/MessageBox.h"
#include "score/file/Autosave.h"

namespace {

// "Warning: File save failed\n", followed by the reason.
constexpr long kStringSaveFailed = 24680;

}  // namespace

wxIMPLEMENT_DYNAMIC_CLASS(CScoreDocument, wxDocument);

CScoreDocument::CScoreDocument() {
  auto autosave = std::make_unique<CAutosave>();
  autosave->SetDocument(this);
  SetAutosave(std::move(autosave));
  const std::pair<int, void (CScoreDocument::*)()> commands[] = {
      {cmd::kPlaybackConsole, &CScoreDocument::OnPlaybackConsole},
      {cmd::kMidiViews, &CScoreDocument::OnNewMidiView},
      {cmd::kOverview, &CScoreDocument::OnOpenOverview},
      {cmd::kPianoRollView, &CScoreDocument::OnOpenPianoRoll},
      {cmd::kEventListView, &CScoreDocument::OnOpenEventList},
      {cmd::kMidiToScore, &CScoreDocument::OnMidiToScore},
      {cmd::kShowScoreOrConvert, &CScoreDocument::OnShowScoreOrConvert},
  };
  for (const auto& [id, handler] : commands) {
    Bind(wxEVT_MENU, [this, handler = handler](wxCommandEvent&) { (this->*handler)(); }, id);
  }
  Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& event) {
    const CMidiConsole* console = CMidiConsole::GetInstance();
    event.Enable(IsPlayable());
    event.Check(console && GetMidi() && console->GetMidi() == GetMidi());
  }, cmd::kPlaybackConsole);
  for (const int id : {cmd::kOverview, cmd::kPianoRollView, cmd::kEventListView}) {
    Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& event) { event.Enable(IsPlayable()); }, id);
  }
  Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& event) { event.Enable(CanConvertToScore()); }, cmd::kMidiToScore);
  BindPlaybackCommands();
}

CScoreDocument::~CScoreDocument() {
  CMidiConsole* console = CMidiConsole::GetInstance();
  if (console && GetMidi() && console->GetMidi() == GetMidi()) console->OnCloseConsole();
  CMidiPlayRangeDialog* range = CMidiPlayRangeDialog::GetInstance();
  if (range && GetMidi() && range->GetMidi() == GetMidi()) range->SetMidi(nullptr);
  DetachDocumentPaletteState(GetPaletteState());
}

bool CScoreDocument::OnCloseDocument() {
  // Nothing of a document that goes may sound on.
  if (CMidi* midi = GetMidi()) midi->StopAndResetSound();
  CMidiConsole* console = CMidiConsole::GetInstance();
  if (console && console->GetProxyDocument() == this) console->ReleaseProxy();
  return wxDocument::OnCloseDocument();
}

bool CScoreDocument::DeleteAllViews() {
  // The proxy is the console's, never deleted with the document's views.
  CMidiConsole* console = CMidiConsole::GetInstance();
  if (console && console->GetProxyDocument() == this) console->ReleaseProxy();
  // A split window's image pane goes first: the window goes with the
  // score's view.
  std::vector<CEMFSplitter*> splitters;
  for (wxView* view : GetViewsVector()) {
    auto* score = dynamic_cast<CVarentolio4View*>(view);
    CEMFSplitter* splitter = score ? score->GetSplitter() : nullptr;
    if (splitter && splitter->IsSplit()) splitters.push_back(splitter);
  }
  for (CEMFSplitter* splitter : splitters) splitter->RemoveImagePane();
  return wxDocument::DeleteAllViews();
}

void CScoreDocument::DetachConsoleProxy(CMidiConsoleViewProxy& proxy) { (void)m_documentViews.DeleteObject(&proxy); }

bool CScoreDocument::IsModified() const { return wxDocument::IsModified() || IsEdited(); }

void CScoreDocument::Modify(bool modified) {
  wxDocument::Modify(modified);
  if (!modified) SetEdited(false);
}

bool CScoreDocument::DoSaveDocument(const wxString& path) {
  // The file keeps the palettes as the user left them.
  SaveDocumentPaletteState(GetPaletteState());
  std::string why;
  if (SaveDocumentFile(path.utf8_string(), why)) return true;
  // The file dialog closed as if all went well: the user learns that
  // nothing was saved, and why, while the work is still open.
  (void)ShowMessage(LoadString(kStringSaveFailed) + why, EMessageIcon::kExclamation);  // OK is the only answer
  return false;
}

bool CScoreDocument::Save() {
  if (m_imported) return SaveAs();
  return wxDocument::Save();
}

bool CScoreDocument::OnSaveModified() { return AskToSaveModified(*this); }

bool CScoreDocument::SaveAs() {
  if (!m_imported) return wxDocument::SaveAs();
  // The question offers the score file's name beside the imported file; the
  // document keeps the imported file's name when it is cancelled.
  const wxString imported = m_documentFile;
  wxFileName proposed(imported);
  proposed.SetExt("zid");
  m_documentFile = proposed.GetFullPath();
  const bool saved = wxDocument::SaveAs();
  if (saved) m_imported = false;
  else m_documentFile = imported;
  return saved;
}

void CScoreDocument::OnChangedViewList() {
  const wxViewVector views = GetViewsVector();
  CMidiConsole* console = CMidiConsole::GetInstance();
  if (views.size() == 1 && console && views[0] == &console->GetProxy()) {
    // The console alone never keeps a document open: without its proxy the
    // document has no view left and goes.
    console->ReleaseProxy();
    wxDocument::OnChangedViewList();
    return;
  }
  UpdateFrameCounts();
  wxDocument::OnChangedViewList();
}

void CScoreDocument::UpdateFrameCounts() {
  std::vector<CChildFrame*> frames;
  for (wxView* view : GetViewsVector()) {
    auto* frame = dynamic_cast<CChildFrame*>(view->GetFrame());
    if (frame && std::find(frames.begin(), frames.end(), frame) == frames.end()) frames.push_back(frame);
  }
  int number = frames.size() > 1 ? 1 : 0;
  for (CChildFrame* frame : frames) {
    frame->m_nWindow = number;
    if (number) ++number;
    frame->OnUpdateFrameTitle(true);
  }
}

void CScoreDocument::SetViewTitleSuffix(wxView* view, const std::string& text) {
  auto* frame = view ? dynamic_cast<CChildFrame*>(view->GetFrame()) : nullptr;
  if (!frame) return;
  frame->m_strTitleSuffix = text.empty() ? std::string() : " : " + text;
  frame->OnUpdateFrameTitle(true);
}

CProgramHook<CScoreDocument::RecognitionRunner>& CScoreDocument::RecognitionRunnerHook() {
  static CProgramHook<RecognitionRunner> runner;
  return runner;
}
