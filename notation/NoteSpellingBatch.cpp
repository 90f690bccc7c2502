#include "notation/NoteSpellingBatch.h"

#include <algorithm>
#include <tuple>
#include <unordered_map>
#include <utility>

#include "import/speller/SpellKey.h"
#include "notation/ClefChunk.h"
#include "notation/ClefKinds.h"
#include "notation/KeySignatureChunk.h"
#include "notation/NoteAccidentals.h"
#include "notation/NoteChunk.h"
#include "notation/StemChunk.h"
#include "score/chunks/VeBaseChunk.h"
#include "score/chunks/VerticalEventChunk.h"
#include "score/model/Measure.h"
#include "score/model/TagCast.h"
#include "score/model/Tags.h"

namespace {

constexpr int32_t kSpellNaturalPitch[7] = {0, 2, 4, 5, 7, 9, 11};
constexpr int32_t kSpellSteps = 11 * 7;

int32_t SpellStepOf(int32_t position) { return position & ~CNoteChunk::kStaffBits; }

int8_t SpellTableAt(const TAccidentalTable& table, int32_t step) {
  if (step < 0 || step >= kSpellSteps) return 0;
  return table[static_cast<size_t>(step / 7)][static_cast<size_t>(step % 7)];
}

// One added note as the replay sees it.
struct TSpellNote {
  int32_t column = 0;
  int32_t position = 0;
  int32_t accidental = 0;
  int32_t shift = 0;
  int32_t pitch = 0;
  // The added note it is tied from, or -1 with external naming a note of an
  // earlier measure.
  int32_t from = -1;
  const CNoteChunk* external = nullptr;
  int32_t tiedSince = -1;
};

struct TSpelled {
  int32_t position = 0;
  int32_t step = 0;
  int32_t needed = 0;
};

// The replay of the note-by-note spelling on plain numbers.
class CSpellingReplay {
 public:
  CSpellingReplay(std::vector<TSpellNote>& notes, std::vector<int32_t> order, int32_t columns, int32_t clef,
                  const CKeySignatureChunk* key)
      : m_notes(notes), m_order(std::move(order)), m_before(static_cast<size_t>(columns)),
        m_after(static_cast<size_t>(columns)), m_clef(clef), m_keyKind(key ? key->GetKind() : 0),
        m_keyCount(key ? key->GetCount() : 0), m_firstOfColumn(static_cast<size_t>(columns) + 1, m_order.size()) {
    for (size_t at = m_order.size(); at-- > 0;) {
      m_firstOfColumn[static_cast<size_t>(m_notes[static_cast<size_t>(m_order[at])].column)] = at;
    }
    for (size_t column = m_before.size(); column-- > 0;) {
      m_firstOfColumn[column] = std::min(m_firstOfColumn[column], m_firstOfColumn[column + 1]);
    }
    if (key) {
      TAlterationTable alterations{};
      key->FillAlterations(alterations);
      for (size_t i = 0; i < alterations.size(); ++i) m_key[i / 7][i % 7] = alterations[i];
    }
  }

  void Run() {
    std::vector<int32_t> sounded(m_notes.size());
    // Notes not added yet have no accidental: they change nothing in force.
    Recompute();
    for (int32_t k = 0; k < static_cast<int32_t>(m_notes.size()); ++k) {
      for (int32_t i : m_order) {
        if (i < k) sounded[static_cast<size_t>(i)] = ChainSound(i, k);
      }
      Respell(k, m_notes[static_cast<size_t>(k)].pitch);
      for (int32_t i : m_order) {
        if (i >= k) continue;
        Recompute();
        const int32_t wanted = sounded[static_cast<size_t>(i)];
        if (OwnSound(i) != wanted) Respell(i, wanted);
      }
      Recompute();
    }
  }

 private:
  // The accidentals in force before and after each column from the first one
  // a respelling touched on.
  void Recompute() {
    if (m_dirtyFrom >= m_before.size()) return;
    TAccidentalTable running = m_dirtyFrom == 0 ? m_key : m_after[m_dirtyFrom - 1];
    size_t at = m_firstOfColumn[m_dirtyFrom];
    for (size_t column = m_dirtyFrom; column < m_before.size(); ++column) {
      m_before[column] = running;
      for (; at < m_order.size() && m_notes[static_cast<size_t>(m_order[at])].column == static_cast<int32_t>(column);
           ++at) {
        const TSpellNote& note = m_notes[static_cast<size_t>(m_order[at])];
        const int32_t code = note.accidental;
        if (code == 0 || HasParentheses(code)) continue;
        const int32_t step = ClefPositionToStep(m_clef, SpellStepOf(note.position));
        if (step < 0 || step >= kSpellSteps) continue;
        running[static_cast<size_t>(step / 7)][static_cast<size_t>(step % 7)] =
            static_cast<int8_t>(AccidentalAlteration(code));
      }
      m_after[column] = running;
    }
    m_dirtyFrom = m_before.size();
  }

