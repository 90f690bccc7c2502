#include "app/ui/ProgramPlaybackNotices.h"

#include <wx/app.h>

#include "app/ui/MainFrame.h"
#include "app/ui/ScoreDocument.h"
#include "app/ui/ToolModes.h"
#include "app/ui/MidiConsole.h"
#include "app/ui/bars/MiniConsole.h"
#include "editing/undo/CommandIds.h"
#include "display/ui/Varentolio4View.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/ProgramMessages.h"
#include "playback/PlayHints.h"

void CProgramPlaybackNotices::UpdateAllViews(CVarentolio4Doc* document, int code, CHint* hint) {
  auto* score = dynamic_cast<CScoreDocument*>(document);
  if (!score) return;
  // A played note's highlight carries the note; other notices carry nothing
  // the score views read.
  const void* data = code == CScoreViewHint::kPlayHighlight ? dynamic_cast<CPlayHighlight*>(hint) : nullptr;
  CScoreViewHint viewHint(code, data);
  score->wxDocument::UpdateAllViews(nullptr, &viewHint);
  UpdateMidiViews(document, code, hint);
}

void CProgramPlaybackNotices::UpdateMidiViews(CVarentolio4Doc* document, int code, CHint* hint) {
  // The play position and the played note reach the MIDI views as they are.
  if (auto* score = dynamic_cast<CScoreDocument*>(document)) score->UpdateMidiViews(nullptr, code, hint);
}

void CProgramPlaybackNotices::NotifyMiniConsole(int code) {
  auto* frame = wxTheApp ? dynamic_cast<CMainFrame*>(wxTheApp->GetTopWindow()) : nullptr;
  auto* console = frame ? dynamic_cast<CRVMiniConsole*>(frame->GetBarWindow(kBarMiniConsole)) : nullptr;
  if (console) console->UpdateTransport(frame->GetActiveTransport(), code);
}

void CProgramPlaybackNotices::RefreshConsoleTime(CMidi* model) { CMidiConsole::OnPlayerTick(model); }

void CProgramPlaybackNotices::OfferOutputChoice(const std::string& text) {
  auto* frame = wxTheApp ? dynamic_cast<CMainFrame*>(wxTheApp->GetTopWindow()) : nullptr;
  if (ShowMessage(text, EMessageIcon::kExclamation, EMessageButtons::kYesNo, frame) != EMessageAnswer::kYes) return;
  // The set-up runs once the command that played has returned.
  if (frame) PostCommand(frame, cmd::kMidiDevices);
}
