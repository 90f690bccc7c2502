// The application's settings file as the program reads it: every option
// declared takes its stored value. What the program read, stored in a new
// settings file and read from there, must give the same values, and a
// document's copy of them (written into a score file) must read back the
// same as well.
//
// Declaring every option is slow; the application objects are made once and
// each input is taken as the options are reloaded from the file.

#include <cstdint>
#include <filesystem>
#include <vector>

#include "FuzzSupport.h"
#include "app/application/Varentolio4App.h"
#include "app/settings/PropertyItem.h"
#include "app/settings/PropertySet.h"
#include "platform/registry/RegistryFile.h"
#include "score/file/ZidReader.h"
#include "score/file/ZidWriter.h"

namespace {

std::vector<uint8_t> ValuesOf(const IPropertiesOwner& owner) {
  CZidWriter writer;
  owner.WritePropertySets(writer);
  return writer.GetBytes();
}

void StoreEvery(const CPropertySet* set, CRegistryFile& registry) {
  if (!set) return;
  for (const auto& [id, item] : set->GetItems()) {
    if (!item->SaveToRegistry(registry)) FuzzFinding("an option cannot be stored");
  }
}

// A settings file and the application reading it.
struct TSettingsReader {
  explicit TSettingsReader(const std::filesystem::path& path) : file(path), app(&file) { app.InitSettings(); }
  CRegistryFile file;
  CVarentolio4App app;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::filesystem::path inputPath = FuzzFolders().Root() / "settings.ini";
  static const std::filesystem::path againPath = FuzzFolders().Root() / "again.ini";
  static TSettingsReader* input = new TSettingsReader(inputPath);
  static TSettingsReader* again = new TSettingsReader(againPath);
  static CVarentolio4App* copy = [] {
    auto* app = new CVarentolio4App(nullptr);
    app->InitSettings();
    return app;
  }();

  // The readers below know the path; only the bytes are written here.
  (void)WriteFuzzInput("settings.ini", data, size);
  if (!input->file.Reload()) return 0;
  input->app.ReloadFromRegistry();
  const std::vector<uint8_t> values = ValuesOf(input->app);

  std::filesystem::remove(againPath);
  if (!again->file.Reload()) FuzzFinding("a missing settings file does not read as empty");
  // One write of the file for all options, as the options dialog stores.
  again->file.BeginUpdate();
  StoreEvery(input->app.GetPropertySet(), again->file);
  StoreEvery(input->app.GetSettingsSet(), again->file);
  if (!again->file.EndUpdate()) FuzzFinding("the options cannot be stored");
  if (!again->file.Reload()) FuzzFinding("stored options cannot be read");
  again->app.ReloadFromRegistry();
  if (ValuesOf(again->app) != values) FuzzFinding("stored options read back differently");

  CZidWriter writer;
  input->app.WritePropertySets(writer);
  CZidReader reader;
  reader.InitFromWriter(writer);
  if (!copy->ReadPropertySets(reader)) FuzzFinding("a document's options do not read back");
  if (ValuesOf(*copy) != values) FuzzFinding("a document's options read back differently");
  return 0;
}
