#pragma once
// A span ('xxx-'): a symbol that runs from one point of a staff to another.
// The staff owns it. Kinds add what they link (notes, chords) and how they
// are deleted.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "score/model/ScoreObject.h"

class CChunk;
struct TArcPoints;
class CEditTransaction;
class CLongChunk;
class CLongChunkEnd;
class CMeasure;
class CMultiOperation;
class CPasteAssociationsMap;
class CStaff;
class CZidReader;
class CZidWriter;

class CLongChunkData : public CScoreObject {
 public:
  CLongChunkData(uint32_t tag, uint32_t id) : CScoreObject(tag, id) {}
  // The segments go, the markers forget the span, and a span still in its
  // staff's list leaves it.
  ~CLongChunkData() override;
  CLongChunkData(const CLongChunkData&) = delete;
  CLongChunkData& operator=(const CLongChunkData&) = delete;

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
  // False when the span is not worth keeping.
  virtual bool IsValid() const { return true; }
  virtual bool GetKindFlag() const { return false; }

  // The markers. A '[' marker starts the span, a ']' marker ends it; the
  // marker then knows the span. Kinds without markers ignore both.
  CLongChunkEnd* GetStartMarker() const { return m_start; }
  CLongChunkEnd* GetEndMarker() const { return m_end; }
  // Kinds that know their markers (and delete them with themselves) link
  // them; the others leave them to their ids and their own records.
  virtual bool LinksMarkers() const { return false; }
  virtual void AttachEnd(CLongChunkEnd* marker);
  virtual void DetachEnd(CLongChunkEnd* marker);

  // The segments, one a crossed measure from the start to the end. A rebuild
  // keeps the segment already in a measure; without an id counter it makes
  // none. Then the kind relinks what lies under it and lays out.
  virtual void RebuildSegments();
  virtual void LayoutSegments();
  void CollectSegments(CScoreObjectList& list) const;
  const std::vector<CLongChunk*>& GetSegments() const { return m_segments; }
  CLongChunk* GetFirstSegment() const { return m_segments.empty() ? nullptr : m_segments.front(); }
  CLongChunk* GetLastSegment() const { return m_segments.empty() ? nullptr : m_segments.back(); }
  // The segment's side of its destruction.
  void ForgetSegment(const CLongChunk* segment);
  // The sum of the segments' widths, at least 1.
  int32_t GetTotalLength() const { return m_totalLength; }
  // How far a segment that does not begin (end) the span reaches past its
  // left (right) edge, for the staff line spacing.
  virtual int32_t GetStartOffset(int32_t spacing) const {
    (void)spacing;
    return 0;
  }
  virtual int32_t GetEndOffset(int32_t spacing) const {
    (void)spacing;
    return 0;
  }

  // Voice: -1 the span belongs to every voice.
  virtual int32_t GetVoice() const { return -1; }
  virtual void SetVoice(int32_t voice) { (void)voice; }
  // Kinds with a vertical position of their own.
  virtual bool HasBasePitch() const { return false; }
  virtual int32_t GetBasePitch() const { return 0; }
  virtual void SetBasePitch(int32_t value) { (void)value; }
  virtual bool HasProperty0() const { return false; }
  virtual int32_t GetProperty0() const { return 0; }
  virtual void SetProperty0(int32_t value) { (void)value; }
  virtual std::string GetName() const { return {}; }
  virtual void SetName(const std::string& text) { (void)text; }
  bool HasName() const { return !GetName().empty(); }
  // The builder makes a note group the span's MIDI twin.
  void LinkMidiTwin(CMidiSyncObject* group) { SetMidiObject(group); }
  // The curve of the arc-shaped kinds; null for the others.
  virtual TArcPoints* GetArcPoints() { return nullptr; }

  // Kinds recompute the chords under them, refill their MIDI group, and
  // mark (on) or unmark what they anchor.
  virtual void RelinkAnchors() {}
  virtual void UpdateMidiTwin() {}
  virtual void HighlightAnchors(bool on) { (void)on; }
  // Takes the settings of a span of the same kind, undoably: here what every
  // kind keeps alike (its own hidden flag, voice, base pitch, property 0 and
  // name); kinds add their shape and their own values.
  virtual void CopyFrom(CEditTransaction& transaction, const CLongChunkData& other);
  // A copy of the span on another staff, its ends where the map puts the
  // copied chunks (moved by shift); null for kinds that are not copied.
  virtual CLongChunkData* CopyTo(CStaff* staff, CEditTransaction& transaction, CPasteAssociationsMap& map,
                                 int32_t shift) const {
    (void)staff, (void)transaction, (void)map, (void)shift;
    return nullptr;
  }
  // The ossia keeps its markers off the barlines.
  virtual void AdjustEnds(CEditTransaction& transaction) { (void)transaction; }
  // A span whose markers went to another staff follows them there (a copy
  // replaces it); markers on two staves delete it.
  virtual void MoveToEndsStaff(CEditTransaction& transaction);
  // For kinds anchored by the chunks they join: anchors on two staves delete
  // the span; on another staff than the span's, it moves there. Nothing
  // while an anchor is missing.
  void FollowAnchorsStaff(CEditTransaction& transaction);
  // The staff's MIDI track rebuilds its pending measures.
  void MarkMidiTrackDirty();

