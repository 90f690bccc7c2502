/*
 * Moves the notes, rests, chord symbols and slur ends of a range of measures and then gives the
 * range its new keys or clefs, all inside an open transaction. Run walks the measures in order
 * with a source and a target TTransposeState: PrepareSides sets both up for each measure, and
 * TransposeNote and MovePosition ask them for new positions. Ties are gathered on the way and
 * repaired once the heads have moved. SetParameters has to come first, or Run does nothing and
 * returns 0. A failure mark in either state sticks and ends in m_failed.
 */
#include "instruments/transpose/TransposeJob.h"

#include <algorithm>

#include "app/progress/ProgressTask.h"
#include "instruments/transpose/ChordRootTransposer.h"
#include "midi/MidiMeasure.h"
#include "notation/BeamChunkData.h"
#include "notation/ClefChunk.h"
#include "notation/GuitarChordChunk.h"
#include "notation/KeySignatureChunk.h"
#include "notation/LongChunkEnd.h"
#include "notation/NoteAccidentals.h"
#include "notation/NoteChunk.h"
#include "notation/RestChunk.h"
#include "notation/SlurChunkData.h"
#include "notation/StemChunk.h"
#include "notation/TieChunkData.h"
#include "score/chunks/VerticalEventChunk.h"
#include "score/model/Measure.h"
#include "score/model/Score.h"
#include "score/model/Staff.h"
#include "score/model/TagCast.h"
#include "score/model/Tags.h"

namespace {

constexpr int32_t kRunSteps = 3;
// A position code is this base plus the position byte.
constexpr int32_t kPositionBase = 0x7F80;
constexpr int32_t kLinePart = 0xFFFF;
// Chunks with a fine position keep the line part in bits 8 to 23.
constexpr int32_t kFineLineShift = 8;
constexpr int32_t kFineLineMask = kLinePart << kFineLineShift;
constexpr int32_t kSharpKind = 128;
constexpr int32_t kFlatKind = 32;

// The position byte of a line part; -1 when the line lies beyond a byte.
int32_t PositionByte(int32_t line) {
  const int32_t p = (line & kLinePart) - kPositionBase;
  return p >= 0 && p <= 0xFF ? p : -1;
}

int32_t WithLine(int32_t code, int32_t p) { return (code & ~kLinePart) | (kPositionBase + p); }

int32_t SignedKeyOf(const CMeasure& measure) {
  const CKeySignatureChunk* key = measure.GetKeySignature();
  return key ? key->GetSignedKey() : 0;
}

// The line a chord's stem is judged from: halfway between its outer heads.
bool ChordReference(const CStemChunk& chord, int32_t& reference) {
  if (chord.GetHeads().empty()) return false;
  int32_t low = kLinePart;
  int32_t high = 0;
  for (const CNoteChunk* head : chord.GetHeads()) {
    low = std::min(low, head->GetPosition() & kLinePart);
    high = std::max(high, head->GetPosition() & kLinePart);
  }
  // Heads at 0x7FFE and 0x8004 give 0x8001; heads between them do not count.
  reference = (low + high) / 2;
  return true;
}

}  // namespace

CTransposeJob::CTransposeJob(CScoreEditController* controller, const std::vector<CMeasure*>& range, int32_t part,
                             int32_t firstMeasure, int32_t lastMeasure, int32_t oldKey, int32_t newKey, int32_t staff,
                             int32_t voice, bool adjustStems, bool transposeSymbols, int32_t kind, int32_t strategy,
                             int32_t oldClef, bool moveRests)
    : m_controller(controller),
      m_range(range),
      m_part(part),
      m_firstMeasure(firstMeasure),
      m_lastMeasure(lastMeasure),
      m_oldKey(oldKey),
      m_newKey(newKey),
      m_staff(staff),
      m_voice(voice),
      m_adjustStems(adjustStems),
      m_moveRests(moveRests),
      m_transposeSymbols(transposeSymbols),
      m_kind(kind),
      m_strategy(strategy),
      m_oldClef(oldClef) {}

