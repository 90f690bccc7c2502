// Loading a score file: the header is checked on the calling thread, the
// records are read into objects on a progress task's worker thread, and the
// objects become a score only when the whole file has been taken. A damaged
// file or a cancel leaves nothing of what was read.

#include <algorithm>
#include <filesystem>
#include <memory>
#include <vector>

#include "app/document/PaletteState.h"
#include "app/document/Varentolio4Doc.h"
#include "app/progress/JobProgress.h"
#include "app/progress/ProgressTask.h"
#include "app/settings/PropertiesOwner.h"
#include "editing/undo/DirectTransaction.h"
#include "platform/strings/StringTable.h"
#include "score/file/ZidLoadContext.h"
#include "score/file/ZidOldConverter.h"
#include "score/file/ZidReader.h"
#include "score/file/ZidRecords.h"
#include "score/file/ZidWriter.h"
#include "midi/MidiInstrument.h"
#include "midi/MidiInstrumentSet.h"
#include "score/chunks/MeasureChunk.h"
#include "score/model/LoadedObjects.h"
#include "score/model/Part.h"
#include "score/model/Measure.h"
#include "score/model/Score.h"
#include "score/model/Staff.h"
#include "score/model/System.h"
#include "score/model/SystemManager.h"
#include "score/model/Tags.h"

namespace {

constexpr uint16_t kFirstRecordVersion = 512;
constexpr int32_t kLoadSteps = 8;
// The version follows the four bytes of the magic.
constexpr int64_t kVersionOffset = 4;

struct TReadZidJob {
  CScore* score;
  CZidReader* reader;
};

int32_t RunReadZid(CProgressTask& task, void* data) {
  auto* job = static_cast<TReadZidJob*>(data);
  return job->score->ReadZid(task, *job->reader) ? 1 : 0;
}

// What the score record reads into the document rather than the score, kept
// so that a load that fails can put it back.
class CDocumentBlocks {
 public:
  explicit CDocumentBlocks(CVarentolio4Doc* document) : m_document(document) {
    if (!document) return;
    m_palette = document->GetPaletteState();
    if (const IPropertiesOwner* properties = document->GetProperties()) properties->WritePropertySets(m_options);
  }

  void Restore() const {
    if (!m_document) return;
    m_document->GetPaletteState() = m_palette;
    IPropertiesOwner* properties = m_document->GetProperties();
    if (!properties) return;
    CZidReader reader;
    reader.InitFromWriter(m_options);
    // The lists were written by this process a moment ago: they read back whole.
    (void)properties->ReadPropertySets(reader);
  }

 private:
  CVarentolio4Doc* m_document;
  CPaletteState m_palette;
  CZidWriter m_options;
};

// Balances the load's progress stage on every way out.
class CLoadStage {
 public:
  explicit CLoadStage(CProgressTask& task) : m_task(task) { task.BeginStage(kLoadSteps); }
  CLoadStage(const CLoadStage&) = delete;
  CLoadStage& operator=(const CLoadStage&) = delete;
  ~CLoadStage() { m_task.EndStage(); }
  // One step done; false when the task was cancelled meanwhile.
  bool Step() { return m_task.Step() == EProgress::kContinue; }