  // Marks: a span's mark is its markers' mark.
  void SetCopyMark(bool value) override;
  // Marked when the span is selected or a marker (or its measure) is.
  bool TakeSelectionAsCopyMark() override;
  // For each listed voice the span belongs to, the span is marked.
  void MarkIfVoices(const int32_t* voices, int32_t count);
  // The span, its links and its place in the staff go as one undo step.
  virtual bool DeleteUndoable(CEditTransaction& transaction, int32_t flag) = 0;
  // True when the payload holds everything of the span but its staff and the
  // links that steps of their own restore, so that a deleted span comes back
  // from its payload unchanged.
  virtual bool ComesBackFromPayload() const { return false; }
  // Appends to the list the steps that bring the span back as it stands:
  // the span (from its payload where its kind comes back from it), its
  // markers, its hidden state and, for kinds that join chunks, the links.
  virtual void PushRecreateOps(CMultiOperation& list);

  // Stored references: entry 0 the staff, entry 1 the start and end markers,
  // entry 2 what the kind links (notes, chords).
  virtual void PrepareReferences();
  // The span part (staff id, marker ids, hidden flag); each kind reads and
  // writes its own fields after it.
  void ReadPayload(CZidReader& reader, TZidLoadContext& context) override;
  // The staff the span's record names takes it when its own record had no
  // room to list it; every object then goes on to ResolveReference.
  void ResolveListedReference(std::size_t list, CScoreObject* object) override;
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
  void AssociateChunk(CEditTransaction& transaction, CChunk* chunk);

  // Undoable changes common to every span.
  void ChangeProperty(CEditTransaction& transaction, int32_t index, int32_t value);
  void ChangeProperty0(CEditTransaction& transaction, int32_t value) { ChangeProperty(transaction, 0, value); }
  void ChangeVisibility(CEditTransaction& transaction, bool hidden);
  void ChangeVoice(CEditTransaction& transaction, int32_t voice);
  void ChangeBasePitch(CEditTransaction& transaction, int32_t value);
  void ChangeName(CEditTransaction& transaction, const std::string& text);

  // For the converter of old files, which makes records without reading
  // them.
  void SetStoredStaffId(uint32_t id);
  void SetStoredEndIds(uint32_t startId, uint32_t endId) { SetStoredMarkerIds(startId, endId); }
  size_t GetStoredLinkCount() const;
  void AddStoredLinkId(uint32_t id);


  // The display switch: while one of its handles is dragged the span's
  // segments are not drawn.
  bool AreSegmentsShown() const { return m_segmentsShown; }
  void SetSegmentsShown(bool shown) { m_segmentsShown = shown; }

 protected:
  static constexpr size_t kStaffList = 0;
  static constexpr size_t kMarkerList = 1;
  static constexpr size_t kLinkList = 2;

  // The last step of a deletion: the span leaves its staff and is deleted
  // (gone on return).
  void DeleteFromStaff(CEditTransaction& transaction);
  // The start marker, the end marker, then the span (gone on return); always
  // true, the answer of the deletions built on it.
  bool DeleteWithMarkers(CEditTransaction& transaction);
  // A marker of the span's kind named by the stored marker ids is linked.
  void ResolveMarker(CScoreObject* object);
  // The segment of the kind for a measure; null for kinds without segments.
  virtual std::unique_ptr<CLongChunk> NewSegment(uint32_t id);
  // The segments, one a measure from the end measures, without laying out.
  void BuildSegments();
  // Each segment's lengths before and after it, and the total length, from
  // the segments' extents.
  void MeasureSegmentLengths();
  // At least 1.
  void SetTotalLength(int32_t length) { m_totalLength = length < 1 ? 1 : length; }
  // The measures of the span's ends; false when an end is missing.
  virtual bool GetEndMeasures(CMeasure*& first, CMeasure*& last) const;
  // The x of the span's ends within their bar columns.
  virtual int32_t GetStartX() const;
  virtual int32_t GetEndX() const;

 private:
  CStaff* m_staff = nullptr;
  CLongChunkEnd* m_start = nullptr;
  CLongChunkEnd* m_end = nullptr;
  std::vector<CLongChunk*> m_segments;
  int32_t m_totalLength = 1;
  uint8_t m_hidden = 0;
  bool m_segmentsShown = true;
};

// A voice as spans keep it: -1 (every voice), a slot 0 to 3, or 0x7fffffff
// (none); any other value, as a damaged file may hold, reads as -1.
int32_t SoundSpanVoice(int32_t voice);

// The span of a tag with the id; null for a tag that names no span.
std::unique_ptr<CLongChunkData> CreateSpanForTag(uint32_t tag, uint32_t id, int32_t kind);
