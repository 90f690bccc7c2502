/*
 * Keeps the list of time columns a tempo line covers and mirrors the MIDI notes of their chords
 * into a twin that the line owns. Collecting registers the line with each column between its
 * markers; adding or removing a column then passes its notes on to the twin. On top of this the
 * accelerando line holds kind, begin and end percentages and name, with their undo steps and file
 * form. Its segments in the measures keep no such values and ask the line for its kind.
 */
#include "notation/TempoChunkData.h"

#include <algorithm>
#include <memory>

#include "app/settings/AppSettings.h"
#include "editing/undo/Change.h"
#include "editing/undo/CommandIds.h"
#include "editing/undo/EditLevel.h"
#include "editing/undo/EditTransaction.h"
#include "editing/undo/LongChunkEndOperations.h"
#include "editing/undo/OperationSupport.h"
#include "editing/undo/SpanOperations.h"
#include "midi/MidiMeasure.h"
#include "midi/MidiAccelerando.h"
#include "midi/MidiSystem.h"
#include "notation/LongChunkEnd.h"
#include "notation/SpanAnchors.h"
#include "notation/SpanPaste.h"
#include "platform/text/TextConvert.h"
#include "score/chunks/VerticalEventChunk.h"
#include "score/file/ZidReader.h"
#include "score/file/ZidWriter.h"
#include "score/model/Measure.h"
#include "score/model/Staff.h"
#include "score/model/System.h"

namespace {

constexpr uint32_t kNoObjectId = static_cast<uint32_t>(-1);

// One row for each kind: the numbers of the two options that hold its begin and end percentages,
// and the values used when an option is not set.
struct TKindValues {
  int32_t kind;
  int beginOption;
  int32_t beginDefault;
  int endOption;
  int32_t endDefault;
};

constexpr TKindValues kKindValues[] = {
    {CAccelerandoChunkData::kAccelerando, 1047, 100, 1048, 150},
    {CAccelerandoChunkData::kDeceleration, 1049, 100, 1050, 35},
    {CAccelerandoChunkData::kRitenuto, 1051, 100, 1052, 50},
};

// A negative setting counts as not set, while 0 is a value and is kept. If option 1050 gives -1, a
// deceleration ends at its fallback of 35.
int32_t OptionOr(int option, int32_t fallback) {
  const int value = GetAppSettingInt(option);
  return value < 0 ? fallback : value;
}

// The MIDI notes of every chord in the column's voice slots.
std::vector<CMidiNote*> ColumnMidiNotes(const CVerticalEventChunk* column) {
  std::vector<CMidiNote*> notes;
  for (int32_t slot = 0; slot < CVerticalEventChunk::kVoiceCount; ++slot) {
    for (CMidiNote* note : ChordMidiNotes(column->GetVoiceChunk(slot))) notes.push_back(note);
  }
  return notes;
}

// The end is the column's start plus its longest duration. In a bar starting at tick 1920, a
// column 480 ticks in whose longest duration is 240 ticks gives 2400, or 2640 for the end.
int32_t ColumnTick(const CVerticalEventChunk* column, bool end) {
  const CMeasure* measure = column ? column->GetMeasure() : nullptr;
  const CSystem* system = measure ? measure->GetSystem() : nullptr;
  const CMidiSystem* bar = system ? system->GetMidiSystem() : nullptr;
  if (!bar) return 0;
  int32_t tick = bar->GetStartTick() + bar->ScoreUnitsToTicks(column->GetTime());
  if (end) tick += bar->ScoreUnitsToTicks(column->GetLongestDuration(false));
  return tick;
}

}  // namespace

// ---- the shared part ----

CTempoChunkData::CTempoChunkData(uint32_t id, uint32_t tag)
    : CLongChunkData(tag, id), m_twin(std::make_unique<CMidiAccelerando>(kNoObjectId)) {
  // The base class gets a plain pointer to the twin; ownership stays with m_twin.
  LinkMidiTwin(m_twin.get());
}

// The columns go first, while the twin is still there to give up their notes. The link is cleared
// next, because m_twin is destroyed before the base class and its pointer would otherwise dangle.
CTempoChunkData::~CTempoChunkData() {
  ReleaseColumns();
  SetMidiObject(nullptr);
}

void CTempoChunkData::TellTwin(const CVerticalEventChunk* column) {
  if (m_twin) m_twin->OnMeasureChanged(MidiMeasureOf(column));
}

// The order of the calls matters: the first and last entries of the list give the start and end
// ticks.
void CTempoChunkData::AddColumn(CVerticalEventChunk* column) {
  if (!column) return;
  m_columns.push_back(column);
  if (!m_twin) return;
  // The answer only tells which side of the link made it.
  for (CMidiNote* note : ColumnMidiNotes(column)) (void)m_twin->AddNote(note);
  TellTwin(column);
}

