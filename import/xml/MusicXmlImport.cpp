#include "import/xml/MusicXmlImport.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "app/document/Varentolio4Doc.h"
#include "editing/undo/DirectTransaction.h"
#include "editing/undo/EditTransaction.h"
#include "editing/undo/OperationSupport.h"
#include "import/xml/RVXmlTree.h"
#include "instruments/templates/InstrumentTemplates.h"
#include "instruments/templates/NameBanks.h"
#include "midi/MidiInstrument.h"
#include "midi/MidiInstrumentSet.h"
#include "notation/SlurChunkData.h"
#include "score/model/ColumnSpacer.h"
#include "score/model/ColumnTimesHold.h"
#include "score/model/Measure.h"
#include "score/model/Part.h"
#include "score/model/Score.h"
#include "score/model/SpanLayout.h"
#include "score/model/Staff.h"
#include "score/model/System.h"
#include "score/model/SystemManager.h"

namespace {

std::string LowerCase(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// The instrument of the table that a part's name names, letter case aside:
// its name, or failing that the first whose name is the part's name and a
// number ("Violin I" for "Violin"); -1 when none does.
int32_t TemplateOfPartName(const CInstrumentTemplates& table, const std::string& name) {
  const std::string wanted = LowerCase(name);
  if (wanted.empty()) return -1;
  for (int k = 0; k < table.GetCount(); ++k) {
    if (LowerCase(table.GetName(k)) == wanted) return k;
  }
  for (int k = 0; k < table.GetCount(); ++k) {
    const std::string other = LowerCase(table.GetName(k));
    if (other.starts_with(wanted + " ") && other.find_first_not_of(" ivx123456789", wanted.size()) == std::string::npos) {
      return k;
    }
  }
  return -1;
}

// The General MIDI program a part's name names, letter case aside; -1 when
// none does.
int32_t ProgramOfPartName(const std::string& name) {
  const std::string wanted = LowerCase(name);
  if (wanted.empty()) return -1;
  for (int program = 0; program < kNamesPerBank; ++program) {
    if (LowerCase(LoadInstrumentName(program, 0)) == wanted) return program;
  }
  return -1;
}

// The reader's messages in the string table.
constexpr long kStrCannotOpen = 9150;
constexpr long kStrCannotRead = 9151;
constexpr long kStrEmpty = 9152;
constexpr long kStrMalformed = 9153;
constexpr long kStrEntities = 9154;
constexpr long kStrCompressed = 9155;
constexpr long kStrTimeWise = 9156;
constexpr long kStrNotMusicXml = 9157;
constexpr long kStrNothingToRead = 9158;

// Bar-column parameters of the new part's first column (layout units).
constexpr int32_t kFirstColumnIndent = 9144;
constexpr int32_t kFirstColumnNameOffset = -2286;
// Bracket flags of a MusicXML part's staves.
constexpr uint32_t kGrandStaffMember = 0x100;
constexpr uint32_t kGroupStart = 0x200;
constexpr uint32_t kGroupEnd = 0x400;
constexpr uint32_t kBarlineGroupStart = 0x2;
constexpr uint32_t kBarlineGroupEnd = 0x4;

}  // namespace

CMusicXmlImport::CMusicXmlImport(CScore* score, CJobProgress progress) : m_score(score), m_progress(progress) {}

CMusicXmlImport::~CMusicXmlImport() = default;

// The reader's side of the parse: the part list and every other child of
// the root are read whole, a part's measures one by one as each is
// complete, and each goes once read, so that only one measure's elements
// are held at a time. The progress of the reading counts the kilobytes of
// the file the parser has read.
class CMusicXmlImport::CDocumentReader final : public IRVXmlListener {
 public:
  CDocumentReader(CMusicXmlImport& importer, const CRVXmlTree& tree) : m_importer(importer), m_tree(tree) {}

