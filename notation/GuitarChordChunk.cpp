/*
 * Keeps a chord symbol's record and display override, builds its name, and handles drawing,
 * editing, copying and storage. In a measure, record changes go through undoable steps; outside
 * one they are written directly. Drawing passes the record and the finished name to a drawer, with
 * the mode taken from the override or the document options. Copying inserts an empty symbol first
 * and then fills it, and reading must follow the order in which the payload is written.
 */
#include "notation/GuitarChordChunk.h"

#include <algorithm>
#include <memory>

#include "app/settings/PropertiesOwner.h"
#include "editing/undo/Change.h"
#include "editing/undo/ChunkOperations.h"
#include "editing/undo/CommandIds.h"
#include "editing/undo/EditLevel.h"
#include "editing/undo/EditTransaction.h"
#include "editing/undo/GuitarChordOperations.h"
#include "editing/undo/OperationSupport.h"
#include "editing/undo/PasteAssociationsMap.h"
#include "notation/GuitarChordChunkDrawer.h"
#include "score/file/ZidReader.h"
#include "score/file/ZidWriter.h"
#include "score/layout/DisplayItem.h"
#include "score/layout/ScorePainter.h"
#include "score/model/Measure.h"
#include "score/model/TagCast.h"

namespace {

// Files before this version keep no display override.
constexpr uint16_t kDisplayOverrideVersion = 515;

// Letters 1 to 7 map to C, D, E, F, G, A, B. Zero gives a space, which does enter the name, and
// the drawer treats a name of spaces alone as empty. Values from 8 up give '\0', which AppendNote
// skips.
char NoteLetter(uint8_t note) {
  static constexpr char kLetters[] = " CDEFGAB";
  const int letter = std::min(note & TChordDiagram::kLetterMask, 8);
  return letter < 8 ? kLetters[letter] : '\0';
}

void AppendNote(std::string& out, uint8_t note) {
  if (const char letter = NoteLetter(note)) out += letter;
  if (note & TChordDiagram::kSharp) out += '#';
  if (note & TChordDiagram::kFlat) out += 'b';
}

}  // namespace

CGuitarChordChunk::CGuitarChordChunk(uint32_t id)
    : CMeasureSimplePosChunk(id, kTag, kDefaultCode), m_record(NewRecord()) {}

TChordDiagram CGuitarChordChunk::NewRecord() {
  TChordDiagram record;
  record.SetShape(6, 5);
  return record;
}

void CGuitarChordChunk::SetRecord(const TChordDiagram& record, uint8_t displayOverride) {
  m_record = record;
  m_displayOverride = displayOverride;
}

void CGuitarChordChunk::ChangeRecord(CEditTransaction& transaction, const TChordDiagram& record,
                                     uint8_t displayOverride) {
  // A step finds the symbol through its measure, so without one the record is set directly and
  // nothing is recorded for undo.
  if (!GetMeasure()) {
    SetRecord(record, displayOverride);
    return;
  }
  // The step names this chord symbol in its measure, so it applies.
  Change<COpGuitarChordChunkChange>(transaction, this, TGuitarChordState{record, displayOverride});
}

// The three stored spellings of major and of minor are reduced to one form each. The comparison is
// case-sensitive, since "M" and "m" differ in meaning, and it covers the whole text: other
// qualities pass through unchanged.
std::string CGuitarChordChunk::QualityText(const std::string& stored, bool longNames) {
  if (stored == "maj" || stored == "ma" || stored == "M") return longNames ? "maj" : "M";
  if (stored == "min" || stored == "mi" || stored == "m") return longNames ? "min" : "m";
  return stored;
}

std::string CGuitarChordChunk::GetName(bool longNames) const {
  std::string name;
  // Root G with a flat, quality "mi" and extension "7" give "Gbm7", or "Gbmin7" with long names.
  AppendNote(name, m_record.root);
  name += QualityText(TChordDiagram::FieldText(m_record.quality.data(), m_record.quality.size()), longNames);
  name += TChordDiagram::FieldText(m_record.extension1.data(), m_record.extension1.size());
  name += TChordDiagram::FieldText(m_record.extension2.data(), m_record.extension2.size());
  // Zero means no bass, so the slash is left out too.
  if (m_record.bass != 0) {
    name += '/';
    AppendNote(name, m_record.bass);
  }
  return name;
}

