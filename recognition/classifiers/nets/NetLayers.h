#pragma once
// The layers of the nets. Weights and biases are read where the compiled
// table holds them; the neurons of a map share their map's weights.

#include <cstdint>
#include <vector>

namespace morvane {

class CNetTableReader;

// Maps of neurons, each reading a kernel of every input map at a fixed step.
// Neuron (m, x, y) is output (m * width + x) * height + y.
struct ConvolutionLayer {
  int maps = 0;
  int width = 0;
  int height = 0;
  int kernelWidth = 0;
  int kernelHeight = 0;
  int inputMaps = 0;
  int inputWidth = 0;
  int inputHeight = 0;
  int stepX = 0;
  int stepY = 0;
  const float* weights = nullptr;  // maps x inputMaps x kernelWidth x kernelHeight, rows fastest
  const float* biases = nullptr;   // one a map
  std::vector<float> outputs;
  // The weights again, inputMaps x kernelWidth x kernelHeight x maps, maps
  // fastest; and a sum a map while an output point is computed.
  std::vector<float> weightsByInput;
  std::vector<float> sums;

  // Header, weights and biases; throws FileReadException when the table
  // ends early or describes a layer whose kernels leave its input.
  void Read(CNetTableReader& reader);
  // Layer 1: the input is the grey picture (0 black, 255 white), a byte a
  // point, rows top to bottom.
  void ForwardFromPixels(const uint8_t* pixels);
  // Later layers: the input is the outputs of a convolution layer.
  void Forward(const ConvolutionLayer& input);
};

// Neurons that each read every output of the layer before.
struct FullLayer {
  int neurons = 0;
  int inputs = 0;
  const float* weights = nullptr;  // per neuron: its inputs' weights, then its bias
  std::vector<float> outputs;
  // The inputs' weights again, inputs x neurons, neurons fastest; made by
  // the first Forward.
  std::vector<float> weightsByInput;

  void Read(CNetTableReader& reader);
  void Forward(const std::vector<float>& input);
};

// Reads the floats of a table front to back, never past its length.
class CNetTableReader {
 public:
  CNetTableReader(const float* table, int64_t count) : m_table(table), m_count(count) {}
  // The next count floats; throws FileReadException when fewer remain.
  const float* Take(int64_t count);
  // A header value: a float truncated to a count between 0 and the limit.
  int TakeCount(int limit);
  // A header's reserved value, which must be 0.
  void TakeReserved();
  // Whether every float read so far is a finite number.
  bool AllReadFinite() const;

 private:
  const float* m_table;
  int64_t m_count;
  int64_t m_next = 0;
};

}  // namespace morvane
