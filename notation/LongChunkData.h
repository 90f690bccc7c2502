#pragma once
// A span ('xxx-'): a symbol that runs from one point of a staff to another.
// The staff owns it. Kinds add what they link (notes, chords) and how they
// are deleted.

#include <cstdint>

#include "score/model/ScoreObject.h"

class CEditTransaction;
class CStaff;

class CLongChunkData : public CScoreObject {
 public:
  CLongChunkData(uint32_t tag, uint32_t id) : CScoreObject(tag, id) {}
  // A span still in its staff's list leaves it.
  ~CLongChunkData() override;

  CStaff* GetStaff() const { return m_staff; }
  // Has the staff append the span (a former staff lets it go).
  void SetStaff(CStaff* staff);
  // The plain link, for the staff's side.
  void SetStaffLink(CStaff* staff) { m_staff = staff; }

  virtual bool IsHidden() const { return m_hidden != 0; }
  virtual void SetHidden(bool hidden) { m_hidden = hidden ? 1 : 0; }
  // The kind passed to the span's creation; 0 for kinds without variants.
  virtual int32_t GetKind() const { return 0; }
  virtual int32_t GetProperty(int32_t index) const {
    (void)index;
    return 0;
  }
  virtual void SetProperty(int32_t index, int32_t value) { (void)index, (void)value; }
  // True when the span has what it needs to exist.
  virtual bool IsComplete() const { return true; }
  // The span, its links and its place in the staff go as one undo step.
  virtual bool DeleteUndoable(CEditTransaction* transaction, int32_t flag) = 0;

  // Undoable changes common to every span.
  void ChangeProperty(CEditTransaction* transaction, int32_t index, int32_t value);
  void ChangeVisibility(CEditTransaction* transaction, bool hidden);

 protected:
  // The last step of a deletion: the span leaves its staff and is deleted
  // (gone on return).
  void DeleteFromStaff(CEditTransaction* transaction);

 private:
  CStaff* m_staff = nullptr;
  uint8_t m_hidden = 0;
};

// The span of a tag with the id, for the tags that the model builds; null
// for any other tag.
CLongChunkData* CreateSpanForTag(uint32_t tag, uint32_t id, int32_t kind);