  void OnElementStart(const CRVXmlElement& element, int32_t depth) override {
    if (depth == 0) {
      m_partWise = element.GetName() == "score-partwise";
      // The document keeps the instrument set it has: its instruments may
      // be bound to the staves of the score's other parts.
      m_importer.CreatePart();
    } else if (depth == 1) {
      ++m_rootChildren;
      m_partOpen = false;
      m_partChecked = false;
      m_k = 0;
    } else if (depth == 2 && m_partWise && !m_partChecked && element.GetParent()->GetName() == "part") {
      // A part is read once it shows a child.
      m_partChecked = true;
      m_partOpen = m_importer.BeginPart(*element.GetParent());
    }
  }

  EAfter OnElementEnd(const CRVXmlElement& element, int32_t depth) override {
    if (depth == 0 || depth > 2) return kKeep;
    if (!m_partWise) return kFree;
    if (depth == 2) {
      if (!m_partOpen) return element.GetParent()->GetName() == "part" ? kFree : kKeep;
      if (element.GetName() == "measure" && m_k < kMaxColumns) {
        m_importer.ReadMeasure(element, m_k++);
        m_importer.ReleaseAppliedOperations();
      } else if (element.GetName() == "measure") {
        ++m_k;
      }
    } else if (element.GetName() == "part-list") {
      m_importer.ReadPartList(element);
    } else if (element.GetName() == "work" || element.GetName() == "movement-title" ||
               element.GetName() == "identification") {
      m_importer.ReadHeader(element);
    } else if (element.GetName() == "part") {
      // The bars a saved part cannot hold are said, once for the part.
      if (m_partOpen && m_k > kMaxColumns) m_importer.NoteUnread(ImportTooManyBarsText(m_k));
      if (m_partOpen) m_importer.EndPart();
      m_partOpen = false;
    } else {
      m_importer.Skip(*element.GetParent(), element);
    }
    return Step() == EProgress::kStop ? kStop : kFree;
  }

  // Nonzero when the root is "score-partwise" with children.
  int32_t GetResult() const { return m_partWise && m_rootChildren > 0 ? 1 : 0; }

 private:
  static constexpr int64_t kStepBytes = 1024;

  EProgress Step() {
    const int64_t done = m_tree.GetBytesRead() / kStepBytes;
    const auto steps = static_cast<int32_t>(std::clamp<int64_t>(done - m_stepped, 0, INT32_MAX));
    m_stepped += steps;
    return m_importer.m_progress.Step(steps);
  }

