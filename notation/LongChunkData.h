#pragma once
// A span ('xxx-'): a symbol that runs from one point of a staff to another.
// The staff owns it. Kinds add what they link (notes, chords) and how they
// are deleted.

#include <cstddef>
#include <cstdint>

#include "score/model/ScoreObject.h"

class CChunk;
class CEditTransaction;
class CStaff;
class CZidReader;
class CZidWriter;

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
  // True when the payload holds everything of the span but its staff and the
  // links that steps of their own restore, so that a deleted span comes back
  // from its payload unchanged.
  virtual bool ComesBackFromPayload() const { return false; }

  // Stored references: entry 0 the staff, entry 1 the start and end markers,
  // entry 2 what the kind links (notes, chords).
  virtual void PrepareReferences();
  // The span part (staff id, marker ids, hidden flag); each kind reads and
  // writes its own fields after it.
  void ReadPayload(CZidReader& reader, TZidLoadContext& context) override;
  virtual void WritePayload(CZidWriter& writer) const;
  // The record of the span; it has no trailing records.
  void SaveRecord(CZidWriter& writer) const;
  // The markers are known by their ids until their kinds link them.
  uint32_t GetStoredMarkerId(bool end) const { return StoredId(kMarkerList, end ? 1 : 0); }
  void SetStoredMarkerIds(uint32_t startId, uint32_t endId);

  // Links (associate) or unlinks the chunk the way the kind joins chunks
  // (a beam its chords); false when the kind takes no such chunk.
  virtual bool LinkChunk(CChunk* chunk, bool associate) {
    (void)chunk, (void)associate;
    return false;
  }
  // The chunk joins the span: a step of the transaction when it records.
  void AssociateChunk(CEditTransaction* transaction, CChunk* chunk);

  // Undoable changes common to every span.
  void ChangeProperty(CEditTransaction* transaction, int32_t index, int32_t value);
  void ChangeVisibility(CEditTransaction* transaction, bool hidden);

 protected:
  static constexpr size_t kStaffList = 0;
  static constexpr size_t kMarkerList = 1;
  static constexpr size_t kLinkList = 2;

  // The last step of a deletion: the span leaves its staff and is deleted
  // (gone on return).
  void DeleteFromStaff(CEditTransaction* transaction);

 private:
  CStaff* m_staff = nullptr;
  uint8_t m_hidden = 0;
};

// The span of a tag with the id: its own class, or a stand-in that keeps the
// record of a kind not built yet; null for a tag that names no span.
CLongChunkData* CreateSpanForTag(uint32_t tag, uint32_t id, int32_t kind);
