#pragma once
// The rest of a record's payload that a symbol class does not read itself:
// kept as read and written back unchanged, so that nothing of a stored
// symbol is lost on the way through a load and a save.

#include <cstdint>
#include <utility>
#include <vector>

class CZidReader;
class CZidWriter;

class TUnreadPayload {
 public:
  // Everything from the reader's position to the end of the record.
  void Read(CZidReader& reader);
  void Write(CZidWriter& writer) const;
  const std::vector<uint8_t>& GetBytes() const { return m_bytes; }
  // For objects made in memory with the bytes a record would hold.
  void SetBytes(std::vector<uint8_t> bytes) { m_bytes = std::move(bytes); }

 private:
  std::vector<uint8_t> m_bytes;
};
