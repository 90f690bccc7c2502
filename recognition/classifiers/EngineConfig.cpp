#include "recognition/classifiers/EngineConfig.h"

#include <cstdlib>
#include <ctime>
#include <memory>
#include <new>

namespace morvane {

namespace {

std::unique_ptr<EngineConfig>& EngineConfigSlot() {
  static std::unique_ptr<EngineConfig> config;
  return config;
}

}  // namespace

void InitEngine(const std::string& folder) {
  const auto now = static_cast<uint64_t>(std::time(nullptr));
  InitEngine(folder, static_cast<uint32_t>(now & 0xFFFFFFFFu));
}

void InitEngine(const std::string& folder, uint32_t seed) {
  std::srand(static_cast<unsigned>(std::time(nullptr)));
  std::unique_ptr<EngineConfig>& slot = EngineConfigSlot();
  try {
    auto config = std::make_unique<EngineConfig>();
    config->dataFolder = folder + "/";
    config->seed = seed;
    config->generator.seed(seed);
    slot = std::move(config);
  } catch (const std::bad_alloc&) {
    // No half-made configuration, and not the old one either: the old
    // folder would no longer be what start-up asked for.
    slot.reset();
  }
}

const EngineConfig* GetEngineConfig() { return EngineConfigSlot().get(); }

}  // namespace morvane
