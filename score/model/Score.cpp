/*
 * Keeps a score's parts, default tempo, text styles and instrument table in step with undo, the
 * MIDI twin and the laid-out pages. Methods that take a transaction mostly wrap an operation,
 * while the Direct setters, InsertPartAt and RemovePartAt change the model at once. Table edits
 * are prepared on a copy that the operation receives whole. InsertPartAt and RemovePartAt also
 * renumber the parts and renew the page list, which points to pages the parts own. The MIDI twin
 * is optional, so its users test for null first.
 */
#include "score/model/Score.h"

#include <algorithm>

#include "app/document/Varentolio4Doc.h"
#include "editing/undo/Change.h"
#include "editing/undo/CommandIds.h"
#include "editing/undo/EditLevel.h"
#include "editing/undo/EditTransaction.h"
#include "editing/undo/OperationSupport.h"
#include "editing/undo/PartOperations.h"
#include "editing/undo/ScoreOperations.h"
#include "midi/Midi.h"
#include "midi/MidiBuilder.h"
#include "midi/MidiPart.h"
#include "midi/MidiTempo.h"
#include "score/model/ObjectIds.h"
#include "score/model/Part.h"
#include "notation/TimeSignatureChunk.h"
#include "score/model/System.h"
#include "score/model/SystemManager.h"
#include "score/model/Tags.h"

namespace {

}  // namespace

int32_t MapTemplateIndex(const TTemplateIndexMap& map, int32_t index) {
  if (index < 0 || static_cast<size_t>(index) >= map.size()) return 0;
  return map[static_cast<size_t>(index)];
}

CScore::CScore() : CScoreObject(tags::kScore, 0) {
  m_channelTableA.fill(kChannelUnset);
  m_channelTableB.fill(kChannelUnset);
}

CScore::~CScore() = default;

uint32_t* CScore::GetIdCounter() const { return m_document ? m_document->GetIdCounter() : nullptr; }

IPropertiesOwner* CScore::GetDocumentProperties() const {
  return m_document ? m_document->GetProperties() : nullptr;
}

void CScore::GetDefaultTempo(int32_t& noteValue, int32_t& dots, int32_t& beatsPerMinute) const {
  noteValue = m_tempoNoteValue;
  dots = m_tempoDots;
  beatsPerMinute = m_tempoBeatsPerMinute;
}

// SetDefaultTempoDirect uses the same conversion for the MIDI tempo event, so the rate given here
// and the one played agree.
int32_t CScore::GetDefaultTempoRate() const {
  return DurationToTicks(m_tempoNoteValue, m_tempoDots, m_tempoBeatsPerMinute);
}

void CScore::SetDefaultTempo(CEditTransaction& transaction, int32_t noteValue, int32_t dots,
                             int32_t beatsPerMinute) {
  CEditLevel level(transaction, cmd::kStepSetDefaultTempo);
  // The step names this score, so it applies.
  Change<COpScoreDefaultTempo>(transaction, this, noteValue, dots, beatsPerMinute);
}

// Looks just at the first system of the first part; a score without a part, grid, system or time
// signature there keeps its tempo. A stored denominator of 0 is the symbol form and counts like 2.
void CScore::DefaultTempoFromTimeSignature(CEditTransaction& transaction) {
  const CPart* part = GetPartAt(0);
  const CSystem* first = part && part->GetGrid() ? part->GetGrid()->GetFirstSystem() : nullptr;
  const CTimeSignatureChunk* signature = first ? first->GetTimeSignature() : nullptr;
  if (!signature || signature->GetNumerator() != 2) return;
  const int32_t denominator = signature->GetStoredDenominator();
  if (denominator != 2 && denominator != 0) return;
  // Note value 3 is the half note, one step longer than the quarter's 4.
  SetDefaultTempo(transaction, 3, 0, 60);
}

