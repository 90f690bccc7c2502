/*
 * Owns the program's one recognition engine and publishes its data folder to the nets.
 */
#include "recognition/engine/RecognitionEngine.h"

#include <cstdlib>
#include <ctime>

#include "app/application/ProgramGlobals.h"

namespace {

std::unique_ptr<morvane::Morvane>& Engine() {
  static std::unique_ptr<morvane::Morvane> engine;
  return engine;
}

}  // namespace

void CreateRecognitionEngine(const std::string& dataFolder) {
  std::string folder = dataFolder;
  // An empty folder becomes "/", the root.
  if (folder.empty() || folder.back() != '/') folder += '/';
  std::srand(static_cast<unsigned>(std::time(nullptr)));
  // The assignment deletes the earlier engine, so pointers fetched before this call no longer
  // hold.
  Engine() = std::make_unique<morvane::Morvane>(folder);
  // The nets read their folder from the program-wide string.
  g_pEngineDataFolder = std::make_unique<std::string>(folder);
}

morvane::Morvane* GetRecognitionEngine() { return Engine().get(); }