void CTempoChunkData::RemoveColumn(const CVerticalEventChunk* column) {
  // A column that is not in the list ends the call here, so removing it a second time does nothing
  // to the twin.
  if (std::erase(m_columns, column) == 0 || !m_twin) return;
  // The answer only tells which side of the link undid it.
  for (CMidiNote* note : ColumnMidiNotes(column)) (void)m_twin->RemoveNote(note);
  TellTwin(column);
}

void CTempoChunkData::ReleaseColumns() {
  // Walks a copy, because RemoveColumn erases from m_columns during the loop. The direct call
  // makes sure the column leaves this list too, and has no effect if it has already left.
  for (CVerticalEventChunk* column : std::vector<CVerticalEventChunk*>(m_columns)) {
    column->RemoveTempoSpan(this);
    RemoveColumn(column);
  }
}

void CTempoChunkData::CollectColumns() {
  // Release and collection share one bracket, so the twin gets the whole exchange of notes between
  // a single begin and end. Keep the two calls paired when adding a way out.
  if (m_twin) m_twin->BeginTakingNotes();
  ReleaseColumns();
  ForEachSpanColumn(*this, [this](CVerticalEventChunk* column) { column->AddTempoSpan(this); });
  if (m_twin) m_twin->EndTakingNotes();
}

int32_t CTempoChunkData::GetStartTick() const { return ColumnTick(GetFirstColumn(), false); }

int32_t CTempoChunkData::GetEndTick() const { return ColumnTick(GetLastColumn(), true); }

CMidiAccelerando* CTempoChunkData::GetMidiAccelerando() const {
  return dynamic_cast<CMidiAccelerando*>(GetMidiObject());
}

// Rebuilds the twin's notes from the chords the columns hold now; the list of columns itself
// stays. Emptying the twin first drops notes whose chords have gone since the last time.
void CTempoChunkData::UpdateMidiTwin() {
  if (!m_twin) return;
  m_twin->BeginTakingNotes();
  m_twin->RemoveAllNotes();
  for (const CVerticalEventChunk* column : m_columns) {
    // The answer only tells which side of the link made it.
    for (CMidiNote* note : ColumnMidiNotes(column)) (void)m_twin->AddNote(note);
  }
  m_twin->EndTakingNotes();
  m_twin->MarkMeasuresChanged();
}

void CTempoChunkData::HighlightAnchors(bool on) {
  for (CVerticalEventChunk* column : m_columns) {
    if (on) {
      column->Mark();
    } else {
      column->Unmark();
    }
  }
}

void CTempoChunkData::ReadPayload(CZidReader& reader, TZidLoadContext& context) {
  CLongChunkData::ReadPayload(reader, context);
  m_basePitch = static_cast<int32_t>(reader.ReadU32());
}

void CTempoChunkData::WritePayload(CZidWriter& writer) const {
  CLongChunkData::WritePayload(writer);
  writer.WriteU32(static_cast<uint32_t>(m_basePitch));
}

// ---- the line ----

CAccelerandoChunkData::CAccelerandoChunkData(uint32_t id, int32_t kind) : CTempoChunkData(id, kTag) {
  SetBasePitch(kDefaultBasePitch);
  // For an unknown kind no row matches, so no option is read and the members keep their initial
  // values.
  for (const TKindValues& values : kKindValues) {
    if (values.kind != kind) continue;
    m_kind = kind;
    m_begin = OptionOr(values.beginOption, values.beginDefault);
    m_end = OptionOr(values.endOption, values.endDefault);
  }
}

void CAccelerandoChunkData::SetBeginValue(int32_t value) {
  // Stored before the twin is told, so that work on the marked measures finds the new value.
  m_begin = value;
  if (CMidiAccelerando* twin = GetMidiAccelerando()) twin->MarkMeasuresChanged();
  MarkMidiTrackDirty();
}

void CAccelerandoChunkData::SetEndValue(int32_t value) {
  m_end = value;
  if (CMidiAccelerando* twin = GetMidiAccelerando()) twin->MarkMeasuresChanged();
  MarkMidiTrackDirty();
}

const char* CAccelerandoChunkData::GetWord() const {
  if (m_kind == kDeceleration) return "decel.";
  if (m_kind == kRitenuto) return "rit.";
  return "accel.";
}

bool CAccelerandoChunkData::ChangeValues(CEditTransaction& transaction, int32_t begin, int32_t end) {
  CEditLevel level(transaction, cmd::kStepAccelerandoProperties);
  return TryChange<COpAccelBeginEndValues>(transaction, this, begin, end);
}

void CAccelerandoChunkData::CopyFrom(CEditTransaction& transaction, const CLongChunkData& other) {
  const auto* line = dynamic_cast<const CAccelerandoChunkData*>(&other);
  // A source of another type copies nothing, not even the shared settings. The kind is not copied
  // here either; a pasted line gets it when it is created.
  if (!line) return;
  CLongChunkData::CopyFrom(transaction, other);
  // The step names this line on its staff, so it applies.
  (void)ChangeValues(transaction, line->GetBeginValue(), line->GetEndValue());
}

