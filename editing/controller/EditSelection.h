#pragma once
// The selection of a score view: the selected score objects in the order
// they were chosen, its kind (2 after a band) and the band it came from.
// The objects belong to the score.

#include <cstdint>
#include <list>

#include "platform/gfx/GfxTypes.h"

class CScoreObject;

class CEditSelection {
 public:
  static constexpr int32_t kFromBand = 2;

  void Add(CScoreObject* object) { m_objects.push_back(object); }
  // An object the score dropped leaves the selection.
  void Remove(const CScoreObject* object) {
    m_objects.remove_if([object](const CScoreObject* listed) { return listed == object; });
  }
  void Clear();
  bool IsEmpty() const { return m_objects.empty(); }
  const std::list<CScoreObject*>& GetObjects() const { return m_objects; }
  int32_t GetKind() const { return m_kind; }
  void SetKind(int32_t kind) { m_kind = kind; }
  void SetBand(const TGfxRect& band);
  const TGfxRect& GetBand() const { return m_band; }

 private:
  std::list<CScoreObject*> m_objects;
  int32_t m_kind = 0;
  TGfxRect m_band;
};
