#include "recognition/classifiers/nets/NetLayers.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "recognition/classifiers/nets/NetExceptions.h"

namespace morvane {

namespace {

// Far above any net's shape, low enough that products stay in 64 bits.
constexpr int kMaxMaps = 4096;
constexpr int kMaxSide = 4096;
constexpr int kMaxNeurons = 1 << 20;

size_t Index(int a, int b, int c) { return static_cast<size_t>(a) * static_cast<size_t>(b) + static_cast<size_t>(c); }

}  // namespace

const float* CNetTableReader::Take(int64_t count) {
  if (count < 0 || count > m_count - m_next) throw FileReadException();
  const float* first = m_table + m_next;
  m_next += count;
  return first;
}

int CNetTableReader::TakeCount(int limit) {
  const float value = *Take(1);
  if (!std::isfinite(value) || value < 0 || value >= static_cast<float>(limit) + 1) throw FileReadException();
  return static_cast<int>(value);
}

void CNetTableReader::TakeReserved() {
  if (*Take(1) != 0) throw FileReadException();
}

bool CNetTableReader::AllReadFinite() const {
  return std::all_of(m_table, m_table + m_next, [](float value) { return std::isfinite(value); });
}

void ConvolutionLayer::Read(CNetTableReader& reader) {
  maps = reader.TakeCount(kMaxMaps);
  width = reader.TakeCount(kMaxSide);
  height = reader.TakeCount(kMaxSide);
  kernelWidth = reader.TakeCount(kMaxSide);
  kernelHeight = reader.TakeCount(kMaxSide);
  inputMaps = reader.TakeCount(kMaxMaps);
  inputWidth = reader.TakeCount(kMaxSide);
  inputHeight = reader.TakeCount(kMaxSide);
  reader.TakeReserved();
  const int64_t kernel = static_cast<int64_t>(kernelWidth) * kernelHeight;
  weights = reader.Take(static_cast<int64_t>(maps) * inputMaps * kernel);
  biases = reader.Take(maps);
  if (maps < 1 || width < 1 || height < 1 || kernel < 1 || inputMaps < 1) throw FileReadException();
  if (kernelWidth > inputWidth || kernelHeight > inputHeight) throw FileReadException();
  if (static_cast<int64_t>(maps) * width * height > kMaxNeurons) throw FileReadException();
  stepX = width > 1 ? (inputWidth - kernelWidth) / (width - 1) : 0;
  stepY = height > 1 ? (inputHeight - kernelHeight) / (height - 1) : 0;
  outputs.assign(static_cast<size_t>(maps) * width * height, 0.0f);
  const auto perMap = static_cast<size_t>(inputMaps) * static_cast<size_t>(kernel);
  weightsByInput.resize(perMap * static_cast<size_t>(maps));
  for (size_t m = 0; m < static_cast<size_t>(maps); ++m) {
    for (size_t j = 0; j < perMap; ++j) weightsByInput[j * static_cast<size_t>(maps) + m] = weights[m * perMap + j];
  }
}

// Both passes keep one sum for each of several outputs at once, each added
// to in the order a single output's own loop would add (input maps, then
// kernel columns, then kernel rows), so the values are the same to the last
// bit; the sums no longer wait for each other, and the innermost loop of the
// later layers runs over the maps, whose weights lie side by side.
void ConvolutionLayer::ForwardFromPixels(const uint8_t* pixels) {
  const int kernel = kernelWidth * kernelHeight;
  // The picture as the kernels read it, made once rather than once a map.
  std::vector<float> ink(static_cast<size_t>(inputWidth) * inputHeight);
  for (size_t i = 0; i < ink.size(); ++i) ink[i] = 1.0f - static_cast<float>(pixels[i]) / 128.0f;
  const size_t rowStep = static_cast<size_t>(stepY) * inputWidth;
  for (int m = 0; m < maps; ++m) {
    const float* w = weights + static_cast<ptrdiff_t>(m) * kernel;
    for (int x = 0; x < width; ++x) {
      float* __restrict sums = outputs.data() + Index(Index(m, width, x), height, 0);
      std::fill(sums, sums + height, 0.0f);
      const float* wk = w;
      for (int k = 0; k < kernelWidth; ++k) {
        for (int l = 0; l < kernelHeight; ++l) {
          const float weight = *wk++;
          const float* __restrict in = ink.data() + Index(l, inputWidth, x * stepX + k);
          for (int y = 0; y < height; ++y) sums[y] += weight * in[static_cast<size_t>(y) * rowStep];
        }
      }
      for (int y = 0; y < height; ++y) sums[y] = std::tanh(sums[y] + biases[m]);
    }
  }
}

void ConvolutionLayer::Forward(const ConvolutionLayer& input) {
  const size_t inputMapSize = static_cast<size_t>(inputWidth) * inputHeight;
  const auto mapCount = static_cast<size_t>(maps);
  sums.resize(mapCount);
  for (int x = 0; x < width; ++x) {
    for (int y = 0; y < height; ++y) {
      float* __restrict sum = sums.data();
      std::fill(sum, sum + mapCount, 0.0f);
      const float* __restrict wk = weightsByInput.data();
      for (int d = 0; d < inputMaps; ++d) {
        const float* map = input.outputs.data() + d * inputMapSize;
        for (int k = 0; k < kernelWidth; ++k) {
          const float* column = map + Index(x * stepX + k, inputHeight, y * stepY);
          for (int l = 0; l < kernelHeight; ++l) {
            const float value = column[l];
            for (size_t m = 0; m < mapCount; ++m) sum[m] += wk[m] * value;
            wk += mapCount;
          }
        }
      }
      for (int m = 0; m < maps; ++m) outputs[Index(Index(m, width, x), height, y)] = std::tanh(sum[m] + biases[m]);
    }
  }
}

void FullLayer::Read(CNetTableReader& reader) {
  neurons = reader.TakeCount(kMaxNeurons);
  inputs = reader.TakeCount(kMaxNeurons);
  reader.TakeReserved();
  weights = reader.Take(static_cast<int64_t>(neurons) * (static_cast<int64_t>(inputs) + 1));
  if (neurons < 1 || inputs < 1) throw FileReadException();
  outputs.assign(static_cast<size_t>(neurons), 0.0f);
  weightsByInput.clear();
}

// As the convolutions: every neuron's sum runs over its inputs in order, all
// neurons' sums side by side.
void FullLayer::Forward(const std::vector<float>& input) {
  const auto count = static_cast<size_t>(neurons);
  const auto stride = static_cast<size_t>(inputs) + 1;
  // Made at the first use: every net is loaded with the program, most
  // pages use a few of them.
  if (weightsByInput.empty()) {
    weightsByInput.resize(static_cast<size_t>(inputs) * count);
    for (size_t n = 0; n < count; ++n) {
      for (size_t i = 0; i + 1 < stride; ++i) weightsByInput[i * count + n] = weights[n * stride + i];
    }
  }
  float* __restrict sum = outputs.data();
  std::fill(sum, sum + count, 0.0f);
  const float* __restrict w = weightsByInput.data();
  for (int i = 0; i < inputs; ++i) {
    const float value = input[static_cast<size_t>(i)];
    for (size_t n = 0; n < count; ++n) sum[n] += w[n] * value;
    w += count;
  }
  for (size_t n = 0; n < count; ++n) sum[n] = std::tanh(sum[n] + weights[n * stride + stride - 1]);
}

}  // namespace morvane
