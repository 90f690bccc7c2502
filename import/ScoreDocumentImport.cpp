#include "import/ScoreDocumentImport.h"

#include <memory>

#include "app/document/Varentolio4Doc.h"
#include "platform/io/LoadResult.h"
#include "platform/paths/PathParts.h"
#include "score/model/Score.h"
#include "score/model/ScoreImportReport.h"

namespace {

// "The file is neither MusicXML (.xml, .musicxml, .mxl) nor NIFF (.nif)"
constexpr long kStringNotImported = 9173;

}  // namespace

bool IsMusicXmlPath(const std::string& path) {
  const std::string extension = GetLowerExtensionOfPath(path);
  // A compressed file goes to the reader too, which says that it must be
  // unpacked first.
  return extension == ".xml" || extension == ".musicxml" || extension == ".mxl";
}

bool IsNiffPath(const std::string& path) { return GetLowerExtensionOfPath(path) == ".nif"; }

bool OpenImportedScore(CVarentolio4Doc& document, const std::string& path, TScoreImportReport& report) {
  const bool xml = IsMusicXmlPath(path);
  if (!xml && !IsNiffPath(path)) {
    report.error = TLoadResult::Failed(ELoadStatus::kWrongFormat, kStringNotImported);
    return false;
  }
  document.SetScore(std::make_unique<CScore>());
  CScore& score = *document.GetScore();
  const bool imported = xml ? score.ImportMusicXml(&document, path, &report) : score.ImportNiff(&document, path, &report);
  if (!imported) document.SetScore(nullptr);
  return imported;
}
