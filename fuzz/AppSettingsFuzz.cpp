// The application's settings file as the program reads it at start: every
// option declared over it takes its stored value. What the program read,
// stored in a new settings file and read from there, must give the same
// values, and a document's copy of them (written into a score file) must
// read back the same as well.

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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CRegistryFile stored(WriteFuzzInput("settings.ini", data, size));
  CVarentolio4App read(&stored);
  read.InitSettings();
  const std::vector<uint8_t> values = ValuesOf(read);

  const std::filesystem::path again = FuzzFolders().Root() / "again.ini";
  std::filesystem::remove(again);
  {
    // One write of the file for all options, as the options dialog stores.
    CRegistryFile fresh(again);
    fresh.BeginUpdate();
    StoreEvery(read.GetPropertySet(), fresh);
    StoreEvery(read.GetSettingsSet(), fresh);
    if (!fresh.EndUpdate()) FuzzFinding("the options cannot be stored");
  }
  CRegistryFile written(again);
  CVarentolio4App reread(&written);
  reread.InitSettings();
  if (ValuesOf(reread) != values) FuzzFinding("stored options read back differently");

  CVarentolio4App copy(nullptr);
  copy.InitSettings();
  CZidWriter writer;
  read.WritePropertySets(writer);
  CZidReader reader;
  reader.InitFromWriter(writer);
  if (!copy.ReadPropertySets(reader)) FuzzFinding("a document's options do not read back");
  if (ValuesOf(copy) != values) FuzzFinding("a document's options read back differently");
  return 0;
}
