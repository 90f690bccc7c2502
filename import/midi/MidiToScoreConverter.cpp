#include "import/midi/MidiToScoreConverter.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdint>
#include <optional>
#include <utility>

#include "app/document/Varentolio4Doc.h"
#include "app/progress/ProgressTask.h"
#include "editing/undo/DirectTransaction.h"
#include "editing/undo/EditTransaction.h"
#include "instruments/templates/InstrumentTemplates.h"
#include "import/midi/MidiChannelSplit.h"
#include "import/midi/MidiMeasureWriter.h"
#include "import/midi/MidiVoiceAssigner.h"
#include "midi/Midi.h"
#include "midi/MidiBuilder.h"
#include "midi/MidiChannelEvents.h"
#include "midi/MidiInstrument.h"
#include "midi/MidiMeasure.h"
#include "midi/MidiPart.h"
#include "midi/MidiSystem.h"
#include "midi/MidiTempo.h"
#include "midi/MidiTrack.h"
#include "midi/MidiTrackEvent.h"
#include "notation/BarlineChunk.h"
#include "notation/ClefChunk.h"
#include "notation/MidiEventChunks.h"
#include "notation/NoteChunk.h"
#include "notation/StemChunk.h"
#include "notation/NotePairSpan.h"
#include "notation/TempoMarkChunk.h"
#include "notation/TimeSignatureChunk.h"
#include "platform/strings/StringTable.h"
#include "score/file/ZidWriter.h"
#include "score/chunks/MeasureChunk.h"
#include "score/chunks/VerticalEventChunk.h"
#include "score/model/TagCast.h"
#include "score/model/Measure.h"
#include "score/model/Part.h"
#include "score/model/PercussionMaps.h"
#include "score/model/Score.h"
#include "score/model/ColumnTimesHold.h"
#include "score/model/SpanLayout.h"
#include "score/model/Staff.h"
#include "score/model/System.h"
#include "score/model/SystemManager.h"

namespace {

// A score keeps a tempo's beats a minute in 16 bits.
constexpr int32_t kFastestScoreTempo = 0xFFFF;
constexpr int64_t kMicrosecondsPerMinute = 60000000;
// A file without a tempo event plays at this tempo.
constexpr int32_t kStandardFileTempo = 120;

// The quarters a minute nearest to the event's microseconds a quarter: cut
// down to whole quarters, a tempo of 73.99 would play as 73, and the piece
// would drift away from the file's times bar by bar. A tempo of a few
// microseconds a quarter, which no score keeps, is written at the fastest a
// score keeps, so that the saved score reads back as made.
int32_t ScoreTempo(const CMidiTempo& tempo) {
  const int64_t micros = tempo.GetMicrosecondsPerQuarter();
  if (micros <= 0) return kStandardFileTempo;
  const int64_t bpm = (kMicrosecondsPerMinute + micros / 2) / micros;
  return static_cast<int32_t>(std::clamp<int64_t>(bpm, 1, kFastestScoreTempo));
}

// The converter between Setup and Cleanup.
CMidiToScoreConverter* g_current = nullptr;

// "MIDI to Score converting.\nPlease wait..."
constexpr long kConvertingText = 259;
// "The MIDI file reaches %d bars; a score keeps at most %d bars in a part."
constexpr long kTooManyBarsText = 24690;
constexpr long kUnkeptMetreText = 24692;
// Bar-column parameters of the new columns (layout units).
constexpr int32_t kFirstColumnIndent = 6705;
constexpr int32_t kColumnIndent = 2133;
constexpr int32_t kColumnNameOffset = -1524;
constexpr int32_t kColumnLineSpace = 304;
constexpr int32_t kEndingBarline = 3;
constexpr int32_t kDrumChannel = 9;
constexpr int32_t kDefaultLineCount = 5;
constexpr int32_t kMetaEventStatus = 0xFF;
constexpr int32_t kMetaTempo = 81;
constexpr int32_t kQuarterUnit = 4;
// How far a tempo mark moves on to reach its time: the places of a bar are
// far finer than its ticks.
constexpr int32_t kMostPlaceSteps = 64;
// The voice whose instrument a program change of the track sets.
constexpr int32_t kTrackInstrument = 0;
// Average keys at which the clef changes.
constexpr int32_t kTrebleFrom = 60;
constexpr int32_t kStayTrebleFrom = 50;
constexpr int32_t kLeaveBassFrom = 70;


// The heads of the measure, in the order of its columns.
std::vector<CNoteChunk*> HeadsOf(const CMeasure& measure) {
  std::vector<CNoteChunk*> heads;
  std::vector<CVerticalEventChunk*> columns;
  measure.CollectColumns(columns);
  for (const CVerticalEventChunk* column : columns) {
    for (int32_t slot = 0; slot < CVerticalEventChunk::kVoiceCount; ++slot) {
      if (const auto* chord = DynCast<CStemChunk>(column->GetVoiceChunk(slot))) {
        heads.insert(heads.end(), chord->GetHeads().begin(), chord->GetHeads().end());
      }
    }
  }
  return heads;
}

// The accidentals in force are passed along the measure's columns once more,
// in the order the written score keeps them, as opening it passes them: a
// head that would then sound another key than the one written for it gets
// the accidental of its own key, and the measure is passed again, until
// every head sounds its key.
void SettleAccidentals(CMeasure& measure) {
  std::vector<std::pair<CNoteChunk*, int32_t>> written;
  for (CNoteChunk* head : HeadsOf(measure)) written.emplace_back(head, head->GetMidiPitch(true));
  for (size_t pass = 0; pass <= written.size(); ++pass) {
    measure.PropagateClefs();
    const auto moved = std::find_if(written.begin(), written.end(),
                                    [](const auto& entry) { return entry.first->GetMidiPitch(true) != entry.second; });
    if (moved == written.end()) return;
    moved->first->Renotate(moved->second, DirectTransaction());
  }
}

// The measure's opening clef takes the kind; a measure without a clef of its
// own at its start gets one.
void SetOpeningClef(CEditTransaction& transaction, CMeasure& measure, int32_t kind) {
  CClefChunk* clef = measure.FindStartClefChunk();
  if (!clef || clef->GetMeasure() != &measure || clef->GetPosition() != 0) {
    clef = InsertClef(transaction, &measure, 0, transaction.NewObjectId());
  }
  if (clef) clef->SetClefType(transaction, kind);
}

}  // namespace