int CGuitarChordChunk::GetDisplayMode() const {
  int mode = kNameAndDiagram;
  if (m_displayOverride != 0) {
    // The override stores the mode plus one, leaving 0 for "follow the document". An override of 3
    // gives mode 2, name only; 4 gives 3, which is out of range and falls back to name and
    // diagram, not to the document's option.
    mode = m_displayOverride - 1;
  } else if (const IPropertiesOwner* options = GetDocumentProperties()) {
    mode = options->GetPropInt(kOptionMode);
  }
  return mode >= kNameAndDiagram && mode <= kNameOnly ? mode : kNameAndDiagram;
}

void CGuitarChordChunk::Draw(IScorePainter& painter, const TDisplayItem* item, uint32_t flags, int32_t extra) {
  (void)item, (void)extra;
  const IPropertiesOwner* options = GetDocumentProperties();
  const bool longNames = options && options->GetPropBool(kOptionLongNames);
  const int32_t size = GetDiagramSize();
  painter.PushColor(ColorFlags(flags), 0, 0);
  // The drawer completes a record without strings or rows, for good.
  CGuitarChordChunkDrawer drawer(m_record, GetName(longNames));
  drawer.Draw(painter, GetX(), GetPitchPosition(), size, GetDisplayMode());
  painter.PopColor(1);
}

void CGuitarChordChunk::CreateDisplayItems(TDisplayItemPool& pool, int32_t xOffset, int32_t space,
                                           std::vector<int32_t>& newItems) {
  RegisterExtent(pool, xOffset, space, newItems);
}

bool CGuitarChordChunk::Delete(CEditTransaction& transaction, int32_t flag) {
  CEditLevel level(transaction, cmd::kStepDeleteGuitarChord);
  // Undo brings the record back together with the chunk.
  (void)flag;
  // These resets go ahead of the deletion step, while the symbol still has the measure that
  // ChangeRecord needs to make an undoable step.
  PrepareUndo(transaction, [&] {
    ChangeRecord(transaction, NewRecord(), 0);
    SetPitchPosition(transaction, 0);
    SetVisibility(transaction, false);
  });
  return TryChange<COpGuitarChordChunkDel>(transaction, this);
}

void CGuitarChordChunk::CopyTo(CMeasure* target, CEditTransaction& transaction, CPasteAssociationsMap& map,
                               const TPasteOptions* options, int32_t offset) const {
  (void)options;
  if (!target) return;
  const uint32_t id = NewObjectId(transaction);
  if (id == 0) return;
  // The insertion carries only the id and the position, so the record, override and pitch position
  // follow as changes to the new symbol, which must first be found in the target.
  if (!transaction.Execute(std::make_unique<COpGuitarChordChunkIns>(target, id, GetPosition() + offset))) return;
  auto* copy = DynCast<CGuitarChordChunk>(target->FindChunkById(id));
  if (!copy) return;
  copy->ChangeRecord(transaction, m_record, m_displayOverride);
  copy->SetPitchPosition(transaction, GetPitchPosition());
  map.Associate(GetId(), copy);
}

void CGuitarChordChunk::ReadPayload(CZidReader& reader, TZidLoadContext& context) {
  CMeasureSimplePosChunk::ReadPayload(reader, context);
  m_record.Read(reader);
  // Older files have no byte here, and reading one would consume the data that follows. Zero
  // leaves the mode to the document.
  m_displayOverride = reader.GetVersion() >= kDisplayOverrideVersion ? reader.ReadU8() : 0;
}

void CGuitarChordChunk::WritePayload(CZidWriter& writer, bool copyMarkedOnly) const {
  CMeasureSimplePosChunk::WritePayload(writer, copyMarkedOnly);
  m_record.Write(writer);
  writer.WriteU8(m_displayOverride);
}
