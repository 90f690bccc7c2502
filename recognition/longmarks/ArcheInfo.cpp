/*
 * Does the geometry of a traced arc; ToRecord copies the box as it stands, so changed ends or base
 * need ComputeBox first.
 */
#include "recognition/longmarks/ArcheInfo.h"

#include <algorithm>

#include "score/model/ArcRecord.h"

int TArcLine::YAt(int x) const {
  if (x1 == x0) return y0;
  // The cast drops the fraction towards zero: from (0, 10) to (4, 13), x = 2 gives 10 + 1 = 11.
  return y0 + static_cast<int>(static_cast<double>(y1 - y0) / (x1 - x0) * (x - x0));
}

void CArcheInfo::ComputeBox() {
  if (cup) {
    box = RECT{leftEnd.x, std::min(leftEnd.y, rightEnd.y), rightEnd.x, base.bottom};
  } else {
    box = RECT{leftEnd.x, base.top, rightEnd.x, std::max(leftEnd.y, rightEnd.y)};
  }
}

bool CArcheInfo::IsSameCandidate(const CArcheInfo& other) const {
  return base == other.base && kind == other.kind && stave == other.stave;
}

TArcRecord CArcheInfo::ToRecord() const {
  TArcRecord record;
  record.left = box.left;
  record.top = box.top;
  record.right = box.right + 1;
  record.bottom = box.bottom + 1;
  record.startX = leftEnd.x;
  record.startY = leftEnd.y;
  record.endX = rightEnd.x;
  record.endY = rightEnd.y;
  record.upperY = box.top;
  // Still the inclusive edge, one less than the record's bottom.
  record.lowerY = box.bottom;
  record.down = cup != 0;
  return record;
}
