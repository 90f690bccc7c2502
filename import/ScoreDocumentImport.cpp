#include "import/ScoreDocumentImport.h"

#include <memory>
#include <sstream>
#include <vector>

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

namespace {

std::vector<std::string> SplitAt(const std::string& text, char separator) {
  std::vector<std::string> pieces;
  std::istringstream stream(text);
  for (std::string piece; std::getline(stream, piece, separator);) pieces.push_back(piece);
  if (!text.empty() && text.back() == separator) pieces.emplace_back();
  return pieces;
}

std::string JoinWith(const std::vector<std::string>& pieces, char separator) {
  std::string text;
  for (size_t i = 0; i < pieces.size(); ++i) text += (i ? std::string(1, separator) : std::string()) + pieces[i];
  return text;
}

// One filter's patterns ("*.zid;*.xml"), with the long MusicXML pattern
// after the short one unless it is there already.
std::string AddMusicXmlPattern(const std::string& patterns) {
  std::vector<std::string> pieces = SplitAt(patterns, ';');
  bool hasShort = false;
  bool hasLong = false;
  for (const std::string& piece : pieces) {
    hasShort = hasShort || GetLowerExtensionOfPath(piece) == ".xml";
    hasLong = hasLong || GetLowerExtensionOfPath(piece) == ".musicxml";
  }
  if (!hasShort || hasLong) return patterns;
  for (size_t i = 0; i < pieces.size(); ++i) {
    if (GetLowerExtensionOfPath(pieces[i]) != ".xml") continue;
    pieces.insert(pieces.begin() + static_cast<std::ptrdiff_t>(i) + 1, "*.musicxml");
    break;
  }
  return JoinWith(pieces, ';');
}

}  // namespace

std::string WithMusicXmlPatterns(const std::string& filters) {
  std::vector<std::string> fields = SplitAt(filters, '|');
  // Names and patterns alternate: the patterns are every second field.
  for (size_t i = 1; i < fields.size(); i += 2) fields[i] = AddMusicXmlPattern(fields[i]);
  return JoinWith(fields, '|');
}

bool OpenImportedScore(CVarentolio4Doc& document, const std::string& path, TScoreImportReport& report) {
  const bool xml = IsMusicXmlPath(path);
  if (!xml && !IsNiffPath(path)) {
    report.error = TLoadResult::Failed(ELoadStatus::kWrongFormat, kStringNotImported);
    return false;
  }
  document.SetScore(std::make_unique<CScore>());
  CScore& score = *document.GetScore();
  const bool imported =
      xml ? score.ImportMusicXmlFile(&document, path, &report) : score.ImportNiffFile(&document, path, &report);
  if (!imported) document.SetScore(nullptr);
  return imported;
}
