#pragma once
// The rest of a record's payload that a symbol class does not read itself:
// kept as read and written back unchanged, so that nothing of a stored
// symbol is lost on the way through a load and a save.

#include <cstdint>
#include <vector>

class CZidReader;
class CZidWriter;

class TUnreadPayload {
 public:
  // Everything from the reader's position to the end of the record.
  void Read(CZidReader& reader);
  void Write(CZidWriter& writer) const;
  const std::vector<uint8_t>& GetBytes() const { return m_bytes; }

 private:
  std::vector<uint8_t> m_bytes;
};
