#pragma once
// The base of the engine's symbol nets: two convolution layers and two full
// layers over a grey input, all parsed from one compiled table of floats.
// A net differs from another only by its classes, table and name.

#include <cstdint>
#include <string>

#include "recognition/classifiers/EngineImage.h"
#include "recognition/classifiers/nets/NetLayers.h"
#include "recognition/classifiers/nets/SymbolData.h"

namespace morvane {

class LearnedNet {
 public:
  LearnedNet() = default;
  virtual ~LearnedNet() = default;
  LearnedNet(const LearnedNet&) = delete;
  LearnedNet& operator=(const LearnedNet&) = delete;

  // Parses the weights table, replacing what was loaded before. Throws
  // FileReadException for a table that ends early, a reserved value other
  // than 0, or layers that do not fit each other or the class count; the
  // net is then unloaded. Reads no float beyond GetWeightCount.
  [[nodiscard]] bool Load();
  bool IsLoaded() const { return m_loaded; }

  // Entry j of the request gets the j-th best class and (output + 1) / 2;
  // entries beyond the class count are left alone. An empty rectangle or an
  // unloaded net gives class 0 and 0 to every entry, reading no pixel.
  void ClassifyRanked(const Image& image, RankedRequest& request);
  // The best class of the rectangle, scored by how far it leads the second.
  void Classify(const Image& image, const Rect& rect, SymbolData& result);

  virtual int GetClassCount() const = 0;
  virtual int GetClassId(int output) const = 0;
  virtual void GetDataPath(std::string& path) const = 0;
  virtual int GetWeightCount() const = 0;
  virtual const float* GetWeights() const = 0;

 protected:
  // The engine's data folder followed by the net's name.
  static std::string DataPathFor(const char* name);

 private:
  struct TRanked {
    int32_t classId;
    float output;
  };
  // Crops, fits and runs the net; false for an empty rectangle or an
  // unloaded net.
  bool Run(const Image& image, const Rect& rect);
  std::vector<TRanked> Rank() const;
  void Clear();

  ConvolutionLayer m_layer1;
  ConvolutionLayer m_layer2;
  FullLayer m_layer3;
  FullLayer m_layer4;
  bool m_loaded = false;
};

}  // namespace morvane
