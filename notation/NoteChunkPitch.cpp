// Staff note heads: pitch from clef, key, accidentals and octave lines, and
// the way back from a pitch to a written note.

#include <algorithm>
#include <utility>
#include <vector>

#include "import/speller/SpellKey.h"
#include "notation/ClefChunk.h"
#include "notation/ClefKinds.h"
#include "notation/KeySignatureChunk.h"
#include "notation/NoteAccidentals.h"
#include "notation/NoteChunk.h"
#include "notation/StemChunk.h"
#include "notation/TieChunkData.h"
#include "score/chunks/VerticalEventChunk.h"
#include "score/chunks/VisitingVe.h"
#include "score/model/Measure.h"
#include "score/model/Staff.h"
#include "score/model/TagCast.h"

namespace {

// Semitones above C for the seven steps of an octave, C first: step 4 is G, 7 semitones up.
constexpr int32_t kNaturalPitch[7] = {0, 2, 4, 5, 7, 9, 11};
// Rows of the accidental table that may be read. With seven steps to a row, the valid steps run
// from 0 to 76.
constexpr int32_t kOctaves = 11;

// Clears the staff bits and leaves the line: 0x88004 on the own staff gives 0x8004, the middle
// line.
int32_t StepOf(int32_t position) { return position & ~CNoteChunk::kStaffBits; }

// Another head of the note's column stands at the position with another
// alteration than the one wanted: by its own accidental, or the one in force.
bool LineHeldOtherwise(const CNoteChunk& note, int32_t position, int32_t inForce, int32_t alteration) {
  const CStemChunk* chord = note.GetStem();
  const CVerticalEventChunk* column = chord ? chord->GetColumn() : nullptr;
  if (!column) return false;
  for (int32_t slot = 0; slot < CVerticalEventChunk::kVoiceCount; ++slot) {
    const auto* other = DynCast<CStemChunk>(column->GetVoiceChunk(slot));
    if (!other) continue;
    for (const CNoteChunk* head : other->GetHeads()) {
      // Positions are compared with their staff bits, so a head on the same line of another staff
      // does not count.
      if (head == &note || head->GetPosition() != position) continue;
      // An accidental in parentheses counts as none, and the two low bits are masked off before
      // the code is compared or looked up, as in GetMidiPitch.
      const int32_t code = HasParentheses(head->GetAccidental()) ? 0 : (head->GetAccidental() & ~0x3);
      if ((code == 0 ? inForce : AccidentalAlteration(code)) != alteration) return true;
    }
  }
  return false;
}

}  // namespace

// The staff bits choose the measure, and a position without any is read on the chord's own staff.
// The result can be null, which callers test for.
CMeasure* CNoteChunk::GetMeasureFor(int32_t position) const {
  CMeasure* measure = GetChordMeasure();
  if (!measure) return nullptr;
  if (position & kStaffAbove) return measure->GetMeasureAbove(false);
  if (position & kStaffBelow) return measure->GetMeasureBelow(false);
  return measure;
}

const CVeBaseChunk* CNoteChunk::GetStateHolder(int32_t position) const {
  CVerticalEventChunk* column = m_chord ? m_chord->GetColumn() : nullptr;
  if (!column) return nullptr;
  for (int32_t side : {kStaffAbove, kStaffBelow}) {
    if (position & side) return column->GetVisitingCopy(side, false);
  }
  return column;
}

int32_t CNoteChunk::GetClefKindFor(int32_t position) const {
  // Reading a pitch makes no visiting column: one that is missing leaves the
  // other staff's start clef to read it.
  const CVeBaseChunk* holder = GetStateHolder(position);
  const CClefChunk* clef = holder ? holder->GetClef() : nullptr;
  if (!clef) {
    const CMeasure* measure = GetMeasureFor(position);
    clef = measure ? measure->GetStartClef() : nullptr;
  }
  return clef ? clef->GetKind() : CClefChunk::kTreble;
}

// The state before the column leaves out the accidentals of the note's own chord, which Renotate
// needs when it decides what to write. The state after it includes them, which is what sounds. A
// missing holder or a step outside the table reads as unaltered, so a negative step never reaches
// the index.
int32_t CNoteChunk::GetAlterationInForce(int32_t position, int32_t step, bool before) const {
  const CVeBaseChunk* holder = GetStateHolder(position);
  if (!holder || step < 0 || step >= kOctaves * 7) return 0;
  const TAccidentalTable& table = before ? holder->GetStateBefore() : holder->GetStateAfter();
  return table[static_cast<size_t>(step / 7)][static_cast<size_t>(step % 7)];
}