  CMusicXmlImport& m_importer;
  const CRVXmlTree& m_tree;
  bool m_partWise = false;
  int32_t m_rootChildren = 0;
  // The part being read: whether its first child was met, and whether the
  // part list names it.
  bool m_partChecked = false;
  bool m_partOpen = false;
  int32_t m_k = 0;
  int64_t m_stepped = 0;
};

int32_t CMusicXmlImport::Import(CEditTransaction& transaction, const std::string& path) {
  // A failed import takes back what it made, through steps a direct
  // transaction would neither find nor keep.
  if (!m_score || !ResolvesIdPaths(transaction)) return 0;
  m_transaction = &transaction;
  m_transaction->Begin(0);
  m_progress.BeginStage(2);
  CVarentolio4Doc* document = m_score->GetDocument();
  const int instrumentsBefore = document ? document->GetInstrumentSet().GetCount() : 0;
  if (IsCompressed(path)) {
    SetError(ELoadStatus::kUnsupported, kStrCompressed);
    m_progress.EndStage();
    m_transaction->End();
    return 0;
  }
  int32_t result = 0;
  bool failed = false;
  {
    // The tree goes before the layout, which reuses its memory.
    CRVXmlTree tree;
    CDocumentReader reader(*this, tree);
    std::error_code sizeError;
    const uintmax_t size = std::filesystem::file_size(path, sizeError);
    m_progress.BeginStage(sizeError ? 1 : static_cast<int32_t>(std::min<uintmax_t>(size / 1024 + 1, INT32_MAX)));
    const bool parsed = tree.Parse(path, reader);
    m_progress.EndStage();
    result = parsed ? reader.GetResult() : 0;
    const std::string rootName = tree.GetRoot() ? tree.GetRoot()->GetName() : std::string();
    if (!parsed || !tree.GetRoot()) {
      // A file that stops short makes nothing, though its first measures
      // were read; a cancelled one goes the same way.
      failed = tree.GetError().kind != TRVXmlError::kStopped;
      if (failed) SetParseError(tree.GetError());
    } else if (rootName == "score-timewise") {
      SetError(ELoadStatus::kUnsupported, kStrTimeWise);
    } else if (rootName != "score-partwise") {
      SetError(ELoadStatus::kWrongFormat, kStrNotMusicXml, rootName);
    } else if (result == 0) {
      SetError(ELoadStatus::kCorrupted, kStrNothingToRead);
    }
  }
  ReleaseDynamicsLinks();
  ReleaseClefChains();
  if (failed || m_progress.IsCancelled()) {
    m_progress.EndStage();
    m_transaction->End();
    DiscardCancelledImport(instrumentsBefore);
    return 0;
  }
  m_progress.Step();
  PostPass();
  m_progress.Step();
  m_progress.EndStage();
  m_transaction->End();
  return result;
}

void CMusicXmlImport::DiscardCancelledImport(int instrumentsBefore) {
  m_slurs.clear();
  m_deferred.clear();
  if (const int index = m_score->IndexOfPart(m_part); index >= 0) m_score->RemovePartAt(index);
  m_part = nullptr;
  // The part's instruments were made for it and are played by nothing else.
  if (CVarentolio4Doc* document = m_score->GetDocument()) {
    CMidiInstrumentSet& set = document->GetInstrumentSet();
    for (int i = set.GetCount() - 1; i >= instrumentsBefore; --i) {
      if (set.GetInstrument(i)->GetUseCount() == 0) set.RemoveInstrument(set.GetInstrument(i));
    }
  }
}

bool CMusicXmlImport::IsCompressed(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::array<char, 4> head{};
  return file.read(head.data(), head.size()) && head == std::array<char, 4>{'P', 'K', '\x03', '\x04'};
}

void CMusicXmlImport::SetError(ELoadStatus status, long stringId, const std::string& detail) {
  m_error = TLoadResult::Failed(status, stringId, detail);
}

void CMusicXmlImport::SetParseError(const TRVXmlError& error) {
  switch (error.kind) {
    case TRVXmlError::kCannotOpen:
      SetError(ELoadStatus::kCannotOpen, kStrCannotOpen, error.detail);
      break;
    case TRVXmlError::kCannotRead:
      SetError(ELoadStatus::kCannotRead, kStrCannotRead, error.detail);
      break;
    case TRVXmlError::kEmpty:
      SetError(ELoadStatus::kWrongFormat, kStrEmpty);
      break;
    case TRVXmlError::kEntities:
      SetError(ELoadStatus::kUnsupported, kStrEntities);
      break;
    case TRVXmlError::kMalformed:
    case TRVXmlError::kStopped:
    case TRVXmlError::kNone:
      SetError(ELoadStatus::kCorrupted, kStrMalformed, error.detail);
      break;
  }
  m_error.line = error.line;
  m_error.column = error.column;
}

void CMusicXmlImport::Skip(const CRVXmlElement& parent, const CRVXmlElement& child) {
  ++m_skipped[parent.GetName() + "/" + child.GetName()];
}

void CMusicXmlImport::CreatePart() {
  auto part = std::make_unique<CPart>(m_transaction->NewObjectId());
  const uint32_t staffId = m_transaction->NewObjectId();
  const uint32_t systemId = m_transaction->NewObjectId();
  const uint32_t measureId = m_transaction->NewObjectId();
  const uint32_t leftId = m_transaction->NewObjectId();
  const uint32_t rightId = m_transaction->NewObjectId();
  part->CreateGridWithIds(m_score, staffId, systemId, measureId, leftId, rightId);
  m_part = part.get();
  m_score->AddPart(std::move(part));
  if (CSystem* first = m_part->GetGrid()->GetSystem(0)) {
    first->SetParam(kSystemLeftIndent, kFirstColumnIndent);
    first->SetParam(kSystemNameOffset, kFirstColumnNameOffset);
  }
  m_firstStaffFree = true;
}

void CMusicXmlImport::ReadPartList(const CRVXmlElement& list) {
  if (list.GetChildCount() == 0) return;
  m_firstPartIndex = -1;
  m_currentPartIndex = -1;
  for (const CRVXmlElement* child = list.GetFirstChild(); child; child = child->GetNextSibling()) {
    if (child->GetName() == "score-part") {
      ReadScorePart(*child);
    } else {
      Skip(list, *child);
    }
  }
}

void CMusicXmlImport::ReadHeader(const CRVXmlElement& element) {
  // A score that has a title or composer keeps it: the import only adds a
  // part to it.
  const auto setTitle = [this](const std::string& text) {
    if (text.empty() || !m_score->GetTitle().empty()) return;
    m_score->SetTitle(text);
    m_part->SetParam(kPartShowTitle, 1);
  };
  if (element.GetName() == "movement-title") {
    setTitle(element.Text());
    return;
  }
  for (const CRVXmlElement* child = element.GetFirstChild(); child; child = child->GetNextSibling()) {
    std::string type;
    if (child->GetName() == "work-title") {
      setTitle(child->Text());
    } else if (child->GetName() == "creator" && child->GetAttribute("type", type) && type == "composer") {
      if (!child->Text().empty() && m_score->GetComposer().empty()) {
        m_score->SetComposer(child->Text());
        m_part->SetParam(kPartShowComposer, 1);
      }
    } else {
      Skip(element, *child);
    }
  }
}

void CMusicXmlImport::ReadScorePart(const CRVXmlElement& element) {
  auto record = std::make_unique<TMusicXmlPart>();
  element.GetAttribute("id", record->id);
  TMusicXmlStaff* first = EnsureStaff(*record, 0);
  for (const CRVXmlElement* child = element.GetFirstChild(); child; child = child->GetNextSibling()) {
    const std::string& name = child->GetName();
    if (name == "part-name") {
      record->name = child->Text();
      if (first) first->staff->SetName(child->Text());
    } else if (name == "part-abbreviation") {
      if (first) first->staff->SetAbbreviation(child->Text());
    } else if (name == "score-instrument") {
      ReadScoreInstrument(*record, *child);
    } else if (name == "midi-instrument") {
      ReadMidiInstrument(*record, *child);
    }
  }
  m_parts.push_back(std::move(record));
}

void CMusicXmlImport::ReadScoreInstrument(TMusicXmlPart& part, const CRVXmlElement& element) {
  std::string id;
  if (!element.GetAttribute("id", id) || part.instruments.contains(id) || !element.GetFirstChild()) return;
  TMusicXmlInstrument record;
  record.name = element.GetFirstChild()->Text();
  if (!record.name.empty()) part.instruments.emplace(id, std::move(record));
}

void CMusicXmlImport::ReadMidiInstrument(TMusicXmlPart& part, const CRVXmlElement& element) {
  std::string id;
  if (!element.GetAttribute("id", id)) return;
  auto found = part.instruments.find(id);
  // A sound the part declares no instrument for is the part's instrument
  // all the same.
  if (found == part.instruments.end()) found = part.instruments.emplace(id, TMusicXmlInstrument{}).first;
  TMusicXmlInstrument& record = found->second;
  // Values outside what MIDI can carry are ignored.
  for (const CRVXmlElement* child = element.GetFirstChild(); child; child = child->GetNextSibling()) {
    if (child->Text().empty()) continue;
    const std::string& name = child->GetName();
    const int32_t value = ToInt(child->Text());
    if (name == "midi-channel") {
      if (value >= 1 && value <= 16) record.channel = value - 1;
    } else if (name == "midi-program") {
      if (value >= 1 && value <= 128) record.program = value - 1;
    } else if (name == "midi-unpitched") {
      if (value < 1 || value > 128) continue;
      part.unpitched[id] = value;
      // A percussion sound is never bound to a voice.
      part.instruments.erase(found);
      return;
    } else if (name == "volume") {
      if (value >= 0 && value <= 100) record.volume = static_cast<int32_t>((value * 127) / 100.0);
    } else if (name == "pan") {
      if (value >= -90 && value <= 90) record.pan = static_cast<int32_t>(value * 63.5 / 90 + 63.5);
    }
  }
}

TMusicXmlStaff* CMusicXmlImport::EnsureStaff(TMusicXmlPart& part, int32_t index) {
  if (index < 0 || index >= kMaxStaves) return nullptr;
  CSystemManager* grid = m_part->GetGrid();
  for (int32_t i = static_cast<int32_t>(part.staves.size()); i <= index; ++i) {
    auto record = std::make_unique<TMusicXmlStaff>();
    if (m_firstStaffFree) {
      record->staff = grid->GetStaff(0);
      m_firstStaffFree = false;
    } else {
      // The new part holds at most kMaxStaves staves in all.
      if (grid->GetStaffCount() >= kMaxStaves) return nullptr;
      const int32_t at = i == 0 ? grid->GetStaffCount() : part.staves.back()->staff->GetIndex() + 1;
      record->staff = grid->CreateStaffAt(m_transaction->NewObjectId(), kRegularStaff, at);
      grid->CreateMeasuresForStaff(record->staff->GetIndex(), DirectTransaction());
    }
    record->staff->HoldDynamicsLinks();
    m_heldStaves.push_back(record->staff);
    part.staves.push_back(std::move(record));
  }
  return part.staves[static_cast<size_t>(index)].get();
}

TMusicXmlPart* CMusicXmlImport::CurrentPart() const {
  if (m_currentPartIndex < 0 || m_currentPartIndex >= static_cast<int32_t>(m_parts.size())) return nullptr;
  return m_parts[static_cast<size_t>(m_currentPartIndex)].get();
}

CMeasure* CMusicXmlImport::MeasureOf(TMusicXmlPart& part, int32_t staffIndex, int32_t k) {
  TMusicXmlStaff* record = EnsureStaff(part, staffIndex);
  return record ? record->staff->GetMeasure(k) : nullptr;
}

bool CMusicXmlImport::BeginPart(const CRVXmlElement& element) {
  std::string id;
  element.GetAttribute("id", id);
  const auto found = std::find_if(m_parts.begin(), m_parts.end(), [&](const auto& p) { return p->id == id; });
  if (found == m_parts.end()) {
    NoteUnread("part \"" + id + "\", which the part list does not name");
    return false;
  }
  m_currentPartIndex = static_cast<int32_t>(found - m_parts.begin());
  m_visible = true;
  m_lineCount = 5;
  m_beams.clear();
  m_beamsOnContinue.clear();
  m_openTies.clear();
  m_voiceChords.clear();
  m_chordBefore = nullptr;
  m_pendingKeys.clear();
  // A wedge left open in an earlier part cannot end on this part's staves.
  m_openWedges = {};
  m_openShifts.clear();
  m_openTrills.clear();
  m_lines.clear();
  return true;
}

void CMusicXmlImport::EndPart() {
  ReleaseClefChains();
  MakeLines();
  m_readingColumn = -1;
  // A key changed inside the last bar has no bar to start.
  if (!m_pendingKeys.empty()) NoteUnread("key change inside the last bar");
  m_pendingKeys.clear();
  TMusicXmlPart* part = CurrentPart();
  if (!part) return;
  ApplyStemDirections();
  PlaceFreeArticulations();
  LowerMarksUnderNotes();
  if (part->instruments.empty()) {
    BindDefaultInstruments(*part);
    return;
  }
  const TMusicXmlInstrument& first = part->instruments.begin()->second;
  for (const auto& staff : part->staves) {
    for (int32_t slot = 0; slot < CStaff::kVoices; ++slot) {
      if (staff->voiceFlags[static_cast<size_t>(slot)] == 0 || !staff->staff->GetSlotInstrument(slot)) {
        AssignInstrument(staff->staff, slot, first);
      }
    }
  }
}

void CMusicXmlImport::BindDefaultInstruments(const TMusicXmlPart& part) {
  // A part that names no instrument plays the staff's own, as a staff does
  // that is asked for one: the MIDI twin plays only instruments of the set.
  // A part whose name is that of an instrument of the score's table (a
  // "Violin", a "flute") is that instrument.
  CVarentolio4Doc* document = m_score->GetDocument();
  if (!document) return;
  const int32_t named = TemplateOfPartName(m_score->GetInstrumentTable(), part.name);
  const int32_t program = named < 0 ? ProgramOfPartName(part.name) : -1;
  for (const auto& staff : part.staves) {
    if (staff->staff->IsPercussionStaff()) continue;
    if (named >= 0) staff->staff->SetStaffTemplate(*m_transaction, named);
    for (int32_t slot = 0; slot < CStaff::kVoices; ++slot) {
      CMidiInstrument* instrument = staff->staff->GetVoiceInstrument(slot, document);
      if (instrument && program >= 0) instrument->SetProgram(static_cast<uint8_t>(program));
      if (!instrument || !part.transposed || staff.get() != part.staves.front().get()) continue;
      const auto held = std::find_if(m_deferred.begin(), m_deferred.end(),
                                     [instrument](const TDeferredSound& d) { return d.instrument == instrument; });
      if (held == m_deferred.end()) m_deferred.push_back(TDeferredSound{instrument, -1, -1, true, part.transposition});
    }
  }
}

void CMusicXmlImport::ReleaseAppliedOperations() {
  // A transaction without a history keeps what it applied only until its
  // outermost level closes, and merges each new change with the changes it
  // keeps: over a whole file that search grows with the file. Nothing of an
  // import can be undone, so the level closes after each measure.
  if (m_transaction->HasHistory() || m_transaction->GetNestingDepth() != 1) return;
  m_transaction->End();
  m_transaction->Begin(0);
}

void CMusicXmlImport::ReleaseDynamicsLinks() {
  for (CStaff* staff : m_heldStaves) staff->ReleaseDynamicsLinks();
  m_heldStaves.clear();
}

void CMusicXmlImport::AssignInstrument(CStaff* staff, int32_t slot, const TMusicXmlInstrument& record) {
  CVarentolio4Doc* document = m_score->GetDocument();
  if (!document || !staff) return;
  CMidiInstrumentSet& set = document->GetInstrumentSet();
  CMidiInstrument* instrument = set.CreateInstrument();
  if (!record.name.empty()) instrument->SetName(record.name);
  instrument->SetChannel(static_cast<uint8_t>(record.channel));
  instrument->SetProgram(static_cast<uint8_t>(record.program));
  TDeferredSound deferred{instrument, record.pan, record.volume, false, 0};
  CMidiInstrument* old = staff->GetSlotInstrument(slot);
  // The staff's own fresh instrument holds no sound value, and goes.
  if (old && !old->GetSet()) old = nullptr;
  staff->SetSlotInstrument(instrument, slot);
  if (old) {
    // The old instrument's sound value, as it stands or as it waits.
    const auto waiting = std::find_if(m_deferred.begin(), m_deferred.end(),
                                      [old](const TDeferredSound& d) { return d.instrument == old && d.hasSound; });
    if (waiting != m_deferred.end()) {
      deferred.hasSound = true;
      deferred.sound = waiting->sound;
    } else if (old->GetStoredTransposition() != CMidiInstrument::kFromTemplateTransposition) {
      deferred.hasSound = true;
      deferred.sound = old->GetStoredTransposition();
    }
    std::erase_if(m_deferred, [old](const TDeferredSound& d) { return d.instrument == old; });
    // An instrument that events still play on stays in the set.
    if (old->GetUseCount() == 0) set.RemoveInstrument(old);
  }
  // A transposing part sounds so in every voice of its first staff, bound
  // before its "transpose" or after it.
  const TMusicXmlPart* part = CurrentPart();
  if (!deferred.hasSound && part && part->transposed && !part->staves.empty() &&
      part->staves.front()->staff == staff) {
    deferred.hasSound = true;
    deferred.sound = part->transposition;
  }
  m_deferred.push_back(deferred);
}

void CMusicXmlImport::ApplyInstrumentSettings() {
  for (const TDeferredSound& d : m_deferred) {
    if (d.pan >= 0) d.instrument->SetPan(d.pan);
    if (d.volume >= 0) d.instrument->SetVolume(d.volume);
    if (d.hasSound) d.instrument->SetTransposition(d.sound);
  }
  m_deferred.clear();
}

CSystem* CMusicXmlImport::EnsureColumn(int32_t k) {
  CSystemManager* grid = m_part->GetGrid();
  if (k >= grid->GetSystemCount()) {
    const uint32_t systemId = m_transaction->NewObjectId();
    const uint32_t barlineId = m_transaction->NewObjectId();
    if (CSystem* column = grid->CreateSystemAt(systemId, barlineId, k, 0)) column->FillMissingMeasures();
  }
  return grid->GetSystem(k);
}

void CMusicXmlImport::ApplyLineCount(int32_t k) {
  TMusicXmlPart* part = CurrentPart();
  if (!part) return;
  for (const auto& staff : part->staves) {
    if (CMeasure* measure = staff->staff->GetMeasure(k)) measure->SetLineCount(m_lineCount);
  }
}

void CMusicXmlImport::ReadMeasure(const CRVXmlElement& element, int32_t k) {
  TMusicXmlPart* part = CurrentPart();
  CSystem* column = part ? EnsureColumn(k) : nullptr;
  if (!column) return;
  TMusicXmlMeasureState state;
  m_tuplets.clear();
  m_barSpans.clear();
  m_readingColumn = k;
  HoldClefChains(*part);
  for (const auto& staff : part->staves) LinkClefsFrom(staff->staff->GetMeasure(k));
  ApplyPendingKeys(k);
  if (element.GetChildCount() == 0) return;
  ApplyLineCount(k);
  ReadMeasureChildren(element, k, state, *column);
  NoteKeysMovedOn(k, state);
  for (const auto& staff : part->staves) {
    CMeasure* measure = staff->staff->GetMeasure(k);
    if (!measure) continue;
    measure->SetVisibleDirect(m_visible);
    measure->ReorderVoicesHere(*m_transaction);
  }
  FollowReorderedVoices();
  ApplyAlterations();
}

void CMusicXmlImport::ReadMeasureChildren(const CRVXmlElement& element, int32_t k, TMusicXmlMeasureState& state,
                                          CSystem& column) {
  // The bar column's measures are timed once the bar is read, not at every
  // chunk added.
  CColumnTimesHold hold(column);
  for (const CRVXmlElement* child = element.GetFirstChild(); child; child = child->GetNextSibling()) {
    const std::string& name = child->GetName();
    if (name == "attributes") {
      ReadAttributes(*child, k, state);
      ApplyLineCount(k);
    } else if (name == "note") {
      (void)ReadNote(*child, k, state);  // a note that makes nothing is skipped
    } else if (name == "backup") {
      ReadBackup(*child, state);
    } else if (name == "forward") {
      ReadForward(*child, k, state);
    } else if (name == "direction") {
      ReadDirection(*child, k, state);
    } else if (name == "barline") {
      ReadBarline(*child, k);
    } else if (name == "print") {
      ReadPrint(*child, k);
    } else if (name == "sound") {
      ReadSound(*child, k, state);
    } else {
      Skip(element, *child);
    }
    state.furthest = std::max(state.furthest, state.position);
  }
}

void CMusicXmlImport::NoteKeysMovedOn(int32_t k, const TMusicXmlMeasureState& state) {
  // A key written at the bar's end (as a courtesy before the barline)
  // starts where it is meant to.
  const bool moved = std::any_of(m_pendingKeys.begin(), m_pendingKeys.end(),
                                 [&state](const TPendingKey& key) { return key.position < state.furthest; });
  if (moved) m_keysMovedOn.push_back(k);
}

void CMusicXmlImport::PostPass() {
  m_progress.BeginStage(3);
  DropEmptyBeams();
  CloseDiscontinuedEndings();
  PlaceJumps();
  ApplyTupletBrackets();
  for (const auto& part : m_parts) {
    if (part->staves.size() < 2) continue;
    CStaff* first = part->staves.front()->staff;
    CStaff* last = part->staves.back()->staff;
    for (const auto& record : part->staves) {
      CStaff* staff = record->staff;
      // The staves of one instrument share their barlines as well as the
      // brace: one barline group from the first staff to the last.
      uint32_t flags = staff->GetBracketFlags() | kGrandStaffMember;
      if (staff != first) flags &= ~kBarlineGroupStart;
      if (staff != last) flags &= ~kBarlineGroupEnd;
      if (staff == first) flags |= kGroupStart;
      if (staff == last) flags |= kGroupEnd;
      staff->SetBracketFlags(*m_transaction, flags);
    }
    const std::string name = first->GetName();
    const std::string shortName = first->GetShortName();
    for (size_t i = 1; i < part->staves.size(); ++i) {
      part->staves[i]->staff->SetName(name);
      part->staves[i]->staff->SetAbbreviation(shortName);
    }
  }
  (void)m_score->RebuildPages(nullptr);  // the counter it returns is not needed
  m_score->ResetPageLines();
  m_progress.Step();
  LayOutColumns();
  LayOutSpans(*m_score);
  m_progress.Step();
  PostPassSlurs();
  // It answers 1 whatever it does.
  (void)m_score->RebuildPages(nullptr);
  // With the braces and the bars final, every pedal mark puts its visitors
  // into the other staves of its brace, as an opened score's marks do.
  for (const auto& part : m_parts) {
    for (const auto& record : part->staves) record->staff->ReevaluatePedals();
  }
  m_progress.Step();
  m_progress.EndStage();
}

void CMusicXmlImport::LayOutColumns() {
  CSystemManager* grid = m_part ? m_part->GetGrid() : nullptr;
  if (!grid || !m_layOutColumns) return;
  // A column is laid out on its own, and its changes are let go before the
  // next column's, so that every pass is linear in the bars.
  const auto eachColumn = [this, grid](const auto& change) {
    for (int32_t i = 0; i < grid->GetSystemCount(); ++i) {
      if (CSystem* column = grid->GetSystem(i)) change(*column);
      ReleaseAppliedOperations();
    }
  };
  eachColumn([this](CSystem& column) { column.Respace(*m_transaction); });
  // Each column takes its natural width, so that a line holds the bars that
  // fit it at their own spacing and the line's justification shares out what
  // is left.
  eachColumn([this](CSystem& column) {
    column.Resize(*m_transaction, CColumnSpacer(column, *m_transaction).MeasureNaturalWidth());
  });
  // The times stand as the first spacing left them: neither the places it
  // gave nor the width change a time.
  eachColumn([this](CSystem& column) { CColumnSpacer(column, *m_transaction).Run(); });
}

void CMusicXmlImport::PostPassSlurs() {
  m_progress.BeginStage(static_cast<int32_t>(m_slurs.size()));
  // Without an undo history the shapes change in place: an abort takes the
  // slurs back with their creation, and a step per point would look each
  // slur up among all the staff's spans again.
  CEditTransaction& shaping = m_transaction->HasHistory() ? *m_transaction : DirectTransaction();
  for (CSlurChunkData* slur : m_slurs) {
    // Each slur keeps its side; its ends follow the chords' final places.
    slur->SetSide(shaping, slur->IsCurvedDown());
    m_progress.Step();
  }
  m_progress.EndStage();
}

int32_t CMusicXmlImport::ColumnX(int64_t position) const { return ClampX((position + 1) * m_step - 1); }

int32_t CMusicXmlImport::ClampX(int64_t x) const { return static_cast<int32_t>(std::clamp<int64_t>(x, 0, kMaxX)); }

void CMusicXmlImport::AdvanceBy(TMusicXmlMeasureState& state, int64_t duration) const {
  // Each duration is a 32-bit value, so a 64-bit sum cannot overflow within
  // any file; the sum is kept far inside the range all the same.
  constexpr int64_t kLimit = int64_t{1} << 40;
  state.position = std::clamp<int64_t>(state.position + duration, -kLimit, kLimit);
}