void PrepareMidiForNotation(CMidi& midi, bool byChannel) {
  // A part of more bars than a score keeps is refused by the conversion: the
  // split, whose work grows with the bars, would be spent for nothing.
  for (int i = 0; i < midi.GetPartCount(); ++i) {
    if (const CMidiPart* part = midi.GetPart(i); part && part->GetSystemCount() > kZidMaxPartColumns) return;
  }
  if (midi.GetTracksSplit() == 0) midi.SplitTracksByChannel(byChannel);
  // Not only the single track of a format-0 file holds several channels.
  if (byChannel) SplitTracksHoldingChannels(midi);
  SplitCrowdedDrumTracks(midi);
}

CMidiToScoreConverter::~CMidiToScoreConverter() { Cleanup(); }

void CMidiToScoreConverter::Setup() {
  g_current = this;
  m_midi = nullptr;
  m_deferred.clear();
  m_setUp = true;
}

void CMidiToScoreConverter::Cleanup() {
  if (!m_setUp) return;
  if (g_current == this) g_current = nullptr;
  m_setUp = false;
}

CMidiToScoreConverter* CMidiToScoreConverter::GetCurrent() { return g_current; }

int32_t CMidiToScoreConverter::Run(CVarentolio4Doc& document) {
  CScore* score = document.GetScore();
  if (!score || !m_midi) return 0;
  score->SetTitle({});
  score->SetComposer({});
  std::pair<CMidiToScoreConverter*, CScore*> job{this, score};
  CProgressTask task(&CMidiToScoreConverter::Worker, &job, 0);
  task.SetStatusText(kConvertingText);
  const int32_t result = task.Run();
  ApplyInstrumentSettings();
  return result;
}

int32_t CMidiToScoreConverter::Worker(CProgressTask& task, void* data) {
  const auto* job = static_cast<std::pair<CMidiToScoreConverter*, CScore*>*>(data);
  return job->first->Convert(&task, *job->second);
}