bool CAccelerandoChunkData::DeleteUndoable(CEditTransaction& transaction, int32_t flag) {
  (void)flag;
  CEditLevel level(transaction, m_kind == kAccelerando ? cmd::kStepDeleteAccelerando : cmd::kStepDeleteDecelerando);
  // Each change writes the value the line already has, so the line stays as it is and only the
  // record for undo is made. This has to come before the deletion, while the line still holds
  // these values.
  PrepareUndo(transaction, [&] {
    // The step names this line on its staff, so it applies.
    transaction.Perform(std::make_unique<COpAccelBeginEndValues>(this, m_begin, m_end));
    ChangeBasePitch(transaction, GetBasePitch());
    ChangeVisibility(transaction, false);
    ChangeName(transaction, std::string());
  });
  return DeleteWithMarkers(transaction);
}

void CAccelerandoChunkData::ReadPayload(CZidReader& reader, TZidLoadContext& context) {
  CTempoChunkData::ReadPayload(reader, context);
  // The fields come in the order WritePayload puts them. An unknown kind is kept as read, and
  // GetWord and GetToolId then treat it as an accelerando.
  m_kind = reader.ReadU16();
  m_begin = reader.ReadU16();
  m_end = reader.ReadU16();
  m_name = reader.GetVersion() >= kNameVersion ? reader.ReadStdString(kEncodingUtf8) : std::string();
}

void CAccelerandoChunkData::WritePayload(CZidWriter& writer) const {
  CTempoChunkData::WritePayload(writer);
  // Kind and percentages take 16 bits each, so only values from 0 to 65535 come back unchanged.
  writer.WriteU16(static_cast<uint16_t>(m_kind));
  writer.WriteU16(static_cast<uint16_t>(m_begin));
  writer.WriteU16(static_cast<uint16_t>(m_end));
  writer.WriteStdString(m_name, kEncodingUtf8);
}

void CAccelerandoChunkData::ResolveReference(CScoreObject* object) {
  // Only this line's own start and end markers are taken here; other objects go to the base class.
  // The object must not be null, as its tag is read at once.
  if (object->GetTag() == kStartTag || object->GetTag() == kEndTag) {
    ResolveMarker(object);
    return;
  }
  CLongChunkData::ResolveReference(object);
}

std::unique_ptr<CLongChunk> CAccelerandoChunkData::NewSegment(uint32_t id) {
  return std::make_unique<CAccelerandoChunk>(id, this);
}

CAccelerandoChunkData* CreateAccelerandoSpan(CEditTransaction& transaction, CMeasure* startMeasure,
                                             int32_t startPosition, CMeasure* endMeasure, int32_t endPosition,
                                             int32_t kind) {
  return dynamic_cast<CAccelerandoChunkData*>(CreateMarkedSpan(transaction, CAccelerandoChunkData::kTag, kind,
                                                               startMeasure, startPosition, endMeasure,
                                                               endPosition));
}

// ---- the segment ----

CAccelerandoChunk::CAccelerandoChunk(uint32_t id, CAccelerandoChunkData* span)
    : CLongChunk(id, MakeTag("acc~"), span) {}

// The cast holds because the constructor accepts no other type of span. The result can be null,
// which GetToolId allows for.
CAccelerandoChunkData* CAccelerandoChunk::GetData() const { return static_cast<CAccelerandoChunkData*>(GetSpan()); }

uint32_t CAccelerandoChunk::GetToolId() const {
  const CAccelerandoChunkData* span = GetData();
  const int32_t kind = span ? span->GetKind() : CAccelerandoChunkData::kAccelerando;
  if (kind == CAccelerandoChunkData::kDeceleration) return cmd::kToolDecelerando;
  if (kind == CAccelerandoChunkData::kRitenuto) return cmd::kToolRitenuto;
  return cmd::kToolAccelerando;
}

// The tests run from the widest to the narrowest, and one match is enough. With flag 0x40 any of
// the three line tools hits a line of any kind. The last test needs both flags and no tool:
// 0x10010 with tool 0 hits, 0x10 alone does not.
bool CAccelerandoChunk::HitTest(const TDisplayItem& item, uint32_t hitFlags, uint32_t toolId, uint32_t mode) const {
  (void)item;
  if (mode & 1) return true;
  if ((hitFlags & 0x40) && (toolId == 0 || toolId == cmd::kToolAccelerando || toolId == cmd::kToolDecelerando ||
                        toolId == cmd::kToolRitenuto)) {
    return true;
  }
  if (hitFlags & (0x100 | 0x100000)) return true;
  return (hitFlags & 0x10) && (hitFlags & 0x10000) && toolId == 0;
}

CAccelerandoChunkData* CAccelerandoChunkData::CreateFromSelection(CStaff* staff, CEditTransaction& transaction,
                                                                  CPasteAssociationsMap& map, int32_t shift) const {
  // The kind is handed over here because CopyFrom leaves it out.
  return dynamic_cast<CAccelerandoChunkData*>(PasteMarkedSpan(*this, staff, transaction, map, shift, m_kind));
}
