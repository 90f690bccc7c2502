#include "import/ScoreDocumentImport.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <memory>

#include "app/document/Varentolio4Doc.h"
#include "score/model/Score.h"
#include "score/model/ScoreImportReport.h"

namespace {

std::string LowerExtension(const std::string& path) {
  std::string extension = std::filesystem::path(path).extension().string();
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return extension;
}

}  // namespace

bool IsMusicXmlPath(const std::string& path) {
  const std::string extension = LowerExtension(path);
  return extension == ".xml" || extension == ".musicxml";
}

bool IsNiffPath(const std::string& path) { return LowerExtension(path) == ".nif"; }

bool OpenImportedScore(CVarentolio4Doc& document, const std::string& path, TScoreImportReport& report) {
  const bool xml = IsMusicXmlPath(path);
  if (!xml && !IsNiffPath(path)) return false;
  document.SetScore(std::make_unique<CScore>());
  CScore& score = *document.GetScore();
  const bool imported = xml ? score.ImportMusicXml(&document, path, &report) : score.ImportNiff(&document, path, &report);
  if (!imported) document.SetScore(nullptr);
  return imported;
}
