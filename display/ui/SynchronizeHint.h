#pragma once
// What a MIDI view tells the other views of its document after it scrolled
// while every view shows the same time range (application setting 1444):
// where it now stands and which part or track it shows. The MIDI views
// follow it; the score views take no notice of it.

#include <cstdint>

#include "display/ui/Varentolio4View.h"

class CSynchronizeHint : public CScoreViewHint {
 public:
  static constexpr int kSynchronize = 11;

  CSynchronizeHint(int32_t id, int32_t position) : CScoreViewHint(kSynchronize, nullptr), m_position(position), m_id(id) {}
  int32_t GetPosition() const { return m_position; }
  int32_t GetId() const { return m_id; }

 private:
  int32_t m_position;
  int32_t m_id;
};
