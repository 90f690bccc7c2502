#include "app/ui/RecognizePageFiles.h"

#include "app/application/ProgramGlobals.h"
#include "app/application/Varentolio4App.h"
#include "app/ui/DocTemplates.h"
#include "app/ui/VarentolioApp.h"

namespace {

// The new score document's recognition set-up starts from the last scan
// file.
void RecognizeThroughNewScore(const std::vector<std::string>& pageFiles) {
  if (pageFiles.empty()) return;
  g_strLastScanFile = pageFiles.front();
  CVarentolio4App* app = wxGetApp().GetSettingsApp();
  if (!app) return;
  app->m_nDocRequestFlags |= CVarentolio4App::kRequestRecognize;
  // A recognition that does not start has told the user why.
  (void)wxGetApp().NewDocument(wxGetApp().m_pZidTemplate);
}

}  // namespace

CProgramHook<TRecognizePageFiles>& RecognizePageFilesHook() {
  static CProgramHook<TRecognizePageFiles> hook(RecognizeThroughNewScore);
  return hook;
}

void RecognizePageFiles(const std::vector<std::string>& pageFiles) {
  const TRecognizePageFiles recognize = RecognizePageFilesHook().Get();
  if (recognize) recognize(pageFiles);
}
