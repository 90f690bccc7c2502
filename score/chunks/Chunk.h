#pragma once
// The base of every notation symbol.

#include <cstdint>

#include "score/model/ScoreObject.h"

class CChunk : public CScoreObject {
 public:
  CChunk(uint32_t tag, uint32_t id) : CScoreObject(tag, id) {}

  bool IsHidden() const { return m_hidden != 0; }
  void SetHidden(bool hidden) { m_hidden = hidden ? 1 : 0; }

  // The child chunk with that id; chunks that hold no children have none.
  virtual CChunk* FindChildById(uint32_t id) const {
    (void)id;
    return nullptr;
  }

 private:
  uint8_t m_hidden = 0;
};