int32_t CNoteChunk::GetMidiPitchFor(int32_t position, int32_t code) const {
  const CMeasure* measure = GetMeasureFor(position);
  if (!measure) return StepOf(position);
  const int32_t clef = GetClefKindFor(position);
  if (clef == CClefChunk::kPercussion) {
    const CStaff* staff = measure->GetStaff();
    if (!staff) return 0;
    const int kind = TPercussionMaps::KindForLines(measure->GetVisibleLineCount());
    // The map is asked with the own-staff bit whichever staff the head lies on, so a head moved to
    // a neighbouring staff looks up its line in the same form.
    return staff->GetPercussionMaps().GetNote(kind, StepOf(position) | kOwnStaff);
  }
  if (clef == CClefChunk::kTablature) return 0;
  // A step below zero is raised to 0, because a negative remainder would index before the start of
  // kNaturalPitch.
  const int32_t step = std::max(ClefPositionToStep(clef, StepOf(position)), 0);
  const int32_t alteration = code == 0 ? GetAlterationInForce(position, step, false) : AccidentalAlteration(code);
  const int32_t shift = m_chord ? m_chord->GetOctaveShift() : 0;
  // Step 37 is 5 octaves and 2 steps: 4 + 5 * 12 = 64. With a flat in force it is 63, and under an
  // octave shift of 1 that becomes 75.
  return alteration + kNaturalPitch[step % 7] + (step / 7 + shift) * 12;
}

int32_t CNoteChunk::GetMidiPitch(bool own) const {
  if (!own) {
    // Tied notes sound the first note's pitch.
    const CNoteChunk* first = GetChainFirst();
    // Asking the first note for its own pitch ends the search there; passing false would walk the
    // chain again.
    if (first != this) return first->GetMidiPitch(true);
  }
  const int32_t code = HasParentheses(m_accidental) ? 0 : (m_accidental & ~0x3);
  return GetMidiPitchFor(m_position, code);
}

void CNoteChunk::RecomputeStep() {
  if (!GetMeasureFor(m_position)) return;
  // The step is kept unclamped, and without a measure the old one stays. AlterationInForce reads
  // m_step, so this has to run before RecomputeKeyAlteration when the clef or position has
  // changed.
  m_step = ClefPositionToStep(GetClefKindFor(m_position), StepOf(m_position));
}

void CNoteChunk::RecomputeKeyAlteration() {
  const int32_t before = m_keyAlteration;
  // The new value is stored before the tied note is visited, since that note reads it through its
  // incoming tie. The passing on stops at the first note whose alteration stays the same.
  m_keyAlteration = AlterationInForce();
  // The note tied from this one carries its alteration on, whatever the order
  // in which their bars are passed.
  if (m_keyAlteration == before || !m_tieOut) return;
  CNoteChunk* next = m_tieOut->GetSecondNote();
  if (next && next != this) next->RecomputeKeyAlteration();
}

int32_t CNoteChunk::AlterationInForce() const {
  if (!GetMeasureFor(m_position)) return 0;
  const int32_t alteration = GetAlterationInForce(m_position, m_step, false);
  // Zero in the table may only mean that nothing is in force here, as when a sharpened note is
  // tied into the next bar; the previous note's 1 is then taken over. A written natural makes the
  // zero final.
  if (alteration != 0 || AccidentalKind(m_accidental) == kAccidentalCodeNatural) return alteration;
  const auto* previous = Cast<CNoteChunk>(GetTiedPrevious());
  return previous ? previous->m_keyAlteration : 0;
}

