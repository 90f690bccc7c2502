/*
 * Loads four layers from one table of floats and runs them in order on a rectangle of a page, each
 * layer reading the outputs of the one before. Load must succeed before anything is classified.
 * Both classify calls go through Run and then Rank, which reads the last layer's outputs as that
 * run left them. Those outputs are members, so one net cannot serve two calls at the same time.
 */
#include "recognition/classifiers/nets/LearnedNet.h"

#include <algorithm>
#include <cmath>

#include "recognition/classifiers/EngineConfig.h"
#include "recognition/classifiers/nets/GreyImageFit.h"
#include "recognition/classifiers/nets/NetExceptions.h"

namespace morvane {

void LearnedNet::Clear() {
  m_loaded = false;
  m_layer1 = {};
  m_layer2 = {};
  m_layer3 = {};
  m_layer4 = {};
}

bool LearnedNet::Load() {
  Clear();
  const float* table = GetWeights();
  const int count = GetWeightCount();
  // The old layers are already gone at this point, so a missing table also leaves the net
  // unloaded.
  if (!table || count <= 0) throw FileReadException();
  try {
    // The layers keep pointers into this table for their weights, so it must outlive the loaded
    // net. They are read in the order they are stored, each read moving the reader on.
    CNetTableReader reader(table, count);
    m_layer1.Read(reader);
    // The first layer reads the one grey picture.
    if (m_layer1.inputMaps != 1) throw FileReadException();
    m_layer2.Read(reader);
    if (m_layer2.inputMaps != m_layer1.maps || m_layer2.inputWidth != m_layer1.width ||
        m_layer2.inputHeight != m_layer1.height) {
      throw FileReadException();
    }
    m_layer3.Read(reader);
    // The third layer takes all maps of the second as one flat row, hence the comparison with its
    // total output count.
    if (static_cast<size_t>(m_layer3.inputs) != m_layer2.outputs.size()) throw FileReadException();
    m_layer4.Read(reader);
    // Ranking needs two outputs, and every output needs its class.
    if (m_layer4.inputs != m_layer3.neurons || m_layer4.neurons < 2 || m_layer4.neurons != GetClassCount()) {
      throw FileReadException();
    }
    // An infinite or undefined weight would make the outputs unrankable.
    if (!reader.AllReadFinite()) throw FileReadException();
  } catch (...) {
    Clear();
    throw;
  }
  m_loaded = true;
  return true;
}

bool LearnedNet::Run(const Image& image, const Rect& rect) {
  if (!m_loaded || rect.width <= 0 || rect.height <= 0) return false;
  Image input = CropGreyImage(image, rect);
  // A crop of exactly the input size goes in unscaled. Otherwise the fit brings it to that size,
  // which the first layer needs because it reads inputWidth times inputHeight pixels.
  if (input.width != m_layer1.inputWidth || input.height != m_layer1.inputHeight) {
    input = FitGreyImage(input, m_layer1.inputWidth, m_layer1.inputHeight);
  }
  m_layer1.ForwardFromPixels(input.pixels.data());
  m_layer2.Forward(m_layer1);
  m_layer3.Forward(m_layer2.outputs);
  m_layer4.Forward(m_layer3.outputs);
  return true;
}

std::vector<LearnedNet::TRanked> LearnedNet::Rank() const {
  std::vector<TRanked> ranked;
  ranked.reserve(m_layer4.outputs.size());
  for (size_t i = 0; i < m_layer4.outputs.size(); ++i) {
    ranked.push_back({GetClassId(static_cast<int>(i)), m_layer4.outputs[i]});
  }
  // The sort is not stable, so classes with equal outputs come in no fixed order.
  std::sort(ranked.begin(), ranked.end(), [](const TRanked& a, const TRanked& b) { return a.output > b.output; });
  return ranked;
}

void LearnedNet::Classify(const Image& image, const Rect& rect, SymbolData& result) {
  result = SymbolData{};
  if (!Run(image, rect)) return;
  // Indexing the first two entries below is valid because Load refuses a net with fewer than two
  // outputs and Run fails on an unloaded one.
  const std::vector<TRanked> ranked = Rank();
  result.x = rect.x;
  result.y = rect.y;
  result.width = rect.width;
  result.height = rect.height;
  result.classId = ranked[0].classId;
  // A lead of 1.05 or more is scored as less sure than a lead just below:
  // the nets' callers rely on that ceiling.
  const float lead = std::fabs(ranked[0].output - ranked[1].output);
  // Outputs 0.6 and -0.4 lead by 1.0 and score 1.0; 0.9 and -0.8 lead by 1.7 and score 0.95.
  result.score = lead < 1.05f ? lead : 0.95f;
}

void LearnedNet::ClassifyRanked(const Image& image, RankedRequest& request) {
  if (!Run(image, request.rect)) {
    for (RankedEntry& entry : request.entries) entry.classId = 0, entry.probability = 0;
    return;
  }
  const std::vector<TRanked> ranked = Rank();
  const size_t count = std::min(request.entries.size(), ranked.size());
  for (size_t j = 0; j < count; ++j) {
    request.entries[j].classId = ranked[j].classId;
    // The outputs come from tanh, so -1 to 1 maps to 0 to 1, and 0.5 becomes 0.75. Each is mapped
    // on its own; the values need not add up to 1.
    request.entries[j].probability = (ranked[j].output + 1) * 0.5f;
  }
}

std::string LearnedNet::DataPathFor(const char* name) {
  const EngineConfig* config = GetEngineConfig();
  // No separator is put in between, so the folder must bring its own. Without a config the path is
  // the bare name.
  return (config ? config->dataFolder : std::string()) + name;
}

}  // namespace morvane
