#pragma once
// Root of every object of a score document: tag, id, three flag bytes and the
// stored references (ids read from a file, turned into pointers once every
// object of the file exists).

#include <cstdint>
#include <cstddef>
#include <map>
#include <vector>

#include "score/model/ScoreSyncObject.h"

class CZidReader;
struct TZidLoadContext;
class CEditTransaction;
class CScoreObject;

using CScoreObjectList = std::vector<CScoreObject*>;
using CScoreIdMap = std::map<uint32_t, CScoreObject*>;

// What stays known of an object once it was removed: its tag and id, never
// its address, which the next new object may take.
struct TObjectIdentity {
  uint32_t tag = 0;
  uint32_t id = 0;
  bool operator==(const TObjectIdentity&) const = default;
};
// The objects a removal took out of the model, in the order they went.
using CRemovedList = std::vector<TObjectIdentity>;

class CScoreObject : public CScoreSyncObject {
 public:
  CScoreObject(uint32_t tag, uint32_t id) : m_tag(tag), m_id(id) {}
  ~CScoreObject() override = default;

  uint32_t GetTag() const { return m_tag; }
  uint32_t GetId() const { return m_id; }
  TObjectIdentity GetIdentity() const { return {m_tag, m_id}; }
  void SetId(uint32_t id);
  // Counts the changes of ids of existing objects, program-wide: an index of
  // objects by id that was built at another count is rebuilt before use.
  static uint64_t GetIdChangeCount();

  virtual uint32_t GetExtraValue() const { return 0; }
  virtual bool IsSelected() const { return m_selected != 0; }
  virtual void Select() { m_selected = 1; }
  virtual void Deselect() { m_selected = 0; }
  virtual bool IsMarked() const { return m_marked != 0; }
  virtual void Mark() { m_marked = 1; }
  virtual void Unmark() { m_marked = 0; }
  virtual bool IsCopyMarked() const { return m_copyMark != 0; }
  virtual void SetCopyMark(bool value) { m_copyMark = value ? 1 : 0; }
  virtual bool TakeSelectionAsCopyMark() {
    m_copyMark = m_selected;
    return m_copyMark != 0;
  }
  // Reads the record body after the record header.
  virtual void ReadPayload(CZidReader& reader, TZidLoadContext& context) {
    (void)reader;
    (void)context;
  }
  // Offered one resolved object; a class keeps it where its stored ids name it.
  virtual void ResolveReference(CScoreObject* object) { (void)object; }
  // The same, told which stored list named the object.
  virtual void ResolveListedReference(std::size_t list, CScoreObject* object) {
    (void)list;
    ResolveReference(object);
  }
  // After loading, an object that cannot stand as loaded takes itself out of
  // the model and answers true.
  virtual bool DropIfIncomplete(CEditTransaction& transaction) {
    (void)transaction;
    return false;
  }
  virtual void AfterLoad() {}
  virtual void Collect(CScoreObjectList& list) { list.push_back(this); }

  // Offers every object named by the stored references, list by list.
  void ResolveReferences(const CScoreIdMap& idMap);

  // Stored references: each class decides how many lists it keeps.
  std::vector<std::vector<uint32_t>>& StoredReferences() { return m_storedRefs; }
  const std::vector<std::vector<uint32_t>>& StoredReferences() const { return m_storedRefs; }
  // List index, grown on demand.
  std::vector<uint32_t>& StoredList(std::size_t index);
  // First id of a list, 0 when there is none.
  uint32_t StoredId(std::size_t list, std::size_t index = 0) const;

 private:
  uint32_t m_tag;
  uint32_t m_id;
  uint8_t m_selected = 0;
  uint8_t m_marked = 0;
  uint8_t m_copyMark = 0;
  std::vector<std::vector<uint32_t>> m_storedRefs;
};

// Rank of a tag in processing order; tags outside the table rank after all.
void InitChunkTagOrder();
int GetChunkTagOrder(uint32_t tag);
// Stable sort by tag rank, so containers come before what they hold.
void SortByTagOrder(CScoreObjectList& list);
// Maps every object of the list by its id. Of two objects with the same id the
// later one stays; the earlier one is taken out of the list and deleted, since
// nothing could ever refer to it.
void BuildIdMap(CScoreObjectList& list, CScoreIdMap& idMap);
// Deletes every object of a list that the model did not take (a failed load).
void DeleteObjects(CScoreObjectList& list);

// Gives every object of a list a fresh id from a document's counter; the ids
// the objects of the list still store are changed with them.
class CIdAssigner {
 public:
  explicit CIdAssigner(uint32_t* counter) : m_counter(counter) {}
  void AssignNewIds(const CScoreObjectList& list);

 private:
  uint32_t* m_counter;
};

// Adds the object to the list when there is a list and an object.
inline void NoteRemoved(CRemovedList* removed, const CScoreObject* object) {
  if (removed && object) removed->push_back(object->GetIdentity());
}
