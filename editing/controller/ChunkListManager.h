#pragma once
// Typed, staff-filtered, ordered lists drawn from a selection: the chords and
// rests, the chords alone, the note heads or the time columns among the
// selected objects, narrowed to one staff, sorted in score order. The lists
// hold the score's chunks without owning them; a manager lives on the stack
// of one edit command.

#include <cstdint>
#include <list>

class CChunk;
class CScoreObject;
class CStaff;
class CVerticalEventChunk;

class CChunkListManager {
 public:
  virtual ~CChunkListManager() = default;

  // Appends every object of the manager's kinds, in order, without clearing
  // the list first; returns how many this call appended.
  virtual int AddFromList(const std::list<CScoreObject*>& objects) = 0;
  // Keeps, in order, the chunks on the staff; returns how many are left.
  virtual int KeepStaff(const CStaff* staff) = 0;
  // Ascending in score order; chunks of equal keys keep their order.
  virtual void Sort() = 0;

  // The list must not be empty.
  CChunk* GetFirst() const;
  CChunk* GetLast() const;
  const std::list<CChunk*>& GetChunks() const { return m_chunks; }
  int GetCount() const { return static_cast<int>(m_chunks.size()); }

 protected:
  int AddTagged(const std::list<CScoreObject*>& objects, bool (*accepts)(const CScoreObject*));
  // Keeps the chunks the test accepts; returns the count left.
  template <class Keep>
  int KeepIf(Keep keep) {
    m_chunks.remove_if([&](CChunk* chunk) { return !keep(chunk); });
    return GetCount();
  }

  std::list<CChunk*> m_chunks;
};

// Chords, tablature chords and rests.
class CDurationChunkListManager : public CChunkListManager {
 public:
  int AddFromList(const std::list<CScoreObject*>& objects) override;
  // A chunk in no time column has no staff and goes.
  int KeepStaff(const CStaff* staff) override;
  // By bar column, then by the time column's position; a chunk in no time
  // column first.
  void Sort() override;
  // The largest upper reach of the chunks' time columns (0 when empty) and
  // the smallest lower one (0x7fffffff when empty).
  int32_t GetTopExtent() const;
  int32_t GetBottomExtent() const;
};

// Chords alone.
class CStemListManager : public CDurationChunkListManager {
 public:
  int AddFromList(const std::list<CScoreObject*>& objects) override;
};

// Note heads (not tablature notes).
class CNoteChunkListManager : public CChunkListManager {
 public:
  int AddFromList(const std::list<CScoreObject*>& objects) override;
  int KeepStaff(const CStaff* staff) override;
  // By bar column, then the chord's time column position, then the note's
  // position code.
  void Sort() override;
  // Keeps the notes whose chord stands in the column.
  virtual int KeepColumn(const CVerticalEventChunk* column);
  // The lowest and highest position code (0x7fffffff and 0 when empty).
  void GetPositionRange(int32_t& lowest, int32_t& highest) const;
};

// Time columns.
class CVeListManager : public CChunkListManager {
 public:
  int AddFromList(const std::list<CScoreObject*>& objects) override;
  int KeepStaff(const CStaff* staff) override;
  void Sort() override;
  int32_t GetTopExtent() const;
  int32_t GetBottomExtent() const;
};
