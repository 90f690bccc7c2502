#pragma once
// What the recognition engine keeps for the whole process: the folder of
// its data and its random generator. Start-up makes it once; the engines
// built for each page only read it.

#include <cstdint>
#include <random>
#include <string>

namespace morvane {

struct EngineConfig {
  std::string dataFolder;  // ends with a slash
  uint32_t seed = 0;
  std::mt19937 generator;
};

// Makes the process's configuration on folder (a slash is appended, whatever
// separators folder holds), its generator seeded with the low 32 bits of the
// time, and seeds the C library's generator; the configuration made before
// is dropped. Call it before any recognition starts.
void InitEngine(const std::string& folder);
// As InitEngine, with the generator's seed given.
void InitEngine(const std::string& folder, uint32_t seed);
// Null before InitEngine.
const EngineConfig* GetEngineConfig();

}  // namespace morvane