  int32_t OwnSound(int32_t index) const {
    const TSpellNote& note = m_notes[static_cast<size_t>(index)];
    const int32_t code = HasParentheses(note.accidental) ? 0 : (note.accidental & ~0x3);
    const int32_t step = std::max(ClefPositionToStep(m_clef, SpellStepOf(note.position)), 0);
    const int32_t alteration =
        code == 0 ? SpellTableAt(m_after[static_cast<size_t>(note.column)], step) : AccidentalAlteration(code);
    return alteration + kSpellNaturalPitch[step % 7] + (step / 7 + note.shift) * 12;
  }

  // What the first note of the tie chain sounds, with the ties made before
  // the k-th note was added.
  int32_t ChainSound(int32_t index, int32_t k) const {
    for (size_t hops = 0; hops <= m_notes.size(); ++hops) {
      const TSpellNote& note = m_notes[static_cast<size_t>(index)];
      if (note.tiedSince < 0 || note.tiedSince > k) break;
      if (note.from < 0) return note.external ? note.external->GetMidiPitch(false) : OwnSound(index);
      index = note.from;
    }
    return OwnSound(index);
  }

  // As CNoteChunk::Renotate; the accidentals in force are due again from
  // the note's column when it changes.
  void Respell(int32_t index, int32_t pitch) {
    TSpellNote& note = m_notes[static_cast<size_t>(index)];
    const TSpelledKey spelled = SpellKey(pitch - note.shift * 12, m_keyKind, m_keyCount);
    const int32_t step = spelled.octave * 7 + spelled.step;
    const int32_t position = (ClefStepToPosition(m_clef, spelled.step, spelled.octave) & 0xFFFF) |
                             (note.position & CNoteChunk::kStaffBits);
    const int32_t inForce = SpellTableAt(m_before[static_cast<size_t>(note.column)], step);
    const int32_t written = CNoteChunk::WrittenAccidental(inForce, spelled.accidental);
    if (position != note.position || written != note.accidental) {
      m_dirtyFrom = std::min(m_dirtyFrom, static_cast<size_t>(note.column));
    }
    note.position = position;
    note.accidental = written;
  }

  std::vector<TSpellNote>& m_notes;
  // The notes in the order the measure lists them: column, voice, head.
  std::vector<int32_t> m_order;
  std::vector<TAccidentalTable> m_before;
  std::vector<TAccidentalTable> m_after;
  TAccidentalTable m_key{};
  int32_t m_clef = 0;
  int32_t m_keyKind = 0;
  int32_t m_keyCount = 0;
  // The first note of each column in m_order, and one past the last.
  std::vector<size_t> m_firstOfColumn;
  size_t m_dirtyFrom = 0;
};

int32_t SpellClefKind(const CMeasure& measure) {
  const CClefChunk* clef = measure.GetStartClef();
  return clef ? clef->GetKind() : CClefChunk::kTreble;
}

}  // namespace

bool CNoteSpellingBatch::CanBatch(const CMeasure& measure) {
  if (measure.IsTablatureStaff() || SpellClefKind(measure) == CClefChunk::kTablature) return false;
  for (const CMeasureChunk* chunk : measure.GetChunks()) {
    if (chunk->GetTag() == tags::kVisitingVertical) return false;
    if (chunk->GetTag() == tags::kClef && chunk != measure.GetStartClef()) return false;
    const auto* column = DynCast<CVerticalEventChunk>(chunk);
    if (!column) continue;
    for (int32_t slot = 0; slot < CVerticalEventChunk::kVoiceCount; ++slot) {
      const auto* chord = DynCast<CStemChunk>(column->GetVoiceChunk(slot));
      if (chord && !chord->GetHeads().empty()) return false;
    }
  }
  return true;
}

CNoteSpellingBatch::CNoteSpellingBatch(CMeasure& measure) : m_measure(measure), m_clefKind(SpellClefKind(measure)) {}

