// The music-symbol net and the net pass on drawn pages: the net must answer
// the symbols it knows with the confidence the pass accepts (and the others
// without it), and the pass must place what the other passes left over.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "recognition/classifiers/Morvane.h"
#include "recognition/classifiers/nets/CompiledNetTables.h"
#include "recognition/classifiers/nets/NetSymbolPassWholeWay.h"
#include "support/RecognitionHarness.h"
#include "support/TruthPage.h"

namespace {

// The net's class of a drawn symbol; -1 for none of its classes.
int SymbolNetClassOf(const TTruthSymbol& s) {
  static const std::map<int, int> kAccidentals = {{0x80, 120}, {0x20, 121}, {0x08, 122}};
  static const std::map<int, int> kRests = {{2, 112}, {3, 112}, {4, 114}, {5, 115}, {6, 116}, {7, 117}};
  static const std::map<int, int> kTimes = {
      {202, 127}, {204, 128}, {304, 129}, {404, 130}, {308, 131}, {608, 132}, {102, 152}, {508, 153}, {708, 154},
      {908, 155}, {1208, 156}, {504, 160}, {604, 161}, {704, 162}, {201, 163}, {401, 164}, {302, 165}, {402, 166}};
  const auto find = [](const std::map<int, int>& table, int code) {
    const auto it = table.find(code);
    return it == table.end() ? -1 : it->second;
  };
  switch (s.kind) {
    case ETruthKind::kAccidental:
      return find(kAccidentals, s.code);
    case ETruthKind::kRest:
      return find(kRests, s.code);
    case ETruthKind::kPedalMark:
      return s.code == 1 ? 158 : 159;
    case ETruthKind::kNoteHead:
      return s.code == 2 ? 97 : -1;  // a whole note
    case ETruthKind::kTimeSignature:
      if (s.second == 0) return s.code == 2 ? 126 : 125;  // cut or common time
      return find(kTimes, 100 * s.code + s.second);
    default:
      return -1;
  }
}

morvane::ImagePtr EngineImageOf(const CTruthPage& truth) {
  auto page = std::make_shared<morvane::Image>();
  page->width = truth.Width();
  page->height = truth.Height();
  page->pixels.resize(static_cast<size_t>(page->width) * static_cast<size_t>(page->height));
  for (int y = 0; y < page->height; ++y) {
    for (int x = 0; x < page->width; ++x) {
      page->pixels[static_cast<size_t>(y) * static_cast<size_t>(page->width) + static_cast<size_t>(x)] =
          truth.IsInk(x, y) ? 0 : 255;
    }
  }
  return page;
}

struct TDrawnPageCase {
  const char* name;
  ETruthContent content;
  TTruthDegradation degradation;
  double known;  // share of known symbols answered right and confidently
  double others;  // share of other symbols answered without confidence
};

class MusicSymbolNetTruth : public ::testing::TestWithParam<TDrawnPageCase> {};

// The pass frames an object by its ink box alone; at that frame the net must
// be sure of the symbols it knows and unsure of heads, stems, clefs and the
// rest, or the pass places nothing, or anything.
TEST_P(MusicSymbolNetTruth, AnswersTheInkBoxesOfADrawnPage) {
  const TDrawnPageCase& c = GetParam();
  CTruthPage truth(300, 5, 6, 630, c.content);
  truth.Degrade(c.degradation);
  morvane::Morvane engine;
  engine.SetPageImage(EngineImageOf(truth));
  engine.LoadAll();
  int known = 0, knownSure = 0, others = 0, othersUnsure = 0;
  for (const TTruthSymbol& s : truth.Symbols()) {
    const TLocRect box{s.box.left, s.box.top, s.box.Width(), s.box.Height()};
    const morvane::SymbolDataPtr answer = engine.ClassifyMusicalSymbol(box);
    const int wanted = SymbolNetClassOf(s);
    if (wanted < 0) {
      ++others;
      othersUnsure += answer->score < 0.5F;
      continue;
    }
    ++known;
    knownSure += answer->classId == wanted && answer->score >= 0.5F;
  }
  std::printf("%s: %d of %d known symbols right and sure, %d of %d others unsure\n", c.name, knownSure, known,
              othersUnsure, others);
  ASSERT_GT(known, 20);
  EXPECT_GE(knownSure, c.known * known);
  EXPECT_GE(othersUnsure, c.others * others);
}

INSTANTIATE_TEST_SUITE_P(
    Pages, MusicSymbolNetTruth,
    ::testing::Values(TDrawnPageCase{"music clean", ETruthContent::kMusic, {}, 0.95, 0.9},
                      TDrawnPageCase{"marks clean", ETruthContent::kMarks, {}, 0.95, 0.9},
                      TDrawnPageCase{"music thick and speckled", ETruthContent::kMusic, {1, 2000, 0, 0, 3}, 0.87, 0.82},
                      TDrawnPageCase{"marks thin and turned", ETruthContent::kMarks, {-1, 0, 0.5, 0, 4}, 0.87, 0.82}),
    [](const ::testing::TestParamInfo<TDrawnPageCase>& info) {
      std::string name = info.param.name;
      std::replace(name.begin(), name.end(), ' ', '_');
      return name;
    });

using netpass::NetSymbolPassWholeWay;
using netpass::TWholeWayCase;

INSTANTIATE_TEST_SUITE_P(Pages, NetSymbolPassWholeWay,
                         // The thinned page leaves the net pass three rests and an accidental
                         // the other passes did not place. The clean, turned and thickened
                         // pages, which leave it nothing it knows, are the accuracy
                         // benchmark's.
                         ::testing::Values(TWholeWayCase{"thin", {-1, 0, 0, 0, 3}, 4}),
                         [](const ::testing::TestParamInfo<TWholeWayCase>& info) { return info.param.name; });

}  // namespace