void CNoteChunk::Renotate(int32_t pitch, CEditTransaction& transaction) {
  CMeasure* measure = GetMeasureFor(m_position);
  const int32_t clef = GetClefKindFor(m_position);
  if (!measure || clef == CClefChunk::kTablature) return;
  if (clef == CClefChunk::kPercussion) {
    // A pitch without an entry in the map leaves the note as it is.
    const CStaff* staff = measure->GetStaff();
    const int kind = TPercussionMaps::KindForLines(measure->GetVisibleLineCount());
    const int32_t found = staff ? staff->GetPercussionMaps().FindPosition(kind, pitch) : -1;
    // The map supplies the line and the note keeps its own staff bits.
    if (found >= 0) ChangePosition(transaction, (found & ~kStaffBits) | (m_position & kStaffBits), true);
    return;
  }
  const int32_t shift = m_chord ? m_chord->GetOctaveShift() : 0;
  const CKeySignatureChunk* key = measure->GetKeySignature();
  // The octave shift is taken off before spelling, because GetMidiPitchFor adds it again: pitch 76
  // under a shift of 1 is spelled as 64.
  const TSpelledKey spelled = SpellKey(pitch - shift * 12, key ? key->GetKind() : 0, key ? key->GetCount() : 0);
  const int32_t step = spelled.octave * 7 + spelled.step;
  const int32_t position = (ClefStepToPosition(clef, spelled.step, spelled.octave) & 0xFFFF) | (m_position & kStaffBits);
  // Read for the new position, and before the head moves or changes its accidental.
  const int32_t inForce = GetAlterationInForce(position, step, true);
  const int32_t written = LineHeldOtherwise(*this, position, inForce, AccidentalAlteration(spelled.accidental))
                              ? OwnAccidental(spelled.accidental)
                              : WrittenAccidental(inForce, spelled.accidental);
  // Position and accidental change only when they differ, so a note already written correctly
  // records nothing. The position is not passed along the ties, as SetMidiPitch renotates each
  // note of the chain itself.
  if (position != m_position) ChangePosition(transaction, position, true);
  if (written != m_accidental) ChangeAccidental(transaction, written);
}

// With a sharp in force (1), a needed sharp shows nothing, a needed 0 shows a natural and a needed
// flat shows the flat. Only a single sharp or flat is left out as already in force; other codes
// are written again.
int32_t CNoteChunk::WrittenAccidental(int32_t inForce, int32_t needed) {
  if ((inForce == 1 && needed == kAccidentalCodeSharp) || (inForce == -1 && needed == kAccidentalCodeFlat)) return 0;
  if (inForce != 0 && needed == 0) return kAccidentalCodeNatural;
  return needed;
}

int32_t CNoteChunk::OwnAccidental(int32_t needed) { return needed != 0 ? needed : kAccidentalCodeNatural; }

void CNoteChunk::SetMidiPitch(int32_t pitch, CEditTransaction& transaction) {
  // The tie chain from its first note to its last.
  std::vector<CNoteChunk*> chain{this};
  // The test against this note ends the walk in a closed ring of ties. The walk forward stops at
  // the chain's front for the same reason, so no note enters twice.
  for (auto* n = Cast<CNoteChunk>(GetTiedPrevious()); n && n != this; n = Cast<CNoteChunk>(n->GetTiedPrevious())) {
    chain.push_back(n);
  }
  std::reverse(chain.begin(), chain.end());
  for (auto* n = Cast<CNoteChunk>(GetTiedNext()); n && n != chain.front(); n = Cast<CNoteChunk>(n->GetTiedNext())) {
    chain.push_back(n);
  }
  // Every note of the measures the chain spans, with the pitch it sounds.
  TPitchList before;
  // The pitches are gathered before anything is renotated, because a new accidental in the chain
  // can alter later notes on the same step, and their former pitch could not be recovered
  // afterwards.
  CMeasure* last = chain.back()->GetChordMeasure();
  for (CMeasure* m = chain.front()->GetChordMeasure(); m; m = m->GetNextMeasureInStaff()) {
    std::vector<CVerticalEventChunk*> columns;
    m->CollectColumns(columns);
    for (CVerticalEventChunk* column : columns) column->CollectPitches(before);
    if (m == last) break;
  }
  for (CNoteChunk* note : chain) note->Renotate(pitch, transaction);
  for (const auto& [chunk, sounded] : before) {
    auto* note = DynCast<CNoteChunk>(chunk);
    if (!note || std::find(chain.begin(), chain.end(), note) != chain.end()) continue;
    // Each note is asked for its pitch when its turn comes, after the notes before it were
    // rewritten. If the chain gains a sharp on F, a later plain F that sounded 65 now reads 66 and
    // is renotated to 65 with a natural.
    if (note->GetMidiPitch(true) != sounded) note->Renotate(sounded, transaction);
  }
}
