/*
 * Reads a counted list of 16-bit pairs into a fixed-size table once the data is known to hold them
 * all.
 */
#include "score/file/OldPairTable.h"

#include "score/file/ZidReader.h"

namespace {
constexpr int kPairSize = 4;
}  // namespace

bool TOldPairTable::Read(CZidReader& reader) {
  reader.ReadNumber(&count, 2);
  if (reader.HasOverrun()) return false;
  if (count <= 0) return true;
  if (int64_t{count} * kPairSize > reader.Remaining()) {
    reader.MarkDamaged(reader.GetPosition());
    return false;
  }
  for (int i = 0; i < count; ++i) {
    int16_t first = 0;
    int16_t second = 0;
    reader.ReadNumber(&first, 2);
    reader.ReadNumber(&second, 2);
    // Skipping only the store keeps the reader in step: pair 129 is consumed but not kept.
    if (i >= kCapacity) continue;
    entries[static_cast<size_t>(i)].first = first;
    entries[static_cast<size_t>(i)].second = second;
  }
  return true;
}