void CTransposeJob::SetParameters(CEditTransaction& transaction, int32_t amount, int32_t direction, bool askChord) {
  m_transaction = &transaction;
  m_amount = amount;
  m_direction = direction;
  m_askChord = askChord;
  m_ready = true;
}

int32_t CTransposeJob::Work(CProgressTask& task, void* data) { return static_cast<CTransposeJob*>(data)->Run(task); }

int32_t CTransposeJob::RunWithProgress() {
  CProgressTask task(&CTransposeJob::Work, this, 0);
  return task.Run();
}

int32_t CTransposeJob::Run(CProgressTask& task) {
  task.BeginStage(kRunSteps);
  if (!m_ready || !m_transaction) {
    task.EndStage();
    return 0;
  }
  m_intervalAmount = m_amount;
  m_intervalType = m_direction;
  // A clef change packs its values differently: amount 2 with direction 1 means clef kind 2, one
  // octave up. The octaves become the interval amount, and type 0 keeps ComputeInterval out of its
  // key branch.
  if (m_kind == TTransposeState::kClefChange) {
    m_newClef = m_amount;
    m_intervalAmount = m_direction;
    m_intervalType = 0;
  }
  TTransposeState source;
  TTransposeState target;
  source.Init();
  target.Init();
  source.kind = target.kind = m_kind;
  source.clef = m_oldClef;
  target.clef = m_kind == TTransposeState::kClefChange ? m_newClef : m_oldClef;
  m_ties.clear();
  m_placed.clear();
  // The notes go before the keys and clefs, because TransposeMeasure reads the old ones from the
  // measures.
  for (CMeasure* measure : m_range) {
    if (measure) TransposeMeasure(*measure, source, target);
  }
  (void)task.Step();
  if (m_kind == TTransposeState::kKeyChange) ChangeKeys(task, m_intervalAmount);
  if (m_kind == TTransposeState::kClefChange) ChangeClefs(task, m_newClef);
  (void)task.Step();
  // Both ends of a tie need their final lines first, and the end may lie in a later measure, so
  // this waits for the whole range.
  RepairTies();
  if (CScore* score = m_range.empty() || !m_range.front() ? nullptr : m_range.front()->GetScore()) {
    score->RelinkAllKeySignaturesAndClefs();
  }
  if (target.failed || source.failed) m_failed = true;
  (void)task.Step();
  task.EndStage();
  return 1;
}

void CTransposeJob::PrepareSides(TTransposeState& source, TTransposeState& target, int32_t key) const {
  const bool keyChange = m_kind == TTransposeState::kKeyChange;
  source.srcKey = target.srcKey = key;
  source.dstKey = target.dstKey = keyChange ? key + m_intervalAmount : key;
  target.chordKey = keyChange ? NormaliseKey(key + m_intervalAmount) : key;
  source.chordKey = NormaliseKey(key);
  TTransposeState::ComputeInterval(target, source, m_intervalType, m_intervalAmount);
  source.ResetAlterations(key);
  // The table waits for ComputeInterval, which may fold target.dstKey: key 5 with amount 4 makes
  // 9, and 9 becomes -3. Filled earlier, it would hold seven sharps instead of three flats.
  target.ResetAlterations(target.dstKey);
}

