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
}

void ConvolutionLayer::ForwardFromPixels(const uint8_t* pixels) {
  const int kernel = kernelWidth * kernelHeight;
  for (int m = 0; m < maps; ++m) {
    const float* w = weights + static_cast<ptrdiff_t>(m) * kernel;
    for (int x = 0; x < width; ++x) {
      for (int y = 0; y < height; ++y) {
        float sum = 0;
        const float* wk = w;
        for (int k = 0; k < kernelWidth; ++k) {
          const uint8_t* column = pixels + Index(y * stepY, inputWidth, x * stepX + k);
          for (int l = 0; l < kernelHeight; ++l) {
            const float v = 1.0f - static_cast<float>(column[static_cast<size_t>(l) * inputWidth]) / 128.0f;
            sum += *wk++ * v;
          }
        }
        outputs[Index(Index(m, width, x), height, y)] = std::tanh(sum + biases[m]);
      }
    }
  }
}

void ConvolutionLayer::Forward(const ConvolutionLayer& input) {
  const size_t inputMapSize = static_cast<size_t>(inputWidth) * inputHeight;
  const size_t kernel = static_cast<size_t>(kernelWidth) * kernelHeight;
  for (int m = 0; m < maps; ++m) {
    for (int x = 0; x < width; ++x) {
      for (int y = 0; y < height; ++y) {
        float sum = 0;
        const float* wk = weights + static_cast<size_t>(m) * inputMaps * kernel;
        for (int d = 0; d < inputMaps; ++d) {
          const float* map = input.outputs.data() + d * inputMapSize;
          for (int k = 0; k < kernelWidth; ++k) {
            const float* column = map + Index(x * stepX + k, inputHeight, y * stepY);
            for (int l = 0; l < kernelHeight; ++l) sum += *wk++ * column[l];
          }
        }
        outputs[Index(Index(m, width, x), height, y)] = std::tanh(sum + biases[m]);
      }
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
}

void FullLayer::Forward(const std::vector<float>& input) {
  const float* w = weights;
  for (int n = 0; n < neurons; ++n) {
    float sum = 0;
    for (int i = 0; i < inputs; ++i) sum += *w++ * input[static_cast<size_t>(i)];
    outputs[static_cast<size_t>(n)] = std::tanh(sum + *w++);
  }
}

}  // namespace morvane