int32_t CMidiToScoreConverter::Convert(CJobProgress task, CScore& score) {
  uint32_t* counter = score.GetIdCounter();
  m_refusal.clear();
  if (!m_midi || !counter || RefuseOversizedParts() || RefuseUnkeptMetres()) return 0;
  m_score = &score;
  m_task = task;
  const int partsBefore = score.GetPartCount();
  m_written = TMidiNotesWritten{};
  m_task.BeginStage(m_midi->GetPartCount());
  // The score's twin is built once, from the whole score, rather than note
  // by note on the way; the source makes no twins of the score either.
  CMidi* twin = score.GetMidi() != m_midi ? score.GetMidi() : nullptr;
  std::optional<CTwinSyncOff> twinOff;
  if (twin) twinOff.emplace(twin);
  CTwinSyncOff sourceOff(m_midi);
  // Nothing of a conversion is undone: the transaction keeps no history.
  CEditTransaction transaction(score.GetDocument(), nullptr, counter);
  // A cancelled conversion discards its parts whole: no step is taken back.
  transaction.DropAppliedOperations();
  m_transaction = &transaction;
  transaction.Begin(0);
  int32_t result = 1;
  // Every span is laid out at the end, in the bars' final widths.
  std::optional<CSpanLayoutDeferral> spanLayouts(std::in_place);
  for (int i = 0; i < m_midi->GetPartCount(); ++i) {
    CMidiPart* source = m_midi->GetPart(i);
    CPart* part = source ? CreatePart(score) : nullptr;
    if (!part || !ConvertPart(*source, *part)) {
      result = 0;
      break;
    }
    if (m_options.measuresPerSystem != 0) part->EqualizeBarWidths(transaction, 0, INT_MAX, m_options.measuresPerSystem);
    m_task.Step();
  }
  transaction.End();
  spanLayouts.reset();
  // The spans keep shapes measured in the bars' final widths, as the saved
  // score's spans have them when it is opened again; the parts a failure
  // keeps get theirs too.
  if (!task.IsCancelled()) LayOutSpans(score);
  for (int p = partsBefore; !task.IsCancelled() && p < score.GetPartCount(); ++p) {
    const CSystemManager* grid = score.GetPartAt(p)->GetGrid();
    for (int32_t s = 0; grid && s < grid->GetStaffCount(); ++s) {
      for (int32_t k = 0; k < grid->GetStaff(s)->GetMeasureCount(); ++k) {
        if (CMeasure* measure = grid->GetStaff(s)->GetMeasure(k)) SettleAccidentals(*measure);
      }
    }
  }
  m_task.EndStage();
  if (task.IsCancelled()) DiscardPartsSince(partsBefore);
  if (twinOff && twinOff->WasOn()) {
    twinOff.reset();
    // A score the build cannot take leaves the twin without parts; the
    // score still opens and plays nothing.
    (void)BuildMidiFromScore(&score, twin);
  }
  m_transaction = nullptr;
  m_task = {};
  m_score = nullptr;
  return result;
}

bool CMidiToScoreConverter::RefuseOversizedParts() {
  for (int i = 0; i < m_midi->GetPartCount(); ++i) {
    const CMidiPart* source = m_midi->GetPart(i);
    if (!source || source->GetSystemCount() <= kZidMaxPartColumns) continue;
    const std::string format = LoadString(kTooManyBarsText);
    std::vector<char> text(format.size() + 64);
    std::snprintf(text.data(), text.size(), format.c_str(), static_cast<int>(source->GetSystemCount()),
                  static_cast<int>(kZidMaxPartColumns));
    m_refusal = text.data();
    return true;
  }
  return false;
}

bool CMidiToScoreConverter::RefuseUnkeptMetres() {
  for (int i = 0; i < m_midi->GetPartCount(); ++i) {
    const CMidiPart* source = m_midi->GetPart(i);
    int k = 1;
    for (const CMidiSystem* bar = source ? source->GetFirstSystem() : nullptr; bar; bar = bar->GetNext(), ++k) {
      if (CTimeSignatureChunk::IsValidSignature(bar->GetNumerator(), bar->GetDenominator())) continue;
      const std::string format = LoadString(kUnkeptMetreText);
      std::vector<char> text(format.size() + 64);
      std::snprintf(text.data(), text.size(), format.c_str(), k, static_cast<int>(bar->GetNumerator()),
                    static_cast<int>(bar->GetDenominator()));
      m_refusal = text.data();
      return true;
    }
  }
  return false;
}