 private:
  CProgressTask& m_task;
};

// The score record after its header is read by the score; every record after
// it becomes an object of the list.
bool ReadCurrentRecords(CScore& score, CZidReader& reader, CScoreObjectList& list, std::vector<uint32_t>& partIds) {
  reader.ReadU32();
  reader.ReadU16();
  reader.ReadU32();
  reader.ReadIdVector(partIds);
  TZidLoadContext context;
  score.ReadPayload(reader, context);
  if (reader.HasOverrun()) return false;
  return ReadZidRecords(list, reader, context);
}

// Each part record takes the first slot that lists its id; a part listed in
// no slot stays with the loaded objects.
std::vector<CPart*> PlaceParts(CScore& score, const CScoreObjectList& list, const std::vector<uint32_t>& partIds) {
  std::vector<CPart*> slots(partIds.size(), nullptr);
  for (CScoreObject* object : list) {
    if (object->GetTag() != tags::kPart) continue;
    auto* part = static_cast<CPart*>(object);
    part->CreateGridForLoad(&score);
    for (size_t i = 0; i < partIds.size(); ++i) {
      if (partIds[i] == part->GetId() && !slots[i]) {
        slots[i] = part;
        break;
      }
    }
  }
  return slots;
}

// The parts that took a slot, in slot order; empty slots are dropped.
std::vector<CPart*> PlacedParts(const std::vector<CPart*>& slots) {
  std::vector<CPart*> parts;
  for (CPart* part : slots) {
    if (part) parts.push_back(part);
  }
  return parts;
}

// A measure takes its column and staff from its own record, but only the
// column and the staff that hold it make the links stand: a link to a
// container that never took the measure is dropped, so that the measure is
// seen as unheld and nothing follows the link once that container is gone,
// and a column gives the measures in its slots their link back.
void MakeMeasureLinksTwoSided(const CScoreObjectList& list) {
  for (CScoreObject* object : list) {
    if (object->GetTag() != tags::kMeasure) continue;
    auto* measure = static_cast<CMeasure*>(object);
    if (measure->GetSystem() && measure->GetSystem()->IndexOfMeasure(measure) < 0) measure->SetSystem(nullptr);
    if (measure->GetStaff() && measure->GetStaff()->IndexOfMeasure(measure) < 0) measure->SetStaff(nullptr);
  }
  for (CScoreObject* object : list) {
    if (object->GetTag() != tags::kSystem) continue;
    auto* system = static_cast<CSystem*>(object);
    for (int32_t i = 0; i < system->GetMeasureCount(); ++i) {
      if (CMeasure* measure = system->GetMeasure(i)) measure->SetSystem(system);
    }
  }
}

bool RepairGrids(const std::vector<CPart*>& parts) {
  for (CPart* part : parts) {
    if (!part->RepairLoadedGrid()) return false;
  }
  return true;
}

// The numbering of what was read hands out again ids that the instruments
// made during the load already carry: the counter goes on past everything the
// load gave out, and those instruments take their ids from there.
void RenumberLoadedInstruments(CVarentolio4Doc* document, uint32_t* counter, uint32_t firstId, uint32_t reached) {
  if (!document || !counter) return;
  *counter = std::max(*counter, reached);
  document->GetInstrumentSet().RenumberAbove(firstId);
}

}  // namespace

std::string LoadingStatusText(const std::string& fileName) {
  std::string text = LoadString(kStringLoadingFile);
  const std::string name = std::filesystem::path(fileName).filename().string();
  const size_t at = text.find("%s");
  if (at != std::string::npos) text.replace(at, 2, name);
  return text;
}

TLoadResult CScore::LoadZidFile(CVarentolio4Doc* document, CZidReader& reader) {
  m_document = document;
  reader.SetPosition(0);
  reader.ClearOverrun();
  reader.ReadHeader();
  if (reader.GetMagic() != kZidMagic && reader.GetMagic() != kZidMagicF) {
    return TLoadResult::Failed(ELoadStatus::kWrongFormat, kStringNotScoreFile);
  }
  if (reader.HasOverrun()) {
    return TLoadResult::AtByte(ELoadStatus::kCorrupted, kStringFileCorrupted, reader.GetOverrunOffset());
  }
  if (reader.GetVersion() > kZidCurrentVersion) {
    return TLoadResult::AtByte(ELoadStatus::kIncorrectVersion, kStringIncorrectFileVersion, kVersionOffset);
  }

  const CDocumentBlocks before(document);
  TReadZidJob job{this, &reader};
  CProgressTask task(&RunReadZid, &job, 0);
  task.SetStatusTextString(LoadingStatusText(reader.GetFileName()));
  const bool read = task.Run() != 0;
  // A cancel that came after the last step still discards the load.
  if (read && !task.IsCancelled()) return TLoadResult::Loaded();
  DiscardParts();
  before.Restore();
  if (task.IsCancelled()) return TLoadResult::Failed(ELoadStatus::kCancelled, kStringLoadCancelled);
  // Damage found in the records says where; a score whose records read but
  // do not fit together has no one place to name.
  const ELoadStatus status =
      reader.GetVersion() < kFirstRecordVersion ? ELoadStatus::kOldVersionRefused : ELoadStatus::kCorrupted;
  return TLoadResult::AtByte(status, kStringFileCorrupted, reader.GetOverrunOffset());
}

