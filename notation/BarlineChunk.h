#pragma once
// The barline ('brln') between two bar columns, shared by the column on its
// left and the one on its right.

#include <cstdint>

#include "score/chunks/Chunk.h"

class CPart;
class CZidWriter;

class CBarlineChunk : public CChunk {
 public:
  // Kind 1: a new barline.
  CBarlineChunk(uint32_t id, CPart* part, int32_t kind);

  CPart* GetPart() const { return m_part; }
  void SetPart(CPart* part) { m_part = part; }
  int32_t GetKind() const { return m_kind; }

  void SaveRecord(CZidWriter& writer, bool copyMarkedOnly) const;

 private:
  CPart* m_part;
  int32_t m_kind;
};
