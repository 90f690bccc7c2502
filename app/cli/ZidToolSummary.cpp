// zidtool FILE.zid, and zidtool --new: a score file's summary, and a new
// empty score written as a file.

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "app/cli/ZidToolCommands.h"
#include "app/document/Varentolio4Doc.h"
#include "app/application/SystemTemplates.h"
#include "notation/ClefChunk.h"
#include "score/file/ScoreSave.h"
#include "score/model/Part.h"
#include "score/model/Score.h"
#include "score/model/SystemManager.h"

namespace zidtool {
namespace {

// The staves a description holds, and a bound on the bars of a new score.
constexpr int kMaxStaves = TNewScoreInfo::kMaxStaves;
constexpr int kMaxGridSize = 1000;

struct TNewScoreOptions {
  std::string path;
  std::string title;
  std::string composer;
  int staves = 1;
  int columns = 1;
};

bool ParseCount(const std::string& text, int& count, int most) {
  char* end = nullptr;
  const long value = std::strtol(text.c_str(), &end, 10);
  if (end == text.c_str() || *end != '\0' || value < 1 || value > most) return false;
  count = static_cast<int>(value);
  return true;
}

bool ParseNewScore(const std::vector<std::string>& args, TNewScoreOptions& options) {
  if (args.empty()) return false;
  options.path = args[0];
  for (size_t i = 1; i < args.size(); i += 2) {
    // Every option takes a value.
    if (i + 1 >= args.size()) return false;
    const std::string& name = args[i];
    const std::string& value = args[i + 1];
    if (name == "--title") {
      options.title = value;
    } else if (name == "--composer") {
      options.composer = value;
    } else if (name == "--staves") {
      if (!ParseCount(value, options.staves, kMaxStaves)) return false;
    } else if (name == "--columns") {
      if (!ParseCount(value, options.columns, kMaxGridSize)) return false;
    } else {
      return false;
    }
  }
  return true;
}

// The measures' own spacing: a staff space of 4.8 points and 36 points
// around each staff, with no further space between lines.
constexpr int32_t kLineSpacing = 48;
constexpr int32_t kStaffSpacing = 360;

// The bars go four, three or two to a line when they share out evenly.
int32_t BarsPerLine(int columns) {
  for (int32_t perLine : {4, 3, 2}) {
    if (columns % perLine == 0) return perLine;
  }
  return 1;
}

TNewScoreInfo NewScoreDescription(const TNewScoreOptions& options) {
  TNewScoreInfo info;
  info.title = options.title;
  info.composer = options.composer;
  info.templateIndex = TNewScoreInfo::kCustomTemplate;
  TPartInfo& part = info.part;
  part.staffCount = options.staves;
  part.barsPerLine = BarsPerLine(options.columns);
  part.lineCount = options.columns / part.barsPerLine;
  part.lineSpacing = kLineSpacing;
  part.staffSpacing = kStaffSpacing;
  part.systemSpacing = kStaffSpacing;
  part.clefs.fill(CClefChunk::kTreble);
  return info;
}

}  // namespace

bool WriteScoreFile(CVarentolio4Doc& doc, const std::string& path) {
  std::string why;
  if (doc.GetScore() && SaveScoreFile(*doc.GetScore(), path, why)) return true;
  std::fprintf(stderr, "zidtool: cannot write %s%s%s\n", path.c_str(), why.empty() ? "" : ": ", why.c_str());
  return false;
}

void PrintSummary(const std::string& path, const CScore& score) {
  std::printf("File:     %s\n", path.c_str());
  std::printf("Title:    %s\n", score.GetTitle().c_str());
  std::printf("Composer: %s\n", score.GetComposer().c_str());
  std::printf("Parts:    %d\n", score.GetPartCount());
  for (int i = 0; i < score.GetPartCount(); ++i) {
    const CPart* part = score.GetPartAt(i);
    const CSystemManager* grid = part->GetGrid();
    const std::string name = part->GetName().empty() ? "" : " \"" + part->GetName() + "\"";
    std::printf("  part %d%s: %d staves, %d bar columns\n", i + 1, name.c_str(), grid ? grid->GetStaffCount() : 0,
                grid ? grid->GetSystemCount() : 0);
  }
}

int Summarise(const std::string& path) {
  CVarentolio4Doc doc;
  if (!doc.OnOpenDocument(path)) {
    PrintLoadFailure(path, doc.GetOpenResult());
    return kExitFailed;
  }
  PrintSummary(path, *doc.GetScore());
  return 0;
}

int WriteNewScore(const std::vector<std::string>& args) {
  TNewScoreOptions options;
  if (!ParseNewScore(args, options)) return Usage();
  CVarentolio4Doc doc;
  doc.SetScore(std::make_unique<CScore>());
  // Built from the custom template, which needs no template list.
  const CSystemTemplates templates{CSystemTemplates::TEmpty{}};
  if (!doc.GetScore()->CreateFromNewScoreInfo(&doc, NewScoreDescription(options), templates)) {
    std::fprintf(stderr, "zidtool: cannot make the new score\n");
    return kExitFailed;
  }
  if (!WriteScoreFile(doc, options.path)) return kExitFailed;
  std::printf("Wrote %s\n", options.path.c_str());
  return 0;
}

}  // namespace zidtool
