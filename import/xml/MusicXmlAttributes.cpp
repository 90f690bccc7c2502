// The "attributes" of a MusicXML measure: divisions, key, time, staves,
// clefs, staff details and transposition.

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "editing/undo/EditTransaction.h"
#include "import/xml/MusicXmlImport.h"
#include "import/xml/RVXmlTree.h"
#include "midi/MidiInstrument.h"
#include "notation/ClefChunk.h"
#include "notation/KeySignatureChunk.h"
#include "notation/TimeSignatureChunk.h"
#include "score/model/Measure.h"
#include "score/model/Staff.h"
#include "score/model/System.h"
#include "score/model/TagCast.h"
#include "score/model/Tags.h"

namespace {

// The text of the first child of that name, or null.
const CRVXmlElement* FindChild(const CRVXmlElement& element, const char* name) {
  for (const CRVXmlElement* child = element.GetFirstChild(); child; child = child->GetNextSibling()) {
    if (child->GetName() == name) return child;
  }
  return nullptr;
}

int32_t ChildInt(const CRVXmlElement& element, const char* name, int32_t fallback) {
  const CRVXmlElement* child = FindChild(element, name);
  return child ? CMusicXmlImport::ToInt(child->Text()) : fallback;
}

// The clef kind of a sign, a line and an octave change; 0 for a combination
// without one. A treble or bass clef an octave down or up is a clef of its
// own, so that the notes, which the file spells at the pitch they sound,
// stand where that clef shows them; a further octave change has no clef
// and keeps the plain one, which still sounds every note right.
int32_t ClefKind(const std::string& sign, int32_t line, int32_t octaveChange) {
  if (sign == "G" && line == 2) {
    if (octaveChange == -1) return kClefTrebleOctaveDown;
    if (octaveChange == 1) return kClefTrebleOctaveUp;
    return kClefTreble;
  }
  if (sign == "F" && line == 4) {
    if (octaveChange == -1) return kClefBassOctaveDown;
    if (octaveChange == 1) return kClefBassOctaveUp;
    return kClefBass;
  }
  if (sign == "C" && line == 2) return kClefMezzoSoprano;
  if (sign == "C" && line == 3) return kClefAlto;
  if (sign == "C" && line == 4) return kClefTenor;
  if (sign == "percussion") return kClefPercussion;
  if (sign == "TAB") return kClefTablature;
  return 0;
}

// The sum of a "beats" text such as "3+2+3"; 0 when a term is not a
// positive number.
int64_t SumOfBeats(const std::string& text) {
  int64_t sum = 0;
  size_t at = 0;
  while (at <= text.size()) {
    const size_t plus = std::min(text.find('+', at), text.size());
    const int32_t term = CMusicXmlImport::ToInt(text.substr(at, plus - at));
    if (term < 1) return 0;
    sum += term;
    at = plus + 1;
  }
  return sum;
}

// The most beats a metre is read with; larger sums keep the first pair.
constexpr int64_t kMaxBeats = 1 << 16;

// The furthest a part sounds from its notes, in semitones: beyond it no
// key would sound.
constexpr int32_t kMaxTransposition = 127;

// The most accidentals a key signature holds.
constexpr int32_t kMaxFifths = 7;

}  // namespace

int32_t CMusicXmlImport::ToInt(const std::string& text) {
  const long long value = std::strtoll(text.c_str(), nullptr, 10);
  return static_cast<int32_t>(std::clamp<long long>(value, INT32_MIN, INT32_MAX));
}

void CMusicXmlImport::ReadAttributes(const CRVXmlElement& element, int32_t k, const TMusicXmlMeasureState& state) {
  for (const CRVXmlElement* child = element.GetFirstChild(); child; child = child->GetNextSibling()) {
    const std::string& name = child->GetName();
    if (name == "divisions") {
      const int32_t divisions = ToInt(child->Text());
      if (divisions < 1) return;
      m_divisions = divisions;
      if (m_beatType != 0) {
        UpdateStep();
      } else {
        m_step = 8;
      }
    } else if (name == "key") {
      ReadKey(*child, k, state);
    } else if (name == "time") {
      ReadTime(*child, k);
    } else if (name == "staves") {
      ReadStaves(*child, k);
    } else if (name == "clef") {
      ReadClef(*child, k, state);
    } else if (name == "staff-details") {
      ReadStaffDetails(*child, k);
    } else if (name == "transpose") {
      ReadTranspose(*child);
    } else {
      Skip(element, *child);
    }
  }
}

