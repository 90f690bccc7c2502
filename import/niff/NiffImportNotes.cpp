// The chords, note heads and rests of one NIFF staff. The symbols a file
// gives as separate chunks after a stem wait until its chord exists.

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

#include "import/niff/NiffImport.h"
#include "import/niff/NiffNoteCodes.h"
#include "import/niff/NiffUnits.h"
#include "notation/Articulations.h"
#include "notation/DurationCodes.h"
#include "notation/NoteChunk.h"
#include "notation/StemChunk.h"
#include "score/chunks/VerticalEventChunk.h"
#include "score/model/TagCast.h"

namespace {

// Builds the score objects of one staff in a forward walk whose state lives in TNoteWalk. Time
// slices move the horizontal position, a stem only records values, and the first note after it
// makes the chord, whose duration code comes from the head together with the beam or flags.
// Ordinary stems and rests are made in pass 0 and grace stems in pass 1, which runs over the same
// chunks again. Ties are only collected in m_ties, while slurs and trill lines go through
// ApplySlur and ApplyOrnament to wait for the end of the staff.
constexpr uint8_t kNotesMeasureStart = 1;
constexpr uint8_t kTagReference = 3;
constexpr uint8_t kTagStart = 28;
constexpr uint8_t kTagGrace = 14;
constexpr uint8_t kTagHidden = 19;
constexpr uint8_t kTagDirection = 22;
constexpr uint8_t kTagFlags = 27;
constexpr uint8_t kTagMeasures = 35;
constexpr uint8_t kTagSide = 44;
constexpr uint8_t kTagVoice = 47;
constexpr uint8_t kParenthesisShape = 7;
constexpr int32_t kParenthesisBit = 0x10;

// The state of one pass over one staff.
struct TNoteWalk {
  int64_t measureStart = 0;
  int64_t current = 0;
  bool newColumn = false;
  CVerticalEventChunk* column = nullptr;
  CDurationChunk* lastDuration = nullptr;
  CNoteChunk* lastNote = nullptr;
  // The stem waiting for its first head.
  bool skip = false;
  bool pending = false;
  bool up = true;
  bool hidden = false;
  int32_t flags = 0;
  int32_t voice = 255;
  int64_t stemX = 0;
  std::optional<TNiffChunk> beam;
  std::optional<TNiffChunk> tremolo;
  std::vector<TNiffChunk> articulations;
  std::vector<TNiffOrnament> ornaments;
  std::vector<TNiffChunk> slurs;
  uint32_t previous = 0;
  // Where the last chord or rest stands, in layout units.
  int32_t lastX = 0;
  CTuplData tuplets;

  void ForgetQueues() {
    articulations.clear();
    ornaments.clear();
    slurs.clear();
  }
  // Drops the last chord and note too, so that a symbol met later cannot land on a chord from
  // before the failed one.
  void Forget() {
    pending = false;
    lastDuration = nullptr;
    lastNote = nullptr;
    ForgetQueues();
  }
};

// The parts of a beam chunk on one side (0 left, 1 right).
std::optional<uint8_t> BeamParts(const CNiffRead& reader, const std::optional<TNiffChunk>& beam, std::size_t side) {
  const auto value = beam ? reader.ReadField(*beam, side, 1) : std::nullopt;
  if (!value) return std::nullopt;
  return static_cast<uint8_t>(*value);
}

int32_t Clamped(int64_t value) { return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX)); }

}  // namespace

// Rescales by the ratio of the two staff widths; m_scale is used only when the score staff has no
// width. With a file staff 2000 wide and a score staff 1000 wide, x = 500 becomes 250. The cursor
// and the builder must stand on matching staves, since each supplies one of the widths.
int32_t CNiffImport::CurrentStaffDistance(int cursor, int32_t x) const {
  const TNiffRect file = m_reader.GetStaffRect(cursor);
  const TNiffRect score = m_builder->GetCurrentStaffRect();
  const int64_t fileWidth = int64_t{file.right} - file.left;
  const int64_t scoreWidth = int64_t{score.right} - score.left;
  // A staff without width leaves its distances as they are.
  if (fileWidth == 0) return x;
  if (scoreWidth == 0) return NiffScaled(x, m_scale);
  return Clamped(int64_t{x} * scoreWidth / fileWidth);
}

