#pragma once
// The recognition engine object, made once at start-up with the folder of
// its data files. The page recognisers reach it program-wide.

#include <memory>
#include <string>

namespace morvane {

class Morvane {
 public:
  // dataFolder ends with '/'.
  explicit Morvane(std::string dataFolder) : m_dataFolder(std::move(dataFolder)) {}
  const std::string& GetDataFolder() const { return m_dataFolder; }
  // The path of one of the engine's data files.
  std::string DataFilePath(const std::string& name) const { return m_dataFolder + name; }

 private:
  std::string m_dataFolder;
};

}  // namespace morvane

// Makes the program's engine on the data folder (a '/' is appended), seeding
// the C random generator, replacing and deleting the engine made before.
void CreateRecognitionEngine(const std::string& dataFolder);
// The program's engine; null before the first CreateRecognitionEngine.
morvane::Morvane* GetRecognitionEngine();