CPart* CMidiToScoreConverter::CreatePart(CScore& score) {
  auto part = std::make_unique<CPart>(m_transaction->NewObjectId());
  const uint32_t staffId = m_transaction->NewObjectId();
  const uint32_t systemId = m_transaction->NewObjectId();
  const uint32_t measureId = m_transaction->NewObjectId();
  const uint32_t leftId = m_transaction->NewObjectId();
  const uint32_t rightId = m_transaction->NewObjectId();
  part->CreateGridWithIds(&score, staffId, systemId, measureId, leftId, rightId);
  CPart* created = part.get();
  score.AddPart(std::move(part));
  return created;
}

bool CMidiToScoreConverter::ConvertPart(CMidiPart& source, CPart& part) {
  m_task.BeginStage(source.GetTrackCount());
  WriteColumns(source, part);
  CSystemManager* grid = part.GetGrid();
  bool firstStaffFree = true;
  {
    // Each measure is timed once its voices are written, and each bar column
    // once all its staves are: not at every note.
    CColumnTimesHold hold(*grid);
    for (int i = 0; i < source.GetTrackCount(); ++i) {
      CMidiTrack* track = source.GetTrack(i);
      // The automatic drum track plays the part's styles; it has no notation.
      if (track && !track->HasAutomaticDrumFlag()) {
        CStaff* staff = firstStaffFree ? grid->GetStaff(0) : grid->InsertStaff(*m_transaction, kRegularStaff,
                                                                                 grid->GetStaffCount());
        firstStaffFree = false;
        if (!staff || !ConvertTrack(*track, *staff)) {
          m_task.EndStage();
          return false;
        }
      }
      m_task.Step();
    }
  }
  WriteTempoMarks(part);
  part.RebuildPages();
  m_task.EndStage();
  return true;
}

void CMidiToScoreConverter::WriteColumns(CMidiPart& source, CPart& part) {
  CSystemManager* grid = part.GetGrid();
  int32_t k = 0;
  for (CMidiSystem* bar = source.GetFirstSystem(); bar; bar = bar->GetNext(), ++k) {
    CSystem* column = k == 0 ? grid->GetSystem(0) : grid->InsertSystem(*m_transaction, k, 0);
    if (!column) break;
    column->SetFavParam(*m_transaction, kSystemLeftIndent, k == 0 ? kFirstColumnIndent : kColumnIndent);
    column->SetFavParam(*m_transaction, kSystemNameOffset, kColumnNameOffset);
    column->Resize(*m_transaction, column->GetWidth());
    column->SetFavParam(*m_transaction, kSystemLineSpace, kColumnLineSpace);
    (void)column->SetTimeSignature(*m_transaction, bar->GetNumerator(), bar->GetDenominator());  // made or kept
    if (k == 0) {
      // A file without a tempo event plays at the standard file tempo, not
      // at a new score's.
      const CMidiTempo* tempo = m_midi->FindTempoAt(bar->GetStartTick() + 1);
      m_score->SetDefaultTempo(*m_transaction, kQuarterUnit, 0, tempo ? ScoreTempo(*tempo) : kStandardFileTempo);
    }
  }
  if (CSystem* last = grid->GetLastSystem(); last && last->GetRightBarline()) {
    last->GetRightBarline()->ChangeParam(*m_transaction, 0, kEndingBarline);
  }
}

