#include "recognition/classifiers/GlyphLinearClassifier.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "recognition/classifiers/Image.h"
#include "recognition/classifiers/CompiledGlyphTables.h"
#include "support/MusicGlyphExample.h"
#include "support/Sha256.h"

namespace {

constexpr int kLinearFeatures = TGlyphLinearClassifier::kFeatures;

// Scale 1 and offset 0 except where set; class j weighs feature j by 1.
std::vector<double> DiagonalTable() {
  std::vector<double> table(TGlyphLinearClassifier::kTableValues, 0.0);
  for (int k = 0; k < kLinearFeatures; ++k) table[static_cast<size_t>(k)] = 1.0;
  for (int j = 0; j < 3; ++j) table[static_cast<size_t>(2 * kLinearFeatures + 3 * j + j)] = 1.0;
  return table;
}

class CTestClassifier : public TGlyphLinearClassifier {
 public:
  CTestClassifier(const std::vector<double>& table, const std::array<double, 3>& bias)
      : TGlyphLinearClassifier(std::span<const double>(table), bias, "XYZ", '?') {}
};

CVector Features(double f0, double f1, double f2) {
  CVector v(kLinearFeatures);
  v[0] = f0, v[1] = f1, v[2] = f2;
  return v;
}

TEST(GlyphLinearClassifierTest, TheBestScoreAboveZeroWinsAndTiesGoToTheLowerClass) {
  const std::vector<double> table = DiagonalTable();
  CTestClassifier classifier(table, {0, 0, 0});
  ASSERT_TRUE(classifier.IsLoaded());
  EXPECT_EQ(classifier.Evaluate(Features(1, 3, 2)), 1);
  EXPECT_DOUBLE_EQ(classifier.GetBestScore(), 3);
  EXPECT_EQ(classifier.GetRunnerUp(), 2);
  EXPECT_EQ(classifier.Evaluate(Features(2, 2, 0)), 0);
  EXPECT_EQ(classifier.GetRunnerUp(), 1);
  // Scores of 0 are not above 0: no class.
  EXPECT_EQ(classifier.Evaluate(Features(0, 0, 0)), -1);
  EXPECT_EQ(classifier.Evaluate(Features(-1, -2, -0.5)), -1);

  // The biases are taken off, after each feature is scaled and offset.
  std::vector<double> scaled = table;
  scaled[1] = 0.5, scaled[static_cast<size_t>(kLinearFeatures + 1)] = -1.0;
  CTestClassifier biased(scaled, {0.5, 0.25, 3});
  // Scores 1 - 0.5, (4 * 0.5 - 1) - 0.25 and 2.9 - 3.
  EXPECT_EQ(biased.Evaluate(Features(1, 4, 2.9)), 1);
  EXPECT_DOUBLE_EQ(biased.GetBestScore(), 0.75);
  EXPECT_EQ(biased.GetRunnerUp(), 0);
}

TEST(GlyphLinearClassifierTest, NoClassAboveZeroOrNoTableGivesTheDefault) {
  CImage glyph(12, 20);
  glyph.Fill(1);
  const std::vector<double> table = DiagonalTable();
  // Every feature of a solid block is at least 0, so biases of 1000 leave
  // every score below 0.
  CTestClassifier negative(table, {1000, 1000, 1000});
  EXPECT_EQ(negative.Classify(glyph), '?');
  CTestClassifier positive(table, {-1, 1000, 1000});
  EXPECT_EQ(positive.Classify(glyph), 'X');
  // A table of another length is not read at all.
  const std::vector<double> shortTable(table.begin(), table.end() - 1);
  CTestClassifier unloaded(shortTable, {-1, -1, -1});
  EXPECT_FALSE(unloaded.IsLoaded());
  EXPECT_EQ(unloaded.Classify(glyph), '?');
}

const std::string kGlyphDataFolder = TEST_DATA_DIR "/../../recognition/classifiers/data/glyph/";

TEST(GlyphLinearClassifierTest, LinkedTablesAreTheOnesTheManifestRecords) {
  std::ifstream in(kGlyphDataFolder + "MANIFEST");
  std::string line;
  int rows = 0;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    std::string name, file, sha256;
    long doubles = 0, bytes = 0;
    fields >> name >> file >> doubles >> bytes >> sha256;
    const std::span<const double> table = FindCompiledGlyphTable(name);
    ASSERT_EQ(table.size(), static_cast<size_t>(TGlyphLinearClassifier::kTableValues)) << name;
    EXPECT_EQ(doubles, TGlyphLinearClassifier::kTableValues) << name;
    EXPECT_EQ(bytes, 8 * doubles) << name;
    EXPECT_EQ(Sha256Hex(reinterpret_cast<const uint8_t*>(table.data()), table.size() * 8), sha256) << name;
    ++rows;
  }
  EXPECT_EQ(rows, 2);
  EXPECT_EQ(GetCompiledGlyphTables().size(), 2u);
  EXPECT_TRUE(TGraceGlyphClassifier().IsLoaded());
  EXPECT_TRUE(TJumpGlyphClassifier().IsLoaded());
}

// Glyphs drawn with the music font at sizes and degradations of seeds the
// classifiers were never trained on.
TEST(GlyphLinearClassifierTest, GraceNotesCodasAndSegnosOfUnseenRendersAreTold) {
  TGraceGlyphClassifier grace;
  TJumpGlyphClassifier jump;
  std::map<char, std::pair<int, int>> graceRight, jumpRight;  // class: right, seen
  for (unsigned seed = 5001; seed <= 5006; ++seed) {
    std::mt19937 random(seed * 6151u);
    for (const TMusicGlyphSample& sample : kMusicGlyphSamples) {
      for (int size = 0; size < 2; ++size) {
        const int em = 4 * (5 + static_cast<int>(random() % 20));
        const std::unique_ptr<CImage> image = DrawMusicGlyphImage(sample.codePoint, em, random);
        if (!image) continue;  // a thin glyph thinned away at the smallest sizes
        // No grace note is the blank as much as '0'.
        const char g = grace.Classify(*image);
        graceRight[sample.grace].first += g == sample.grace || (sample.grace == '0' && g == ' ');
        ++graceRight[sample.grace].second;
        jumpRight[sample.jump].first += jump.Classify(*image) == sample.jump;
        ++jumpRight[sample.jump].second;
      }
    }
  }
  for (const auto* table : {&graceRight, &jumpRight}) {
    int right = 0, seen = 0;
    for (const auto& [letter, counts] : *table) {
      right += counts.first, seen += counts.second;
      EXPECT_GE(counts.first, 0.9 * counts.second) << letter;
    }
    ASSERT_GT(seen, 350);
    EXPECT_GE(right, 0.95 * seen);
  }
}

}  // namespace
namespace {

// Glyphs on which no class of the trained tables scores above 0: each
// classifier answers its own default.
TEST(GlyphLinearClassifierTest, WithEveryScoreAtOrBelowZeroGraceAnswersABlankAndJumpA0) {
  TGraceGlyphClassifier grace;
  CImage blank(3, 1);
  blank.Fill(0);
  EXPECT_EQ(grace.Classify(blank), ' ');
  EXPECT_DOUBLE_EQ(grace.GetBestScore(), 0);
  TJumpGlyphClassifier jump;
  CImage bar(3, 3);
  bar.Fill(0);
  for (int x = 0; x < 3; ++x) bar.SetPixel(x, 1, 1);
  EXPECT_EQ(jump.Classify(bar), '0');
  EXPECT_DOUBLE_EQ(jump.GetBestScore(), 0);
}

}  // namespace
