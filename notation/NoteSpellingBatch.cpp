#include "notation/NoteSpellingBatch.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <tuple>
#include <utility>
#include <vector>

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
  // What the note of the earlier measure sounds; nothing of the score
  // changes while the replay runs.
  int32_t externalSound = 0;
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
    std::vector<bool> listed(m_notes.size());
    for (int32_t i : m_order) listed[static_cast<size_t>(i)] = true;
    for (size_t i = 0; i < listed.size(); ++i) {
      if (!listed[i]) m_unlisted.push_back(static_cast<int32_t>(i));
    }
    if (key) {
      TAlterationTable alterations{};
      key->FillAlterations(alterations);
      for (size_t i = 0; i < alterations.size(); ++i) m_key[i / 7][i % 7] = alterations[i];
    }
  }

  void Run() {
    const size_t count = m_notes.size();
    // Notes not added yet have no accidental: they change nothing in force.
    Recompute();
    // What each note sounds as the last step left the measure: a step
    // changes the sounds only from the first column it respelled on, so
    // only those are taken again.
    m_sound.resize(count);
    for (size_t i = 0; i < count; ++i) m_sound[i] = OwnSound(static_cast<int32_t>(i));
    m_settledIn.assign(count, kNeverSettled);
    LinkTiedNotes();
    for (int32_t k = 0; k < static_cast<int32_t>(count); ++k) {
      ForgetSettledChainsTiedAt(k);
      size_t changedFrom = m_before.size();
      if (Respell(k, m_notes[static_cast<size_t>(k)].pitch)) changedFrom = Column(k);
      for (int32_t i : m_order) {
        if (i >= k) continue;
        // Before the first column respelled, a note sounds as before and
        // keeps its sound, unless a tie has made it sound as its chain.
        const TSpellNote& note = m_notes[static_cast<size_t>(i)];
        const bool tied = note.tiedSince >= 0 && note.tiedSince <= k;
        if (Column(i) < changedFrom && !tied) continue;
        // Taken again with nothing it reads changed, it would stay as it is.
        if (m_settledIn[static_cast<size_t>(i)] == m_changes) continue;
        const int32_t wanted = ChainSound(i, k);
        Recompute();
        if (OwnSound(i) != wanted && Respell(i, wanted)) {
          changedFrom = std::min(changedFrom, Column(i));
        } else {
          m_settledIn[static_cast<size_t>(i)] = m_changes;
        }
      }
      Recompute();
      if (changedFrom < m_before.size()) TakeSoundsFrom(changedFrom);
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
  // the k-th note was added, as the step before the k-th left the measure.
  int32_t ChainSound(int32_t index, int32_t k) const {
    for (size_t hops = 0; hops <= m_notes.size(); ++hops) {
      const TSpellNote& note = m_notes[static_cast<size_t>(index)];
      if (note.tiedSince < 0 || note.tiedSince > k) break;
      if (note.from < 0) return note.external ? note.externalSound : m_sound[static_cast<size_t>(index)];
      index = note.from;
    }
    return m_sound[static_cast<size_t>(index)];
  }

  size_t Column(int32_t index) const { return static_cast<size_t>(m_notes[static_cast<size_t>(index)].column); }

  // The notes tied from each note, for the chains a new tie reaches.
  void LinkTiedNotes() {
    m_tiedFrom.assign(m_notes.size(), {});
    for (size_t i = 0; i < m_notes.size(); ++i) {
      const int32_t from = m_notes[i].from;
      if (from >= 0 && static_cast<size_t>(from) < m_notes.size()) {
        m_tiedFrom[static_cast<size_t>(from)].push_back(static_cast<int32_t>(i));
      }
    }
  }

  // A tie that counts from the k-th step on changes what the note it ends
  // and every note of the chain after it take as their chain's sound.
  void ForgetSettledChainsTiedAt(int32_t k) {
    std::vector<int32_t> reached;
    for (size_t i = 0; i < m_notes.size(); ++i) {
      if (m_notes[i].tiedSince == k) reached.push_back(static_cast<int32_t>(i));
    }
    if (reached.empty()) return;
    std::vector<bool> seen(m_notes.size());
    while (!reached.empty()) {
      const auto at = static_cast<size_t>(reached.back());
      reached.pop_back();
      if (seen[at]) continue;
      seen[at] = true;
      m_settledIn[at] = kNeverSettled;
      reached.insert(reached.end(), m_tiedFrom[at].begin(), m_tiedFrom[at].end());
    }
  }

  // The sounds of the notes from the column on, and of the notes the
  // measure no longer lists, whose column is taken as the first.
  void TakeSoundsFrom(size_t column) {
    ++m_changes;
    for (size_t at = m_firstOfColumn[column]; at < m_order.size(); ++at) {
      m_sound[static_cast<size_t>(m_order[at])] = OwnSound(m_order[at]);
    }
    for (int32_t i : m_unlisted) {
      if (Column(i) >= column) m_sound[static_cast<size_t>(i)] = OwnSound(i);
    }
  }

  // As CNoteChunk::Renotate; the accidentals in force are due again from
  // the note's column when it changes.
  bool Respell(int32_t index, int32_t pitch) {
    TSpellNote& note = m_notes[static_cast<size_t>(index)];
    const TSpelledKey spelled = SpellKey(pitch - note.shift * 12, m_keyKind, m_keyCount);
    const int32_t step = spelled.octave * 7 + spelled.step;
    const int32_t position = (ClefStepToPosition(m_clef, spelled.step, spelled.octave) & 0xFFFF) |
                             (note.position & CNoteChunk::kStaffBits);
    const int32_t inForce = SpellTableAt(m_before[static_cast<size_t>(note.column)], step);
    const int32_t written = CNoteChunk::WrittenAccidental(inForce, spelled.accidental);
    const bool changed = position != note.position || written != note.accidental;
    if (changed) {
      m_dirtyFrom = std::min(m_dirtyFrom, static_cast<size_t>(note.column));
      ++m_changes;
    }
    note.position = position;
    note.accidental = written;
    return changed;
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
  // The notes that left the measure while it was filled.
  std::vector<int32_t> m_unlisted;
  std::vector<int32_t> m_sound;
  // Counts the respellings and retakings of sounds; a note taken again
  // without a change keeps the count it was taken at, until a tie reaches
  // its chain.
  static constexpr uint64_t kNeverSettled = UINT64_MAX;
  uint64_t m_changes = 0;
  std::vector<uint64_t> m_settledIn;
  std::vector<std::vector<int32_t>> m_tiedFrom;
};

// The index of each of a few objects of a measure, the first one where an
// object is listed twice.
template <typename T>
class TSpellIndex {
 public:
  template <typename At>
  TSpellIndex(size_t count, At at) {
    m_entries.reserve(count);
    for (size_t i = 0; i < count; ++i) m_entries.emplace_back(at(i), static_cast<int32_t>(i));
    std::sort(m_entries.begin(), m_entries.end(), Before);
  }

  int32_t Find(const T* object) const {
    const auto it = std::lower_bound(m_entries.begin(), m_entries.end(), TEntry(object, -1), Before);
    return it != m_entries.end() && it->first == object ? it->second : -1;
  }

 private:
  using TEntry = std::pair<const T*, int32_t>;
  static bool Before(const TEntry& a, const TEntry& b) {
    return a.first != b.first ? std::less<const T*>()(a.first, b.first) : a.second < b.second;
  }

  std::vector<TEntry> m_entries;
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
  const TSpellIndex<CVerticalEventChunk> columnIndex(columns.size(), [&](size_t i) { return columns[i]; });
  const TSpellIndex<CNoteChunk> addedIndex(m_added.size(), [&](size_t i) { return m_added[i].note; });

  std::vector<TSpellNote> notes(m_added.size());
  // Column, voice and head: the order in which the measure lists its notes.
  std::vector<std::tuple<int32_t, int32_t, int32_t, int32_t>> keys;
  for (size_t i = 0; i < m_added.size(); ++i) {
    const CNoteChunk& note = *m_added[i].note;
    const CStemChunk* chord = note.GetStem();
    const CVerticalEventChunk* column = chord ? chord->GetColumn() : nullptr;
    const int32_t found = columnIndex.Find(column);
    // A note that left the measure while it was filled is no longer spelled.
    if (!chord || found < 0) continue;
    TSpellNote& spell = notes[i];
    spell.column = found;
    spell.position = note.GetPosition();
    spell.accidental = note.GetAccidental();
    spell.shift = chord->GetOctaveShift();
    spell.pitch = m_added[i].pitch;
    spell.tiedSince = m_added[i].tiedSince;
    if (const auto* previous = Cast<CNoteChunk>(note.GetTiedPrevious())) {
      if (const int32_t from = addedIndex.Find(previous); from >= 0) {
        spell.from = from;
      } else {
        spell.external = previous;
        spell.externalSound = previous->GetMidiPitch(false);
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