void CTransposeJob::TransposeMeasure(CMeasure& measure, TTransposeState& source, TTransposeState& target) {
  const CClefChunk* startClef = measure.GetStartClef();
  source.clef = startClef ? startClef->GetKind() : 1;
  if (m_kind != TTransposeState::kClefChange) target.clef = source.clef;
  const int32_t key = SignedKeyOf(measure);
  const bool keyChange = m_kind == TTransposeState::kKeyChange;
  PrepareSides(source, target, key);
  for (TOtherStaff& other : m_otherStaves) other.ready = false;

  const bool oneVoice = m_adjustStems && measure.CountUsedVoices() == 1;
  std::vector<CBeamChunkData*> beams;
  const std::vector<CMeasureChunk*> chunks = measure.GetChunks();
  for (CMeasureChunk* chunk : chunks) {
    if (const auto* clef = DynCast<CClefChunk>(chunk)) {
      source.clef = clef->GetKind();
      if (m_kind != TTransposeState::kClefChange) target.clef = clef->GetKind();
      // The shift of a clef change depends on both clefs, so it is computed again from here. The
      // accidental tables stay valid, since they are indexed by absolute step and not by line.
      TTransposeState::ComputeInterval(target, source, m_intervalType, m_intervalAmount);
    } else if (auto* chord = DynCast<CGuitarChordChunk>(chunk)) {
      if (keyChange && m_transposeSymbols) {
        TChordRootTransposer transposer;
        transposer.semiShift = target.semiShift;
        transposer.TransposeChord(*m_transaction, *chord, target.chordKey);
      }
      const int32_t code = chord->GetPitchPosition();
      const int32_t p = PositionByte(code >> kFineLineShift);
      // A symbol placed beyond the position byte stays put without failing the run, unlike a note,
      // which fails it.
      if (p < 0) continue;
      const int32_t moved = MovePosition(p, source, target);
      // Bits 8 to 23 are replaced and the fine part below is kept: 0x7FFE40 moved from 126 to 128
      // becomes 0x800040.
      const int32_t newCode = (code & ~kFineLineMask) | ((kPositionBase + moved) << kFineLineShift);
      if (newCode != code) chord->SetPitchPosition(*m_transaction, newCode);
    } else if (chunk->GetTag() == CSlurChunkData::kStartTag || chunk->GetTag() == CSlurChunkData::kEndTag) {
      auto* marker = static_cast<CLongChunkEnd*>(chunk);
      CLongChunkData* span = marker->GetSpan();
      if (!span || span->GetTag() != CSlurChunkData::kTag) continue;
      auto* slur = static_cast<CSlurChunkData*>(span);
      // The start marker moves point 0 and the end marker point 3, so a slur that leaves the range
      // has just its inside end moved here.
      const int index = marker->IsStartOfSpan() ? 0 : 3;
      const int32_t y = slur->GetPoint(index, true);
      const int32_t p = PositionByte(y >> kFineLineShift);
      if (p < 0) continue;
      const int32_t moved = MovePosition(p, source, target);
      const int32_t newY = (y & ~kFineLineMask) | ((kPositionBase + moved) << kFineLineShift);
      if (newY != y) slur->ChangePoint(*m_transaction, index, slur->GetPoint(index, false), newY);
    } else if (auto* column = DynCast<CVerticalEventChunk>(chunk)) {
      for (int32_t slot = 0; slot < CVerticalEventChunk::kVoiceCount; ++slot) {
        CDurationChunk* voice = column->GetVoiceChunk(slot);
        if (auto* rest = DynCast<CRestChunk>(voice)) {
          const int32_t p = PositionByte(rest->GetPosition());
          if (!m_moveRests || p < 0) continue;
          const int32_t position = WithLine(rest->GetPosition(), MovePosition(p, source, target));
          if (position != rest->GetPosition()) rest->ChangeRestPosition(*m_transaction, position);
        } else if (voice && voice->GetTag() == tags::kStem) {
          auto* stem = static_cast<CStemChunk*>(voice);
          if (m_voice != -1 && m_voice != stem->GetVoice()) continue;
          const std::vector<CNoteChunk*> heads = stem->GetHeads();
          for (CNoteChunk* head : heads) TransposeNote(*head, source, target);
          if (!oneVoice) continue;
          // A beam covers several chords, some perhaps not moved yet, so it is put aside once and
          // judged after the last chunk.
          if (CBeamChunkData* beam = stem->GetBeam()) {
            if (std::find(beams.begin(), beams.end(), beam) == beams.end()) beams.push_back(beam);
          } else {
            FixStemDirection(*stem);
          }
        }
      }
    }
  }
  for (CBeamChunkData* beam : beams) FixBeamDirection(*beam);
  if (CMidiMeasure* twin = measure.GetMidiMeasure()) twin->SetModified(false);
}