void CMidiToScoreConverter::WriteTempoMarks(CPart& part) {
  const CMidiTrack* first = m_midi->GetFirstTrack();
  CSystemManager* grid = part.GetGrid();
  if (!first || grid->GetStaffCount() < 1) return;
  // The measures are walked in order: a MIDI track finds a measure by its
  // index only by walking its list.
  int32_t k = 0;
  for (const CMidiMeasure* source = first->GetFirstMeasure(); source; source = source->GetNext(), ++k) {
    // The mark stands on the first staff that shows the bar.
    CMeasure* target = nullptr;
    for (int32_t s = 0; s < grid->GetStaffCount() && !target; ++s) {
      CMeasure* measure = grid->GetStaff(s)->GetMeasure(k);
      if (measure && measure->IsVisible()) target = measure;
    }
    if (!target) continue;
    const int64_t barTicks = std::max(source->GetLengthTicks(), 1);
    const int64_t barTime = target->GetBarLength();
    for (const CMidiTrackEvent* event : source->GetEvents()) {
      if (event->GetStatusField() != kMetaEventStatus || event->GetMetaType() != kMetaTempo) continue;
      const auto* tempo = dynamic_cast<const CMidiTempo*>(event);
      if (!tempo) continue;
      // The mark's time follows from its place between the measure's
      // columns: it is placed by its time, so that a bar where the staff
      // only rests does not move it to the bar's start.
      const auto time = static_cast<int32_t>(std::clamp<int64_t>(event->GetTick(), 0, barTicks) * barTime / barTicks);
      const auto position = std::clamp(target->TimeToX(time), 0, CMeasureChunk::kMaxPosition);
      if (CTempoMarkChunk* mark = InsertTempoMark(*m_transaction, target, position, m_transaction->NewObjectId())) {
        // The mark plays the file's own microseconds: 75.5 beats a minute
        // rounded to 76 would move every later note.
        mark->SetTempo(kQuarterUnit, 0, ScoreTempo(*tempo), false, tempo->GetMicrosecondsPerQuarter());
        // Its time comes back from its place rounded down, and with it its
        // tick: a place short of the time moves on until it reaches it.
        for (int32_t step = 0; step < kMostPlaceSteps && mark->GetTime() < time && mark->GetPosition() < CMeasureChunk::kMaxPosition;
             ++step) {
          mark->Move(*m_transaction, mark->GetPosition() + 1);
        }
      }
    }
  }
}

CStaff* CMidiToScoreConverter::ConvertTrack(CMidiTrack& track, CStaff& staff) {
  m_task.BeginStage(track.GetMeasureCount());
  bool percussion = false;
  int32_t transposition = 0;
  if (CMidiInstrument* instrument = track.GetInstrument()) {
    percussion = instrument->GetChannel() == kDrumChannel;
    // Sound changes reach the channel allocator: they wait for the calling
    // thread.
    TDeferredVoices deferred{&staff, nullptr, percussion, -1, 0};
    const CInstrumentTemplates& table = m_score->GetInstrumentTable();
    const int found = table.FindByNameAndProgram(track.GetName(), instrument->GetProgram());
    if (found < 0) {
      staff.SetNames(*m_transaction, track.GetName(), track.GetName());
      deferred.program = instrument->GetProgram();
    } else {
      staff.SetStaffTemplate(*m_transaction, found);
      transposition = static_cast<int16_t>(table.GetRecord(found).transpose);
      deferred.instrument = instrument;
      deferred.sound = transposition;
    }
    m_deferred.push_back(deferred);
  }
  bool keysUsed[256] = {};
  WriteClefs(track, staff, percussion, transposition, keysUsed);
  // A drum staff gets the lines its drums need.
  int32_t lineCount = kDefaultLineCount;
  if (percussion) {
    TPercussionMaps maps = staff.GetPercussionMaps();
    lineCount = maps.BuildFromUsedNotes(keysUsed);
    staff.SetPercussionMaps(*m_transaction, maps);
  }
  CMidiVoiceAssigner voices(m_options.maxVoices);
  voices.AssignVoicesOfTrack(track);
  CMidiMeasureWriter writer(*m_transaction, CMidiMeasureWriter::TFlags{}, transposition);
  bool anyVisible = false;
  int32_t k = 0;
  for (CMidiMeasure* source = track.GetFirstMeasure(); source; source = source->GetNext(), ++k) {
    CMeasure* target = staff.GetMeasure(k);
    if (target) {
      if (percussion) target->SetLineCount(lineCount);
      (void)writer.ConvertMeasure(*source, *target);  // both measures exist
      WriteProgramChanges(*source, *target);
      anyVisible = anyVisible || target->IsVisible();
    }
    const EProgress next = m_task.Step();
    ReleaseAppliedOperations();
    if (next == EProgress::kStop) {
      m_task.EndStage();
      return nullptr;
    }
  }
  m_written += writer.GetNotesWritten();
  // A track without notes keeps its measures hidden.
  if (anyVisible) staff.ShowAllMeasures(*m_transaction);
  m_task.EndStage();
  return &staff;
}