void CMusicXmlImport::UpdateStep() {
  if (m_beatType == 0) {
    m_step = 8;
    return;
  }
  // The bar in divisions, in 64 bits; a bar of no divisions keeps the step,
  // and a bar longer than the measure's x range still gets a step of 1 so
  // that its notes do not all fall on one column.
  const int64_t product = int64_t{m_beats} * m_divisions;
  if (product > INT64_MAX / 4 || product < INT64_MIN / 4) {
    if ((product > 0) == (m_beatType > 0)) m_step = 1;
    return;
  }
  const int64_t length = product * 4 / m_beatType;
  if (length <= 0) return;
  m_step = static_cast<int32_t>(std::max<int64_t>(1, kMaxX / length));
}

void CMusicXmlImport::ReadTime(const CRVXmlElement& element, int32_t k) {
  if (element.GetChildCount() == 0) return;
  int32_t beats = 4;
  int32_t beatType = 4;
  // A metre that does not read (no beat type, no number, "senza-misura")
  // leaves the bars as they were.
  if (!ReadMetre(element, beats, beatType)) return;
  TMusicXmlPart* part = CurrentPart();
  TMusicXmlStaff* first = part ? EnsureStaff(*part, 0) : nullptr;
  CMeasure* measure = first ? first->staff->GetMeasure(k) : nullptr;
  CSystem* column = measure ? measure->GetSystem() : nullptr;
  // A metre restated unchanged (as exporters write every bar's attributes)
  // shows no second signature.
  const bool restated = k > 0 && beats == m_beats && beatType == m_beatType;
  if (restated) column = nullptr;
  // A metre no bar can have makes no signature; the step still follows it.
  if (column && !column->OwnsTimeSignature() && CTimeSignatureChunk::IsValidSignature(beats, beatType)) {
    if (CTimeSignatureChunk* signature = InsertTimeSignature(*m_transaction, column, m_transaction->NewObjectId())) {
      // The symbols of common and cut time stand for 4/4 and 2/2 alone.
      std::string symbol;
      (void)element.GetAttribute("symbol", symbol);  // without one the numbers show
      const bool shown = (symbol == "common" && beats == 4 && beatType == 4) || (symbol == "cut" && beats == 2 && beatType == 2);
      signature->SetSignature(beats, shown ? 0 : beatType, 1);
      if (!shown && !symbol.empty() && symbol != "normal") NoteUnread("time symbol " + symbol);
      if (IsCompound(element)) NoteUnread("time of several terms, shown as " + std::to_string(beats) + "/" + std::to_string(beatType));
    }
  } else if (column && !column->OwnsTimeSignature()) {
    NoteUnread("time " + std::to_string(beats) + "/" + std::to_string(beatType));
  }
  m_beats = beats;
  m_beatType = beatType;
  UpdateStep();
}

bool CMusicXmlImport::IsCompound(const CRVXmlElement& element) {
  int32_t terms = 0;
  for (const CRVXmlElement* child = element.GetFirstChild(); child; child = child->GetNextSibling()) {
    if (child->GetName() == "beat-type") ++terms;
    if (child->GetName() == "beats" && child->Text().find('+') != std::string::npos) return true;
  }
  return terms > 1;
}

bool CMusicXmlImport::ReadMetre(const CRVXmlElement& element, int32_t& beats, int32_t& beatType) {
  // Every "beats" with the "beat-type" after it is one term of the bar:
  // "3+2" over 8 is five eighths, 3/8 with 2/4 seven eighths.
  int64_t numerator = 0;
  int64_t denominator = 0;
  int64_t pending = -1;
  for (const CRVXmlElement* child = element.GetFirstChild(); child; child = child->GetNextSibling()) {
    if (child->GetName() == "beats") {
      pending = SumOfBeats(child->Text());
      continue;
    }
    if (child->GetName() != "beat-type" || pending < 0) continue;
    const int64_t type = SumOfBeats(child->Text());
    if (pending == 0 || type == 0 || type > kMaxBeats) return false;
    if (denominator == 0) {
      numerator = pending;
      denominator = type;
    } else {
      // Over the larger beat type; one that does not divide it (3/4 with
      // 2/3) keeps what was read so far.
      const int64_t common = std::max(denominator, type);
      if (common % denominator != 0 || common % type != 0) break;
      numerator = numerator * (common / denominator) + pending * (common / type);
      denominator = common;
    }
    pending = -1;
    if (numerator > kMaxBeats) return false;
  }
  if (denominator == 0) return false;
  beats = static_cast<int32_t>(numerator);
  beatType = static_cast<int32_t>(denominator);
  return true;
}

