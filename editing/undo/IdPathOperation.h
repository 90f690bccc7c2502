#pragma once
// A step that names its target by the object ids of the path from a root
// down, one id a level, and finds the objects again from those ids when it
// is applied, so that it never holds on to an object an earlier undo may
// have deleted and re-created. The score and the MIDI model each give the
// levels of their paths and how a path is resolved.

#include <array>
#include <cstddef>
#include <cstdint>

#include "editing/undo/Operation.h"

template <class Root, class Object, int Levels, int DefaultDepth>
class TIdPathOperation : public CAtomOperation {
 public:
  using TPathIds = std::array<uint32_t, Levels>;
  using TPathObjects = std::array<Object*, Levels>;

  using CAtomOperation::CAtomOperation;

  // Same merge kind, same kind of atom and the same ids at every level.
  bool IsSameAs(const COperation& other) const override {
    const auto* atom = dynamic_cast<const TIdPathOperation*>(&other);
    return atom && CAtomOperation::IsSameAs(other) && atom->m_ids == m_ids;
  }

  // Operations on different paths never merge.
  uint64_t GetMergeKey() const override {
    uint64_t key = GetMergeKind();
    for (uint32_t id : m_ids) key = (key ^ id) * 0x100000001b3ULL;
    return key;
  }

  int GetDepth() const { return m_depth; }
  void SetDepth(int depth) { m_depth = depth; }
  const TPathIds& GetPathIds() const { return m_ids; }

 protected:
  Root* GetRoot() const { return m_root; }
  void SetRoot(Root* root) { m_root = root; }

  // The object resolution found at the level, as the class the level holds.
  template <class T>
  T* GetPathObject(int level) const {
    return static_cast<T*>(m_objects[static_cast<std::size_t>(level)]);
  }

  TPathIds m_ids{};
  TPathObjects m_objects{};

 private:
  Root* m_root = nullptr;
  int m_depth = DefaultDepth;
};
