#pragma once
// How the process's allocator serves the page recognisers' large blocks.

// Once per process: page images, masks and stave records (megabytes each,
// made and freed on every page) are kept in the allocator's heaps for reuse
// instead of being mapped and unmapped for every page. Every fresh mapping
// is faulted in page by page, and every unmapping stops the other workers'
// cores to flush their address translations, so that workers on several
// cores wait for each other. Safe to call from any thread, any number of
// times.
void KeepPageMemoryMapped();
