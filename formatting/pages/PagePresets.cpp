/*
 * Keeps the page presets in memory and turns them to and from the bytes of the presets file. Load
 * hands the file's bytes to LoadBytes, which picks the record form by the header, and Save writes
 * what Format builds. Edits change just m_presets, so they reach the file when Save is called.
 */
#include "formatting/pages/PagePresets.h"

#include <algorithm>

#include "platform/paths/Paths.h"
#include "platform/text/TextConvert.h"
#include "score/file/ZidReader.h"
#include "score/file/ZidWriter.h"

namespace {

constexpr const char* kFolder = "Pages";
constexpr const char* kFileName = "pages.rvp";
constexpr const char* kHeaderOld = "VER 007";
constexpr const char* kHeaderCurrent = "VER 008";
// The stream versions that give a record its form: the older one has no
// encoding bytes and two further values.
constexpr uint16_t kVersionOld = 576;
constexpr uint16_t kVersionCurrent = 585;

}  // namespace

std::string GetPagePresetsPath(bool createFolders) {
  const std::string folder = GetUserDataPath(kFolder);
  // A folder that cannot be made shows when the file is read or written.
  if (createFolders) (void)CreateFolderPath(folder);
  return folder + "/" + kFileName;
}

void CPagePresetList::SetDefaultPresets() {
  m_presets.clear();
  for (int row = 0; row < TPageSetup::kPresetRows; ++row) {
    TPageSetup setup;
    setup.SetFromPreset(row);
    m_presets.push_back(setup);
  }
}

CPagePresetList::ELoad CPagePresetList::Load(const std::string& path) {
  CZidReader reader(path);
  if (!reader.LoadFile()) {
    SetDefaultPresets();
    return ELoad::kBuiltIn;
  }
  return LoadBytes(reader.GetBuffer());
}

CPagePresetList::ELoad CPagePresetList::LoadBytes(std::vector<uint8_t> bytes) {
  CZidReader reader;
  reader.InitFromBytes(std::move(bytes));
  reader.SetVersion(kVersionCurrent);
  const std::string header = reader.ReadStdString(kEncodingWestern);
  if (header == kHeaderOld) {
    // This must come before the records are read, because the version decides their form.
    reader.SetVersion(kVersionOld);
  } else if (header != kHeaderCurrent) {
    SetDefaultPresets();
    return ELoad::kBuiltIn;
  }
  const int count = reader.ReadU8();
  if (reader.HasOverrun()) {
    SetDefaultPresets();
    return ELoad::kBuiltIn;
  }
  // The records gather in a local list, so m_presets is replaced in one step once the outcome is
  // known.
  std::list<TPageSetup> read;
  for (int i = 0; i < count; ++i) {
    TPageSetup setup;
    setup.Read(reader, false);
    // The set-up just read is incomplete after an overrun and is dropped: with a count of 3 and
    // bytes that end inside the third record, two are kept and the result is kPartly.
    if (reader.HasOverrun()) break;
    read.push_back(setup);
  }
  // A count of 0 also ends here, with an empty list and kRead, not with the built-in presets.
  if (!reader.HasOverrun()) {
    m_presets = std::move(read);
    return ELoad::kRead;
  }
  if (read.empty()) {
    SetDefaultPresets();
    return ELoad::kBuiltIn;
  }
  m_presets = std::move(read);
  return ELoad::kPartly;
}

std::vector<uint8_t> CPagePresetList::Format() const {
  CZidWriter writer;
  writer.WriteStdString(kHeaderCurrent, kEncodingWestern);
  // The count byte and the loop below stop at the same limit of 255, since LoadBytes relies on the
  // count to know how many records follow.
  writer.WriteU8(static_cast<uint8_t>(std::min<size_t>(m_presets.size(), kMaxPresets)));
  int written = 0;
  for (const TPageSetup& setup : m_presets) {
    if (written++ == kMaxPresets) break;
    setup.Write(writer);
  }
  return writer.GetBytes();
}

bool CPagePresetList::Save(const std::string& path) const {
  CZidWriter writer(path);
  const std::vector<uint8_t> bytes = Format();
  for (uint8_t b : bytes) writer.WriteU8(b);
  return writer.SaveFile();
}

bool CPagePresetList::Add(const TPageSetup& setup) {
  if (IsFull()) return false;
  m_presets.push_back(setup);
  return true;
}

int CPagePresetList::Remove(const TPageSetup& setup) {
  const size_t before = m_presets.size();
  // The preset may be one of the list's own.
  const TPageSetup removed = setup;
  // Passing a reference to an element would let the list erase the very value it is still
  // comparing with.
  m_presets.remove(removed);
  return static_cast<int>(before - m_presets.size());
}

bool CPagePresetList::Replace(const TPageSetup& old, const TPageSetup& edited) {
  // With several equal presets just the first changes, and it keeps its place in the list.
  auto found = std::find(m_presets.begin(), m_presets.end(), old);
  if (found == m_presets.end()) return false;
  *found = edited;
  return true;
}

// The pointer leads into m_presets: it outlasts an Add, but not the removal of that preset or a
// new load.
const TPageSetup* CPagePresetList::FindByDisplayName(const std::string& text) const {
  for (const TPageSetup& setup : m_presets) {
    if (setup.GetDescription() == text) return &setup;
  }
  return nullptr;
}
