// Opening a file into the document: the reader is chosen by the file's
// extension, a score file is read on a progress job, and every score gets
// its MIDI twin.

#include <wx/app.h>
#include <wx/msgdlg.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "app/application/ProgramGlobals.h"
#include "app/application/Varentolio4App.h"
#include "app/progress/ProgressTask.h"
#include "app/ui/MainFrame.h"
#include "app/ui/ScoreDocument.h"
#include "app/ui/ToolModes.h"
#include "display/ui/Varentolio4View.h"
#include "import/ScoreDocumentImport.h"
#include "import/midi/MidiDocumentOpen.h"
#include "midi/Midi.h"
#include "platform/io/LoadResult.h"
#include "platform/strings/StringTable.h"
#include "platform/ui/MessageBox.h"
#include "score/model/Score.h"
#include "score/model/ScoreImportReport.h"

namespace {

constexpr long kStringMidiFileCaption = 314;
constexpr long kStringLoadingFile = 46102;
constexpr long kStringKeyMovedOn = 9159;
constexpr long kStringImportLeftOut = 9191;
constexpr long kStringSkippedElement = 9192;

// The text of a string-table format with its arguments.
template <typename... Args>
std::string FormatString(const std::string& format, Args... args) {
  const int length = std::snprintf(nullptr, 0, format.c_str(), args...);
  if (length <= 0) return format;
  std::string text(static_cast<size_t>(length) + 1, '\0');
  (void)std::snprintf(text.data(), text.size(), format.c_str(), args...);  // measured above
  text.resize(static_cast<size_t>(length));
  return text;
}

// The text after the last dot of the path (the whole path without one),
// lower-cased.
std::string LowerExtensionAfterDot(const std::string& path) {
  const size_t dot = path.rfind('.');
  std::string extension = dot == std::string::npos ? path : path.substr(dot + 1);
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return extension;
}

void ShowMidiFileMessage(const std::string& text, long icon) {
  wxMessageDialog box(nullptr, wxString::FromUTF8(text), wxString::FromUTF8(LoadString(kStringMidiFileCaption)),
                      wxOK | icon);
  (void)box.ShowModal();  // OK is the only answer
}

struct TScoreLoadJob {
  CScoreDocument* document;
  std::string path;
};

int32_t LoadScoreJob(CProgressTask& task, void* data) {
  (void)task;
  auto* job = static_cast<TScoreLoadJob*>(data);
  return job->document->LoadScoreFile(job->path) ? 1 : 0;
}

// What the import left out, as the command-line import lists it: each kind
// of element skipped and each key change moved on; empty when nothing was.
std::string ImportOmissionsText(const std::string& path, const TScoreImportReport& report) {
  if (report.skipped.empty() && report.keysMovedOn.empty()) return {};
  const std::string name = std::filesystem::path(path).filename().string();
  std::string text = FormatString(LoadString(kStringImportLeftOut), name.c_str());
  const std::string skippedLine = LoadString(kStringSkippedElement);
  for (const auto& [element, count] : report.skipped) {
    text += "\n" + FormatString(skippedLine, static_cast<long long>(count), element.c_str());
  }
  const std::string movedOn = LoadString(kStringKeyMovedOn);
  for (int32_t k : report.keysMovedOn) {
    text += "\n" + FormatString(movedOn, static_cast<int>(k + 1), static_cast<int>(k + 2));
  }
  return text;
}

std::string LoadingText(const std::string& path) {
  std::string text = LoadString(kStringLoadingFile);
  const size_t at = text.find("%s");
  if (at != std::string::npos) text.replace(at, 2, path);
  return text;
}

}  // namespace

