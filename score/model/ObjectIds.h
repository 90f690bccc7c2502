#pragma once
// The document's object-id counter is shared by everything that builds a
// score at the same time (recognition builds several page scores on worker
// threads), so every new id is one atomic increment of it.

#include <atomic>
#include <cstdint>

// The counter incremented first; no two callers ever receive the same value.
inline uint32_t NextObjectId(uint32_t& counter) {
  return std::atomic_ref<uint32_t>(counter).fetch_add(1, std::memory_order_relaxed) + 1;
}