void CScore::SetDefaultTempoDirect(int32_t noteValue, int32_t dots, int32_t beatsPerMinute) {
  m_tempoNoteValue = noteValue;
  m_tempoDots = dots;
  m_tempoBeatsPerMinute = beatsPerMinute;
  CMidi* midi = GetMidi();
  // The twin holds its own copy of the tempo, so it has to be told as well; without a twin or a
  // tempo event just the score's fields change.
  if (CMidiTempo* tempo = midi ? midi->GetTempoEvent() : nullptr) {
    tempo->SetBeatsPerMinute(DurationToTicks(noteValue, dots, beatsPerMinute));
  }
}

int32_t CScore::GetParam(int index) const { return index == 0 ? m_recognizedLayout : 0; }

void CScore::SetParamDirect(int index, int32_t value) {
  // Any non-zero value is stored as 1, so GetParam may give back another number than was written.
  if (index == 0) m_recognizedLayout = value != 0 ? 1 : 0;
}

void CScore::SetParam(CEditTransaction& transaction, int index, int32_t value) {
  // The step names this score, so it applies.
  Change<COpScoreParam>(transaction, this, index, value);
}

// The base class holds the twin as a general object. The cast gives null both when there is none
// and when the object is of another type.
CMidi* CScore::GetMidi() const { return dynamic_cast<CMidi*>(GetMidiObject()); }

void CScore::SetMidi(CMidi* midi, bool link) {
  if (GetMidi() == midi) return;
  // A null midi with link set clears this side and attaches nothing. Without link the score's own
  // pointer is not set here, but the model is still attached to the score.
  if (link) SetMidiObject(midi);
  if (midi) midi->AttachToScore(this);
}

// Entries that were never set are passed on too, as kChannelUnset.
void CScore::CopyChannelTablesTo(CMidi* midi) const {
  if (!midi) return;
  for (int i = 0; i < kChannelTableSize; ++i) {
    midi->SetChannelTableA(m_channelTableA[static_cast<size_t>(i)], i);
    midi->SetChannelTableB(m_channelTableB[static_cast<size_t>(i)], i);
  }
}

void CScore::CopyTablesFrom(const CScore& other) {
  m_instruments = other.m_instruments;
  m_textStyles = other.m_textStyles;
}

void CScore::MergeInstrumentTableInto(CScore& target, CEditTransaction& transaction, TTemplateIndexMap& map) const {
  // The merge runs on a copy, so the target keeps its old table until the operation replaces it.
  // The map is complete before that.
  CInstrumentTemplates merged = target.GetInstrumentTable();
  // Indices past this score's last instrument keep 0, the first template.
  map.fill(0);
  for (int i = 0; i < m_instruments.GetCount() && static_cast<size_t>(i) < map.size(); ++i) {
    // An instrument that found no room takes the first template, so that no
    // staff is left with an index outside the table.
    map[static_cast<size_t>(i)] = std::max(merged.AddOrFind(m_instruments, i), 0);
  }
  // The step names the score's voice table, so it applies.
  Change<COpScoreVoicesChange>(transaction, &target, merged);
}

void CScore::ChangeTextStyles(const CETextStyleMgr& newStyles, CEditTransaction& transaction,
                              std::map<int, int>& styleMap) {
  CETextStyleMgr merged = m_textStyles;
  // Fills styleMap as it merges, before the change is executed; the caller can use the map to
  // translate the new styles' indices.
  merged.MergeFrom(newStyles, styleMap);
  // The step names the score's style list, so it applies.
  Change<COpScoreTextStylesChange>(transaction, &m_textStyles, merged);
}

