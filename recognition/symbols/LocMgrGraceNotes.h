#pragma once
// The grace notes of a page, each with the stems the grace-note check found
// for it; emitted with the step of the first head of its first stem.

#include <vector>

#include "recognition/symbols/LocMgr.h"

class CLocMgrGraceNotes : public CLocMgr {
 public:
  // A stem of a grace note as the grace-note check records it: its box and
  // the step codes of its heads, top first.
  struct TGraceStem {
    RECT rect;
    std::vector<int> headSteps;
  };
  struct TGraceNoteData : TLocMgrData {
    using TLocMgrData::TLocMgrData;
    std::vector<TGraceStem> stems;
  };

  using CLocMgr::CLocMgr;
  // The new item with no stems, or null (nothing added) when the rectangle
  // covers more than 499 per mille of the smaller of itself and an item held.
  TGraceNoteData* AddGraceItem(int stave, const RECT& rect);
  TGraceNoteData* AddGraceNote(int stave, const RECT& rect) { return AddGraceItem(stave, rect); }
  // The rectangle and the head's step to the grace-note store; an item
  // whose stems hold no head has nothing to store.
  void EmitItem(int i, CScoreCursor* cursor, int slot) override;
  TGraceNoteData& GetGraceNote(int i) const;
};
