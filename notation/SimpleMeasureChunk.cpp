/*
 * Holds what the one-point measure symbols share: filtering, drawing, display extent, deletion,
 * copying and storage. Insertion checks the tag, draws an id, runs an undoable step and finds the
 * new symbol by that id. Copying builds on the same insertion and then adds the properties the
 * step does not carry. CreateSimpleMeasureChunk turns a tag into the matching class, and
 * subclasses supply their own symbol, width, commands and extra stored fields.
 */
#include "notation/SimpleMeasureChunk.h"

#include <algorithm>
#include <iterator>
#include <memory>

#include "editing/undo/Change.h"
#include "editing/undo/CommandIds.h"
#include "editing/undo/EditLevel.h"
#include "editing/undo/OperationSupport.h"
#include "editing/undo/PasteAssociationsMap.h"
#include "editing/undo/SimpleMeasureOperations.h"
#include "notation/DynaSymbolChunk.h"
#include "notation/MeasureSymbols.h"
#include "notation/PedalChunk.h"
#include "notation/TempoSymbolChunk.h"
#include "score/file/ZidReader.h"
#include "score/file/ZidWriter.h"
#include "score/layout/DisplayItem.h"
#include "score/layout/ItemPool.h"
#include "score/layout/ScorePainter.h"
#include "score/model/Measure.h"
#include "score/model/ObjectIds.h"
#include "score/model/Staff.h"
#include "score/model/TagCast.h"

namespace {

// Filter flags and modes of the edit controller.
constexpr uint32_t kFilterTool = 0x10;
constexpr uint32_t kFilterRemove = 0x40;
constexpr uint32_t kFilterAll = 0x100;
constexpr uint32_t kFilterNoTool = 0x10000;
constexpr uint32_t kFilterFamily = 0x100000;
constexpr uint32_t kModeAny = 1;

// The id comes from the counter of the measure's staff. Without a staff a null counter is passed
// on, and the caller treats an id of 0 as failure.
uint32_t NewSymbolId(CEditTransaction& transaction, CMeasure* measure) {
  CStaff* staff = measure ? measure->GetStaff() : nullptr;
  return NewObjectId(transaction, staff ? staff->GetIdCounter() : nullptr);
}

}  // namespace

bool CSimpleMeasureChunk::IsSimpleTag(uint32_t tag) {
  // Each entry is four letters and the terminating zero. Insertion refuses a tag that is not
  // listed, so a new kind needs an entry here as well as a branch in CreateSimpleMeasureChunk.
  static const char kTags[][5] = {"brth", "dyns", "expr", "fing", "pedl", "temp"};
  return std::any_of(std::begin(kTags), std::end(kTags), [tag](const char(&t)[5]) { return MakeTag(t) == tag; });
}

bool CSimpleMeasureChunk::MatchesFilter(uint32_t filter, uint32_t commandId, uint32_t mode) const {
  if (mode & kModeAny) return true;
  // Command 0 stands for no particular tool, so it matches any symbol in removal mode, while
  // another command must be one of the symbol's own.
  if ((filter & kFilterRemove) && (commandId == 0 || IsOwnCommand(commandId))) return true;
  if ((filter & kFilterTool) && MatchesToolBit(commandId)) return true;
  if (filter & kFilterAll) return true;
  if ((filter & kFilterFamily) && MatchesFamilyBit()) return true;
  // Both bits are needed: 0x10010 with command 0 matches here even if the tool test above said no.
  return (filter & kFilterTool) && (filter & kFilterNoTool) && commandId == 0;
}

void CSimpleMeasureChunk::Draw(IScorePainter& painter, const TDisplayItem* item, uint32_t flags, int32_t extra) {
  (void)item, (void)extra;
  // A symbol without a display item is not drawn, and this returns before the colour is pushed, so
  // push and pop stay paired.
  if (!GetFirstDrawItem()) return;
  painter.PushColor(ColorFlags(flags), GetVoice(), 0);
  DrawSymbol(painter, GetX(), GetPitchPosition());
  painter.PopColor(1);
}

void CSimpleMeasureChunk::CreateDisplayItems(TDisplayItemPool& pool, int32_t xOffset, int32_t space,
                                             std::vector<int32_t>& newItems) {
  RegisterExtent(pool, xOffset, space, newItems);
}

void CSimpleMeasureChunk::RegisterExtent(TDisplayItemPool& pool, int32_t xOffset, int32_t unit,
                                         std::vector<int32_t>& newItems) {
  const int32_t x = GetX() + xOffset;
  const int32_t code = GetPitchPosition();
  const int32_t index = pool.Take();
  // The box starts half a unit left of the symbol and ends m_width units right of it. With x 100,
  // unit 12 and width 3 it runs from 94 to 136. The heights count in kCodeStep around the pitch
  // position.
  pool.Get(index)->Set(this, x - unit / 2, code - kCodeStep * GetHeightBelow(), x + m_width * unit,
                       code + kCodeStep * GetHeightAbove(), 0);
  newItems.push_back(index);
}

bool CSimpleMeasureChunk::Delete(CEditTransaction& transaction, int32_t flag) {
  (void)flag;
  CEditLevel level(transaction, cmd::kStepDeleteSymbol);
  // DeleteSymbol opens no edit level itself, so this method supplies the one that names the step.
  return DeleteSymbol(transaction);
}

