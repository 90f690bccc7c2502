#pragma once
// The base of every notation symbol: where the laid-out pages show it (its
// display items and nudge handles in the score's pools), its hidden flag, and
// its record.

#include <cstdint>
#include <vector>

#include "score/layout/DisplayItem.h"
#include "score/model/ScoreObject.h"

class CEditTransaction;
class IScorePainter;
class CZidWriter;

class CChunk : public CScoreObject {
 public:
  // Draw flags.
  static constexpr uint32_t kDrawSelected = 0x1;
  static constexpr uint32_t kDrawMarked = 0x2;
  static constexpr uint32_t kDrawVoiceMarked = 0x4;
  static constexpr uint32_t kDrawCurrentObject = 0x8;
  static constexpr uint32_t kDrawHidden = 0x10;

  CChunk(uint32_t tag, uint32_t id) : CScoreObject(tag, id) {}
  // Releases every display item and nudge handle back to its pool.
  ~CChunk() override;

  virtual bool IsHidden() const { return m_hidden != 0; }
  // False while the symbol's drawing is switched off (a span being dragged).
  virtual bool IsShown() const { return true; }
  // The caller's draw flags with this symbol's selection and hidden bits.
  uint32_t ColorFlags(uint32_t flags) const {
    return flags | (IsSelected() ? kDrawSelected : 0) | (IsHidden() ? kDrawHidden : 0);
  }
  virtual void SetHidden(bool hidden) { m_hidden = hidden ? 1 : 0; }

  virtual void AddNudgeHandle(TNudgeHandlePool* pool, int32_t index);
  // With free set the handle is released and its index returned to the pool.
  virtual void RemoveNudgeHandle(int32_t index, bool free);
  virtual void Drag(TNudgeHandle& handle, int32_t x, int32_t value, CEditTransaction& transaction) {
    (void)handle, (void)x, (void)value, (void)transaction;
  }
  virtual void CreateNudgeHandles(TNudgeHandlePool& pool, std::vector<int32_t>& newIndices,
                                  const TDisplayItem* selected) {
    (void)pool, (void)newIndices, (void)selected;
  }
  // Symbols that show themselves draw here.
  virtual void Draw(IScorePainter& painter, const TDisplayItem* item, uint32_t flags, int32_t extra) {
    (void)painter, (void)item, (void)flags, (void)extra;
  }
  virtual bool Delete(CEditTransaction& transaction, int32_t flag) {
    (void)transaction, (void)flag;
    return false;
  }
  // With free set the item is released and its index returned to the pool.
  virtual void RemoveDrawItem(int32_t index, bool free);
  // Forgets the items without touching them.
  virtual void ClearDrawItems() { m_drawItems.clear(); }
  virtual void AddDrawItem(TDisplayItemPool* pool, int32_t index);
  virtual void ChangeVoice(CEditTransaction& transaction, int32_t voice) { (void)transaction, (void)voice; }
  virtual bool HasContent() const { return true; }
  // -1: the chunk belongs to no voice.
  virtual int32_t GetVoice() const { return -1; }
  virtual CChunk* FindChildById(uint32_t id) const {
    (void)id;
    return nullptr;
  }
  virtual bool HitTest(const TDisplayItem& item, uint32_t hitFlags, uint32_t toolId, uint32_t mode) const {
    (void)item, (void)hitFlags, (void)toolId, (void)mode;
    return false;
  }
  // The palette command that creates this kind of chunk; 0 for none.
  virtual uint32_t GetToolId() const { return 0; }

  // The record, then the records of the objects that depend on it. With
  // copyMarkedOnly set, only copy-marked objects are written by the callers.
  virtual void SaveRecord(CZidWriter& writer, bool copyMarkedOnly) const;
  virtual void SaveDependents(CZidWriter& writer, bool copyMarkedOnly) const { (void)writer, (void)copyMarkedOnly; }
  // Three empty id lists.
  virtual void PrepareReferences();
  virtual bool IsSelectedForEdit() const { return IsSelected(); }
  virtual void WritePayload(CZidWriter& writer, bool copyMarkedOnly) const { (void)writer, (void)copyMarkedOnly; }

  void ReadPayload(CZidReader& reader, TZidLoadContext& context) override;

  // Draws every item; the item's row becomes the painter's current object,
  // and the item draws as current when the given object is null or that row.
  void DrawItems(IScorePainter& painter, const void* currentObject, uint32_t flags, int32_t extra);
  // The same for the items of one row only.
  void DrawItemsOf(const CStaffRow* row, IScorePainter& painter, const void* currentObject, uint32_t flags,
                   int32_t extra);
  // The first item of the row (of any row when null), or null.
  TDisplayItem* FindDrawItem(const CStaffRow* row) const;
  TDisplayItem* GetFirstDrawItem() const { return FindDrawItem(nullptr); }
  const std::vector<int32_t>& GetDrawItemIndices() const { return m_drawItems; }
  const std::vector<int32_t>& GetNudgeHandleIndices() const { return m_nudgeHandles; }

  // A kind-8 handle on the lyric line of the item's row, when some measure of
  // the row has lyric verses.
  void CreateLineHandle(TNudgeHandlePool& pool, std::vector<int32_t>& newIndices, const TDisplayItem& item);

 protected:
  // Takes a handle from the pool, registered with this chunk, and appends its
  // index to the list. Returns the index: taking may move the pool.
  int32_t TakeNudgeHandle(TNudgeHandlePool& pool, std::vector<int32_t>& newIndices, int32_t key, int32_t shape,
                                int32_t value, const TDisplayItem* item);

 private:
  void DrawItem(TDisplayItem& item, IScorePainter& painter, const void* currentObject, uint32_t flags, int32_t extra);

  std::vector<int32_t> m_drawItems;
  TDisplayItemPool* m_drawPool = nullptr;
  std::vector<int32_t> m_nudgeHandles;
  TNudgeHandlePool* m_handlePool = nullptr;
  uint8_t m_hidden = 0;
};
