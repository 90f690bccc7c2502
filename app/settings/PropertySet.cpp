#include "app/settings/PropertySet.h"

#include "app/settings/PropertyItemKinds.h"
#include "platform/registry/RegistryFile.h"
#include "score/file/ZidReader.h"
#include "score/file/ZidWriter.h"

namespace {

// From this file version on, int entries are four bytes like dword entries.
constexpr uint16_t kSetVersionWideNumbers = 528;

bool IsStringKind(char kind) { return kind == CPropertyItem_string::kKind || kind == CPropertyItem_filepath::kKind; }
bool IsNumberKind(char kind) { return kind == CPropertyItem_int::kKind || kind == CPropertyItem_dword::kKind; }

// Whether an entry stored with one kind can be read by an item of another.
bool SameLayout(char declared, char stored, uint16_t version) {
  if (declared == stored) return true;
  if (IsStringKind(declared) && IsStringKind(stored)) return true;
  return version >= kSetVersionWideNumbers && IsNumberKind(declared) && IsNumberKind(stored);
}

bool WithinRecord(const CZidReader& reader) {
  return !reader.HasOverrun() && reader.GetPosition() <= reader.GetRecordEnd();
}

}  // namespace

CPropertySet::CPropertySet(bool persistent, CRegistryFile* registry) : m_persistent(persistent), m_registry(registry) {}

// Pages first: their groups point at the items.
CPropertySet::~CPropertySet() {
  m_pages.clear();
  m_items.clear();
}

bool CPropertySet::AddItem(std::unique_ptr<CPropertyItem> item) {
  const int32_t id = item->GetId();
  if (m_items.count(id)) {
    m_shadowed.push_back(std::move(item));
    return false;
  }
  m_items.emplace(id, std::move(item));
  return true;
}

CPropertyItem* CPropertySet::GetItem(int32_t id) const {
  auto it = m_items.find(id);
  return it == m_items.end() ? nullptr : it->second.get();
}

void CPropertySet::SyncEditCopies(bool toValue) {
  for (auto& [id, item] : m_items) item->SyncEditCopy(toValue);
}

bool CPropertySet::SaveAll() {
  if (!m_persistent || !m_registry) return true;
  m_registry->BeginUpdate();
  bool written = true;
  for (auto& [id, item] : m_items) written = item->SaveToRegistry(*m_registry) && written;
  return m_registry->EndUpdate() && written;
}

bool CPropertySet::SaveItem(const CPropertyItem& item) {
  return !m_persistent || !m_registry || item.SaveToRegistry(*m_registry);
}

void CPropertySet::ResetEditCopies() {
  for (auto& [id, item] : m_items) item->ResetEditCopy();
}

void CPropertySet::Reload(bool toEditCopy) {
  const CRegistryFile& stored = GetStoredValues();
  for (auto& [id, item] : m_items) item->LoadFromRegistry(stored, toEditCopy);
}

const CRegistryFile& CPropertySet::GetStoredValues() const {
  // Without a settings file every option reads as not stored. The empty path
  // names no file, so this store stays empty; it is never written.
  static const CRegistryFile nothingStored{std::filesystem::path()};
  return m_registry ? *m_registry : nothingStored;
}

void CPropertySet::WriteItems(CZidWriter& writer) const {
  for (const auto& [id, item] : m_items) {
    // A zero id would end the list early and put the rest out of step.
    if (id == 0) continue;
    writer.WriteU32(static_cast<uint32_t>(id));
    item->WriteValue(writer);
  }
  writer.WriteU32(0);
}

bool CPropertySet::ReadItems(CZidReader& reader) {
  for (;;) {
    const uint32_t id = reader.ReadU32();
    if (!WithinRecord(reader)) return false;
    if (id == 0) return true;
    ReadEntry(reader, static_cast<int32_t>(id));
    if (!WithinRecord(reader)) return false;
  }
}

void CPropertySet::ReadEntry(CZidReader& reader, int32_t id) {
  const int32_t at = reader.GetPosition();
  const char stored = static_cast<char>(reader.ReadU8());
  if (reader.HasOverrun()) return;
  reader.SetPosition(at);
  std::unique_ptr<CPropertyItem> skipped = CreatePropertyItemForKind(stored, id);
  // Any other byte begins the next id: a command entry carries no kind or value.
  if (!skipped) return;
  CPropertyItem* item = GetItem(id);
  if (item && SameLayout(item->GetKind(), stored, reader.GetVersion()))
    item->ReadValue(reader);
  else
    skipped->ReadValue(reader);
}