void CNoteSpellingBatch::AddNote(CNoteChunk& note, int32_t pitch, CEditTransaction& transaction) {
  // A drum note's place says its sound whatever stands before it.
  if (m_clefKind == CClefChunk::kPercussion) {
    note.Renotate(pitch, transaction);
    note.RecomputeStep();
    return;
  }
  NoteNewTies();
  const CStemChunk* chord = note.GetStem();
  const int32_t shift = chord ? chord->GetOctaveShift() : 0;
  const CKeySignatureChunk* key = m_measure.GetKeySignature();
  const TSpelledKey spelled = SpellKey(pitch - shift * 12, key ? key->GetKind() : 0, key ? key->GetCount() : 0);
  const int32_t position = (ClefStepToPosition(m_clefKind, spelled.step, spelled.octave) & 0xFFFF) |
                           (note.GetPosition() & CNoteChunk::kStaffBits);
  if (position != note.GetPosition()) note.ChangePosition(transaction, position, true);
  note.RecomputeStep();
  m_added.push_back(TAdded{&note, pitch, -1});
}

void CNoteSpellingBatch::NoteNewTies() {
  const auto count = static_cast<int32_t>(m_added.size());
  for (TAdded& added : m_added) {
    if (added.tiedSince < 0 && added.note->GetTiedPrevious()) added.tiedSince = count;
  }
}

void CNoteSpellingBatch::Settle(CEditTransaction& transaction) {
  if (m_added.empty()) return;
  std::vector<CVerticalEventChunk*> columns;
  m_measure.CollectColumns(columns);
  if (columns.empty()) {
    m_added.clear();
    return;
  }
  std::unordered_map<const CVerticalEventChunk*, int32_t> columnIndex;
  for (size_t i = 0; i < columns.size(); ++i) columnIndex.emplace(columns[i], static_cast<int32_t>(i));
  std::unordered_map<const CNoteChunk*, int32_t> addedIndex;
  for (size_t i = 0; i < m_added.size(); ++i) addedIndex.emplace(m_added[i].note, static_cast<int32_t>(i));

  std::vector<TSpellNote> notes(m_added.size());
  // Column, voice and head: the order in which the measure lists its notes.
  std::vector<std::tuple<int32_t, int32_t, int32_t, int32_t>> keys;
  for (size_t i = 0; i < m_added.size(); ++i) {
    const CNoteChunk& note = *m_added[i].note;
    const CStemChunk* chord = note.GetStem();
    const CVerticalEventChunk* column = chord ? chord->GetColumn() : nullptr;
    const auto found = columnIndex.find(column);
    // A note that left the measure while it was filled is no longer spelled.
    if (!chord || found == columnIndex.end()) continue;
    TSpellNote& spell = notes[i];
    spell.column = found->second;
    spell.position = note.GetPosition();
    spell.accidental = note.GetAccidental();
    spell.shift = chord->GetOctaveShift();
    spell.pitch = m_added[i].pitch;
    spell.tiedSince = m_added[i].tiedSince;
    if (const auto* previous = Cast<CNoteChunk>(note.GetTiedPrevious())) {
      const auto from = addedIndex.find(previous);
      if (from != addedIndex.end()) {
        spell.from = from->second;
      } else {
        spell.external = previous;
      }
    }
    int32_t voice = 0;
    while (voice < CVerticalEventChunk::kVoiceCount && column->GetVoiceChunk(voice) != chord) ++voice;
    const auto& heads = chord->GetHeads();
    const auto head = static_cast<int32_t>(std::find(heads.begin(), heads.end(), &note) - heads.begin());
    keys.emplace_back(spell.column, voice, head, static_cast<int32_t>(i));
  }
  std::sort(keys.begin(), keys.end());
  std::vector<int32_t> order;
  order.reserve(keys.size());
  for (const auto& key : keys) order.push_back(std::get<3>(key));

  CSpellingReplay(notes, order, static_cast<int32_t>(columns.size()), m_clefKind, m_measure.GetKeySignature()).Run();
  for (const int32_t i : order) {
    CNoteChunk& note = *m_added[static_cast<size_t>(i)].note;
    const TSpellNote& spell = notes[static_cast<size_t>(i)];
    if (spell.position != note.GetPosition()) note.ChangePosition(transaction, spell.position, true);
    if (spell.accidental != note.GetAccidental()) note.ChangeAccidental(transaction, spell.accidental);
  }
  m_added.clear();
}