void CScore::ScaleTextStyles(CEditTransaction& transaction, int32_t percent) {
  CETextStyleMgr scaled = m_textStyles;
  // The standard styles come first in the list and keep their size.
  for (int i = CETextStyleMgr::kStandardStyleCount; i < scaled.GetSize(); ++i) {
    TFontRecord& font = scaled.ElementAt(i).lf;
    // The product is taken in 64 bits so that a large height cannot overflow before the division.
    // The result is cut towards zero: a height of -13 at 150 percent gives -19.
    font.SetNumber(TFontRecord::kHeight,
                   static_cast<int32_t>(static_cast<int64_t>(font.GetHeight()) * percent / 100));
  }
  // Styles and layouts change together in one step.
  CEditLevel level(transaction, 0);
  // The step names the score's style list, so it applies.
  Change<COpScoreTextStylesChange>(transaction, &m_textStyles, scaled);
  for (const auto& part : m_parts) part->ScaleLayout(transaction, percent);
}

CPart* CScore::GetPartAt(int index) const {
  if (index < 0 || index >= GetPartCount()) return nullptr;
  return m_parts[static_cast<size_t>(index)].get();
}

void CScore::AddPart(std::unique_ptr<CPart> part) {
  if (!part) return;
  CPart* added = part.get();
  m_parts.push_back(std::move(part));
  // The index must be set before the twin goes in, because InsertPartTwin takes its place from
  // added->GetIndex().
  IndexParts();
  added->SetScore(this);
  CMidi* midi = GetMidi();
  if (midi && added->GetMidiPart()) midi->InsertPartTwin(added->GetIndex(), added->GetMidiPart());
}

// The ids come from the caller, so a repeated insertion brings back objects with the same ids that
// other undo steps refer to. An index outside the list is clamped: -1 inserts at the front, a too
// large one at the end.
void CScore::InsertPartAt(int index, const TPartSkeletonIds& ids) {
  index = std::clamp(index, 0, GetPartCount());
  auto part = std::make_unique<CPart>(ids.part);
  part->CreateGridWithIds(this, ids.staff, ids.system, ids.measure, ids.leftBarline, ids.rightBarline);
  // The raw pointer is taken now because the unique_ptr is empty after the move, and the twin is
  // made from it at the end.
  CPart* inserted = part.get();
  m_parts.insert(m_parts.begin() + index, std::move(part));
  IndexParts();
  RebuildPages(nullptr);
  if (CMidi* midi = GetMidi()) CreatePartTwin(inserted, midi);
}

void CScore::RemovePartAt(int index) {
  if (index < 0 || index >= GetPartCount()) return;
  // Moving the part out of the list keeps it alive until its twin is removed below; erasing it
  // directly would delete it while GetMidiPart is still needed.
  std::unique_ptr<CPart> part = std::move(m_parts[static_cast<size_t>(index)]);
  m_parts.erase(m_parts.begin() + index);
  // The drum part is a plain pointer and would dangle once the part is deleted.
  if (m_drumPart == part.get()) m_drumPart = nullptr;
  CMidi* midi = GetMidi();
  if (midi && part->GetMidiPart()) midi->RemovePartTwin(part->GetMidiPart(), true);
  part.reset();
  IndexParts();
  // The list held the removed part's pages.
  RebuildPageList();
}

namespace {

// Draws the six ids in separate statements, which fixes their order: part, staff, system, measure,
// left barline, right barline. The callers take a part id of 0 as the sign that no ids could be
// had.
template <typename NewId>
TPartSkeletonIds NewSkeletonIds(NewId&& newId) {
  TPartSkeletonIds ids;
  ids.part = newId();
  ids.staff = newId();
  ids.system = newId();
  ids.measure = newId();
  ids.leftBarline = newId();
  ids.rightBarline = newId();
  return ids;
}

}  // namespace

// The ids are drawn before the operation is built, so that it can carry them. The new part is then
// looked up by its id, since Execute reports only success or failure.
CPart* CScore::InsertPart(CEditTransaction& transaction, int index) {
  const TPartSkeletonIds ids = NewSkeletonIds([&transaction] { return NewObjectId(transaction); });
  if (ids.part == 0) return nullptr;
  if (!transaction.Execute(std::make_unique<COpPartIns>(index, ids), cmd::kStepInsertPart)) return nullptr;
  return FindPartById(ids.part);
}

