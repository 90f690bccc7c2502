/*
 * Checks the learned net from table to answer, and the grey-image cropping and scaling that feed
 * it. Tables are seeded random floats, some with the last layer rewritten or a value damaged; they
 * go into a CTableNet with the class ids of its outputs, and Load must succeed before Classify or
 * ClassifyRanked gives anything but zeros. A page rectangle is cropped, fitted to 29 x 29 and run
 * through the net, while a separate double-precision pass over the same input supplies the
 * expected outputs. The last tests work on the scaling functions alone, with sizes and pixel
 * values computed by hand.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <stdexcept>

#include "recognition/classifiers/NetTables.h"
#include "recognition/classifiers/nets/GreyImageFit.h"
#include "recognition/classifiers/nets/LearnedNet.h"
#include "recognition/classifiers/nets/NetExceptions.h"

namespace {

using morvane::Image;
using morvane::Rect;
using nettables::CTableNet;
using nettables::GreyImage;

Image NoisePage(int width, int height, unsigned seed) {
  std::mt19937 random(seed);
  Image page = GreyImage(width, height);
  // About a third of the pixels are forced to black and the rest take any grey, so that the input
  // has strong edges. The fixed seed gives the same page on each run.
  for (auto& p : page.pixels) p = random() % 3 == 0 ? 0 : static_cast<uint8_t>(random() % 256);
  return page;
}

// The fitted input of a rectangle of the page, for the reference pass.
Image NetInput(const Image& page, const Rect& rect) {
  Image crop = morvane::CropGreyImage(page, rect);
  // A crop already at the net's input size is used as it is; other sizes are scaled and padded to
  // 29 x 29.
  if (crop.width == 29 && crop.height == 29) return crop;
  return morvane::FitGreyImage(crop, 29, 29);
}

TEST(LearnedNetTest, TablesOfTheNetsShapeLoadAtTheirSizes) {
  for (int classes : {2, 3, 93}) {
    std::vector<float> table = nettables::RandomTable(classes, 1);
    // Each class beyond two adds one neuron to layer 4, which is 100 weights and a bias: 3 classes
    // take 133032 + 101 = 133133 floats.
    EXPECT_EQ(table.size(), 133032u + 101u * static_cast<unsigned>(classes - 2));
    std::vector<int> ids(static_cast<size_t>(classes));
    for (int i = 0; i < classes; ++i) ids[static_cast<size_t>(i)] = 100 + i;
    CTableNet net(std::move(table), ids);
    EXPECT_FALSE(net.IsLoaded());
    EXPECT_TRUE(net.Load());
    EXPECT_TRUE(net.IsLoaded());
  }
}

TEST(LearnedNetTest, OutputsMatchADoublePrecisionPassAfterCropAndFit) {
  std::vector<float> table = nettables::RandomTable(5, 42);
  CTableNet net(table, {10, 20, 30, 40, 50});
  ASSERT_TRUE(net.Load());
  const Image page = NoisePage(200, 120, 3);
  // Unscaled, averaged, enlarged, reaching outside the page, one pixel wide.
  for (Rect rect : {Rect{10, 10, 29, 29}, Rect{5, 20, 58, 29}, Rect{100, 50, 20, 10}, Rect{185, 110, 30, 25},
                    Rect{-7, -3, 40, 33}, Rect{60, 5, 1, 100}}) {
    // The 77 is a marker in the reserved field: ranking may reorder and fill the entries but must
    // leave that field as the caller set it.
    morvane::RankedRequest request{rect, std::vector<morvane::RankedEntry>(5, {0, 0, 77})};
    net.ClassifyRanked(page, request);
    const std::vector<double> reference = nettables::ReferenceOutputs(table, NetInput(page, rect));
    double best = -2;
    for (size_t j = 0; j < 5; ++j) {
      const morvane::RankedEntry& entry = request.entries[j];
      EXPECT_EQ(entry.reserved, 77);
      // Ids 10 to 50 lead back to outputs 0 to 4, so 30 is output 2. An id of 0 would give -1, a
      // huge value once unsigned, which the next check stops before it is used as an index.
      const size_t output = static_cast<size_t>(entry.classId / 10 - 1);
      ASSERT_LT(output, 5u);
      // An output between -1 and 1 becomes a probability between 0 and 1: an output of 0.5 is
      // reported as 0.75.
      EXPECT_NEAR(entry.probability, (reference[output] + 1) / 2, 1e-4) << rect.x << " " << j;
      if (j > 0) {
        EXPECT_LE(entry.probability, request.entries[j - 1].probability);
      }
      best = std::max(best, reference[output]);
    }
    morvane::SymbolData result;
    net.Classify(page, rect, result);
    EXPECT_EQ(result.x, rect.x);
    EXPECT_EQ(result.height, rect.height);
    EXPECT_EQ(result.classId, request.entries[0].classId);
    // The entries are sorted by falling probability, so the first one must hold the largest
    // reference output, and Classify must name that same class.
    EXPECT_NEAR((best + 1) / 2, request.entries[0].probability, 1e-4);
  }
}

// Layer 4 with no weights and biases that give the outputs wanted.
std::vector<float> TableWithOutputs(const std::vector<double>& outputs) {
  std::vector<float> table = nettables::RandomTable(static_cast<int>(outputs.size()), 5);
  for (size_t n = 0; n < outputs.size(); ++n) {
    float* neuron = table.data() + nettables::kLayer4Neurons + n * 101;
    std::fill(neuron, neuron + 100, 0.0f);
    // With the weights at zero the neuron's sum is its bias alone, and atanh undoes the tanh
    // applied to it. The wanted outputs must therefore lie strictly between -1 and 1.
    neuron[100] = static_cast<float>(std::atanh(outputs[n]));
  }
  return table;
}

TEST(LearnedNetTest, ScoreIsTheLeadOfTheBestOutputCappedAt095FromALeadOf105) {
  struct Case {
    std::vector<double> outputs;
    int classId;
    float score;
  };
  // The leads are 1.8, 0.8, 0.62 - 0.6 = 0.02 and 0.5 + 0.54 = 1.04. The first is capped to 0.95,
  // but 1.04 is still below 1.05 and stays, so a score can be larger than the cap.
  const Case cases[] = {
      {{0.9, -0.9}, 1, 0.95f}, {{-0.3, 0.5}, 2, 0.8f}, {{0.1, 0.62, -0.42, 0.6}, 2, 0.02f}, {{0.5, -0.54}, 1, 1.04f}};
  // A blank page will do, because layer 4's zero weights cut the outputs off from the pixels.
  const Image page = GreyImage(40, 40);
  for (const Case& c : cases) {
    std::vector<int> ids;
    for (size_t i = 0; i < c.outputs.size(); ++i) ids.push_back(static_cast<int>(i) + 1);
    CTableNet net(TableWithOutputs(c.outputs), ids);
    ASSERT_TRUE(net.Load());
    morvane::SymbolData result;
    net.Classify(page, Rect{3, 4, 29, 29}, result);
    EXPECT_EQ(result.classId, c.classId);
    EXPECT_NEAR(result.score, c.score, 1e-5);
  }
}

TEST(LearnedNetTest, EmptyRectanglesAndUnloadedNetsGiveTheEmptyResult) {
  CTableNet net(nettables::RandomTable(2, 9), {15, 171});
  const Image page = GreyImage(50, 50, 0);
  // The record starts with non-zero fields, so a call that returned without writing it would be
  // noticed.
  morvane::SymbolData result{1, 2, 3, 4, 5, 0.5f};
  net.Classify(page, Rect{0, 0, 29, 29}, result);
  EXPECT_EQ(result.classId, 0);
  EXPECT_EQ(result.width, 0);
  ASSERT_TRUE(net.Load());
  // An empty image reads no pixel either.
  const Image nothing;
  for (Rect rect : {Rect{5, 5, 0, 10}, Rect{5, 5, 10, -1}}) {
    result = {1, 2, 3, 4, 5, 0.5f};
    net.Classify(nothing, rect, result);
    EXPECT_EQ(result.classId, 0);
    EXPECT_EQ(result.score, 0);
    morvane::RankedRequest request{rect, {{9, 0.5f, 1}, {9, 0.5f, 1}}};
    net.ClassifyRanked(nothing, request);
    EXPECT_EQ(request.entries[1].classId, 0);
    EXPECT_EQ(request.entries[1].probability, 0);
  }
  // The same net still answers a proper rectangle after the empty ones, and with one of its own
  // two ids.
  net.Classify(page, Rect{0, 0, 29, 29}, result);
  EXPECT_TRUE(result.classId == 15 || result.classId == 171);
}

TEST(LearnedNetTest, DamagedTablesThrowAndLeaveTheNetUnloaded) {
  const std::vector<float> good = nettables::RandomTable(3, 7);
  // Copies the sound table and changes one float, so that each such case has a single cause of
  // failure.
  auto damaged = [&good](size_t index, float value) {
    std::vector<float> table = good;
    table[index] = value;
    return table;
  };
  struct Case {
    const char* what;
    std::vector<float> table;
    int count;
  };
  // A count of -1 goes with damage to a value or a layer's shape; a positive count cuts a sound
  // table short. Layer 2's values begin at index 165 and layer 3's at 7724, so the offsets added
  // to these pick single header values. The table for four classes is sound in itself and fails
  // only against the three ids given below.
  const Case cases[] = {
      {"reserved value 1.0", damaged(8, 1.0f), -1},
      {"layer 3 reserved", damaged(7724 + 2, 0.5f), -1},
      {"short by one float", good, static_cast<int>(good.size()) - 1},
      {"ends inside layer 1's biases", good, 160},
      {"five floats", good, 5},
      {"layer 4 larger than the class table", nettables::RandomTable(4, 7), -1},
      {"layer 2 reading maps 12 wide", damaged(165 + 6, 12), -1},
      {"layer 3 inputs not layer 2's neurons", damaged(7724 + 1, 1249), -1},
      {"a map count of 1e9", damaged(0, 1e9f), -1},
      {"a negative size", damaged(1, -13), -1},
      {"an undefined weight", damaged(20, std::nanf("")), -1},
      {"an input narrower than the kernel", damaged(6, 4), -1},
  };
  for (const Case& c : cases) {
    CTableNet net(c.table, {1, 2, 3}, c.count);
    EXPECT_THROW((void)net.Load(), morvane::FileReadException) << c.what;
    EXPECT_FALSE(net.IsLoaded()) << c.what;
    morvane::SymbolData result;
    net.Classify(GreyImage(40, 40), Rect{0, 0, 29, 29}, result);
    EXPECT_EQ(result.classId, 0) << c.what;
  }
  // A net loaded once and damaged since is unloaded by the failed reload; the
  // exception is the engine's family.
  CTableNet net(good, {1, 2, 3});
  // Loading a net that is already loaded must succeed again.
  ASSERT_TRUE(net.Load());
  ASSERT_TRUE(net.Load());
  CTableNet shortNet(good, {1, 2, 3}, 1000);
  // Catching IOException shows that a caller who handles the base type also receives the error
  // raised for a short table.
  try {
    (void)shortNet.Load();
    FAIL();
  } catch (const morvane::IOException&) {
  }
  EXPECT_FALSE(shortNet.IsLoaded());
}

// The scale is 29 / 58 = 0.5, which gives a height of trunc(0.5 + 14.5) = 15. The 14 rows left
// over are split into 7 white ones above and 7 below.
TEST(GreyImageFitTest, A58By29CropIsAveragedTo29By15AtRows7To21) {
  Image crop = GreyImage(58, 29);
  // Grey grows by 4 a column and ends at 4 * 57 = 228, which still fits a byte.
  for (int y = 0; y < 29; ++y)
    for (int x = 0; x < 58; ++x) crop.pixels[static_cast<size_t>(y * 58 + x)] = static_cast<uint8_t>(4 * x);
  const Image fitted = morvane::FitGreyImage(crop, 29, 29);
  ASSERT_EQ(fitted.width, 29);
  ASSERT_EQ(fitted.height, 29);
  for (int y = 0; y < 29; ++y) {
    for (int x = 0; x < 29; ++x) {
      // Columns 2j and 2j + 1 average to 8j + 2; the last box holds column
      // 56 only, column 57 counting for no box.
      const int expected = y < 7 || y > 21 ? 255 : x < 28 ? 8 * x + 2 : 224;
      EXPECT_EQ(fitted.At(x, y), expected) << x << " " << y;
    }
  }
}

TEST(GreyImageFitTest, TargetSizesFollowTheWidthOrHeightThatLimits) {
  struct Case {
    int w, h, width, height;
  };
  // 20 x 10 is enlarged (29 > 20); 1 x 100 gets width trunc(0.5 + 0.29) = 0,
  // made 1; 100 x 1 likewise gets height 1.
  for (Case c : {Case{20, 10, 29, 15}, Case{1, 100, 1, 29}, Case{100, 1, 29, 1}, Case{29, 29, 29, 29},
                 Case{300, 290, 29, 28}, Case{10, 20, 15, 29}}) {
    const Image scaled = morvane::ScaleGreyImage(GreyImage(c.w, c.h, 90), 29, 29, true);
    EXPECT_EQ(scaled.width, c.width) << c.w << "x" << c.h;
    EXPECT_EQ(scaled.height, c.height) << c.w << "x" << c.h;
    // Averaging and interpolating a uniform image must both return its grey unchanged, so any
    // other value means a wrong weight or a read outside the crop.
    for (uint8_t p : scaled.pixels) ASSERT_EQ(p, 90) << c.w << "x" << c.h;
  }
  // Without keeping the proportions, the height goes to the full 29 instead of 15.
  const Image stretched = morvane::ScaleGreyImage(GreyImage(20, 10, 90), 29, 29, false);
  EXPECT_EQ(stretched.height, 29);
  const Image fitted = morvane::FitGreyImage(GreyImage(20, 10, 90), 29, 29);
  for (int y = 0; y < 29; ++y) EXPECT_EQ(fitted.At(14, y), y >= 7 && y <= 21 ? 90 : 255) << y;
}

// The end columns of the result fall on the two source pixels and the middle one halfway between
// them: (0 + 200) / 2 = 100.
TEST(GreyImageFitTest, EnlargingInterpolatesBetweenNeighbours) {
  Image crop = GreyImage(2, 1, 0);
  crop.pixels[1] = 200;
  const Image scaled = morvane::ScaleGreyImage(crop, 3, 1, false);
  ASSERT_EQ(scaled.width, 3);
  EXPECT_EQ(scaled.At(0, 0), 0);
  EXPECT_EQ(scaled.At(1, 0), 100);
  EXPECT_EQ(scaled.At(2, 0), 200);
}

TEST(GreyImageFitTest, CropsAreBlackOutsideThePageAndImagesMustBeOneChannel) {
  Image page = GreyImage(10, 10, 200);
  // Crop columns 0 and 1 lie left of the page and crop rows 2 and 3 below it, so (2, 0) is page
  // pixel (0, 8) and (3, 1) is page pixel (1, 9). Black here differs from the white margin that
  // fitting adds.
  const Image crop = morvane::CropGreyImage(page, Rect{-2, 8, 4, 4});
  ASSERT_EQ(crop.width, 4);
  EXPECT_EQ(crop.At(0, 0), 0);
  EXPECT_EQ(crop.At(2, 0), 200);
  EXPECT_EQ(crop.At(3, 1), 200);
  EXPECT_EQ(crop.At(3, 2), 0);
  EXPECT_TRUE(morvane::CropGreyImage(page, Rect{0, 0, 0, 5}).pixels.empty());
  Image colour = GreyImage(10, 10);
  // 300 bytes for 100 pixels is three channels. The check goes by the size of the pixel buffer
  // against width times height, so 57 bytes and an image with no pixels are refused as well.
  colour.pixels.resize(300);
  try {
    (void)morvane::ScaleGreyImage(colour, 29, 29, true);
    FAIL();
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "only scaling grayscale images supported");
  }
  colour.pixels.resize(57);
  EXPECT_THROW((void)morvane::ScaleGreyImage(colour, 29, 29, true), std::runtime_error);
  EXPECT_THROW((void)morvane::ScaleGreyImage(Image{}, 29, 29, true), std::runtime_error);
}

}  // namespace
