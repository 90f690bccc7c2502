#include "platform/memory/HeapPages.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace {

constexpr uintptr_t kHugePageBytes = uintptr_t{2} << 20;
// Requests up to this size are served from the heap, so that the first one
// made here extends it rather than mapping memory of its own.
constexpr int kLargestHeapRequest = 32 << 20;

bool g_reserved = false;

}  // namespace

void ReserveHeapForLargePages(size_t bytes) {
  if (g_reserved || bytes == 0) return;
  g_reserved = true;
  const int pad = static_cast<int>(std::min<size_t>(bytes, size_t{512} << 20));
  // Every step below is advice: where one is refused, small pages serve.
  // A job on a thread of its own (an import under its progress task) would
  // otherwise allocate from an arena of that thread, beside this heap.
  (void)mallopt(M_ARENA_MAX, 1);
  (void)mallopt(M_MMAP_THRESHOLD, kLargestHeapRequest);
  (void)mallopt(M_TRIM_THRESHOLD, pad * 2);
  (void)mallopt(M_TOP_PAD, pad);
  void* probe = std::malloc(kHugePageBytes);
  const auto begin = reinterpret_cast<uintptr_t>(probe);
  const auto end = reinterpret_cast<uintptr_t>(sbrk(0));
  std::free(probe);
  (void)mallopt(M_TOP_PAD, 0);
  // The probe lies below the break only when it came from the heap the
  // break ends.
  const uintptr_t first = (begin + kHugePageBytes - 1) & ~(kHugePageBytes - 1);
  // Huge pages are advice too: the heap works without them.
  if (probe && first < end) (void)madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
}
