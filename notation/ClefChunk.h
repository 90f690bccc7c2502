#pragma once
// A clef ('clef') in a measure's chunk list: how the staff positions after it
// turn into pitches, which glyph stands there, and for tablature which pitch
// each string line stands for. The staff tells it which measures begin and
// end under it and which time columns it governs.

#include <cstdint>
#include <vector>

#include "notation/ClefKinds.h"
#include "notation/MeasureRoleList.h"
#include "score/chunks/MeasureChunk.h"
#include "score/model/Tags.h"

class CVeBaseChunk;
class CClefChunk;

// After a clef arrived, changed or went: the staff of the measure relinks.
void RebuildClefsOf(CMeasure* measure);

class CClefChunk : public CMeasureChunk {
 public:
  static bool classof(const CScoreObject* object) { return object->GetTag() == tags::kClef; }
  static constexpr int32_t kTreble = kClefTreble;
  static constexpr int32_t kBass = kClefBass;
  static constexpr int32_t kPercussion = kClefPercussion;
  static constexpr int32_t kTablature = kClefTablature;
  // Roles of a referring measure.
  static constexpr int kRoleStart = 0;
  static constexpr int kRoleEnd = 1;
  // From this file version on a clef stores its string pitches.
  static constexpr uint16_t kStringPitchVersion = 585;

  explicit CClefChunk(uint32_t id, int32_t kind = kTreble);
  // The measures and columns that refer to the clef forget it.
  ~CClefChunk() override;

  int32_t GetKind() const { return m_kind; }
  void SetKind(int32_t kind) { m_kind = kind; }
  // Directly without a recording transaction, else as one undo step.
  void SetClefType(CEditTransaction& transaction, int32_t kind);

  // MIDI pitches of the tablature strings, index 0 the lowest line.
  const std::vector<int32_t>& GetStringPitches() const { return m_stringPitches; }
  void SetStringPitches(std::vector<int32_t> pitches) { m_stringPitches = std::move(pitches); }
  // The stored pitch; beyond the stored ones, the default tuning of the
  // measure's line count.
  int32_t GetTabStringPitch(int32_t index) const;
  // Grows the stored pitches (new ones 0) to reach the index. A negative
  // index stores nothing.
  void StoreTabStringPitch(int32_t index, int32_t pitch);
  void SetTabStringPitch(CEditTransaction& transaction, int32_t index, int32_t pitch);

  // The diatonic step of a staff position under this clef, and back.
  int32_t PositionToStep(int32_t position) const { return ClefPositionToStep(m_kind, position); }
  int32_t StepToPosition(int32_t step, int32_t octave) const { return ClefStepToPosition(m_kind, step, octave); }
  int32_t GetWidth(int32_t unit, bool small) const { return ClefWidth(unit, small); }
  uint32_t GetCommandId() const { return ClefForm(m_kind).commandId; }
  uint32_t GetToolId() const override { return GetCommandId(); }
  // Whether the clef takes part in a selection or a tool's action.
  bool MatchesFilter(uint32_t filter, uint32_t commandId, uint32_t mode) const;
  // The display item's hit test asks the filter.
  bool HitTest(const TDisplayItem& item, uint32_t hitFlags, uint32_t toolId, uint32_t mode) const override {
    (void)item;
    return MatchesFilter(hitFlags, toolId, mode);
  }

  void RegisterMeasure(CMeasure* measure, int role);
  void UnregisterMeasure(const CMeasure* measure, int role);
  const std::vector<CMeasure*>& GetMeasures(int role) const;
  void AddColumn(CVeBaseChunk* column);
  void RemoveColumn(const CVeBaseChunk* column);
  const std::vector<CVeBaseChunk*>& GetColumns() const { return m_columns; }

  // The clef's back references are dropped, and the staff rebuilds them
  // once the clef stands in the measure.
  bool Attach(CMeasure* measure) override;
  // A clef inside a measure never moves to the measure's very start.
  void Move(CEditTransaction& transaction, int32_t position) override;
  // Keeps a gap of 5/4 of the line spacing to the neighbouring time column
  // and clef on the side it moves to.
  bool CanMoveTo(int32_t position, int32_t* adjusted) const override;
  // One step "Delete clef" that records kind, visibility and strings first.
  bool Delete(CEditTransaction& transaction, int32_t flag) override;
  // The same clef, strings and visibility at the same place of the target;
  // a clef standing there already takes them instead of a second one.
  void CopyTo(CMeasure* target, CEditTransaction& transaction, CPasteAssociationsMap& map,
              const TPasteOptions* options, int32_t offset) const override;
  void CreateDisplayItems(TDisplayItemPool& pool, int32_t xOffset, int32_t space,
                          std::vector<int32_t>& newItems) override;
  // Strings only from file version 585 on.
  void ReadPayload(CZidReader& reader, TZidLoadContext& context) override;
  // The staff learns which measures and columns the loaded clef governs.
  void AfterLoad() override { RebuildClefsOf(GetMeasure()); }
  void WritePayload(CZidWriter& writer, bool copyMarkedOnly) const override;

  void Draw(IScorePainter& painter, const TDisplayItem* item, uint32_t flags, int32_t extra) override;
 private:
  void UnlinkAll();

  int32_t m_kind;
  TMeasureRoleList m_roles[2];
  std::vector<CVeBaseChunk*> m_columns;
  std::vector<int32_t> m_stringPitches;
};

// A clef of kind 1 at the position with the id, as one undo step when the
// transaction records; the clef the measure then holds under that id.
CClefChunk* InsertClef(CEditTransaction& transaction, CMeasure* measure, int32_t position, uint32_t id);
// The direct form of the insertion and its undo: the clef enters or leaves
// the measure and the staff rebuilds its clefs.
CClefChunk* AttachNewClef(CMeasure* measure, int32_t position, uint32_t id);
bool DetachClef(CClefChunk* clef);
