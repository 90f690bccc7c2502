/*
 * Passes selection, marks and tick ranges down a tree of MIDI objects. Each method handles its own
 * object and calls itself on the children, skipping null ones. Setting calls treat the parent
 * before its children; clearing and mark-keeping calls treat the children first.
 */
#include "midi/MidiRangeSelectionObject.h"

void CMidiRangeSelectionObject::SelectAll(bool includeSelf) {
  if (includeSelf) Select();
  for (int i = 0; i < GetRangeChildCount(); ++i) {
    if (CMidiRangeSelectionObject* child = GetRangeChild(i)) child->SelectAll(includeSelf);
  }
}

void CMidiRangeSelectionObject::DeselectAll(bool includeSelf) {
  for (int i = 0; i < GetRangeChildCount(); ++i) {
    if (CMidiRangeSelectionObject* child = GetRangeChild(i)) child->DeselectAll(includeSelf);
  }
  if (includeSelf) Deselect();
}

void CMidiRangeSelectionObject::MarkRange(int32_t from, int32_t to, uint32_t channelMask) {
  // A range that starts at or after this object's end is replaced by -1, -1. The object is marked
  // in both cases.
  if (from < GetMarkEndTick()) {
    SetRange(from, to);
  } else {
    SetRange(-1, -1);
  }
  Mark();
  for (int i = 0; i < GetRangeChildCount(); ++i) {
    // Children get the stored range instead of the arguments, so a reset range reaches them as
    // well.
    if (CMidiRangeSelectionObject* child = GetRangeChild(i)) child->MarkRange(m_rangeStart, m_rangeEnd, channelMask);
  }
}

void CMidiRangeSelectionObject::MarkAll(bool includeSelf) {
  // The range is reset even when the object itself is not to be marked.
  SetRange(-1, -1);
  if (includeSelf) Mark();
  for (int i = 0; i < GetRangeChildCount(); ++i) {
    if (CMidiRangeSelectionObject* child = GetRangeChild(i)) child->MarkAll(includeSelf);
  }
}

void CMidiRangeSelectionObject::UnmarkAll(bool includeSelf) {
  SetRange(-1, -1);
  for (int i = 0; i < GetRangeChildCount(); ++i) {
    if (CMidiRangeSelectionObject* child = GetRangeChild(i)) child->UnmarkAll(includeSelf);
  }
  if (includeSelf) Unmark();
}

void CMidiRangeSelectionObject::SetMarkKeptAll(bool value, bool includeSelf) {
  for (int i = 0; i < GetRangeChildCount(); ++i) {
    if (CMidiRangeSelectionObject* child = GetRangeChild(i)) child->SetMarkKeptAll(value, includeSelf);
  }
  if (includeSelf) SetMarkKept(value);
}

void CMidiRangeSelectionObject::KeepMarkAll(bool includeSelf) {
  for (int i = 0; i < GetRangeChildCount(); ++i) {
    if (CMidiRangeSelectionObject* child = GetRangeChild(i)) child->KeepMarkAll(includeSelf);
  }
  if (includeSelf) KeepMark();
}