bool CScoreDocument::OnOpenDocument(const wxString& path) {
  const CReadyRestorer ready(*this);
  if (CMainFrame* frame = wxTheApp ? dynamic_cast<CMainFrame*>(wxTheApp->GetTopWindow()) : nullptr) {
    if (auto* view = dynamic_cast<CVarentolio4View*>(GetFirstView())) frame->SetCurrentScoreView(view);
  }
  if (g_pApp && (g_pApp->m_nDocRequestFlags & kRequestRecovery)) m_bOpenedFromRecovery = 1;
  if (!OpenByExtension(path.utf8_string())) return false;
  ClearRecordTargets();
  // A score file keeps no pages: they are laid out here, once for every
  // window of the document.
  if (HasScore()) {
    // A score file keeps no widths of its texts.
    (void)GetScore()->PrepareLayoutWithProgramMeasure();  // without a measurer the texts keep their widths
    (void)GetScore()->RebuildPages(nullptr);  // the layout counter is not needed here
  }
  SetFilename(path, true);
  Modify(false);
  SetDocumentSaved(true);
  UpdateAllViews();
  if (GetMidi() && !GetScore() && GetFirstView()) OnPlaybackConsole();
  return true;
}

bool CScoreDocument::OpenByExtension(const std::string& path) {
  const std::string extension = LowerExtensionAfterDot(path);
  if (extension == "mid" || extension == "midi" || extension == "rmi") return OpenMidiFile(path);
  if (extension == "zid") return OpenScoreFile(path);
  // Beside "xml" the MusicXML reader takes its other extensions.
  if (IsNiffPath(path) || IsMusicXmlPath(path)) return OpenImport(path);
  return false;
}

bool CScoreDocument::OpenMidiFile(const std::string& path) {
  std::string message;
  const bool opened = OpenMidiDocument(*this, path, message).Ok();
  if (!message.empty()) ShowMidiFileMessage(message, opened ? wxICON_EXCLAMATION : wxICON_ERROR);
  return opened;
}

bool CScoreDocument::OpenScoreFile(const std::string& path) {
  TScoreLoadJob job{this, path};
  CProgressTask task(&LoadScoreJob, &job, 0);
  task.SetStatusTextString(LoadingText(path));
  SetBusy(true);
  const bool loaded = task.Run() != 0 && TakeLoadedScore(path);
  SetBusy(false);
  if (!loaded) {
    // The loader's own text says why.
    const long why = GetOpenMessageId();
    if (why) ShowMessageId(why, EMessageIcon::kStop);
    else ShowMessage(path + ": the score file cannot be read", EMessageIcon::kStop);
    return false;
  }
  // The jukebox loads its files without the question of their pages.
  const bool jukebox = g_pApp && (g_pApp->m_nDocRequestFlags & kRequestJukebox);
  const long warning = GetOpenMessageId();
  if (warning && !(jukebox && warning == kStringInvalidImageAssociations)) ShowMessageId(warning, EMessageIcon::kExclamation);
  SetMainFrameToolMode(kDocumentKindScore, false);
  return true;
}

bool CScoreDocument::OpenImport(const std::string& path) {
  TScoreImportReport report;
  // The reader works on a job of its own while the progress window keeps
  // the windows going: the views draw the busy picture until the score and
  // its pages stand.
  SetBusy(true);
  const bool imported = OpenImportedScore(*this, path, report);
  SetBusy(false);
  if (!imported) {
    ShowMessage(FormatLoadResult(path, report.error), EMessageIcon::kStop);
    return false;
  }
  // What was built before a NIFF file's music pass stopped is kept and
  // opened, with a warning.
  if (!report.stop) ShowMessage(FormatLoadResult(path, report.stop), EMessageIcon::kExclamation);
  // One box for all that was left out; OK dismisses it.
  const std::string omissions = ImportOmissionsText(path, report);
  if (!omissions.empty()) (void)ShowMessage(omissions, EMessageIcon::kInformation);  // OK is the only answer
  auto midi = std::make_unique<CMidi>();
  midi->AttachToScore(GetScore());
  SetMidi(std::move(midi));
  ApplyPlaybackStyles();
  SetMainFrameToolMode(kDocumentKindScore, false);
  m_imported = true;
  return true;
}