// Pass 0 comes first and sets needsSecondPass when it meets a grace stem; the caller then runs
// pass 1 over the same staff. The flag is never cleared here, so the caller must start it at
// false.
bool CNiffImport::ImportNotes(int cursor, int pass, bool& needsSecondPass) {
  TNoteWalk walk;
  m_builder->ForgetTuplets();
  const auto tagField = [this](const TNiffChunk& chunk, uint8_t id, std::size_t offset, int n) {
    const auto tag = m_reader.FindTag(chunk, id);
    return tag ? m_reader.ReadTagField(*tag, offset, n) : std::nullopt;
  };
  // Restarting the walk answers no chunk.
  (void)m_reader.NextStaffChunk(cursor, CNiffRead::kNone);
  for (auto chunk = m_reader.NextStaffChunk(cursor, CNiffRead::kNext); chunk;
       chunk = m_reader.NextStaffChunk(cursor, CNiffRead::kNext)) {
    const bool hidden = m_reader.FindTag(*chunk, kTagHidden).has_value();
    const uint32_t id = chunk->id;
    const uint32_t previous = walk.previous;
    walk.previous = id;
    if (id == NiffId("tmsl")) {
      int x = 0;
      int y = 0;
      // A chunk with no placement is at 0, 0.
      (void)m_reader.GetPlacement(cursor, x, y);
      if (m_reader.ReadField(*chunk, 0, 1) == kNotesMeasureStart) {
        // A measure start is placed from the measure before, other slices from the start of their
        // own measure: starts at x = 0 and 900 followed by a slice at 250 put that slice at 1150.
        walk.measureStart += x;
        walk.current = walk.measureStart;
      } else {
        walk.current = walk.measureStart + x;
      }
      walk.newColumn = true;
    } else if (id == NiffId("stem")) {
      const bool grace = m_reader.FindTag(*chunk, kTagGrace).has_value();
      if (grace && pass == 0) needsSecondPass = true;
      // True when the stem belongs to the other pass; the notes and symbols after it are then
      // passed over until the next stem or rest decides anew.
      walk.skip = grace != (pass == 1);
      walk.pending = !walk.skip;
      if (walk.skip) continue;
      walk.beam.reset();
      walk.tremolo.reset();
      walk.ForgetQueues();
      const auto direction = tagField(*chunk, kTagDirection, 1, 1);
      // With no direction tag the first stem of a time slice points up, and those after its first
      // chord or rest point down.
      walk.up = direction ? *direction == 1 : walk.newColumn;
      walk.flags = static_cast<int32_t>(tagField(*chunk, kTagFlags, 0, 1).value_or(0));
      walk.voice = NiffVoice(tagField(*chunk, kTagVoice, 0, 2));
      walk.hidden = hidden;
      int x = 0;
      int y = 0;
      // A chunk with no placement is at 0, 0.
      (void)m_reader.GetPlacement(cursor, x, y);
      walk.stemX = walk.current + x;
    } else if (id == NiffId("rest")) {
      walk.pending = false;
      walk.skip = pass == 1;
      if (walk.skip) continue;
      walk.lastNote = nullptr;
      // Cleared before the code is checked, so that a rest with no code, or one the builder does
      // not make, leaves no target for the symbols after it.
      walk.lastDuration = nullptr;
      const auto shape = m_reader.ReadField(*chunk, 0, 1);
      const int32_t code = NiffRestCode(shape ? static_cast<int32_t>(*shape) : 0, tagField(*chunk, kTagMeasures, 0, 2));
      if (code == 0) continue;
      int x = 0;
      int y = 0;
      // A chunk with no placement is at 0, 0.
      (void)m_reader.GetPlacement(cursor, x, y);
      const int32_t t = CurrentStaffDistance(cursor, Clamped(walk.current + x));
      if (walk.newColumn) walk.column = m_builder->CreateTimeColumn(t, false);
      walk.newColumn = false;
      walk.lastDuration = m_builder->CreateRest(walk.column, NiffVoice(tagField(*chunk, kTagVoice, 0, 2)), code, 0, t);
      walk.lastX = t;
      if (walk.lastDuration) walk.lastDuration->SetHidden(hidden);
    } else if (walk.skip) {
      continue;
    } else if (id == NiffId("note")) {
      const auto step = m_reader.ReadField(*chunk, 1, 1);
      if (!step) continue;
      const int32_t position = NiffNotePosition(static_cast<int8_t>(*step));
      if (!walk.pending) {
        // The chord exists already, so this head only joins it and the stem values are not used
        // again. After a rest the cast gives null and the head is dropped.
        if (auto* chord = DynCast<CStemChunk>(walk.lastDuration)) walk.lastNote = m_builder->CreateNote(chord, position);
        continue;
      }
      const auto head = m_reader.ReadField(*chunk, 0, 1);
      const std::optional<uint8_t> left = BeamParts(m_reader, walk.beam, 0);
      const std::optional<uint8_t> right = BeamParts(m_reader, walk.beam, 1);
      const int32_t code = NiffChordCode(head ? static_cast<int32_t>(*head) : 0, NiffBeamCount(left, right, walk.flags));
      const int32_t t = CurrentStaffDistance(cursor, Clamped(walk.stemX));
      // Each grace chord gets a column of its own, while in pass 0 the chords of one time slice
      // share one.
      if (walk.newColumn || pass == 1) walk.column = m_builder->CreateTimeColumn(t, pass == 1);
      walk.newColumn = false;
      // The low four bits of the left side decide: 0x21 gives true and 0x20 false. With no beam
      // chunk it is false too.
      const bool joinBeam = left && (*left & 0x0f) != 0;
      CStemChunk* chord = m_builder->CreateChord(walk.column, walk.voice, code, 0, walk.up, joinBeam, t);
      if (!chord) {
        // What waited for the chord goes with it.
        walk.Forget();
        walk.skip = true;
        continue;
      }
      walk.pending = false;
      walk.lastDuration = chord;
      walk.lastX = t;
      walk.lastNote = m_builder->CreateNote(chord, position);
      chord->SetHidden(walk.hidden);
      ApplyTuplets(chord, walk.tuplets);
      for (const TNiffChunk& articulation : walk.articulations) ApplyArticulation(articulation, chord);
      for (const TNiffOrnament& ornament : walk.ornaments) ApplyOrnament(cursor, ornament, t, chord);
      if (walk.tremolo) {
        if (const auto strokes = m_reader.ReadField(*walk.tremolo, 0, 1)) {
          // The record is copied, changed in one byte and set back, so the bytes written by the
          // articulations and ornaments above stay as they are.
          TArticulations record = chord->GetArticulations();
          record.bytes[TArticulations::kTremoloStrokes] = static_cast<int8_t>(*strokes);
          chord->SetArticulations(record);
        }
      }
      for (const TNiffChunk& slur : walk.slurs) ApplySlur(slur, chord);
      walk.ForgetQueues();
    } else if (id == NiffId("ornm")) {
      // A hidden trill line is still a line, so hidden ornaments come here.
      const TNiffOrnament ornament{*chunk, OrnamentAccidental(cursor)};
      if (walk.pending) {
        walk.ornaments.push_back(ornament);
      } else {
        ApplyOrnament(cursor, ornament, walk.lastX, walk.lastDuration);
      }
    } else if (id == NiffId("slur")) {
      if (walk.pending) {
        walk.slurs.push_back(*chunk);
      } else {
        ApplySlur(*chunk, DynCast<CStemChunk>(walk.lastDuration));
      }
    } else if (id == NiffId("tie ")) {
      // Only the start of a tie is used, since MakeTies leaves the other note to TieToNext. A side
      // byte of 1 is kept as -1, another value as 1 and a missing one as 0.
      if (walk.lastNote && m_reader.FindTag(*chunk, kTagStart)) {
        const auto tag = m_reader.FindTag(*chunk, kTagSide);
        const auto side = tag ? m_reader.ReadTagField(*tag, 0, 1) : std::nullopt;
        m_ties.push_back({walk.lastNote, !side ? 0 : *side == 1 ? -1 : 1, hidden});
      }
    } else if (id == NiffId("tupl")) {
      ReadTuplet(*chunk, walk.tuplets);
    } else if (hidden) {
      // A hidden beam, tremolo, accidental, dot, articulation or parenthesis is not shown or played.
      continue;
    } else if (id == NiffId("beam")) {
      walk.beam = *chunk;
    } else if (id == NiffId("tmlo")) {
      walk.tremolo = *chunk;
    } else if (id == NiffId("artc")) {
      if (walk.pending) {
        walk.articulations.push_back(*chunk);
      } else {
        ApplyArticulation(*chunk, walk.lastDuration);
      }
    } else if (id == NiffId("acdl")) {
      // An accidental with a reference tag belongs to another symbol, not to the head; for an
      // ornament, OrnamentAccidental has already read it.
      if (!m_reader.FindTag(*chunk, kTagReference)) ApplyAccidental(cursor, walk.lastNote);
    } else if (id == NiffId("augd")) {
      CDurationChunk* target = walk.lastDuration;
      const auto* chord = DynCast<CStemChunk>(target);
      // A chord's dots are counted from its first head.
      if (!target || (chord && chord->GetHeads().size() > 1)) continue;
      target->SetDots(std::min(target->GetDots() + 1, kMaxDots));
    } else if (id == NiffId("pren")) {
      // Only a parenthesis directly after an accidental counts. The bit is added to the value
      // ApplyAccidental has set, so it has to come second.
      if (previous == NiffId("acdl") && walk.lastNote && m_reader.ReadField(*chunk, 0, 1) == kParenthesisShape) {
        walk.lastNote->SetAccidental(walk.lastNote->GetAccidental() | kParenthesisBit);
      }
    }
  }
  return m_reader.DamageOffset() < 0;
}

