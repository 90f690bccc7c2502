#pragma once
// One set of numbered options of a settings store, ascending by id, with the
// layout of its options dialog. A persistent set writes every change to the
// settings file at once.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/settings/PropertyGridPage.h"
#include "app/settings/PropertyItem.h"

class CRegistryFile;
class CZidReader;
class CZidWriter;

class CPropertySet {
 public:
  // registry may be null: nothing is then stored or read.
  CPropertySet(bool persistent, CRegistryFile* registry);
  CPropertySet(const CPropertySet&) = delete;
  CPropertySet& operator=(const CPropertySet&) = delete;
  ~CPropertySet();

  bool IsPersistent() const { return m_persistent; }
  const std::string& GetTitle() const { return m_title; }
  void SetTitle(std::string title) { m_title = std::move(title); }

  // The set owns the item either way; it is entered under its id only when no
  // item holds that id yet, so the first declaration of an id stays in force.
  bool AddItem(std::unique_ptr<CPropertyItem> item);
  CPropertyItem* GetItem(int32_t id) const;
  const std::map<int32_t, std::unique_ptr<CPropertyItem>>& GetItems() const { return m_items; }
  std::map<int32_t, std::unique_ptr<CPropertyGridPage>>& GetPages() { return m_pages; }

  // Each walks the items in ascending id order.
  void SyncEditCopies(bool toValue);
  // Writes every item in one update of the settings file; only when persistent.
  // False when the settings file could not be written.
  [[nodiscard]] bool SaveAll();
  // Writes the one item; only when persistent. False when the settings file
  // could not be written.
  [[nodiscard]] bool SaveItem(const CPropertyItem& item);
  void ResetEditCopies();
  // Reads every item's stored value (its default when none is stored), whether
  // or not the set is persistent.
  void Reload(bool toEditCopy);
  // What LoadFromRegistry reads: the set's settings file, or an empty store.
  const CRegistryFile& GetStoredValues() const;

  // The list of (id, kind, value) entries of a score file, ended by a zero id.
  void WriteItems(CZidWriter& writer) const;
  // Reads such a list into the items' values. Entries of ids the set does not
  // declare, and entries whose kind does not match the declared one, are
  // skipped by their stored kind. False when the list runs past the end of
  // the data or of the record being read.
  [[nodiscard]] bool ReadItems(CZidReader& reader);

 private:
  void ReadEntry(CZidReader& reader, int32_t id);

  bool m_persistent;
  std::string m_title;
  std::map<int32_t, std::unique_ptr<CPropertyGridPage>> m_pages;
  std::map<int32_t, std::unique_ptr<CPropertyItem>> m_items;
  // Items whose id was already declared: they live as long as the set, since
  // the declarations that follow them may still refer to them.
  std::vector<std::unique_ptr<CPropertyItem>> m_shadowed;
  CRegistryFile* m_registry;
};
