#pragma once
// Tempo-change lines ('acc-'): accelerando, deceleration and ritenuto. The
// line covers the time columns between its markers; its MIDI twin ramps the
// tempo over them from the begin to the end percentage of the tempo in force.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "notation/LongChunk.h"
#include "notation/LongChunkData.h"
#include "score/model/Tags.h"

class CMeasure;
class CPasteAssociationsMap;
class CStaff;
class CMidiAccelerando;
class CVerticalEventChunk;

// What every tempo-change span shares: the covered columns, the line's
// height and the MIDI twin, which the span owns.
class CTempoChunkData : public CLongChunkData {
 public:
  CTempoChunkData(uint32_t id, uint32_t tag);
  // The columns and the twin are let go.
  ~CTempoChunkData() override;

  virtual int32_t GetBeginValue() const = 0;
  virtual int32_t GetEndValue() const = 0;
  virtual void SetBeginValue(int32_t value) = 0;
  virtual void SetEndValue(int32_t value) = 0;

  // The span's side of a column's registration.
  void AddColumn(CVerticalEventChunk* column);
  void RemoveColumn(const CVerticalEventChunk* column);
  void ReleaseColumns();
  // The time columns from the start marker up to (not including) the end
  // marker, or to the staff's end without one; none without a start.
  void CollectColumns();
  const std::vector<CVerticalEventChunk*>& GetColumns() const { return m_columns; }
  CVerticalEventChunk* GetFirstColumn() const { return m_columns.empty() ? nullptr : m_columns.front(); }
  CVerticalEventChunk* GetLastColumn() const { return m_columns.empty() ? nullptr : m_columns.back(); }
  // The ticks the twin ramps over; 0 without a column or MIDI bar.
  int32_t GetStartTick() const;
  int32_t GetEndTick() const;
  CMidiAccelerando* GetMidiAccelerando() const;

  bool HasBasePitch() const override { return true; }
  int32_t GetBasePitch() const override { return m_basePitch; }
  void SetBasePitch(int32_t value) override { m_basePitch = value; }
  void RelinkAnchors() override { CollectColumns(); }
  void UpdateMidiTwin() override;
  void HighlightAnchors(bool on) override;

  void ReadPayload(CZidReader& reader, TZidLoadContext& context) override;
  void WritePayload(CZidWriter& writer) const override;

 protected:
  // The twin hears that the column's measure changed.
  void TellTwin(const CVerticalEventChunk* column);

 private:
  std::vector<CVerticalEventChunk*> m_columns;
  int32_t m_basePitch = 0;
  std::unique_ptr<CMidiAccelerando> m_twin;
};

class CAccelerandoChunkData : public CTempoChunkData {
 public:
  static constexpr uint32_t kTag = MakeTag("acc-");
  static constexpr uint32_t kStartTag = MakeTag("acc[");
  static constexpr uint32_t kEndTag = MakeTag("acc]");
  static constexpr int32_t kAccelerando = 3;
  static constexpr int32_t kDeceleration = 4;
  static constexpr int32_t kRitenuto = 9;
  static constexpr int32_t kDefaultBasePitch = 0x8801000;
  // Files before this version hold no name.
  static constexpr uint16_t kNameVersion = 577;

  // A kind other than 3, 4 or 9 becomes an accelerando from 100 to 150;
  // those take their values from the application's options.
  CAccelerandoChunkData(uint32_t id, int32_t kind);

  int32_t GetKind() const override { return m_kind; }
  int32_t GetBeginValue() const override { return m_begin; }
  int32_t GetEndValue() const override { return m_end; }
  // The twin redoes its measures and the staff's track rebuilds.
  void SetBeginValue(int32_t value) override;
  void SetEndValue(int32_t value) override;
  std::string GetName() const override { return m_name; }
  void SetName(const std::string& text) override { m_name = text; }
  // The word drawn when there is no name: "accel.", "decel." or "rit.".
  const char* GetWord() const;
  // One step "Accelerando/descelerando properties".
  bool ChangeValues(CEditTransaction& transaction, int32_t begin, int32_t end);
  // The paste of the line on the staff: its markers where the copied ones
  // map to, moved by shift; the settings copied.
  CAccelerandoChunkData* CreateFromSelection(CStaff* staff, CEditTransaction& transaction, CPasteAssociationsMap& map,
                                             int32_t shift) const;
  CLongChunkData* CopyTo(CStaff* staff, CEditTransaction& transaction, CPasteAssociationsMap& map,
                         int32_t shift) const override {
    return CreateFromSelection(staff, transaction, map, shift);
  }

  bool LinksMarkers() const override { return true; }
  int32_t GetEndOffset(int32_t spacing) const override { return spacing * 9 / 8; }
  void CopyFrom(CEditTransaction& transaction, const CLongChunkData& other) override;
  // "Delete accelerando" (kind 3) or "Delete descelerando": the values,
  // height, visibility and name are recorded so that undo brings them back.
  bool DeleteUndoable(CEditTransaction& transaction, int32_t flag) override;
  bool ComesBackFromPayload() const override { return true; }

  void ReadPayload(CZidReader& reader, TZidLoadContext& context) override;
  void WritePayload(CZidWriter& writer) const override;
  void ResolveReference(CScoreObject* object) override;

 protected:
  std::unique_ptr<CLongChunk> NewSegment(uint32_t id) override;

 private:
  int32_t m_begin = 100;
  int32_t m_end = 150;
  int32_t m_kind = kAccelerando;
  std::string m_name;
};

// The part of a tempo-change line in one measure ('acc~').
class CAccelerandoChunk : public CLongChunk {
 public:
  CAccelerandoChunk(uint32_t id, CAccelerandoChunkData* span);
  CAccelerandoChunkData* GetData() const;
  // 16552 for kind 4, 16526 for kind 9, else 16527.
  uint32_t GetToolId() const override;
  bool HitTest(const TDisplayItem& item, uint32_t hitFlags, uint32_t toolId, uint32_t mode) const override;
  // The word (or name) on the first segment and the dashed line.
  void Draw(IScorePainter& painter, const TDisplayItem* item, uint32_t flags, int32_t extra) override;
};

// A new line from (startMeasure, startPosition) to (endMeasure,
// endPosition) on the start measure's staff, for the importers.
CAccelerandoChunkData* CreateAccelerandoSpan(CEditTransaction& transaction, CMeasure* startMeasure,
                                             int32_t startPosition, CMeasure* endMeasure, int32_t endPosition,
                                             int32_t kind);
