#pragma once
// Weights tables of the nets' shape made by the tests, a net over such a
// table, and a double-precision forward pass written from the table layout
// alone to check the net against.

#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "recognition/classifiers/EngineImage.h"
#include "recognition/classifiers/nets/LearnedNet.h"

namespace nettables {

constexpr int kInput = 29;

// Layer 1 6 maps of 13 x 13 with 5 x 5 kernels over 29 x 29, layer 2 50
// maps of 5 x 5 over them, 100 neurons, then one neuron a class. Weights
// uniform in +-spread, seeded.
inline std::vector<float> RandomTable(int classes, unsigned seed, float spread = 0.15f) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<float> value(-spread, spread);
  std::vector<float> table;
  auto put = [&table](std::initializer_list<float> values) { table.insert(table.end(), values); };
  auto fill = [&](size_t count) {
    for (size_t i = 0; i < count; ++i) table.push_back(value(random));
  };
  put({6, 13, 13, 5, 5, 1, 29, 29, 0});
  fill(6 * 25 + 6);
  put({50, 5, 5, 5, 5, 6, 13, 13, 0});
  fill(50 * 6 * 25 + 50);
  put({100, 1250, 0});
  fill(100 * 1251);
  put({static_cast<float>(classes), 100, 0});
  fill(static_cast<size_t>(classes) * 101);
  return table;
}

// Offset of layer 4's first neuron in a table of RandomTable's shape.
constexpr size_t kLayer4Neurons = 9 + 156 + 9 + 7550 + 3 + 125100 + 3;

class CTableNet : public morvane::LearnedNet {
 public:
  CTableNet(std::vector<float> table, std::vector<int> classes, int count = -1)
      : m_table(std::move(table)),
        m_classes(std::move(classes)),
        m_count(count < 0 ? static_cast<int>(m_table.size()) : count) {}
  int GetClassCount() const override { return static_cast<int>(m_classes.size()); }
  int GetClassId(int output) const override { return m_classes.at(static_cast<size_t>(output)); }
  void GetDataPath(std::string& path) const override { path = DataPathFor("tableNet"); }
  int GetWeightCount() const override { return m_count; }
  const float* GetWeights() const override { return m_table.data(); }

 private:
  std::vector<float> m_table;
  std::vector<int> m_classes;
  int m_count;
};

// The outputs of the table's net for a 29 x 29 input, in double precision.
inline std::vector<double> ReferenceOutputs(const std::vector<float>& t, const morvane::Image& input) {
  size_t at = 9;
  const size_t w1 = at;
  at += 150;
  const size_t b1 = at;
  at += 6 + 9;
  double l1[6][13][13];
  for (int m = 0; m < 6; ++m)
    for (int x = 0; x < 13; ++x)
      for (int y = 0; y < 13; ++y) {
        double s = 0;
        for (int k = 0; k < 5; ++k)
          for (int l = 0; l < 5; ++l) s += t[w1 + m * 25 + k * 5 + l] * (1.0 - input.At(2 * x + k, 2 * y + l) / 128.0);
        l1[m][x][y] = std::tanh(s + t[b1 + m]);
      }
  const size_t w2 = at;
  at += 7500;
  const size_t b2 = at;
  at += 50 + 3;
  std::vector<double> l2(1250);
  for (int m = 0; m < 50; ++m)
    for (int x = 0; x < 5; ++x)
      for (int y = 0; y < 5; ++y) {
        double s = 0;
        for (int d = 0; d < 6; ++d)
          for (int k = 0; k < 5; ++k)
            for (int l = 0; l < 5; ++l) s += t[w2 + ((m * 6 + d) * 5 + k) * 5 + l] * l1[d][2 * x + k][2 * y + l];
        l2[static_cast<size_t>((m * 5 + x) * 5 + y)] = std::tanh(s + t[b2 + m]);
      }
  auto full = [&t, &at](const std::vector<double>& in, int neurons) {
    std::vector<double> out;
    for (int n = 0; n < neurons; ++n) {
      double s = 0;
      for (double v : in) s += t[at++] * v;
      out.push_back(std::tanh(s + t[at++]));
    }
    return out;
  };
  const std::vector<double> l3 = full(l2, 100);
  at += 3;
  return full(l3, static_cast<int>(t[at - 3]));
}

inline morvane::Image GreyImage(int width, int height, uint8_t value = 255) {
  morvane::Image image;
  image.width = width;
  image.height = height;
  image.pixels.assign(static_cast<size_t>(width) * height, value);
  return image;
}

}  // namespace nettables