CPart* CScore::AddPartFromTemplate(int index, CEditTransaction& transaction, const TPartInfo& info,
                                   const TPageLayout& layout) {
  uint32_t* counter = GetIdCounter();
  const TPartSkeletonIds ids = NewSkeletonIds([&] { return NewObjectId(transaction, counter); });
  // A direct transaction without the score's counter has no ids to give.
  if (ids.part == 0) return nullptr;
  // Holds the insertion and the filling from the description together as one undo step. The inner
  // Execute therefore passes no command id of its own.
  CEditLevel level(transaction, cmd::kStepInsertPart);
  // A transaction without history (a direct one neither) inserts the part
  // as the operation would.
  if (transaction.HasHistory()) {
    if (!transaction.Execute(std::make_unique<COpPartIns>(index, ids))) return nullptr;
  } else {
    InsertPartAt(index, ids);
  }
  CPart* part = FindPartById(ids.part);
  if (part) part->InitFromDescription(transaction, info, layout);
  // The step is closed before the pages are rebuilt, so the layout pass stays outside it.
  level.End();
  // It answers 1 whatever it does.
  (void)RebuildPages(nullptr);
  return part;
}

// A part that is not in this score's list is refused before anything is opened. After Delete the
// pointer must not be used again; the rest works on the list alone.
void CScore::DeletePart(CPart* part, CEditTransaction& transaction) {
  if (!part || !ResolvesIdPaths(transaction) || IndexOfPart(part) < 0) return;
  CEditLevel level(transaction, cmd::kStepDeletePart);
  part->Delete(transaction);
  IndexParts();
  RebuildPages(nullptr);
}

void CScore::AddRecognizedPart(CScore& result, bool append, int32_t alignFromBottom) {
  if (result.m_parts.empty()) return;
  // The result's own styles are added to this score's list before its parts move over; the
  // standard ones exist in both.
  for (int i = CETextStyleMgr::kStandardStyleCount; i < result.m_textStyles.GetSize(); ++i) {
    m_textStyles.FindOrAddFrom(result.m_textStyles, i);
  }
  std::vector<std::unique_ptr<CPart>> parts = std::move(result.m_parts);
  result.m_parts.clear();
  // These plain pointers lead to pages of the parts just taken away, so the result must not keep
  // them.
  result.m_pages.clear();
  bool first = true;
  for (auto& part : parts) {
    // Only the first part can continue the last one. With one part here and three in the result,
    // append unset and the continuation accepted, the score ends with three parts: one extended
    // and two added.
    const bool continueLast = first && !append && !m_parts.empty();
    first = false;
    // A part whose content was taken over stays in the local list and is deleted with it. If
    // AppendPartContent answers false, the part is added as its own below. Neither IndexParts nor
    // RebuildPages is called here.
    if (continueLast && m_parts.back()->AppendPartContent(*part, alignFromBottom)) continue;
    part->SetScore(this);
    m_parts.push_back(std::move(part));
  }
}

CPart* CScore::FindPartById(uint32_t id) const {
  for (const auto& part : m_parts) {
    if (part->GetId() == id) return part.get();
  }
  return nullptr;
}

// Compares addresses without reading through the pointer, so a null or foreign part simply gives
// -1.
int CScore::IndexOfPart(const CPart* part) const {
  for (size_t i = 0; i < m_parts.size(); ++i) {
    if (m_parts[i].get() == part) return static_cast<int>(i);
  }
  return -1;
}

// A stored index equals the place in the list only after this has run, so it follows each
// insertion or removal.
void CScore::IndexParts() {
  for (size_t i = 0; i < m_parts.size(); ++i) m_parts[i]->SetIndex(static_cast<int32_t>(i));
}

