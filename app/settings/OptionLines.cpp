/*
 * Lays out option lines in a group box from a running top position, m_y. Each line declares its
 * option before adding controls, because the owner hands a control to the item declared last, and
 * then moves m_y down by the height of the line. Label, List and Number place controls without
 * moving m_y, so a caller that uses them directly advances with Skip.
 */
#include "app/settings/OptionLines.h"

namespace {
// A drop-down list's rectangle includes its opened list.
constexpr int32_t kListDrop = 120;
constexpr int32_t kLineHeight = 20;
constexpr int32_t kSpinWidth = 16;
}  // namespace

void COptionLines::Group(int32_t title, const TControlRect& rect) {
  m_owner.BeginGroup(title, rect);
  m_y = 0;
}

void COptionLines::Check(int32_t id, bool defaultValue, int32_t label) {
  m_owner.DeclareBool(id, m_fromRegistry, defaultValue);
  m_owner.AddCheckBox(label, LineRect(0, kWidth, kLineHeight), kMainControl);
  m_y += kCheckLine;
}

void COptionLines::Label(int32_t text, int32_t left, int32_t right) {
  // The text starts 3 below the top of the line but ends with it: at m_y 28 it covers 31 to 48.
  m_owner.AddStaticTextId(text, TControlRect{left, m_y + 3, right, m_y + kLineHeight}, kDecoration);
}

void COptionLines::List(std::initializer_list<int32_t> entries, int32_t left, int32_t right) {
  // The rectangle reaches over the lines below, yet callers advance by kFieldLine only, because
  // the extra height is for the opened list.
  m_owner.AddDropDownListIds(entries, LineRect(left, right, kListDrop), kMainControl);
}

void COptionLines::Number(int32_t minimum, int32_t maximum, bool spin, int32_t left, int32_t right) {
  // The spin takes the right-hand end of the edit box's own rectangle: for a field from 250 to 330
  // it covers 314 to 330.
  const TControlRect spinRect{right - kSpinWidth, m_y, right, m_y + kLineHeight};
  m_owner.AddEditBox(LineRect(left, right, kLineHeight), kMainControl,
                     spin ? TPropertyControl::kSpin : TPropertyControl::kNoCompanion, minimum, maximum,
                     spin ? &spinRect : nullptr);
}

void COptionLines::ListThenLabel(int32_t id, int32_t defaultValue, std::initializer_list<int32_t> entries,
                                 int32_t label) {
  m_owner.DeclareInt(id, m_fromRegistry, defaultValue);
  // The positions are the same as in LabelThenList; only the order in which the two controls are
  // added differs.
  List(entries, kFieldLeft, kWidth);
  Label(label, 0, kLabelRight);
  m_y += kFieldLine;
}

void COptionLines::LabelThenList(int32_t id, int32_t defaultValue, std::initializer_list<int32_t> entries,
                                 int32_t label) {
  m_owner.DeclareInt(id, m_fromRegistry, defaultValue);
  Label(label, 0, kLabelRight);
  List(entries, kFieldLeft, kWidth);
  m_y += kFieldLine;
}

void COptionLines::ListOnly(int32_t id, int32_t defaultValue, std::initializer_list<int32_t> entries) {
  m_owner.DeclareInt(id, m_fromRegistry, defaultValue);
  List(entries, 0, kWidth);
  m_y += kFieldLine;
}

void COptionLines::LabelThenNumber(int32_t id, int32_t defaultValue, int32_t label, int32_t minimum, int32_t maximum,
                                   bool spin) {
  m_owner.DeclareInt(id, m_fromRegistry, defaultValue);
  Label(label, 0, kLabelRight);
  Number(minimum, maximum, spin, kFieldLeft, kFieldLeft + 80);
  m_y += kFieldLine;
}
