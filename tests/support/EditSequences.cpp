/*
 * Draws repeatable lists of sample edits, replays them against the undo history and compares what
 * the document looks like at each state. RandomEdits and SampleEditNamed hand out pointers into
 * the list that SampleEdits returns; CheckUndoRedoExact applies such a list while noting a
 * description per step, then walks the history back and forward over those notes. The MIDI side is
 * tested by describing the twin, rebuilding it in place and describing it again. Faults travel as
 * strings, so the first string that is not empty ends a check.
 */
#include "support/EditSequences.h"

#include <algorithm>
#include <cstring>
#include <sstream>

#include "editing/undo/EditLevel.h"
#include "editing/undo/UndoHistory.h"
#include "midi/Midi.h"
#include "midi/MidiBuilder.h"
#include "midi/MidiMeasure.h"
#include "midi/MidiNote.h"
#include "midi/MidiNoteGroup.h"
#include "midi/MidiPart.h"
#include "midi/MidiSystem.h"
#include "midi/MidiTrack.h"
#include "midi/MidiTrackEvent.h"
#include "score/model/Score.h"

namespace {

// splitmix64: the same numbers from a seed wherever the tests run.
class CSequenceRandom {
 public:
  explicit CSequenceRandom(uint64_t seed) : m_state(seed) {}
  uint64_t Next() {
    // The sum wraps modulo 2^64, and as the added constant is odd the state takes every 64-bit
    // value before it repeats.
    uint64_t z = (m_state += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
  }
  // The result lies in 0 to bound - 1; bound must not be zero, since it is the divisor.
  std::size_t Below(std::size_t bound) { return static_cast<std::size_t>(Next() % bound); }

 private:
  uint64_t m_state;
};

// Where a note lies, for naming the note a tie leads to.
std::string PlaceOfNote(const CMidiNote* note) {
  if (!note) return "-";
  const CMidiMeasure* measure = note->GetMeasure();
  const CMidiSystem* bar = measure ? measure->GetSystem() : nullptr;
  std::ostringstream out;
  // A note is named by place and key, not by id or address, so that two separate builds can give
  // equal text. Key 64 at tick 0 of the bar starting at 1920 reads "bar 1920+0 key 64"; a note
  // whose bar can't be reached reads bar -1.
  out << "bar " << (bar ? bar->GetStartTick() : -1) << "+" << note->GetTick() << " key " << note->GetPitch();
  return out.str();
}

std::string DescribeEvent(const CMidiTrackEvent& event) {
  std::ostringstream out;
  out << "    " << event.GetTick() << " " << event.GetStatusField() << "/" << event.GetMetaType() << " play "
      << event.GetPlayTick();
  if (const auto* note = dynamic_cast<const CMidiNote*>(&event)) {
    out << " key " << note->GetPitch() << " length " << note->GetLength() << "/" << note->GetPlayLength()
        << " velocity " << note->GetVelocity() << "/" << note->GetPlayVelocity() << " tied to "
        << PlaceOfNote(note->GetNextTied()) << " groups";
    for (const CMidiNoteGroup* group : note->GetGroups()) out << " " << group->GetKind();
  }
  return out.str();
}

std::string Difference(const std::string& expected, const std::string& actual) {
  return DescriptionDifference(expected, actual);
}

}  // namespace

std::vector<const SampleEdit*> RandomEdits(uint32_t seed, std::size_t fewest, std::size_t most) {
  CSequenceRandom random(seed);
  const std::vector<SampleEdit>& all = SampleEdits();
  // Needs fewest <= most, as the subtraction is unsigned. With 5 and 15 the bound is 11, so the
  // count is 5 plus 0 to 10.
  const std::size_t count = fewest + random.Below(most - fewest + 1);
  std::vector<const SampleEdit*> edits;
  // Draws are independent, so one edit can occur several times. The count used up exactly one
  // number, so for one seed a longer sequence begins with the shorter one; a change in the size of
  // the list alters what a seed draws.
  for (std::size_t i = 0; i < count; ++i) edits.push_back(&all[random.Below(all.size())]);
  return edits;
}

const SampleEdit* SampleEditNamed(const char* name) {
  for (const SampleEdit& edit : SampleEdits()) {
    if (std::strcmp(edit.name, name) == 0) return &edit;
  }
  return nullptr;
}

std::string NamesOf(const std::vector<const SampleEdit*>& edits) {
  std::string names;
  for (const SampleEdit* edit : edits) names += (names.empty() ? "" : ", ") + std::string(edit->name);
  return names;
}

std::string DescribeMidiTwin(const CMidi& midi) {
  std::ostringstream out;
  out << "division " << midi.GetDivision() << "\n";
  for (int p = 0; p < midi.GetPartCount(); ++p) {
    const CMidiPart* part = midi.GetPart(p);
    out << "part " << p << "\n";
    for (const CMidiSystem* bar = part->GetFirstSystem(); bar; bar = bar->GetNext()) {
      out << " bar " << bar->GetStartTick() << " " << bar->GetNumerator() << "/" << bar->GetDenominator() << " x"
          << bar->GetRepeatCount() << "\n";
    }
    for (int t = 0; t < part->GetTrackCount(); ++t) {
      out << " track " << t << "\n";
      int m = 0;
      for (const CMidiMeasure* measure = part->GetTrack(t)->GetFirstMeasure(); measure; measure = measure->GetNext()) {
        out << "  measure " << m++ << "\n";
        // Events of one tick may stand in either order; a group's order on
        // a note does count.
        std::vector<std::string> lines;
        for (const CMidiTrackEvent* event : measure->GetEvents()) lines.push_back(DescribeEvent(*event));
        // The sort is by text, which puts tick 1200 before tick 480. That is enough, because both
        // descriptions being compared are sorted the same way.
        std::sort(lines.begin(), lines.end());
        for (const std::string& line : lines) out << line << "\n";
      }
    }
  }
  return out.str();
}

std::string TwinDifferenceFromFreshBuild(FileDocument& d) {
  CMidi* midi = d.doc.GetMidi();
  if (!midi) return "no twin";
  // Taken before the rebuild, which writes into this same CMidi and would otherwise leave nothing
  // of the old state to compare.
  const std::string live = DescribeMidiTwin(*midi);
  // Rebuilt in the same root, which the history's steps on the MIDI side
  // name, and at its division. A score without parts builds a root with no
  // parts but its tempo event, and says so by failing.
  if (!BuildMidiFromScore(d.score, midi) && d.score->GetPartCount() > 0) return "the fresh build failed";
  return Difference(DescribeMidiTwin(*midi), live);
}

std::string CheckUndoRedoExact(FileDocument& d, const std::vector<const SampleEdit*>& edits, bool checkTwin) {
  CUndoHistory& history = d.History();
  // The steps before the sequence are not the sequence's to undo.
  history.DeleteAll();
  auto describe = [&] { return DescribeScore(*d.score) + DescribeBeyondFile(d.doc); };
  // Each check leaves the fresh build in place, so a difference found at one step arose after the
  // previous check. Checking once before the first edit keeps a twin that was already stale from
  // being blamed on that edit.
  auto twin = [&](const std::string& when) -> std::string {
    if (!checkTwin) return {};
    const std::string difference = TwinDifferenceFromFreshBuild(d);
    return difference.empty() ? std::string() : "twin after " + when + ":\n" + difference;
  };
  if (std::string fault = twin("the start"); !fault.empty()) return fault;
  // Holds one entry more than made: described[0] is the start and described[i] the state after
  // made[i - 1].
  std::vector<std::string> described{describe()};
  std::vector<const SampleEdit*> made;
  const std::vector<uint8_t> first = ScoreBytes(*d.score);
  for (const SampleEdit* edit : edits) {
    bool changed = false;
    {
      // The inner scope ends the level before the history is counted below.
      CEditLevel level(d.Transaction(), 1);
      changed = edit->apply(d);
    }
    // An edit that reports no change, or leaves no new step, is not recorded, so that made and the
    // history's steps stay paired one to one.
    if (!changed || history.GetUndoCount() == made.size()) continue;
    made.push_back(edit);
    // With two steps recorded, the third edit must bring the count to 3; a count of 4 means it
    // left more than one step, and the pairing would be lost.
    if (history.GetUndoCount() != made.size()) return std::string("two steps from ") + edit->name;
    described.push_back(describe());
    if (std::string fault = twin(edit->name); !fault.empty()) return fault;
  }
  const std::vector<uint8_t> last = ScoreBytes(*d.score);
  // Of three steps, i = 3 undoes made[2] and must give described[2], the state before that edit.
  // Counting down to 1 and indexing with i - 1 keeps the unsigned index from wrapping.
  for (std::size_t i = made.size(); i > 0; --i) {
    const std::string step = "undo of " + std::string(made[i - 1]->name) + " (step " + std::to_string(i) + ")";
    if (!history.Undo()) return step + " refused";
    if (std::string difference = Difference(described[i - 1], describe()); !difference.empty()) {
      return step + ":\n" + difference;
    }
    if (std::string fault = twin(step); !fault.empty()) return fault;
  }
  if (ScoreBytes(*d.score) != first) return "the bytes after undoing every step";
  for (std::size_t i = 1; i <= made.size(); ++i) {
    const std::string step = "redo of " + std::string(made[i - 1]->name) + " (step " + std::to_string(i) + ")";
    if (!history.Redo()) return step + " refused";
    // Redoing step i must lead to the state after its edit, hence described[i] here where the undo
    // loop used described[i - 1].
    if (std::string difference = Difference(described[i], describe()); !difference.empty()) {
      return step + ":\n" + difference;
    }
    if (std::string fault = twin(step); !fault.empty()) return fault;
  }
  if (ScoreBytes(*d.score) != last) return "the bytes after redoing every step";
  return {};
}
