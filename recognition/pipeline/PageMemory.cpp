#include "recognition/pipeline/PageMemory.h"

#include <mutex>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

#if defined(__GLIBC__)
// The allocator's own ceiling for serving blocks from its heaps: above any
// page of a letter or A3 sheet at 400 dpi.
constexpr int kLargestHeapBlock = 32 * 1024 * 1024;
// Free memory a heap keeps before it gives some back: a few pages' worth
// for every worker.
constexpr int kKeptFreeMemory = 256 * 1024 * 1024;
#endif

std::once_flag g_pageMemoryOnce;

}  // namespace

void KeepPageMemoryMapped() {
  std::call_once(g_pageMemoryOnce, [] {
#if defined(__GLIBC__)
    (void)mallopt(M_MMAP_THRESHOLD, kLargestHeapBlock);
    (void)mallopt(M_TRIM_THRESHOLD, kKeptFreeMemory);
#endif
  });
}