void CMusicXmlImport::ReadKey(const CRVXmlElement& element, int32_t k, const TMusicXmlMeasureState& state) {
  if (element.GetChildCount() == 0) return;
  TMusicXmlPart* part = CurrentPart();
  if (!part) return;
  // A key beyond seven accidentals (up to fourteen, a double sharp or flat
  // on every step) keeps seven; the notes' alterations bring the rest.
  const int32_t written = ChildInt(element, "fifths", 0);
  if (written < -2 * kMaxFifths || written > 2 * kMaxFifths) {
    NoteUnread("key of " + std::to_string(written) + " fifths");
    return;
  }
  const int32_t fifths = std::clamp(written, -kMaxFifths, kMaxFifths);
  if (fifths != written) NoteUnread("key of " + std::to_string(written) + " fifths, shown with " + std::to_string(fifths));
  // "number" names one staff of the part; without it the key is every staff's.
  int32_t staff = -1;
  std::string number;
  if (element.GetAttribute("number", number)) {
    staff = ToInt(number) - 1;
    if (staff < 0 || staff >= kMaxStaves || !EnsureStaff(*part, staff)) return;
  }
  // A key governs whole bars: one that changes inside a bar starts with the
  // next, and the notes after it in this bar keep their sound through
  // their alterations.
  if (state.position > 0) {
    m_pendingKeys.push_back({staff, fifths, state.position});
    return;
  }
  ApplyKey(staff, fifths, k);
}

void CMusicXmlImport::ApplyPendingKeys(int32_t k) {
  for (const TPendingKey& key : m_pendingKeys) ApplyKey(key.staff, key.fifths, k);
  m_pendingKeys.clear();
}

void CMusicXmlImport::ApplyKey(int32_t staff, int32_t fifths, int32_t k) {
  TMusicXmlPart* part = CurrentPart();
  if (!part) return;
  for (size_t i = 0; i < part->staves.size(); ++i) {
    if (staff >= 0 && static_cast<size_t>(staff) != i) continue;
    CMeasure* measure = part->staves[i]->staff->GetMeasure(k);
    if (!measure) continue;
    // Exporters restate the key at every system; the key in force already
    // says it, and a second sign would stand over the bar's first note.
    if (const CKeySignatureChunk* current = measure->OwnsKeySignature() ? nullptr : measure->GetKeySignature();
        k > 0 && current && current->GetCount() == std::abs(fifths) &&
        (fifths == 0 || current->GetKind() == (fifths > 0 ? 0x80 : 0x20))) {
      continue;
    }
    if (CKeySignatureChunk* key = InsertKeySignature(*m_transaction, m_transaction->NewObjectId(), measure)) {
      key->SetKey(std::abs(fifths), fifths > 0 ? 0x80 : 0x20, 1);
      // The notes the key governs already sound in it at once.
      for (CMeasure* governed : std::vector<CMeasure*>(key->GetMeasures())) governed->PropagateClefs();
    }
  }
}

void CMusicXmlImport::ReadStaves(const CRVXmlElement& element, int32_t k) {
  TMusicXmlPart* part = CurrentPart();
  const int32_t n = ToInt(element.Text());
  if (!part || n > kMaxStaves) return;
  // Staves a numbered key made already keep it.
  const size_t known = part->staves.size();
  for (int32_t i = 0; i < std::max(n, 1); ++i) {
    if (CMeasure* measure = MeasureOf(*part, i, k)) measure->SetVisibleDirect(true);
  }
  CMeasure* first = part->staves.empty() ? nullptr : part->staves.front()->staff->GetMeasure(k);
  if (!first || !first->OwnsKeySignature()) return;
  const CKeySignatureChunk* key = first->GetKeySignature();
  for (size_t i = std::max<size_t>(known, 1); i < part->staves.size(); ++i) {
    CMeasure* measure = part->staves[i]->staff->GetMeasure(k);
    if (!measure) continue;
    if (CKeySignatureChunk* copy = InsertKeySignature(*m_transaction, m_transaction->NewObjectId(), measure)) {
      copy->SetKey(key->GetCount(), key->GetKind(), 1);
    }
  }
}

