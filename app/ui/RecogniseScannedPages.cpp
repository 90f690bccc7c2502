#include "app/ui/RecogniseScannedPages.h"

#include "app/ui/RecognitionCommands.h"

namespace {

// The Recognize command's own road: Begin Recognition lists the files.
void RecognizeThroughNewScore(const std::vector<std::string>& pageFiles) {
  if (pageFiles.empty()) return;
  // A recognition that does not start has told the user why.
  (void)RecognisePageFiles(pageFiles);
}

}  // namespace

CProgramHook<TRecogniseScannedPages>& RecogniseScannedPagesHook() {
  static CProgramHook<TRecogniseScannedPages> hook(RecognizeThroughNewScore);
  return hook;
}

void RecogniseScannedPages(const std::vector<std::string>& pageFiles) {
  const TRecogniseScannedPages recognize = RecogniseScannedPagesHook().Get();
  if (recognize) recognize(pageFiles);
}