void CNiffImport::ApplyArticulation(const TNiffChunk& articulation, CDurationChunk* target) {
  if (!target) return;
  const auto shape = m_reader.ReadField(articulation, 0, 2);
  if (!shape) return;
  const auto tag = m_reader.FindTag(articulation, kTagDirection);
  const auto side = tag ? m_reader.ReadTagField(*tag, 1, 1) : std::nullopt;
  auto* chord = DynCast<CStemChunk>(target);
  bool up = true;
  if (side == 1u || side == 2u) {
    up = side == 1u;
  } else if (*shape != 8 && chord) {
    // With no usable direction tag a mark goes to the side the stem points to, while a fermata, or
    // a mark on a rest, keeps the default of up. Up is stored as -1 and down as 1.
    up = !chord->IsStemDown();
  }
  const int8_t value = up ? -1 : 1;
  if (*shape == 8) {
    target->SetFermata(value);
    return;
  }
  int index = -1;
  switch (*shape) {
    case 1: index = 2; break;
    case 2: index = 1; break;
    case 3: index = 4; break;
    case 4: index = 0; break;
    default: return;
  }
  if (!chord) return;
  TArticulations record = chord->GetArticulations();
  record.bytes[static_cast<size_t>(index)] = value;
  chord->SetArticulations(record);
}

// Reads the chunk the cursor stands on, so it must be called before the walk moves on. A null
// note, as after a rest, leaves it without effect.
void CNiffImport::ApplyAccidental(int cursor, CNoteChunk* note) {
  const auto chunk = m_reader.GetCurrentChunk(cursor);
  if (!note || !chunk) return;
  const auto shape = m_reader.ReadField(*chunk, 0, 1);
  if (shape) note->SetAccidental(NiffAccidental(static_cast<int32_t>(*shape)));
}