void CMusicXmlImport::ReadClef(const CRVXmlElement& element, int32_t k, const TMusicXmlMeasureState& state) {
  if (element.GetChildCount() == 0) return;
  std::string numberText;
  const int32_t number = element.GetAttribute("number", numberText) ? std::max(ToInt(numberText), 1) : 1;
  const CRVXmlElement* sign = FindChild(element, "sign");
  const int32_t kind =
      ClefKind(sign ? sign->Text() : "G", ChildInt(element, "line", 2), ChildInt(element, "clef-octave-change", 0));
  TMusicXmlPart* part = CurrentPart();
  if (kind == 0) {
    // A clef no staff of a score shows: the staff keeps the clef in force.
    const std::string signText = sign ? sign->Text() : "G";
    NoteUnread(signText == "none" ? "clef none" : "clef " + signText + " on line " + std::to_string(ChildInt(element, "line", 2)));
    return;
  }
  if (!part || number > kMaxStaves) return;
  CMeasure* measure = MeasureOf(*part, number - 1, k);
  if (!measure) return;
  // Inside the bar the clef stands after the column of the note before it
  // and before the grace notes of the next one. A change at the bar's start
  // ends the bar before, as engravers write it, so that it shows as a change
  // and the new bar starts with it.
  int32_t x = ClampX(state.position * m_step);
  if (x == 0) {
    CMeasure* previous = measure->GetPrevMeasureInStaff();
    const CClefChunk* inForce = previous ? previous->GetEndClef() : nullptr;
    if (inForce && inForce->GetKind() == kind && !FindClefChunkAt(measure, 0)) return;
    if (previous && inForce && !FindClefChunkAt(measure, 0)) {
      measure = previous;
      x = kMaxX;
    }
  }
  // Strings belong to a staff from its start: a tablature clef later on
  // would read the notes after it at no pitch, so the clef in force stays.
  if (kind == kClefTablature && (x != 0 || measure->GetPrevMeasureInStaff())) {
    NoteUnread("clef TAB after the first bar");
    return;
  }
  PlaceClef(measure, x, kind);
}

CClefChunk* CMusicXmlImport::FindClefChunkAt(const CMeasure* measure, int32_t x) {
  for (CMeasureChunk* chunk : measure->GetChunks()) {
    if (chunk->GetPosition() > x) break;
    if (chunk->GetPosition() == x && chunk->GetTag() == tags::kClef) return Cast<CClefChunk>(chunk);
  }
  return nullptr;
}

CClefChunk* CMusicXmlImport::PlaceClef(CMeasure* measure, int32_t x, int32_t kind) {
  // A second clef at one place would hide the first: the one there changes.
  CClefChunk* clef = FindClefChunkAt(measure, x);
  if (clef && clef->GetKind() == kind) return clef;
  if (!clef) clef = InsertClef(*m_transaction, measure, x, m_transaction->NewObjectId());
  if (clef) clef->SetClefType(*m_transaction, kind);
  LinkClefsFrom(measure);
  return clef;
}

void CMusicXmlImport::HoldClefChains(TMusicXmlPart& part) {
  for (const auto& record : part.staves) {
    if (record->staff->IsClefChainOn()) {
      record->staff->DisableClefChain();
      m_heldClefChains.push_back(record->staff);
    }
  }
}

void CMusicXmlImport::LinkClefsFrom(CMeasure* measure) {
  CStaff* staff = measure ? measure->GetStaff() : nullptr;
  if (!staff || staff->IsClefChainOn()) return;
  // The bars up to the one being read; those after it wait for the chain.
  for (CMeasure* m = measure; m && m->GetColumnIndex() <= m_readingColumn; m = m->GetNextMeasureInStaff()) {
    const CMeasure* previous = m->GetPrevMeasureInStaff();
    (void)m->SetStartClef(previous ? previous->GetEndClef() : nullptr);  // the end clef it gives is read later
  }
}

