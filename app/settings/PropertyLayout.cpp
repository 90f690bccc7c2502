// The layout declarations of a settings store: pages, group boxes and the
// controls of each item, kept as data for the options dialog.

#include "app/settings/PropertiesOwner.h"
#include "app/settings/PropertyGridPage.h"
#include "app/settings/PropertyItem.h"
#include "app/settings/PropertySet.h"
#include "platform/strings/StringTable.h"

namespace {

// The other fields keep their initial values, so there is no companion and the range is 0 to 0;
// the window id is set later, in AddControl.
TPropertyControl MakeControl(int32_t kind, const TControlRect& rect) {
  TPropertyControl control;
  control.kind = kind;
  control.rect = rect;
  return control;
}

TPropertyControl MakeLabelled(int32_t kind, int32_t textId, const TControlRect& rect) {
  TPropertyControl control = MakeControl(kind, rect);
  // Text id 0 stands for no label, but an empty string is still added so that the label is found
  // at index 0.
  control.texts.push_back(textId ? LoadString(textId) : std::string());
  return control;
}

}  // namespace

// Starts a page in the target set; without a set the call does nothing and the builder stays as it
// was.
void IPropertiesOwner::BeginPage(int32_t title) {
  CPropertySet* set = m_builder.targetSet;
  if (!set) return;
  auto page = std::make_unique<CPropertyGridPage>(set, title);
  // The pointer is taken before the move below empties page; the page itself stays at the same
  // address.
  m_builder.currentPage = page.get();
  // A group of the page before must not collect this page's items.
  m_builder.currentGroup = nullptr;
  // Stored under the count as it was before the increment: with pageCount at 0 this page gets 0
  // and the next one 1.
  set->GetPages()[m_builder.pageCount++] = std::move(page);
}

void IPropertiesOwner::BeginGroup(int32_t title, const TControlRect& rect) {
  // A group declared before a page is dropped and not counted.
  if (!m_builder.currentPage) return;
  // The page owns the group; the builder just borrows the pointer.
  m_builder.currentGroup = m_builder.currentPage->AddGroup(title, rect);
  ++m_builder.groupCount;
}

// Attaches the control to the item declared last, so the item has to come before its controls;
// with no item the control is dropped. The window id is set here from the role, replacing whatever
// the control held.
void IPropertiesOwner::AddControl(TPropertyControl control, int32_t role) {
  CPropertyItem* item = m_builder.lastItem;
  if (!item) return;
  switch (role) {
    case kMainControl:
      control.controlId = item->GetId();
      // If an item gets two main controls, the later one decides the kind.
      item->SetMainControl(control.kind);
      break;
    case kValueDisplay:
      // Item 1824 has its main control at 1824 and its value display at 1824 + 16384 = 18208, so
      // the two can be told apart.
      control.controlId = item->GetId() + TPropertyControl::kValueDisplayIdOffset;
      break;
    // Role values other than the two above count as decoration.
    default:
      control.controlId = control.kind == TPropertyControl::kStaticText ? TPropertyControl::kNoStaticId
                                                                         : TPropertyControl::kNoControlId;
      break;
  }
  item->AddControl(std::move(control));
}

void IPropertiesOwner::AddStaticText(const std::string& text, const TControlRect& rect, int32_t role, bool colourBox,
                                     uint32_t colour) {
  TPropertyControl control = MakeControl(TPropertyControl::kStaticText, rect);
  control.texts.push_back(text);
  control.colourBox = colourBox ? 1 : 0;
  control.colour = colour;
  AddControl(std::move(control), role);
}

void IPropertiesOwner::AddStaticTextId(int32_t textId, const TControlRect& rect, int32_t role, bool colourBox,
                                       uint32_t colour) {
  // The string is looked up now, at declaration, and the control keeps the resulting text.
  AddStaticText(textId ? LoadString(textId) : std::string(), rect, role, colourBox, colour);
}

void IPropertiesOwner::AddButton(int32_t textId, const TControlRect& rect, int32_t role) {
  AddControl(MakeLabelled(TPropertyControl::kButton, textId, rect), role);
}

void IPropertiesOwner::AddCheckBox(int32_t textId, const TControlRect& rect, int32_t role) {
  AddControl(MakeLabelled(TPropertyControl::kCheckBox, textId, rect), role);
}

void IPropertiesOwner::AddEditBox(const TControlRect& rect, int32_t role, int32_t companion, int32_t minimum,
                                  int32_t maximum, const TControlRect* companionRect, int32_t companionTextId) {
  TPropertyControl control = MakeControl(TPropertyControl::kEditBox, rect);
  control.minimum = minimum;
  control.maximum = maximum;
  // The rectangle decides whether there is a companion: without one, the companion kind and text
  // id are ignored and texts stays empty. With one, a text is added even for id 0, as an empty
  // string.
  if (companionRect) {
    control.companion = companion;
    control.companionRect = *companionRect;
    control.texts.push_back(companionTextId ? LoadString(companionTextId) : std::string());
  }
  AddControl(std::move(control), role);
}

void IPropertiesOwner::AddDropDownList(const std::vector<std::string>& entries, const TControlRect& rect,
                                       int32_t role, bool sorted) {
  TPropertyControl control = MakeControl(TPropertyControl::kDropDownList, rect);
  // Copied, so the caller's list need not outlive the call.
  control.texts = entries;
  control.sorted = sorted ? 1 : 0;
  AddControl(std::move(control), role);
}

void IPropertiesOwner::AddDropDownListIds(const std::vector<int32_t>& entryIds, const TControlRect& rect,
                                          int32_t role) {
  std::vector<std::string> entries;
  entries.reserve(entryIds.size());
  for (int32_t id : entryIds) entries.push_back(LoadString(id));
  // Left unsorted, so the position of an entry in the list matches that of its id in entryIds.
  AddDropDownList(entries, rect, role, false);
}

void IPropertiesOwner::AddSlider(const TControlRect& rect, int32_t minimum, int32_t maximum, int32_t role,
                                 bool valueText, const TControlRect* valueRect, const std::string& format) {
  TPropertyControl control = MakeControl(TPropertyControl::kSlider, rect);
  control.minimum = minimum;
  control.maximum = maximum;
  if (valueText) {
    control.companion = TPropertyControl::kValueText;
    // Without a rectangle the value text is still declared, with its companion rectangle all zero.
    if (valueRect) control.companionRect = *valueRect;
  }
  // Added even when no value text is wanted, so a slider's format is at index 0 in both cases.
  control.texts.push_back(format);
  AddControl(std::move(control), role);
}
