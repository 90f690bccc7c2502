#include "notation/NoteSpellingBatch.h"

#include <algorithm>
#include <bit>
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
    m_settled.assign(count, TSettled{});
    m_noteChanges.assign(count, 0);
    m_soundChanges.assign(count, 0);
    m_stepChanges.assign(kSpellSteps + 1, 0);
    m_sound.resize(count);
    m_soundTaken.resize(count);
    PreparePlaces();
    for (size_t i = 0; i < count; ++i) {
      m_sound[i] = OwnSound(static_cast<int32_t>(i));
      NoteSoundTaken(static_cast<int32_t>(i));
    }
    LinkTiedNotes();
    for (int32_t k = 0; k < static_cast<int32_t>(count); ++k) {
      m_step = k;
      ForgetSettledChainsTiedAt(k);
      if (k > 0) SetPlaceBit(m_added, m_placeOf[static_cast<size_t>(k - 1)]);
      size_t changedFrom = m_before.size();
      if (Respell(k, m_notes[static_cast<size_t>(k)].pitch)) changedFrom = Column(k);
      // The notes added before, in the measure's order, passing over those
      // before the first column respelled that no tie can reach; of those,
      // only the ones whose taking may change anything.
      for (size_t at = NextToTake(0, changedFrom); at < m_order.size(); at = NextToTake(at + 1, changedFrom)) {
        Take(at, k, changedFrom);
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

  // The note at the place in the order taken again at the k-th step: a
  // note respelled lowers changedFrom to its column.
  void Take(size_t at, int32_t k, size_t& changedFrom) {
    const int32_t i = m_order[at];
    if (i >= k) return;
    // Before the first column respelled, a note sounds as before and
    // keeps its sound, unless a tie has made it sound as its chain.
    const TSpellNote& note = m_notes[static_cast<size_t>(i)];
    const bool tied = note.tiedSince >= 0 && note.tiedSince <= k;
    if (Column(i) < changedFrom && !tied) return;
    // Taken again with nothing it reads changed, it would stay as it is.
    TSettled& settled = m_settled[static_cast<size_t>(i)];
    if (IsStillSettled(settled, i)) {
      ClearPlaceBit(m_mayChange, at);
      return;
    }
    const int32_t wanted = ChainSound(i, k);
    Recompute();
    int32_t spelledStep = -1;
    if (OwnSound(i) != wanted && Respell(i, wanted, &spelledStep)) {
      changedFrom = std::min(changedFrom, Column(i));
      settled.valid = false;
    } else {
      Settle(settled, i, k, spelledStep);
    }
  }

  size_t Column(int32_t index) const { return static_cast<size_t>(m_notes[static_cast<size_t>(index)].column); }

  // The notes tied from each note, for the chains a new tie reaches, and
  // the notes each step's ties reach first.
  void LinkTiedNotes() {
    m_tiedFrom.assign(m_notes.size(), {});
    m_tiedAtStep.assign(m_notes.size() + 1, {});
    for (size_t i = 0; i < m_notes.size(); ++i) {
      const int32_t from = m_notes[i].from;
      if (from >= 0 && static_cast<size_t>(from) < m_notes.size()) {
        m_tiedFrom[static_cast<size_t>(from)].push_back(static_cast<int32_t>(i));
      }
      const int32_t since = m_notes[i].tiedSince;
      if (since >= 0 && static_cast<size_t>(since) < m_tiedAtStep.size()) {
        m_tiedAtStep[static_cast<size_t>(since)].push_back(static_cast<int32_t>(i));
      }
    }
  }

  // The first place from the given one whose note the order walk reaches
  // (one in or after the first column respelled, or one that is ever tied),
  // that was added before the step and whose taking may change anything:
  // taking any other would leave it as it is.
  size_t NextToTake(size_t at, size_t changedFrom) const {
    const size_t from = m_firstOfColumn[changedFrom];
    for (size_t word = at / 64; word < m_mayChange.size(); ++word) {
      uint64_t bits = m_mayChange[word] & m_added[word];
      const size_t base = word * 64;
      // Places before the first column respelled count only when ever tied.
      if (base < from) {
        const uint64_t reached = from - base >= 64 ? 0 : ~uint64_t{0} << (from - base);
        bits &= reached | m_everTied[word];
      }
      if (base < at) bits &= ~uint64_t{0} << (at - base);
      if (bits != 0) return std::min(base + static_cast<size_t>(std::countr_zero(bits)), m_order.size());
    }
    return m_order.size();
  }

  // Each note's place, the bit rows of places, and which notes' takings
  // read each line's and each note's change counts.
  void PreparePlaces() {
    const size_t count = m_notes.size();
    m_placeOf.assign(count, m_order.size());
    for (size_t at = 0; at < m_order.size(); ++at) m_placeOf[static_cast<size_t>(m_order[at])] = at;
    m_words = (m_order.size() + 63) / 64;
    // No note has been taken yet: each may change.
    m_mayChange.assign(m_words, 0);
    for (size_t at = 0; at < m_order.size(); ++at) SetPlaceBit(m_mayChange, at);
    m_added.assign(m_words, 0);
    m_everTied.assign(m_words, 0);
    for (size_t at = 0; at < m_order.size(); ++at) {
      if (m_notes[static_cast<size_t>(m_order[at])].tiedSince >= 0) SetPlaceBit(m_everTied, at);
    }
    m_lineReaders.assign(static_cast<size_t>(kSpellSteps + 1) * m_words, 0);
    m_soundReaders.assign(count * m_words, 0);
    m_soundMayChange.assign(m_words, 0);
    m_soundLineReaders.assign(static_cast<size_t>(kSpellSteps + 1) * m_words, 0);
  }

  static void SetPlaceBit(std::vector<uint64_t>& row, size_t at) {
    if (at / 64 < row.size()) row[at / 64] |= uint64_t{1} << (at % 64);
  }
  static void ClearPlaceBit(std::vector<uint64_t>& row, size_t at) {
    if (at / 64 < row.size()) row[at / 64] &= ~(uint64_t{1} << (at % 64));
  }
  // The note's taking may change something again.
  void NoteMayChange(int32_t index) { SetPlaceBit(m_mayChange, m_placeOf[static_cast<size_t>(index)]); }
  // Every note whose taking read the count at the row may change again.
  void ReadersMayChange(const std::vector<uint64_t>& readers, size_t row) {
    for (size_t word = 0; word < m_words; ++word) m_mayChange[word] |= readers[row * m_words + word];
  }
  void AddReader(std::vector<uint64_t>& readers, size_t row, int32_t index) {
    const size_t at = m_placeOf[static_cast<size_t>(index)];
    if (at < m_order.size()) readers[row * m_words + at / 64] |= uint64_t{1} << (at % 64);
  }

  // What a note's taking reads: the note, the accidentals in force on its
  // line and on the line of the spelling it was offered, and the sound of
  // its chain's first note; each counts its changes.
  struct TSettled {
    bool valid = false;
    uint64_t note = 0;
    size_t ownSlot = 0;
    uint64_t own = 0;
    size_t spelledSlot = 0;
    uint64_t spelled = 0;
    int32_t head = -1;
    uint64_t headSound = 0;
  };

  // The slot of a line in the change counts; lines outside the table share
  // the last.
  static size_t StepSlot(int32_t step) {
    return step >= 0 && step < kSpellSteps ? static_cast<size_t>(step) : static_cast<size_t>(kSpellSteps);
  }

  // The line whose accidental in force the note's own sound reads.
  size_t OwnSlot(int32_t index) const {
    const TSpellNote& note = m_notes[static_cast<size_t>(index)];
    return StepSlot(std::max(ClefPositionToStep(m_clef, SpellStepOf(note.position)), 0));
  }

  // The note whose sound the chain takes, or -1 for a note of an earlier
  // measure, whose sound never changes here; as ChainSound walks.
  int32_t ChainHead(int32_t index, int32_t k) const {
    for (size_t hops = 0; hops <= m_notes.size(); ++hops) {
      const TSpellNote& note = m_notes[static_cast<size_t>(index)];
      if (note.tiedSince < 0 || note.tiedSince > k) break;
      if (note.from < 0) return note.external ? -1 : index;
      index = note.from;
    }
    return index;
  }

  void Settle(TSettled& settled, int32_t index, int32_t k, int32_t spelledStep) {
    settled.valid = true;
    settled.note = m_noteChanges[static_cast<size_t>(index)];
    settled.ownSlot = OwnSlot(index);
    settled.own = m_stepChanges[settled.ownSlot];
    settled.spelledSlot = StepSlot(spelledStep);
    settled.spelled = m_stepChanges[settled.spelledSlot];
    settled.head = ChainHead(index, k);
    settled.headSound = settled.head >= 0 ? m_soundChanges[static_cast<size_t>(settled.head)] : 0;
    AddReader(m_lineReaders, settled.ownSlot, index);
    AddReader(m_lineReaders, settled.spelledSlot, index);
    if (settled.head >= 0) AddReader(m_soundReaders, static_cast<size_t>(settled.head), index);
    ClearPlaceBit(m_mayChange, m_placeOf[static_cast<size_t>(index)]);
  }

  bool IsStillSettled(const TSettled& settled, int32_t index) const {
    return settled.valid && settled.note == m_noteChanges[static_cast<size_t>(index)] &&
           settled.own == m_stepChanges[settled.ownSlot] && settled.spelled == m_stepChanges[settled.spelledSlot] &&
           (settled.head < 0 || settled.headSound == m_soundChanges[static_cast<size_t>(settled.head)]);
  }

  // A tie that counts from the k-th step on changes what the note it ends
  // and every note of the chain after it take as their chain's sound.
  void ForgetSettledChainsTiedAt(int32_t k) {
    if (k < 0 || static_cast<size_t>(k) >= m_tiedAtStep.size() || m_tiedAtStep[static_cast<size_t>(k)].empty()) return;
    std::vector<int32_t>& reached = m_reached;
    reached.assign(m_tiedAtStep[static_cast<size_t>(k)].begin(), m_tiedAtStep[static_cast<size_t>(k)].end());
    std::vector<bool>& seen = m_seen;
    seen.assign(m_notes.size(), false);
    while (!reached.empty()) {
      const auto at = static_cast<size_t>(reached.back());
      reached.pop_back();
      if (seen[at]) continue;
      seen[at] = true;
      m_settled[at].valid = false;
      NoteMayChange(static_cast<int32_t>(at));
      reached.insert(reached.end(), m_tiedFrom[at].begin(), m_tiedFrom[at].end());
    }
  }

  // The sounds of the notes from the column on, and of the notes the
  // measure no longer lists, whose column is taken as the first.
  void TakeSoundsFrom(size_t column) {
    // A listed note whose sound cannot have changed since it was last taken
    // is passed over: taking it would find it the same.
    for (size_t word = m_firstOfColumn[column] / 64; word < m_soundMayChange.size(); ++word) {
      uint64_t bits = m_soundMayChange[word];
      const size_t base = word * 64;
      if (base < m_firstOfColumn[column]) bits &= ~uint64_t{0} << (m_firstOfColumn[column] - base);
      for (; bits != 0; bits &= bits - 1) {
        const size_t at = base + static_cast<size_t>(std::countr_zero(bits));
        if (at >= m_order.size()) break;
        TakeSound(m_order[at]);
        ClearPlaceBit(m_soundMayChange, at);
      }
    }
    for (int32_t i : m_unlisted) {
      if (Column(i) >= column) TakeSound(i);
    }
  }

  // A note's own sound reads the note and the accidental in force on its
  // line: with neither changed since it was last taken, it is the same.
  void NoteSoundTaken(int32_t index) {
    TSoundTaken& taken = m_soundTaken[static_cast<size_t>(index)];
    taken.note = m_noteChanges[static_cast<size_t>(index)];
    taken.slot = OwnSlot(index);
    taken.line = m_stepChanges[taken.slot];
    AddReader(m_soundLineReaders, taken.slot, index);
  }

  void TakeSound(int32_t index) {
    const TSoundTaken& taken = m_soundTaken[static_cast<size_t>(index)];
    if (taken.note == m_noteChanges[static_cast<size_t>(index)] && taken.line == m_stepChanges[taken.slot]) return;
    NoteSoundTaken(index);
    const int32_t sound = OwnSound(index);
    int32_t& kept = m_sound[static_cast<size_t>(index)];
    if (sound == kept) return;
    kept = sound;
    ++m_soundChanges[static_cast<size_t>(index)];
    ReadersMayChange(m_soundReaders, static_cast<size_t>(index));
  }

  // Another note of the column, added by the current step, stands at the
  // position with another alteration than the one wanted; as
  // CNoteChunk::Renotate asks.
  bool LineHeldOtherwise(int32_t index, int32_t position, int32_t inForce, int32_t alteration) const {
    if (m_placeOf[static_cast<size_t>(index)] >= m_order.size()) return false;
    const int32_t column = m_notes[static_cast<size_t>(index)].column;
    for (size_t at = m_firstOfColumn[static_cast<size_t>(column)];
         at < m_order.size() && m_notes[static_cast<size_t>(m_order[at])].column == column; ++at) {
      const int32_t other = m_order[at];
      if (other == index || other > m_step) continue;
      const TSpellNote& note = m_notes[static_cast<size_t>(other)];
      if (note.position != position) continue;
      const int32_t code = HasParentheses(note.accidental) ? 0 : (note.accidental & ~0x3);
      if ((code == 0 ? inForce : AccidentalAlteration(code)) != alteration) return true;
    }
    return false;
  }

  // As CNoteChunk::Renotate; the accidentals in force are due again from
  // the note's column when it changes.
  // The line the spelling reads its accidental in force on comes back in
  // spelledStep.
  bool Respell(int32_t index, int32_t pitch, int32_t* spelledStep = nullptr) {
    TSpellNote& note = m_notes[static_cast<size_t>(index)];
    const TSpelledKey spelled = SpellKey(pitch - note.shift * 12, m_keyKind, m_keyCount);
    const int32_t step = spelled.octave * 7 + spelled.step;
    if (spelledStep) *spelledStep = step;
    const int32_t position = (ClefStepToPosition(m_clef, spelled.step, spelled.octave) & 0xFFFF) |
                             (note.position & CNoteChunk::kStaffBits);
    const int32_t inForce = SpellTableAt(m_before[static_cast<size_t>(note.column)], step);
    const int32_t written = LineHeldOtherwise(index, position, inForce, AccidentalAlteration(spelled.accidental))
                                ? CNoteChunk::OwnAccidental(spelled.accidental)
                                : CNoteChunk::WrittenAccidental(inForce, spelled.accidental);
    const bool changed = position != note.position || written != note.accidental;
    if (changed) {
      m_dirtyFrom = std::min(m_dirtyFrom, static_cast<size_t>(note.column));
      // The accidentals in force change on the note's former and new lines.
      ++m_noteChanges[static_cast<size_t>(index)];
      NoteMayChange(index);
      SetPlaceBit(m_soundMayChange, m_placeOf[static_cast<size_t>(index)]);
      for (const size_t slot : {StepSlot(ClefPositionToStep(m_clef, SpellStepOf(note.position))),
                                StepSlot(ClefPositionToStep(m_clef, SpellStepOf(position)))}) {
        ++m_stepChanges[slot];
        ReadersMayChange(m_lineReaders, slot);
        for (size_t word = 0; word < m_words; ++word) {
          m_soundMayChange[word] |= m_soundLineReaders[slot * m_words + word];
        }
      }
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
  // The note the replay adds now; those after it are not written yet.
  int32_t m_step = 0;
  // The notes that left the measure while it was filled.
  std::vector<int32_t> m_unlisted;
  std::vector<int32_t> m_sound;
  // What each note's last taking without a change read, and the changes
  // counted for each note, each line and each kept sound since the replay
  // began.
  std::vector<TSettled> m_settled;
  struct TSoundTaken {
    uint64_t note = 0;
    size_t slot = 0;
    uint64_t line = 0;
  };
  std::vector<TSoundTaken> m_soundTaken;
  std::vector<uint64_t> m_noteChanges;
  std::vector<uint64_t> m_stepChanges;
  std::vector<uint64_t> m_soundChanges;
  std::vector<std::vector<int32_t>> m_tiedFrom;
  std::vector<std::vector<int32_t>> m_tiedAtStep;
  // The walk of the chains a step's ties reach, kept between steps.
  std::vector<int32_t> m_reached;
  std::vector<bool> m_seen;
  // Each note's place in m_order (past the end for a note no longer listed).
  std::vector<size_t> m_placeOf;
  // Rows of bits, one a place: the notes whose taking may change something
  // (a note taken and found settled needs no taking again until something
  // it read changes), the notes added before the current step, the notes
  // ever tied; and for each line and each note, the notes whose last
  // settling read its change count.
  size_t m_words = 0;
  std::vector<uint64_t> m_mayChange;
  std::vector<uint64_t> m_added;
  std::vector<uint64_t> m_everTied;
  std::vector<uint64_t> m_lineReaders;
  std::vector<uint64_t> m_soundReaders;
  // The same for a note's own sound: the notes whose sound may have changed
  // since they were last taken, and for each line the notes whose last
  // taking read its change count.
  std::vector<uint64_t> m_soundMayChange;
  std::vector<uint64_t> m_soundLineReaders;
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
