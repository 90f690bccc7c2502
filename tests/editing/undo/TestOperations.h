#pragma once
// Small operations over a store of values by object id, standing in for the
// operation families: they find their target by id on every application, as
// the real ones do.

#include <cstdint>
#include <map>
#include <memory>

#include "editing/undo/MergeKinds.h"
#include "editing/undo/Operation.h"

struct TestStore {
  std::map<uint32_t, int> values;
};

// Sets the value of one object; mergeable like a chunk move.
class TestMove : public CAtomOperation {
 public:
  TestMove(TestStore* store, uint32_t id, int oldValue, int newValue, int* destroyed = nullptr,
           uint32_t kind = kMergeChunkMove)
      : m_store(store), m_id(id), m_old(oldValue), m_new(newValue), m_destroyed(destroyed) {
    SetMergeKind(kind);
  }
  ~TestMove() override {
    if (m_destroyed) ++*m_destroyed;
  }

  void SetContext(CVarentolio4Doc* document) override { m_document = document; }
  bool IsSameAs(const COperation& other) const override {
    const auto* move = dynamic_cast<const TestMove*>(&other);
    return move && CAtomOperation::IsSameAs(other) && move->m_id == m_id;
  }
  // Keyed by target, as the score's operations are, so that a group finds
  // its partner among the children of the same key.
  uint64_t GetMergeKey() const override { return (uint64_t{GetMergeKind()} << 32) | m_id; }
  bool CanMerge(const COperation& next) const override {
    const auto* move = dynamic_cast<const TestMove*>(&next);
    return move && IsSameAs(next) && move->m_old == m_new;
  }
  bool Merge(const COperation& next) override {
    m_new = static_cast<const TestMove&>(next).m_new;
    return true;
  }
  bool Apply() override {
    auto it = m_store->values.find(m_id);
    if (it == m_store->values.end()) return false;
    it->second = m_new;
    return true;
  }
  std::unique_ptr<COperation> CreateInverse() const override {
    return std::make_unique<TestMove>(m_store, m_id, m_new, m_old, nullptr, GetMergeKind());
  }

  int GetOld() const { return m_old; }
  int GetNew() const { return m_new; }
  CVarentolio4Doc* GetDocument() const { return m_document; }

 private:
  TestStore* m_store;
  uint32_t m_id;
  int m_old;
  int m_new;
  int* m_destroyed;
  CVarentolio4Doc* m_document = nullptr;
};

// Creates an object with a given id, or deletes it remembering its value;
// each is the other's inverse, so a deleted object comes back with its id.
class TestInsert : public CAtomOperation {
 public:
  TestInsert(TestStore* store, uint32_t id, int value, bool insert = true)
      : m_store(store), m_id(id), m_value(value), m_insert(insert) {}

  void SetContext(CVarentolio4Doc* document) override { (void)document; }
  bool Apply() override {
    const bool exists = m_store->values.count(m_id) != 0;
    if (exists == m_insert) return false;
    if (m_insert) {
      m_store->values[m_id] = m_value;
    } else {
      m_store->values.erase(m_id);
    }
    return true;
  }
  std::unique_ptr<COperation> CreateInverse() const override {
    return std::make_unique<TestInsert>(m_store, m_id, m_value, !m_insert);
  }

 private:
  TestStore* m_store;
  uint32_t m_id;
  int m_value;
  bool m_insert;
};

inline std::unique_ptr<COperation> MakeDelete(TestStore* store, uint32_t id) {
  return std::make_unique<TestInsert>(store, id, store->values.at(id), false);
}