void CMidiToScoreConverter::WriteProgramChanges(const CMidiMeasure& source, CMeasure& target) {
  const int64_t barTicks = std::max(source.GetLengthTicks(), 1);
  const int64_t barTime = target.GetBarLength();
  for (const CMidiTrackEvent* event : source.GetEvents()) {
    if (event->GetStatusField() != kMidiProgramChange) continue;
    const auto* change = dynamic_cast<const CMidiProgramChange*>(event);
    if (!change) continue;
    const auto time = static_cast<int32_t>(std::clamp<int64_t>(event->GetTick(), 0, barTicks) * barTime / barTicks);
    (void)InsertProgramChangeChunk(*m_transaction, &target, m_transaction->NewObjectId(), time, kTrackInstrument,
                                   change->GetProgram());  // a measure that holds the id keeps it
  }
}

void CMidiToScoreConverter::WriteClefs(CMidiTrack& track, CStaff& staff, bool percussion, int32_t transposition,
                                       bool keysUsed[256]) {
  // The clefs are chosen from the left and written from the right: a clef
  // written reaches the measures up to the next clef, so written in this
  // order each reaches only its own run of measures.
  std::vector<std::pair<CMeasure*, int32_t>> changes;
  int32_t inForce = CClefChunk::kTreble;
  int32_t k = -1;
  for (const CMidiMeasure* source = track.GetFirstMeasure(); source; source = source->GetNext()) {
    ++k;
    CMeasure* target = staff.GetMeasure(k);
    if (!target) continue;
    int32_t sum = 0;
    int32_t count = 0;
    uint8_t used[256] = {};
    source->CollectNotePitches(sum, count, used);
    for (int key = 0; key < 256; ++key) keysUsed[key] = keysUsed[key] || used[key] != 0;
    const int32_t average = count > 0 ? (sum - count * transposition) / count : 0;
    if (k == 0) {
      inForce = percussion                                    ? CClefChunk::kPercussion
                : average >= kTrebleFrom || average == 0 ? CClefChunk::kTreble
                                                             : CClefChunk::kBass;
      changes.emplace_back(target, inForce);
      continue;
    }
    if (average <= 0 || percussion) continue;
    const int32_t from = inForce == CClefChunk::kTreble ? kStayTrebleFrom : kLeaveBassFrom;
    const int32_t kind = average >= from ? CClefChunk::kTreble : CClefChunk::kBass;
    if (kind == inForce) continue;
    changes.emplace_back(target, kind);
    inForce = kind;
  }
  // Each clef written would rebuild the staff's whole chain of clefs: it is
  // built once when all are in.
  const bool chained = staff.IsClefChainOn();
  staff.DisableClefChain();
  for (auto change = changes.rbegin(); change != changes.rend(); ++change) {
    auto [target, kind] = *change;
    if (target == staff.GetMeasure(0)) {
      SetOpeningClef(*m_transaction, *target, kind);
    } else if (CClefChunk* clef = InsertClef(*m_transaction, target, 1, m_transaction->NewObjectId())) {
      clef->SetClefType(*m_transaction, kind);
    }
  }
  if (chained) staff.EnableClefChain();
}

void CMidiToScoreConverter::ApplyInstrumentSettings() {
  for (const TDeferredVoices& voices : m_deferred) {
    if (voices.instrument) voices.instrument->SetTransposition(voices.sound);
    for (int voice = 0; voice < CStaff::kVoices; ++voice) {
      if (voices.percussion) {
        CMidiInstrument* instrument = voices.staff->GetSlotInstrument(voice);
        // Not the staff's fresh instrument: drums play the shared one.
        if (instrument && instrument->GetSet()) {
          instrument->SetChannel(kDrumChannel);
          instrument->SetNativePlayerFlag(1);
        }
      } else if (voices.program >= 0) {
        voices.staff->SetVoiceInstrument(DirectTransaction(), voice, voices.program);
      }
    }
  }
  m_deferred.clear();
}

void CMidiToScoreConverter::DiscardPartsSince(int count) {
  m_deferred.clear();
  while (m_score->GetPartCount() > count) m_score->RemovePartAt(m_score->GetPartCount() - 1);
}

void CMidiToScoreConverter::ReleaseAppliedOperations() {
  // A transaction without history keeps each applied change until its
  // outermost level closes and compares every new change with them: over a
  // whole file that grows with the file. Closing the level after each
  // measure keeps the work per bar flat.
  if (m_transaction->HasHistory() || m_transaction->GetNestingDepth() != 1) return;
  m_transaction->End();
  m_transaction->Begin(0);
}