int32_t CTransposeJob::MovePosition(int32_t position, TTransposeState& source, TTransposeState& target) {
  // A rest, a chord symbol or a slur end sets no accidental: the notes after
  // it must not take their spelling from where it stands.
  TTransposeState from = source;
  TTransposeState to = target;
  // Just the failure marks travel back from the copies. On failure the position returned is the
  // old one, so the symbol stays.
  const int32_t moved = TTransposeState::TransposePosition(to, position, from, m_strategy) & 0xFF;
  source.failed |= from.failed;
  target.failed |= to.failed;
  return moved;
}

void CTransposeJob::TransposeNote(CNoteChunk& note, TTransposeState& source, TTransposeState& target) {
  CTieChunkData* in = note.GetTie(CNoteChunk::kTieIn);
  CollectTie(in);
  CollectTie(note.GetTie(CNoteChunk::kTieOut));
  const int32_t position = note.GetPosition();
  const int32_t p = PositionByte(position);
  if (p < 0) {
    target.failed = 1;
    return;
  }
  // A reminder in parentheses changes nothing that is in force.
  const int32_t written = HasParentheses(note.GetAccidental()) ? 0 : AccidentalKind(note.GetAccidental()) & 0xFF;
  // A note tied on without an accidental sounds its start, whatever the key
  // says at its own place: it takes the start's new line when the ties are
  // aligned, and what is in force for the notes after it stays as it was.
  const CNoteChunk* start = in ? in->GetFirstNote() : nullptr;
  // A start outside the range, or one that was skipped, is not in m_placed and has kept its old
  // line; this note is then transposed on its own. Otherwise its position is left to RepairTies.
  if (start && start != &note && written == 0 && m_placed.count(start) != 0) {
    // Marking the note as placed carries the rule along a chain: a third note tied to this one
    // finds it here and follows as well.
    m_placed.insert(&note);
    BendTiesInto(note, start->GetPosition());
    return;
  }
  // A head written on the staff above or below is read there.
  TTransposeState* from = &source;
  TTransposeState* to = &target;
  const int32_t side = (position & CNoteChunk::kStaffAbove) ? 0 : (position & CNoteChunk::kStaffBelow) ? 1 : -1;
  if (side >= 0) {
    // A change of clef changes this staff's clef, not the other's.
    if (m_kind == TTransposeState::kClefChange) return;
    TOtherStaff& other = m_otherStaves[static_cast<size_t>(side)];
    const int32_t clef = note.GetClefKindFor(position);
    // Set up once for each measure and side, so an accidental met on the neighbouring staff still
    // counts for later heads written there.
    if (!other.ready) {
      other.source = source;
      other.target = target;
      const CMeasure* measure = note.GetMeasureFor(position);
      PrepareSides(other.source, other.target, measure ? SignedKeyOf(*measure) : 0);
      other.ready = true;
    }
    // The clef is set for each head, as it may change within the measure. It may come after
    // PrepareSides because key and pitch intervals do not depend on it.
    other.source.clef = other.target.clef = clef;
    from = &other.source;
    to = &other.target;
  }
  // The written accidental goes into bits 8 to 15 and the position into the low byte: a sharp,
  // 128, at 126 packs to 0x807E.
  const int32_t result = TTransposeState::TransposePosition(*to, (written << 8) | p, *from, m_strategy);
  source.failed |= from->failed;
  target.failed |= to->failed;
  if (source.failed || target.failed) return;
  m_placed.insert(&note);
  const int32_t newPosition = WithLine(position, result & 0xFF);
  const int32_t code = (result >> 8) & 0xFF;
  if (newPosition != position) note.ChangePosition(*m_transaction, newPosition, true);
  // Code 0 means the key or an earlier accidental already gives the pitch, so an old sign is
  // removed, a reminder in parentheses included.
  if (code != note.GetAccidental()) note.ChangeAccidental(*m_transaction, code);
  BendTiesInto(note, newPosition);
}