void CMusicXmlImport::ReleaseClefChains() {
  for (CStaff* staff : m_heldClefChains) staff->EnableClefChain();
  m_heldClefChains.clear();
}

void CMusicXmlImport::ReadStaffTuning(const CRVXmlElement& element, int32_t k) {
  TMusicXmlPart* part = CurrentPart();
  std::string number = "1";
  element.GetAttribute("number", number);
  const int32_t staff = ToInt(number) - 1;
  if (!part || staff < 0 || staff >= static_cast<int32_t>(part->staves.size())) return;
  CMeasure* measure = part->staves[static_cast<size_t>(staff)]->staff->GetMeasure(k);
  CClefChunk* clef = measure ? measure->GetClefAt(0) : nullptr;
  if (!clef || clef->GetKind() != kClefTablature) return;
  for (const CRVXmlElement* tuning = element.GetFirstChild(); tuning; tuning = tuning->GetNextSibling()) {
    std::string line;
    if (tuning->GetName() != "staff-tuning" || !tuning->GetAttribute("line", line)) continue;
    // Line 1, the bottom line, is the lowest string, the chord's string 0.
    const int32_t index = ToInt(line) - 1;
    const CRVXmlElement* step = FindChild(*tuning, "tuning-step");
    if (index < 0 || index >= measure->GetLineCount() || !step) continue;
    const int32_t octave = std::clamp(ChildInt(*tuning, "tuning-octave", 4), 0, 9);
    const int32_t alter = std::clamp(ChildInt(*tuning, "tuning-alter", 0), -2, 2);
    static constexpr int32_t kNaturalPitch[7] = {0, 2, 4, 5, 7, 9, 11};
    const int32_t pitch = (octave + 1) * 12 + kNaturalPitch[StepOfLetter(step->Text())] + alter;
    // Strings below it that were never tuned keep their default pitches.
    for (int32_t below = static_cast<int32_t>(clef->GetStringPitches().size()); below < index; ++below) {
      clef->SetTabStringPitch(*m_transaction, below, clef->GetTabStringPitch(below));
    }
    clef->SetTabStringPitch(*m_transaction, index, pitch);
  }
}

void CMusicXmlImport::ReadStaffDetails(const CRVXmlElement& element, int32_t k) {
  std::string printObject;
  if (element.GetAttribute("print-object", printObject)) {
    if (printObject == "no") m_visible = false;
    if (printObject == "yes") m_visible = true;
  }
  // Staves of more lines than a staff can hide are not taken.
  if (const CRVXmlElement* lines = FindChild(element, "staff-lines")) {
    const int32_t count = ToInt(lines->Text());
    if (count >= 0 && count <= 31) m_lineCount = count;
  }
  // The strings count the lines the staff has from here on.
  ApplyLineCount(k);
  ReadStaffTuning(element, k);
}

void CMusicXmlImport::ReadTranspose(const CRVXmlElement& element) {
  TMusicXmlPart* part = CurrentPart();
  if (!part || part->staves.empty()) return;
  for (const CRVXmlElement* child = element.GetFirstChild(); child; child = child->GetNextSibling()) {
    if (child->GetName() != "chromatic" || child->Text().empty()) continue;
    // A guitar's or a double bass's octave is part of the sound.
    const int32_t octaves = std::clamp(ChildInt(element, "octave-change", 0), -4, 4);
    const int32_t chromatic = static_cast<int32_t>(
        std::clamp<int64_t>(int64_t{ToInt(child->Text())} + 12 * octaves, -kMaxTransposition, kMaxTransposition));
    part->transposed = true;
    part->transposition = chromatic;
    CStaff* staff = part->staves.front()->staff;
    for (int32_t slot = 0; slot < CStaff::kVoices; ++slot) {
      CMidiInstrument* instrument = staff->GetSlotInstrument(slot);
      // The staff's own fresh instrument gives way to the part's.
      if (!instrument || !instrument->GetSet()) continue;
      auto held = std::find_if(m_deferred.begin(), m_deferred.end(),
                               [instrument](const TDeferredSound& d) { return d.instrument == instrument; });
      if (held == m_deferred.end()) held = m_deferred.insert(m_deferred.end(), TDeferredSound{instrument});
      held->hasSound = true;
      held->sound = chromatic;
    }
    return;
  }
}
