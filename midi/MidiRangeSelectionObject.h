#pragma once
// The containers of the MIDI model that the views select by tick range (the
// root, parts, tracks and measures): a range and seven operations that run
// down through the children.

#include <cstdint>

#include "midi/MidiObject.h"

class CMidiRangeSelectionObject : public CMidiObject {
 public:
  using CMidiObject::CMidiObject;

  virtual void SelectAll(bool includeSelf);
  virtual void DeselectAll(bool includeSelf);
  // Keeps [from, to] when from lies before this object's end, else the open
  // range -1, -1; marks this object and passes the kept range on.
  virtual void MarkRange(int32_t from, int32_t to, uint32_t channelMask);
  // Marks the object and everything below it, whole: no range is kept.
  virtual void MarkAll(bool includeSelf);
  virtual void UnmarkAll(bool includeSelf);
  virtual void SetMarkKeptAll(bool value, bool includeSelf);
  // Each object's mark is kept as what copy, cut and erase act on.
  virtual void KeepMarkAll(bool includeSelf);

  int32_t GetRangeStart() const { return m_rangeStart; }
  int32_t GetRangeEnd() const { return m_rangeEnd; }

 protected:
  void SetRange(int32_t start, int32_t end) {
    m_rangeStart = start;
    m_rangeEnd = end;
  }
  // The end against which MarkRange tests its start.
  virtual int32_t GetMarkEndTick() const = 0;
  // The containers below this one, in order; null entries are skipped.
  virtual int GetRangeChildCount() const { return 0; }
  virtual CMidiRangeSelectionObject* GetRangeChild(int index) const {
    (void)index;
    return nullptr;
  }

 private:
  int32_t m_rangeStart = -1;
  int32_t m_rangeEnd = -1;
};
