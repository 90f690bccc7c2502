/*
 * Clears the whole path field before copying, so null leaves it empty.
 */
#include "recognition/page/RecogJob.h"

#include <cstring>

void SetJobPath(TRecogJob& job, const char* path) {
  std::memset(job.path, 0, sizeof job.path);
  if (path) std::strncpy(job.path, path, sizeof job.path - 1);
}