bool CScore::ReadZid(CProgressTask& task, CZidReader& reader) {
  CLoadStage stage(task);
  const uint32_t firstId = GetIdCounter() ? *GetIdCounter() : 0;
  CScoreObjectList list;
  std::vector<uint32_t> partIds;
  const bool old = reader.GetVersion() < kFirstRecordVersion;
  const bool read =
      old ? CZidOldConverter(reader, *this, list, partIds).Run() : ReadCurrentRecords(*this, reader, list, partIds);
  if (!read || !stage.Step()) {
    DeleteObjects(list);
    return false;
  }

  // Containers come before what they hold, and of two objects with one id
  // the later stays, before any part takes a slot.
  SortByTagOrder(list);
  CScoreIdMap idMap;
  BuildIdMap(list, idMap);
  m_drumPart = nullptr;
  const std::vector<CPart*> parts = PlacedParts(PlaceParts(*this, list, partIds));
  if (!stage.Step()) {
    DeleteObjects(list);
    return false;
  }

  for (CScoreObject* object : list) object->ResolveReferences(idMap);
  const bool whole = RepairGrids(parts);
  MakeMeasureLinksTwoSided(list);
  if (!whole || !stage.Step()) {
    DiscardUnkeptObjects(list, {});
    return false;
  }

  CPart* drumPart = nullptr;
  for (CPart* part : parts) {
    if (m_storedDrumPartId != 0 && part->GetId() == m_storedDrumPartId) drumPart = part;
  }
  if (old) FinishConvertedStems(list);
  // Every object read takes a fresh id for the steps below, so that none
  // shares one with what the grids' repair made; the final numbers come last.
  CIdAssigner(GetIdCounter()).AssignNewIds(list);

  // From here on the score owns the parts and the parts everything they hold;
  // whatever no container took goes. Its going may rebuild the segments of a
  // span that is kept (a beam whose chords stood partly in a measure no
  // system holds), so what is held is taken again afterwards.
  DiscardUnkeptObjects(list, CollectHeldObjects(parts));
  const CScoreObjectList held = CollectHeldObjects(parts);
  for (CPart* part : parts) {
    m_parts.emplace_back(part);
    part->SetScore(this);
  }
  m_drumPart = drumPart;
  IndexParts();
  // Span segments are not stored: a span builds them again once everything
  // is linked, and may free the ones it had, so only their spans are told.
  CScoreObjectList loaded;
  loaded.reserve(held.size());
  for (CScoreObject* object : held) {
    const auto* chunk = dynamic_cast<const CMeasureChunk*>(object);
    if (!chunk || !chunk->IsSpanSegment()) loaded.push_back(object);
  }
  for (CScoreObject* object : loaded) object->AfterLoad();
  // An object that drops itself holds nothing that comes later in the list.
  for (CScoreObject* object : loaded) object->DropIfIncomplete(DirectTransaction());
  bool going = stage.Step();
  // Old files repeat the clef at the start of every line of a page: a clef
  // that changes nothing goes.
  if (going && old) {
    for (CPart* part : parts) part->UpdateAllStaves(DirectTransaction(), CJobProgress());
  }
  going = going && stage.Step() && stage.Step();
  if (going) RelinkAllKeySignaturesAndClefs();
  going = going && stage.Step();
  if (going) UpdateAllSystemManagers();
  if (!going || !stage.Step()) {
    DiscardParts();
    return false;
  }
  IndexParts();
  // Numbered last, counting on from where the load started: what dropped
  // itself takes no id, and what the grids' repair made is numbered with
  // what was read.
  const uint32_t reached = GetIdCounter() ? *GetIdCounter() : 0;
  if (uint32_t* counter = GetIdCounter()) {
    *counter = firstId;
    NumberHeldObjects(parts, counter);
  }
  // Span segments are never stored: every span makes them again, taking ids
  // after everything that was read.
  for (CPart* part : parts) {
    if (CSystemManager* grid = part->GetGrid()) grid->FixAllSpanLinks();
  }
  // Pedal visitors are never stored either: the marks put them into the
  // other staves of their braces again, taking ids after the segments.
  for (CPart* part : parts) {
    CSystemManager* grid = part->GetGrid();
    for (int32_t i = 0; grid && i < grid->GetStaffCount(); ++i) grid->GetStaff(i)->ReevaluatePedals();
  }
  // Nor are the columns through which heads written on a neighbouring staff
  // show there.
  for (CPart* part : parts) {
    CSystemManager* grid = part->GetGrid();
    for (int32_t i = 0; grid && i < grid->GetStaffCount(); ++i) grid->GetStaff(i)->ShowCrossStaffHeads();
  }
  ApplyReadPercussionLevels();
  RenumberLoadedInstruments(m_document, GetIdCounter(), firstId, reached);
  return true;
}

void CScore::ApplyReadPercussionLevels() {
  if (m_document && m_readPercussionPan >= 0) {
    CMidiInstrument* percussion = m_document->GetInstrumentSet().GetPercussionInstrument();
    percussion->SetPan(m_readPercussionPan);
    percussion->SetVolume(m_readPercussionVolume);
  }
  m_readPercussionPan = -1;
  m_readPercussionVolume = -1;
}

void CScore::DiscardParts() {
  m_drumPart = nullptr;
  m_pages.clear();
  m_parts.clear();
}