void CTransposeJob::BendTiesInto(CNoteChunk& note, int32_t newPosition) {
  // Ties at or below the middle line bend down, back along the chain.
  const int32_t below = (newPosition & kLinePart) <= CNoteChunk::kMiddleLine ? 1 : 0;
  std::vector<CTieChunkData*> seen;
  for (CTieChunkData* tie = note.GetTie(CNoteChunk::kTieIn);
       tie && std::find(seen.begin(), seen.end(), tie) == seen.end();) {
    seen.push_back(tie);
    if (tie->GetProperty(CTieChunkData::kPropertyBelow) != below) {
      tie->ChangeProperty(*m_transaction, CTieChunkData::kPropertyBelow, below);
    }
    CNoteChunk* first = tie->GetFirstNote();
    tie = first ? first->GetTie(CNoteChunk::kTieIn) : nullptr;
  }
}

void CTransposeJob::CollectTie(CTieChunkData* tie) {
  // A tie met from both of its notes is listed once. Along a chain the earlier tie is listed
  // first, so RepairTies passes the line on from start to end.
  if (tie && std::find(m_ties.begin(), m_ties.end(), tie) == m_ties.end()) m_ties.push_back(tie);
}

void CTransposeJob::RepairTies() {
  for (CTieChunkData* tie : m_ties) {
    const CNoteChunk* first = tie->GetFirstNote();
    const CNoteChunk* second = tie->GetSecondNote();
    if (first && second && first->GetPosition() == second->GetPosition()) continue;
    if (!FixTie(*tie)) (void)tie->DeleteUndoable(*m_transaction, 0);
  }
  m_ties.clear();
}

bool CTransposeJob::FixTie(CTieChunkData& tie) {
  CNoteChunk* first = tie.GetFirstNote();
  CNoteChunk* second = tie.GetSecondNote();
  if (!first || !second || !first->GetStem() || !second->GetStem() || !m_transaction) return false;
  // The two heads may be read under different clefs (one written on the
  // other staff): the end takes the start's line as its own clef names it.
  const int32_t line = (first->GetPosition() & kLinePart) + ClefStepOffset(first->GetClefKindFor(first->GetPosition())) -
                       ClefStepOffset(second->GetClefKindFor(second->GetPosition()));
  // With the start at 0x7FFE under clef kind 1 and the end under kind 2, the offsets 0 and -12
  // give 0x7FFE + 12 = 0x800A. A sum outside 16 bits would spill into the other bits of the code,
  // so the tie is refused.
  if (line < 0 || line > kLinePart) return false;
  const int32_t position = (second->GetPosition() & ~kLinePart) | line;
  if (position != second->GetPosition()) second->ChangePosition(*m_transaction, position, true);
  // Across a bar line the tie itself carries the accidental over, so the end prints none; within
  // one measure its sign is left alone.
  if (first->GetStem()->GetMeasure() != second->GetStem()->GetMeasure() && second->GetAccidental() != 0) {
    second->ChangeAccidental(*m_transaction, 0);
  }
  return true;
}

void CTransposeJob::FixStemDirection(CStemChunk& chord) {
  int32_t reference = 0;
  if (!m_transaction || !ChordReference(chord, reference)) return;
  const int32_t length = chord.GetStemLength();
  const bool low = reference <= CNoteChunk::kMiddleLine;
  // A positive length points up and a negative one down, so changing the sign turns the stem and
  // keeps its length. A reference on the middle line counts as low and gets an upward stem.
  if ((low && length < 0) || (!low && length > 0)) chord.SetStemHeight(*m_transaction, -length);
}

