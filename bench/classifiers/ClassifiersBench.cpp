// The classifiers' speed: one net classification (crop, fit, forward pass,
// ranking) beside a plain float loop of the same multiply-adds, one linear
// glyph classification, building and loading a page's engine beside one
// copy of all its nets' tables, and a glyph's walk down the character tree
// beside plain dot products over the same support vectors; and their
// accuracy on larger held-out sets than the tests take, reported as
// counters.

#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <random>
#include <vector>

#include "recognition/classifiers/Morvane.h"
#include "recognition/classifiers/nets/CompiledNetTables.h"
#include "recognition/classifiers/nets/LearnedNet.h"
#include "recognition/classifiers/nets/SymbolNetTable.h"
#include "recognition/classifiers/text/CharacterTree.h"
#include "recognition/classifiers/text/Vector.h"
#include "recognition/classifiers/GlyphLinearClassifier.h"
#include "support/CharacterTreeExample.h"
#include "support/MusicGlyphExample.h"
#include "support/TruthPage.h"

namespace {

// A net over a linked table.
class CLinkedNet : public morvane::LearnedNet {
 public:
  CLinkedNet(const char* name, std::vector<int> classes)
      : m_table(FindCompiledNetTable(name)), m_classes(std::move(classes)) {}
  int GetClassCount() const override { return static_cast<int>(m_classes.size()); }
  int GetClassId(int output) const override { return m_classes.at(static_cast<size_t>(output)); }
  void GetDataPath(std::string& path) const override { path = DataPathFor("bench"); }
  int GetWeightCount() const override { return m_table ? m_table->count : 0; }
  const float* GetWeights() const override { return m_table ? m_table->weights : nullptr; }

