#pragma once
// Lines of an options dialog's group box: each declares one option and the
// controls that edit it, one line below the other, in the order the dialog
// shows them.

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "app/settings/PropertiesOwner.h"

class COptionLines {
 public:
  static constexpr int32_t kWidth = 480;
  static constexpr int32_t kLabelRight = 240;
  static constexpr int32_t kFieldLeft = 250;
  static constexpr int32_t kCheckLine = 24;
  static constexpr int32_t kFieldLine = 28;

  COptionLines(IPropertiesOwner& owner, bool fromRegistry) : m_owner(owner), m_fromRegistry(fromRegistry) {}

  // A new group box; the lines start at its top again.
  void Group(int32_t title, const TControlRect& rect);
  void Skip(int32_t height) { m_y += height; }
  int32_t Top() const { return m_y; }
  IPropertiesOwner& Owner() { return m_owner; }
  bool FromRegistry() const { return m_fromRegistry; }

  // A bool option with its check box.
  void Check(int32_t id, bool defaultValue, int32_t label);
  // An int option chosen from a list of texts, the label before or after the list.
  void ListThenLabel(int32_t id, int32_t defaultValue, std::initializer_list<int32_t> entries, int32_t label);
  void LabelThenList(int32_t id, int32_t defaultValue, std::initializer_list<int32_t> entries, int32_t label);
  void ListOnly(int32_t id, int32_t defaultValue, std::initializer_list<int32_t> entries);
  // An int option in an edit box with a spin (or without), range inclusive.
  void LabelThenNumber(int32_t id, int32_t defaultValue, int32_t label, int32_t minimum, int32_t maximum, bool spin);

  // Controls of the option declared last, on the current line.
  void Label(int32_t text, int32_t left, int32_t right);
  void List(std::initializer_list<int32_t> entries, int32_t left, int32_t right);
  void Number(int32_t minimum, int32_t maximum, bool spin, int32_t left, int32_t right);

  TControlRect LineRect(int32_t left, int32_t right, int32_t height) const {
    return TControlRect{left, m_y, right, m_y + height};
  }

 private:
  IPropertiesOwner& m_owner;
  bool m_fromRegistry;
  int32_t m_y = 0;
};
