// Writes drawn pages of known content as 1-bit BMP page files, one of each
// kind the recognisers are checked on, so that what the program recognises
// from them can be compared before and after a change (same-scores.sh).
//
//   truth_page_files OUTDIR

#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>

#include "images/library/BmpFile.h"
#include "images/library/ImageList.h"
#include "support/RecognitionHarness.h"
#include "support/TruthPage.h"

namespace {

struct TPageKind {
  const char* name;
  unsigned seed;
  ETruthContent content;
};

constexpr TPageKind kPages[] = {
    {"music", 3, ETruthContent::kMusic},          {"chords", 3, ETruthContent::kChords},
    {"beams", 3, ETruthContent::kBeams},          {"beam-groups", 4, ETruthContent::kBeamGroups},
    {"barlines", 7, ETruthContent::kBarlines},    {"keys", 1, ETruthContent::kKeySignatures},
    {"times", 1, ETruthContent::kTimeSignatures}, {"marks", 1, ETruthContent::kMarks},
    {"signs", 1, ETruthContent::kSigns},          {"arcs", 1, ETruthContent::kArcs},
    {"endings", 1, ETruthContent::kEndings},      {"tuplets", 1, ETruthContent::kTuplets},
    {"grace-notes", 31, ETruthContent::kGraceNotes},
};

bool WritePage(const std::filesystem::path& path, const CTruthPage& truth) {
  TImageRecPtr record = CRecognitionHarness::MakePageRecord(truth);
  if (!record) return false;
  TImageListPtr list(ImageListNew());
  if (!list || ImageListTake(list.get(), std::move(record)) != 0) return false;
  return SaveBmp(path.c_str(), list.get()) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: truth_page_files OUTDIR\n");
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  for (const TPageKind& kind : kPages) {
    const std::filesystem::path path = folder / (std::string(kind.name) + ".bmp");
    if (!WritePage(path, CTruthPage(300, kind.seed, 6, 630, kind.content))) {
      std::fprintf(stderr, "truth_page_files: cannot write %s\n", path.c_str());
      return 1;
    }
  }
  return 0;
}
