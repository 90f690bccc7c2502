#pragma once
// The play order of a part: the bar columns as they are performed, repeats,
// endings and jumps written out, one entry for each time a column is played.
// The playback engine maps between entries, columns and ticks through it.

#include <cstddef>
#include <cstdint>
#include <vector>

class CMidiSystem;
class CSystem;

struct TPlayOrderEntry {
  int32_t ColumnIndex = 0;
  CSystem* Column = nullptr;
  // How many times the column came earlier in the same play order.
  int32_t Pass = 0;
};

class TPlayOrder {
 public:
  static constexpr std::size_t kReserved = 100;

  TPlayOrder() { m_entries.reserve(kReserved); }

  bool IsEmpty() const { return m_entries.empty(); }
  int32_t GetCount() const { return static_cast<int32_t>(m_entries.size()); }
  const TPlayOrderEntry& At(int32_t index) const { return m_entries[static_cast<std::size_t>(index)]; }
  void Add(const TPlayOrderEntry& entry) { m_entries.push_back(entry); }
  // Empties the order and keeps room for a fresh run.
  void Clear();

  // The first entry of the column, else -1.
  int32_t IndexOfColumn(const CSystem* column) const;
  // The column's first entry; for a column that is never played, the entry
  // of the nearest column that is, stepping one column forward, then one
  // backward, and so on (each direction only when asked). -1 when none is.
  int32_t FindColumn(const CSystem* column, bool forward, bool backward) const;
  // The entry playing at the tick: 0 for a tick before the start, the last
  // entry for a tick at or past the end, -1 when the order is empty.
  int32_t IndexAtTick(int32_t tick) const;
  // The sum of the lengths of the first count entries.
  int32_t StartTick(int32_t count) const;
  // The MIDI bar of the entry's column; null outside the order.
  CMidiSystem* BarAt(int32_t index) const;
  int32_t TotalTicks() const;

 private:
  // The length of the entry's bar with its own repeats; 0 without a twin.
  int32_t LengthOf(const TPlayOrderEntry& entry) const;

  std::vector<TPlayOrderEntry> m_entries;
};