void CTransposeJob::FixBeamDirection(CBeamChunkData& beam) {
  if (!m_transaction) return;
  int64_t sum = 0;
  int64_t weight = 0;
  for (const CStemChunk* chord : beam.GetChords()) {
    int32_t reference = 0;
    if (!chord || !ChordReference(*chord, reference)) continue;
    // Each chord counts by its number of heads: three heads around 0x8004 and one at 0x7FFC give a
    // mean of 0x8002, not 0x8000.
    sum += static_cast<int64_t>(reference) * chord->GetHeadCount();
    weight += chord->GetHeadCount();
  }
  const CStemChunk* first = beam.GetFirstStem();
  if (weight == 0 || !first) return;
  const int64_t mean = sum / weight;
  const bool down = first->GetStemLength() < 0;
  if ((mean > CNoteChunk::kMiddleLine) == down) return;
  const std::vector<CStemChunk*> chords = beam.GetChords();
  for (CStemChunk* chord : chords) chord->FlipStem(*m_transaction, true);
  beam.ComputeDirection(*m_transaction);
}

void CTransposeJob::ChangeKeys(CProgressTask& task, int32_t amount) {
  task.BeginStage(static_cast<int32_t>(m_range.size()));
  // Backwards, because a measure without its own signature reads the one in force before it. Going
  // forwards, changing measure 1 from 0 to 2 would let measure 2 read 2 and move on to 4.
  for (auto it = m_range.rbegin(); it != m_range.rend(); ++it) {
    CMeasure* measure = *it;
    if (!measure || !m_transaction) continue;
    const int32_t key = SignedKeyOf(*measure);
    int32_t c = key + amount;
    // Folds more than seven signs by twelve fifths to the enharmonic key: 9 becomes (1 % 12) - 4 =
    // -3, and -8 becomes 4.
    if (c < -TTransposeState::kMaxFifths) c = 4 - ((-c - 8) % 12);
    if (c > TTransposeState::kMaxFifths) c = ((c - 8) % 12) - 4;
    if (c != key) (void)measure->SetKeySignature(*m_transaction, std::abs(c), c < 0 ? kFlatKind : kSharpKind, true);
    (void)task.Step();
  }
  RemoveRepeatedKeys();
  task.EndStage();
}

void CTransposeJob::RemoveRepeatedKeys() {
  // Each measure of the range was given its key: where it repeats the key
  // before it, the signature goes, so that only changes are shown.
  std::vector<CStaff*> staves;
  for (CMeasure* measure : m_range) {
    CStaff* staff = measure ? measure->GetStaff() : nullptr;
    if (staff && std::find(staves.begin(), staves.end(), staff) == staves.end()) staves.push_back(staff);
  }
  for (CStaff* staff : staves) {
    const CKeySignatureChunk* previous = nullptr;
    // The whole staff is walked, not just the range, so that the first changed measure is compared
    // with the key that holds before it.
    for (int32_t i = 0; i < staff->GetMeasureCount(); ++i) {
      CMeasure* measure = staff->GetMeasure(i);
      if (!measure || !measure->OwnsKeySignature()) continue;
      CKeySignatureChunk* key = measure->GetKeySignature();
      if (key == previous) continue;
      const bool inRange = std::find(m_range.begin(), m_range.end(), measure) != m_range.end();
      // Signatures outside the range stay even when they repeat. A deleted one never becomes
      // previous: with keys 0, 2, 2, 2 in the range the last two go, both compared with the first
      // 2.
      if (inRange && previous && previous->GetSignedKey() == key->GetSignedKey()) {
        (void)key->Delete(*m_transaction, 0);
      } else {
        previous = key;
      }
    }
    staff->RelinkKeySignatures();
  }
}

// Goes forwards, unlike ChangeKeys, since the clef kind is a fixed value and does not build on
// what a measure had.
void CTransposeJob::ChangeClefs(CProgressTask& task, int32_t clefKind) {
  task.BeginStage(static_cast<int32_t>(m_range.size()));
  for (CMeasure* measure : m_range) {
    if (!measure || !m_transaction) continue;
    (void)measure->SetClefRange(*m_transaction, clefKind, -1, -1);
    if (CStaff* staff = measure->GetStaff()) staff->RelinkClefsFrom(measure);
    (void)task.Step();
  }
  task.EndStage();
}