bool CSimpleMeasureChunk::DeleteSymbol(CEditTransaction& transaction) {
  CMeasure* measure = GetMeasure();
  // A symbol in no measure cannot be deleted by a step, so it is left alone and the answer is
  // false.
  if (!measure) return false;
  PrepareUndo(transaction, [&] {
    SetPitchPosition(transaction, GetPitchPosition());
    SetVisibility(transaction, false);
  });
  // The removal comes after the preparation, while the symbol is still in its measure for the
  // property changes.
  return TryChange<COpSimpleMeasureChunkDel>(transaction, this);
}

void CSimpleMeasureChunk::CopyTo(CMeasure* target, CEditTransaction& transaction, CPasteAssociationsMap& map,
                                 const TPasteOptions* options, int32_t offset) const {
  (void)options;
  // The paste reads the copy back from its map; the pointer is not needed here.
  (void)CopySymbolTo(target, transaction, map, offset);
}

CSimpleMeasureChunk* CSimpleMeasureChunk::CopySymbolTo(CMeasure* target, CEditTransaction& transaction,
                                                       CPasteAssociationsMap& map, int32_t offset) const {
  // The copy has the same tag and value, and its position is shifted: 480 with an offset of 240
  // lands at 720. The step can be refused, so the result may be null.
  CSimpleMeasureChunk* copy =
      InsertSimpleMeasureChunk(transaction, target, GetTag(), m_value, GetPosition() + offset);
  if (!copy) return nullptr;
  // The source's id leads to the copy, which is how the paste finds it later.
  map.Associate(GetId(), copy);
  copy->SetPitchPosition(transaction, GetPitchPosition());
  // The second argument is the hidden state, so a visible symbol needs no change.
  if (IsHidden()) copy->SetVisibility(transaction, true);
  return copy;
}

void CSimpleMeasureChunk::ReadPayload(CZidReader& reader, TZidLoadContext& context) {
  // The order of reads is the record's layout and must match WritePayload. The width is updated
  // last because it can depend on the value: a pedal mark is 3 wide for value 1 and 2 otherwise.
  CMeasureSimplePosChunk::ReadPayload(reader, context);
  m_value = reader.ReadU16();
  ReadKindFields(reader);
  m_unread.Read(reader);
  UpdateWidth();
}

void CSimpleMeasureChunk::WritePayload(CZidWriter& writer, bool copyMarkedOnly) const {
  CMeasureSimplePosChunk::WritePayload(writer, copyMarkedOnly);
  // Only the low 16 bits are stored, and they are read back unsigned, so a value has to lie in
  // 0..65535 to survive saving.
  writer.WriteU16(static_cast<uint16_t>(m_value));
  WriteKindFields(writer);
  // Data that the read left over after the known fields is written back at the same place, behind
  // the kind's own fields.
  m_unread.Write(writer);
}

// ---- making and inserting ----

std::unique_ptr<CSimpleMeasureChunk> CreateSimpleMeasureChunk(uint32_t tag, uint32_t id, int32_t value) {
  // Breath marks and expressions have no value, so it is dropped for them. An unknown tag gives
  // null.
  if (tag == CBreathChunk::kTag) return std::make_unique<CBreathChunk>(id);
  if (tag == tags::kDynamics) return std::make_unique<CDynaSymbolChunk>(id, value);
  if (tag == CExpressionChunk::kTag) return std::make_unique<CExpressionChunk>(id);
  if (tag == CRehearsalChunk::kTag) return std::make_unique<CRehearsalChunk>(id, value);
  if (tag == CPedalChunk::kTag) return std::make_unique<CPedalChunk>(id, value);
  if (tag == CTempoSymbolChunk::kTag) return std::make_unique<CTempoSymbolChunk>(id, value);
  return nullptr;
}

void RelinkAfterSimpleSymbol(CMeasure* measure, uint32_t tag) {
  CStaff* staff = measure ? measure->GetStaff() : nullptr;
  // Only dynamics are linked to one another along the staff, so the other tags need nothing here.
  if (staff && tag == tags::kDynamics) staff->RelinkDynamicsFrom(measure);
}

CSimpleMeasureChunk* InsertSimpleMeasureChunk(CEditTransaction& transaction, CMeasure* measure, uint32_t tag,
                                              int32_t value, int32_t position) {
  // These checks come before an id is drawn, so a refused insertion uses none up.
  if (!measure || !CSimpleMeasureChunk::IsSimpleTag(tag)) return nullptr;
  const uint32_t id = NewSymbolId(transaction, measure);
  if (id == 0) return nullptr;
  if (!TryChange<COpSimpleMeasureChunkIns>(transaction, measure, tag, value, id, position)) return nullptr;
  // The step reports only success, so the symbol is fetched from the measure by the id it was
  // given.
  return dynamic_cast<CSimpleMeasureChunk*>(measure->FindChunkById(id));
}

CDynaSymbolChunk* InsertDynamics(CEditTransaction& transaction, CMeasure* measure, int32_t level, int32_t position) {
  return DynCast<CDynaSymbolChunk>(InsertSimpleMeasureChunk(transaction, measure, tags::kDynamics, level, position));
}

CExpressionChunk* InsertExpression(CEditTransaction& transaction, CMeasure* measure, int32_t position) {
  // The value is passed as 0 because CreateSimpleMeasureChunk ignores it for this tag.
  return DynCast<CExpressionChunk>(InsertSimpleMeasureChunk(transaction, measure, CExpressionChunk::kTag, 0, position));
}