 private:
  const TCompiledNetTable* m_table;
  std::vector<int> m_classes;
};

const std::vector<int> kRestClasses = {114, 115, 116, 117, 194, 195, 197, 198, 199, 200, 171};
const std::vector<int> kFlagClasses = {202, 203, 204, 205, 206, 171};

morvane::Image GreyPage(const CTruthPage& truth) {
  morvane::Image page{truth.Width(), truth.Height(),
                      std::vector<uint8_t>(static_cast<size_t>(truth.Width()) * truth.Height(), 255)};
  for (int y = 0; y < page.height; ++y)
    for (int x = 0; x < page.width; ++x)
      if (truth.IsInk(x, y)) page.pixels[static_cast<size_t>(y) * page.width + x] = 0;
  return page;
}

// Rests of a page never trained on, framed as the rest recogniser frames them.
struct TRestCases {
  morvane::Image page;
  std::vector<morvane::Rect> rects;
};

TRestCases RestCases(unsigned seed) {
  CTruthPage truth(300, seed);
  TRestCases cases{GreyPage(truth), {}};
  for (const TTruthSymbol& s : truth.Symbols()) {
    if (s.kind != ETruthKind::kRest) continue;
    const int m = truth.Staves()[static_cast<size_t>(s.stave)].spacing / 4;
    cases.rects.push_back({s.box.left - m, s.box.top - m, s.box.Width() + 2 * m, s.box.Height() + 2 * m});
  }
  return cases;
}

void BM_NetClassification(benchmark::State& state) {
  CLinkedNet net("restsNet", kRestClasses);
  if (!net.Load()) state.SkipWithError("restsNet is not linked in");
  const TRestCases cases = RestCases(8001);
  size_t i = 0;
  for (auto _ : state) {
    morvane::SymbolData result;
    net.Classify(cases.page, cases.rects[i++ % cases.rects.size()], result);
    benchmark::DoNotOptimize(result);
  }
}
BENCHMARK(BM_NetClassification);

// The multiply-adds of one pass of an 11-class net: 25 350 + 187 500 +
// 125 000 + 1 100, over arrays as large as the net's weights.
void BM_PlainFloatLoop(benchmark::State& state) {
  constexpr size_t kCount = 25350 + 187500 + 125000 + 1100;
  std::vector<float> a(kCount), b(kCount);
  std::mt19937 random(5);
  std::uniform_real_distribution<float> value(-1, 1);
  for (size_t k = 0; k < kCount; ++k) a[k] = value(random), b[k] = value(random);
  for (auto _ : state) {
    float sum = 0;
    for (size_t k = 0; k < kCount; ++k) sum += a[k] * b[k];
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_PlainFloatLoop);

void BM_GraceGlyphClassification(benchmark::State& state) {
  TGraceGlyphClassifier classifier;
  std::mt19937 random(9);
  const std::unique_ptr<CImage> glyph = DrawMusicGlyphImage(U'\uE560', 64, random);
  for (auto _ : state) benchmark::DoNotOptimize(classifier.Classify(*glyph));
}
BENCHMARK(BM_GraceGlyphClassification);

// What a worker does for every page before its first classification: an
// engine with its 21 nets, each loaded from its linked table.
void BM_EngineBuildAndLoad(benchmark::State& state) {
  for (auto _ : state) {
    morvane::Morvane engine;
    engine.LoadAll();
    benchmark::DoNotOptimize(engine.GetNet(morvane::ENetKind::kWholeNotes).IsLoaded());
  }
}
BENCHMARK(BM_EngineBuildAndLoad);

// The baseline: one copy of every net's table, as an engine that copied
// its weights would make.
void BM_CopyAllNetTables(benchmark::State& state) {
  std::vector<const TCompiledNetTable*> tables;
  for (const TSymbolNetRow& row : GetSymbolNetTable()) tables.push_back(FindCompiledNetTable(row.name));
  for (auto _ : state) {
    for (const TCompiledNetTable* table : tables) {
      std::vector<float> copy(table->weights, table->weights + table->count);
      benchmark::DoNotOptimize(copy.data());
    }
  }
}
BENCHMARK(BM_CopyAllNetTables);

// Glyphs of the Liberation faces at 300 dpi, with the support vectors of
// the nodes each one passes on its way down the tree.
struct TTreeGlyph {
  CVector features{CSVM::kFeatureCount};
  std::vector<std::pair<const double*, int>> path;  // support vectors and their count
};

// The tree is the caller's own, so its nodes' kernel buffers may be written.
std::vector<TTreeGlyph> TreeGlyphs(CCharacterTree& tree) {
  std::vector<TTreeGlyph> glyphs;
  std::mt19937 random(93001);
  TGfxFontSpec spec;
  spec.face = "Liberation Serif";
  spec.height = -42;
  for (char c = 'a'; c <= 'z'; ++c) {
    const std::unique_ptr<CImage> piece = DrawCharacterTreePiece(std::string(1, c), spec, random);
    if (!piece) continue;
    TTreeGlyph glyph;
    glyph.features = CharacterTreeFeatures(*piece);
    for (const CSVM* node = tree.GetRoot(); node;) {
      glyph.path.emplace_back(node->GetSupportVectors(), node->GetSupportVectorCount());
      const bool first = const_cast<CSVM*>(node)->Decide(glyph.features) == node->GetClass1();
      node = first ? node->GetChild1() : node->GetChild2();
    }
    glyphs.push_back(std::move(glyph));
  }
  return glyphs;
}

void BM_CharacterTreeWalk(benchmark::State& state) {
  CCharacterTree tree;
  if (!tree.IsBuilt()) state.SkipWithError("the character tree's tables are not linked in");
  const std::vector<TTreeGlyph> glyphs = TreeGlyphs(tree);
  size_t i = 0;
  std::string label;
  for (auto _ : state) {
    tree.ClassifyGlyph(label, glyphs[i++ % glyphs.size()].features);
    benchmark::DoNotOptimize(label.data());
  }
}
BENCHMARK(BM_CharacterTreeWalk);

void BM_CharacterTreePathDotProducts(benchmark::State& state) {
  CCharacterTree tree;
  if (!tree.IsBuilt()) state.SkipWithError("the character tree's tables are not linked in");
  const std::vector<TTreeGlyph> glyphs = TreeGlyphs(tree);
  size_t i = 0;
  for (auto _ : state) {
    const TTreeGlyph& glyph = glyphs[i++ % glyphs.size()];
    double sum = 0;
    for (const auto& [vectors, count] : glyph.path) {
      for (int k = 0; k < count; ++k) {
        const double* v = vectors + static_cast<size_t>(k) * CSVM::kFeatureCount;
        for (int f = 0; f < CSVM::kFeatureCount; ++f) sum += glyph.features[f] * v[f];
      }
    }
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_CharacterTreePathDotProducts);

// Accuracies on held-out sets larger than the tests': rests and flags of
// ten pages, degraded alike, and the glyph classifiers on eighty seeds.
void BM_HeldOutAccuracy(benchmark::State& state) {
  CLinkedNet rests("restsNet", kRestClasses), flags("flagNet", kFlagClasses);
  if (!rests.Load() || !flags.Load()) state.SkipWithError("tables not linked in");
  const std::map<int, int> kRests = {{2, 194}, {3, 194}, {4, 114}, {5, 115}, {6, 116}, {7, 117}};
  double restsSeen = 0, restsRight = 0, stemsSeen = 0, stemsRight = 0, glyphsSeen = 0, graceRight = 0, jumpRight = 0;
  for (auto _ : state) {
    for (unsigned seed = 8101; seed <= 8110; ++seed) {
      CTruthPage truth(seed % 2 ? 200 : 300, seed);
      truth.Degrade({0, seed % 3 == 0 ? 2000 : 0, 0, static_cast<int>(seed % 2), seed});
      const morvane::Image page = GreyPage(truth);
      for (const TTruthSymbol& s : truth.Symbols()) {
        const int m = truth.Staves()[static_cast<size_t>(s.stave)].spacing / 4;
        const morvane::Rect rect{s.box.left - m, s.box.top - m, s.box.Width() + 2 * m, s.box.Height() + 2 * m};
        morvane::SymbolData result;
        if (s.kind == ETruthKind::kRest && kRests.contains(s.code)) {
          rests.Classify(page, rect, result);
          ++restsSeen, restsRight += result.classId == kRests.at(s.code);
        } else if (s.kind == ETruthKind::kStem) {
          flags.Classify(page, rect, result);
          ++stemsSeen, stemsRight += result.classId == (s.code == 0 ? 171 : 201 + std::min(s.code, 5));
        }
      }
    }
    TGraceGlyphClassifier grace;
    TJumpGlyphClassifier jump;
    for (unsigned seed = 9001; seed <= 9080; ++seed) {
      std::mt19937 random(seed);
      for (const TMusicGlyphSample& sample : kMusicGlyphSamples) {
        const std::unique_ptr<CImage> image =
            DrawMusicGlyphImage(sample.codePoint, 4 * (5 + static_cast<int>(random() % 20)), random);
        if (!image) continue;
        const char g = grace.Classify(*image);
        ++glyphsSeen;
        graceRight += g == sample.grace || (sample.grace == '0' && g == ' ');
        jumpRight += jump.Classify(*image) == sample.jump;
      }
    }
  }
  state.counters["rests_pct"] = 100 * restsRight / std::max(restsSeen, 1.0);
  state.counters["rests_seen"] = restsSeen / static_cast<double>(state.iterations());
  state.counters["flags_pct"] = 100 * stemsRight / std::max(stemsSeen, 1.0);
  state.counters["stems_seen"] = stemsSeen / static_cast<double>(state.iterations());
  state.counters["grace_pct"] = 100 * graceRight / std::max(glyphsSeen, 1.0);
  state.counters["jump_pct"] = 100 * jumpRight / std::max(glyphsSeen, 1.0);
  state.counters["glyphs_seen"] = glyphsSeen / static_cast<double>(state.iterations());
}
BENCHMARK(BM_HeldOutAccuracy)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
