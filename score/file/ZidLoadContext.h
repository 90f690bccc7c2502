#pragma once
// What the record readers of a score file share over one load beyond the
// bytes. The byte stream knows no document and no score, so the readers of
// other formats use it on its own; the score record reads into the score's own
// document, which the load sets before any record is read.

#include "score/model/PercussionMaps.h"

struct TZidLoadContext {
  // Files before version 576 keep one drum map in the score record, and every
  // staff read after it takes that map as its own.
  TPercussionMaps defaultPercussionMaps;
};
