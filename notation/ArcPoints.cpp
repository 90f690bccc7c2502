/*
 * Reads and writes an arc's eight numbers in array order, so both loops must match.
 */
#include "notation/ArcPoints.h"

#include "score/file/ZidReader.h"
#include "score/file/ZidWriter.h"

void TArcPoints::Read(CZidReader& reader) {
  for (int32_t& value : values) value = reader.ReadI32();
}

void TArcPoints::Write(CZidWriter& writer) const {
  for (int32_t value : values) writer.WriteI32(value);
}
