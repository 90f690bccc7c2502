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
// Room a heap keeps spare when it grows or shrinks: a worker's own heaps
// (each thread allocates from heaps of its own, 64 MB each at most) are
// otherwise unmapped whole as soon as a page has freed all it held, whatever
// the trim threshold, and mapped and faulted in afresh by the next page.
// On four workers that was half the process's page faults, the kernel
// clearing fresh pages while the workers' faults queued on the process's
// one memory map.
constexpr int kHeapSpare = 64 * 1024 * 1024;
#endif

std::once_flag g_pageMemoryOnce;

}  // namespace

void KeepPageMemoryMapped() {
  std::call_once(g_pageMemoryOnce, [] {
#if defined(__GLIBC__)
    (void)mallopt(M_MMAP_THRESHOLD, kLargestHeapBlock);
    (void)mallopt(M_TRIM_THRESHOLD, kKeptFreeMemory);
    (void)mallopt(M_TOP_PAD, kHeapSpare);
#endif
  });
}
