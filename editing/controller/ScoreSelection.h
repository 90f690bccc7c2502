#pragma once
// A selection of a score view: the display items a click or a band picked,
// the score objects behind them that the current tool acts on, the selected
// measures, and the band that made it. The set owns none of them.

#include <cstdint>
#include <list>
#include <memory>

#include "platform/gfx/GfxTypes.h"

class CChunk;
class CEditController;
class CMeasure;
class CPaletteState;
class CPart;
class CSelectionRect;
struct TDisplayItem;

class CScoreSelection {
 public:
  // The state a drag gives the set.
  static constexpr int32_t kFromDrag = 1;
  static constexpr int32_t kNoFirstBar = 0x7FFFFFFF;
  static constexpr int32_t kNoLastBar = -1;
  static constexpr int32_t kNoObjects = -2;
  static constexpr int32_t kMixedValues = -1;

  bool IsEmpty() const { return m_pickedItems.empty() && m_objects.empty() && m_measures.empty(); }
  void ClearPickedItems() { m_pickedItems.clear(); }
  void ClearObjects() { m_objects.clear(); }
  void AddPickedItem(TDisplayItem* item) { m_pickedItems.push_back(item); }
  void AddObject(CChunk* object) { m_objects.push_back(object); }
  void AddMeasure(CMeasure* measure) { m_measures.push_back(measure); }
  bool ContainsPickedItem(const TDisplayItem* item) const;
  bool ContainsMeasure(const CMeasure* measure) const;

  int32_t GetState() const { return m_state; }
  void SetState(int32_t state) { m_state = state; }
  // Keeps the band and its two corners in window pixels; null keeps the corners.
  void SetBand(const CSelectionRect* band);
  const CSelectionRect* GetBand() const { return m_band; }
  const TGfxRect& GetBandRect() const { return m_bandRect; }

  // The picked items and measures of this set that the other lacks.
  std::unique_ptr<CScoreSelection> Difference(const CScoreSelection& other) const;

  // The objects become the owners of the picked items that the palette's
  // current tool acts on.
  void RebuildObjects(const CPaletteState& palette);
  // What every object reports as its value when they agree, -1 when they
  // differ, -2 without objects.
  int32_t GetCommonValue() const;
  // Objects and measures take their selected flags.
  void MarkSelected();
  // Every picked item's object and every measure drawn highlighted or plain.
  void HighlightAll(CEditController& controller, bool on) const;
  // The topmost measure, leftmost among equals; only those of the staff
  // index given unless it is -1. Null without measures.
  CMeasure* FindFirstMeasure(int32_t staffIndex) const;
  int32_t GetFirstBarNumber() const;
  int32_t GetLastBarNumber() const;
  // The measures become every measure of the part in the rectangle of staves
  // and bar columns they span; answers the first staff index, -1 without measures.
  int32_t NormaliseMeasureBlock(const CPart& part);
  // The measures become those that hold the notes, chords and rests among
  // the objects; with none of those they stay as they were.
  void CollectOwnerMeasures();

  const std::list<TDisplayItem*>& GetPickedItems() const { return m_pickedItems; }
  const std::list<CChunk*>& GetObjects() const { return m_objects; }
  const std::list<CMeasure*>& GetMeasures() const { return m_measures; }

 private:
  int32_t m_state = 0;
  std::list<TDisplayItem*> m_pickedItems;
  std::list<CChunk*> m_objects;
  std::list<CMeasure*> m_measures;
  const CSelectionRect* m_band = nullptr;
  TGfxRect m_bandRect;
};