// More than a count: TakeSelectionAsCopyMark is called on each part, with no early end, and may
// change the part. Calling this again is therefore not a plain query.
int CScore::CountPartsWithSelection() {
  int count = 0;
  for (const auto& part : m_parts) {
    if (part->TakeSelectionAsCopyMark()) ++count;
  }
  return count;
}

void CScore::ClearAllSelections() {
  for (const auto& part : m_parts) part->ClearAllSelections();
}

CPart* CScore::FirstCopyMarkedPart() const {
  for (const auto& part : m_parts) {
    if (part->IsCopyMarked()) return part.get();
  }
  return nullptr;
}

void CScore::SetDrumTrack(const CAutoDrumTrack* track, CPart* part) {
  if (track) {
    m_drumTrack = *track;
  } else {
    m_drumTrack.Reset();
  }
  // Comes after the track is stored, because SetDrumPart asks PlaysDrumTrack, which reads the new
  // track.
  SetDrumPart(part);
}

void CScore::SetDrumPart(CPart* part) {
  m_drumPart = part;
  // The twin gets null when the track has nothing to play, though the score still remembers the
  // part. PlaysDrumTrack may load the styles at this point.
  if (CMidi* midi = GetMidi()) midi->SetDrumPart(PlaysDrumTrack() && part ? part->GetMidiPart() : nullptr);
}

// With a part given, the others are skipped, and if the drum part is among them the copy has no
// drum part. Channel tables, page mode and page setup are not copied here.
std::unique_ptr<CScore> CScore::Clone(CVarentolio4Doc* document, const CPart* part) const {
  auto clone = std::make_unique<CScore>();
  clone->SetDocument(document);
  CPart* drumClone = nullptr;
  for (const auto& source : m_parts) {
    if (part && source.get() != part) continue;
    std::unique_ptr<CPart> copy = source->Clone(clone.get());
    if (!copy) continue;
    // The drum pointer has to name the copy, not the part of this score; it is noted before the
    // copy's ownership moves into the clone.
    if (source.get() == m_drumPart) drumClone = copy.get();
    clone->AddPart(std::move(copy));
  }
  clone->m_drumPart = drumClone;
  clone->m_textStyles = m_textStyles;
  clone->m_instruments = m_instruments;
  clone->m_drumTrack = m_drumTrack;
  clone->m_tempoNoteValue = m_tempoNoteValue;
  clone->m_tempoDots = m_tempoDots;
  clone->m_tempoBeatsPerMinute = m_tempoBeatsPerMinute;
  clone->m_title = m_title;
  clone->m_composer = m_composer;
  clone->m_recognizedLayout = m_recognizedLayout;
  // Runs last, when the parts and text styles are in place for the layout.
  clone->RebuildPages(nullptr);
  return clone;
}

void CScore::SetPageMode(int32_t mode) {
  m_pageMode = mode;
  RebuildPages(nullptr);
}

uint32_t CScore::NextLayoutCounter(uint32_t counter) {
  // Unsigned arithmetic wraps, so 0xFFFFFFFF is followed by 0, which is replaced by 1.
  const uint32_t next = counter + 1;
  return next == 0 ? kFirstLayoutCounter : next;
}

bool CScore::HasPageImages() const {
  return std::any_of(m_parts.begin(), m_parts.end(), [](const auto& p) { return p->HasPageImages(); });
}

// A score without parts answers true here, while HasPageImages answers false for it.
bool CScore::CheckImageAssociations() const {
  return std::all_of(m_parts.begin(), m_parts.end(), [](const auto& p) { return p->AllPageImagesLoaded(); });
}

void CScore::SetPartPageImage(int partIndex, int32_t slot, const std::string& path, int32_t pageNumber) {
  if (CPart* part = GetPartAt(partIndex)) part->SetPageImage(slot, path, pageNumber);
}

void CScore::Collect(CScoreObjectList& list) {
  for (const auto& part : m_parts) part->Collect(list);
}
