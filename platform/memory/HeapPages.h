#pragma once
// The heap of a process that builds large documents: most of its memory is
// small objects made once and kept, and on a virtual machine each fresh
// small page costs far more than the work that fills it.

#include <cstddef>

// Extends the heap by the given bytes ahead of use, keeps it from being
// handed back, has every thread allocate from it, and offers that stretch
// to the system for huge pages, so that a large import pays a page fault
// every two megabytes rather than every four kilobytes. Only address space
// is taken: pages still come when first touched. Call it once, early; later
// calls do nothing. A heap that is not the C library's (a sanitizer's) is
// left alone.
void ReserveHeapForLargePages(size_t bytes);
