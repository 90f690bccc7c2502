// One "note" element of a MusicXML measure: a rest, a new chord or a further
// head of the last chord, with its duration, pitch, accidental, stem, ties
// and articulations.

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <set>
#include <tuple>
#include <string>
#include <utility>
#include <vector>

#include "editing/undo/EditTransaction.h"
#include "import/ImportLimits.h"
#include "import/xml/MusicXmlImport.h"
#include "import/xml/RVXmlTree.h"
#include "notation/BeamChunkData.h"
#include "notation/ClefChunk.h"
#include "notation/NoteChunk.h"
#include "notation/RestChunk.h"
#include "notation/StemChunk.h"
#include "notation/TabNoteChunk.h"
#include "notation/TabulatureStemChunk.h"
#include "score/chunks/VerticalEventChunk.h"
#include "score/chunks/VerticalText.h"
#include "score/model/Measure.h"
#include "score/model/PercussionMaps.h"
#include "score/model/Staff.h"
#include "score/model/TagCast.h"

namespace {

// Position codes of a head.
constexpr int32_t kNoClefPosition = 0x88000;
// The first staff position of a percussion map entry.
constexpr int32_t kFirstMapPosition = 32760;
// Octaves a staff position can hold.
constexpr int32_t kMaxOctave = 9;
// The verses the lyric editor offers.
constexpr int32_t kMaxImportedVerses = 10;

// What a "note" element says, with the reader's defaults.
struct TNoteFields {
  int32_t duration = 1;
  int32_t staff = 1;
  int32_t voice = 1;
  bool chord = false;
  bool rest = false;
  // A rest that fills its bar whatever the metre, drawn as a whole rest.
  bool wholeBar = false;
  // A note the file does not print ("print-object" "no").
  bool hidden = false;
  bool grace = false;
  int32_t code = 0;
  int32_t dots = 0;
  int32_t step = 0;
  int32_t octave = 3;
  // The sounding alteration in semitones, and whether a "pitch" gave it.
  int32_t alter = 0;
  bool pitched = false;
  int32_t stem = 0;
  int32_t accidental = 0;
  int32_t beamHook = 0;
  bool tieStart = false;
  bool tieStop = false;
  std::string instrument;
};

const CRVXmlElement* FindChild(const CRVXmlElement& element, const char* name) {
  for (const CRVXmlElement* child = element.GetFirstChild(); child; child = child->GetNextSibling()) {
    if (child->GetName() == name) return child;
  }
  return nullptr;
}

// Step and octave from a "pitch" or "unpitched" element.
void ReadPitch(const CRVXmlElement& element, const char* stepName, const char* octaveName, TNoteFields& note) {
  if (const CRVXmlElement* step = FindChild(element, stepName)) note.step = CMusicXmlImport::StepOfLetter(step->Text());
  const CRVXmlElement* octave = FindChild(element, octaveName);
  note.octave = octave ? std::clamp(CMusicXmlImport::ToInt(octave->Text()), 0, kMaxOctave) : 4;
}

// The alteration of a "pitch": semitones, a quarter tone taken to the
// nearer semitone, at most a double sharp or flat.
int32_t ReadAlter(const CRVXmlElement& pitch) {
  const CRVXmlElement* alter = FindChild(pitch, "alter");
  if (!alter) return 0;
  const double value = std::strtod(alter->Text().c_str(), nullptr);
  if (!std::isfinite(value)) return 0;
  return static_cast<int32_t>(std::lround(std::clamp(value, -2.0, 2.0)));
}

// The MIDI key a written step, octave and alteration sound.
int32_t SoundingPitch(int32_t step, int32_t octave, int32_t alter) {
  static constexpr int32_t kNaturalPitch[7] = {0, 2, 4, 5, 7, 9, 11};
  return (octave + 1) * 12 + kNaturalPitch[std::clamp(step, 0, 6)] + alter;
}

// Byte of an articulation: 1 below, -1 above (for now, when unplaced);
// absent leaves it.
void SetArticulation(TArticulations& record, int index, int32_t placement) {
  if (placement != 0) record.bytes[static_cast<size_t>(index)] = static_cast<int8_t>(placement == 2 ? 1 : -1);
}

// The written value of a duration code and its dots in divisions.
double WrittenDivisions(int32_t code, int32_t dots, int32_t divisions) {
  // Code 4 is the quarter; each code further halves the value.
  double value = divisions * std::ldexp(1.0, 4 - code);
  double dot = value;
  for (int32_t i = 0; i < dots; ++i) value += (dot /= 2);
  return value;
}

// How long a note of a tuplet holds the voice: exporters round each note's
// scaled value to whole divisions, and the roundings add up over the
// bracket (seven sixteenths of 137 divisions where the bracket lasts 960),
// while a backup returns by the bracket's true length and would start the
// next voice off its beats. A duration within a division of the written
// value scaled by the ratio is read as that value, the exact time kept and
// each note ending where it falls, rounded; any other duration holds.
int64_t TupletNoteDuration(TMusicXmlMeasureState& state, int64_t duration, int32_t code, int32_t dots, int32_t actual,
                           int32_t normal, int32_t divisions) {
  const double exact = WrittenDivisions(code, dots, divisions) * normal / actual;
  if (!(std::abs(exact - static_cast<double>(duration)) < 1.0)) return duration;
  const double end = static_cast<double>(state.position) + state.tupletDrift + exact;
  const int64_t rounded = std::llround(end);
  state.tupletDrift = end - static_cast<double>(rounded);
  return rounded - state.position;
}

CStaff* StaffOfChord(const CStemChunk* chord) {
  const CVerticalEventChunk* column = chord ? chord->GetColumn() : nullptr;
  const CMeasure* measure = column ? column->GetMeasure() : nullptr;
  return measure ? measure->GetStaff() : nullptr;
}

// The flag of a head whose own staff is not the chord's staff.
int32_t CrossFlag(const CStaff* own, const CStaff* chordStaff) {
  return own->GetIndex() < chordStaff->GetIndex() ? CNoteChunk::kStaffAbove : CNoteChunk::kStaffBelow;
}

}  // namespace

CVerticalEventChunk* CMusicXmlImport::FindOrCreateColumn(CMeasure* measure, int32_t x) {
  if (CVerticalEventChunk* column = measure->FindColumnAtPosition(x, true, false)) return column;
  return InsertTimeColumn(*m_transaction, measure, x);
}

void CMusicXmlImport::CloseTie(CNoteChunk* note, const TOpenTie& head, bool stop) {
  const CStaff* staff = StaffOfChord(note->GetStem());
  const auto place = [](const CNoteChunk* chunk) {
    const CVerticalEventChunk* column = chunk->GetStem() ? chunk->GetStem()->GetColumn() : nullptr;
    const CMeasure* measure = column ? column->GetMeasure() : nullptr;
    return std::pair(measure ? measure->GetColumnIndex() : -1, column ? column->GetPosition() : 0);
  };
  const auto here = place(note);
  // A key names the start across a clef change, where the staff position
  // moves; unpitched heads have only their position. A start the file gives
  // no stop ends only on a note of its key that follows it at once in its
  // voice: a later one of that key is struck anew.
  const auto matches = [&](const TOpenTie& open, bool anyVoice) {
    if (!stop && (place(open.note) >= here || open.note->GetStem() != m_chordBefore)) return false;
    if (head.pitch >= 0 || open.pitch >= 0) return open.pitch == head.pitch && (anyVoice || open.voice == head.voice);
    return open.position == head.position && StaffOfChord(open.note->GetStem()) == staff;
  };
  auto found = std::find_if(m_openTies.rbegin(), m_openTies.rend(), [&](const TOpenTie& o) { return matches(o, false); });
  if (found == m_openTies.rend() && stop) {
    found = std::find_if(m_openTies.rbegin(), m_openTies.rend(), [&](const TOpenTie& o) { return matches(o, true); });
  }
  if (found == m_openTies.rend()) return;
  CNoteChunk* start = found->note;
  m_openTies.erase(std::next(found).base());
  (void)start->TieToDefault(*m_transaction, note, false);  // a start already tied elsewhere keeps its tie
}

void CMusicXmlImport::FillVoiceGap(TMusicXmlMeasureState& state, CMeasure* measure, int32_t voice, int64_t position,
                                   int64_t duration) {
  int64_t& end = state.voiceEnds[{measure, voice}];
  int64_t at = end;
  end = std::max(end, position + std::max<int64_t>(duration, 0));
  if (position <= at || m_divisions < 1) return;
  // The longest written value that fits the rest of the gap, in whole
  // divisions (code 4 is a quarter, each code further half the one before).
  constexpr int32_t kLongestCode = 1;
  constexpr int32_t kShortestCode = 9;
  while (at < position) {
    int32_t code = kLongestCode;
    int64_t value = 0;
    for (; code <= kShortestCode; ++code) {
      const int32_t shift = 4 - code;
      if (shift < 0 && m_divisions % (int64_t{1} << -shift) != 0) continue;
      value = shift >= 0 ? int64_t{m_divisions} << shift : m_divisions >> -shift;
      if (value <= position - at) break;
    }
    // A gap no written value ends (one inside a tuplet) keeps its remainder.
    if (code > kShortestCode) return;
    CVerticalEventChunk* column = FindOrCreateColumn(measure, ColumnX(at));
    const int32_t slot = column ? ChooseSlot(state, *column, voice) : -1;
    if (slot < 0) return;
    if (CDurationChunk* rest = InsertRestInColumn(*m_transaction, column, slot, code)) {
      rest->SetHidden(true);
      // It holds its voice's time: the sorting of the bar's voices keeps
      // it, and the notes after it, in its slot.
      rest->SetPermanentVoice(slot);
    }
    at += value;
  }
}

int32_t CMusicXmlImport::ChooseSlot(TMusicXmlMeasureState& state, const CVerticalEventChunk& column, int32_t voice) {
  const CMeasure* measure = column.GetMeasure();
  const auto claimed = state.voiceSlots.find({measure, voice});
  if (claimed != state.voiceSlots.end()) {
    return column.IsVoiceFree(claimed->second) ? claimed->second : column.FindFreeVoice();
  }
  // The voice's first note in the measure: voices 1 to 4 take their own
  // slot, the others (a second staff's 5 to 8) the first slot that no voice
  // of the measure holds, so that each voice keeps one slot through the bar.
  const auto taken = [&state, measure](int32_t slot) {
    for (const auto& [key, held] : state.voiceSlots) {
      if (key.first == measure && held == slot) return true;
    }
    return false;
  };
  int32_t slot = -1;
  if (voice >= 1 && voice <= CVerticalEventChunk::kVoiceCount && column.IsVoiceFree(voice - 1) && !taken(voice - 1)) {
    slot = voice - 1;
  }
  for (int32_t s = 0; slot < 0 && s < CVerticalEventChunk::kVoiceCount; ++s) {
    if (column.IsVoiceFree(s) && !taken(s)) slot = s;
  }
  if (slot < 0) slot = column.FindFreeVoice();
  if (slot >= 0) state.voiceSlots[{measure, voice}] = slot;
  return slot;
}

bool CMusicXmlImport::ReadNote(const CRVXmlElement& element, int32_t k, TMusicXmlMeasureState& state) {
  TMusicXmlPart* part = CurrentPart();
  TMusicXmlStaff* firstStaff = part ? EnsureStaff(*part, 0) : nullptr;
  if (!firstStaff) return false;
  CStaff* current = firstStaff->staff;
  TNoteFields note;
  TMusicXmlNotations notations;
  bool staffSkipped = false;
  CBeamChunkData* beam = nullptr;
  bool beamed = false;
  std::vector<const CRVXmlElement*> lyrics;

  // 1. The children in document order.
  for (const CRVXmlElement* child = element.GetFirstChild(); child; child = child->GetNextSibling()) {
    const std::string& name = child->GetName();
    if (name == "chord") {
      note.chord = true;
    } else if (name == "rest") {
      note.rest = true;
      std::string measure;
      note.wholeBar = child->GetAttribute("measure", measure) && measure == "yes";
    } else if (name == "grace") {
      note.grace = true;
    } else if (name == "duration") {
      note.duration = ToInt(child->Text());
    } else if (name == "voice") {
      note.voice = ToInt(child->Text());
    } else if (name == "dot") {
      ++note.dots;
    } else if (name == "staff") {
      const int32_t value = ToInt(child->Text());
      note.staff = value > 0 ? value : 1;
      TMusicXmlStaff* record = note.staff <= kMaxStaves ? EnsureStaff(*part, note.staff - 1) : nullptr;
      if (record) {
        current = record->staff;
      } else {
        staffSkipped = true;
      }
    } else if (name == "type") {
      note.code = TypeToCode(child->Text());
    } else if (name == "pitch") {
      ReadPitch(*child, "step", "octave", note);
      note.alter = ReadAlter(*child);
      note.pitched = true;
    } else if (name == "unpitched") {
      ReadPitch(*child, "display-step", "display-octave", note);
    } else if (name == "stem") {
      if (child->Text() == "up") note.stem = -1;
      if (child->Text() == "down") note.stem = 1;
    } else if (name == "accidental") {
      note.accidental = AccidentalByte(child->Text());
    } else if (name == "beam") {
      std::string number = "1";
      child->GetAttribute("number", number);
      if (ToInt(number) != 1) {
        if (child->Text() == "forward hook") note.beamHook = 1;
        if (child->Text() == "backward hook") note.beamHook = -1;
      } else if (!staffSkipped && !(note.chord && state.lastChord)) {
        beamed = true;
        // Every note of a chord repeats the chord's beam: the first one's counts.
        beam = ReadBeam(child->Text(), (note.grace ? 100 : 0) + int64_t{note.voice}, current);
      }
    } else if (name == "notations") {
      ReadNotations(*child, notations);
    } else if (name == "time-modification") {
      if (const CRVXmlElement* actual = FindChild(*child, "actual-notes")) notations.actualNotes = ToInt(actual->Text());
      if (const CRVXmlElement* normal = FindChild(*child, "normal-notes")) notations.normalNotes = ToInt(normal->Text());
    } else if (name == "tie") {
      std::string type;
      if (child->GetAttribute("type", type)) {
        if (type == "start") note.tieStart = true;
        if (type == "stop") note.tieStop = true;
      }
    } else if (name == "instrument") {
      child->GetAttribute("id", note.instrument);
    } else if (name == "lyric") {
      lyrics.push_back(child);
    } else {
      Skip(element, *child);
    }
  }
  // Engravers stem grace notes up whatever their pitch, down only in a
  // staff's second voice; a file that gives no stem means them so.
  if (note.grace && note.stem == 0) note.stem = note.voice > 0 && note.voice % 2 == 0 ? 1 : -1;
  std::string printObject;
  note.hidden = element.GetAttribute("print-object", printObject) && printObject == "no";
  note.tieStart = note.tieStart || notations.tiedStart;
  note.tieStop = note.tieStop || notations.tiedStop;
  const int64_t duration = note.duration;
  // A note of the voice outside any beam ends a group left open on
  // "continue". Rests inside a group seldom carry its beam: a rest ends
  // only a group whose last note said "continue" (exporters that never
  // write "end" leave every group so), as the group would otherwise take
  // the voice's next beamed notes, across barlines.
  if (!beamed && !note.chord) {
    const int64_t beamKey = (note.grace ? 100 : 0) + int64_t{note.voice};
    if (!note.rest || m_beamsOnContinue.contains(beamKey)) {
      m_beams.erase(beamKey);
      m_beamsOnContinue.erase(beamKey);
    }
  }
  // A staff beyond the limit holds nothing; the time still passes.
  if (staffSkipped) {
    if (!note.chord && !note.grace) AdvanceBy(state, duration);
    return true;
  }

  const bool typed = note.code != 0 && !(note.rest && note.wholeBar);
  // 2. Code and dots from the duration when no "type" gave them; a bar's
  // rest is a whole rest in any metre, as engravers write it.
  if (note.rest && note.wholeBar) {
    note.code = TypeToCode("whole");
    note.dots = 0;
  } else if (note.code == 0) {
    DurationToCode(static_cast<double>(note.duration) / m_divisions, note.code, note.dots);
  }
  const bool joinsChord = note.chord && state.lastChord;
  // 3. A chord note shares the beam of the chord it joins.
  if (joinsChord && state.lastChord->GetBeam()) beam = state.lastChord->GetBeam();
  CStaff* own = current;
  // 4. A note beamed from another staff is written on the beam's staff.
  int32_t cross = CNoteChunk::kOwnStaff;
  if (beam && beam->GetStaff() && beam->GetStaff() != current) {
    cross = CrossFlag(current, beam->GetStaff());
    current = beam->GetStaff();
  }
  // Under an octave line the note is written off the pitch the file gives:
  // the line of the staff that holds its chord, which sounds it, whatever
  // staff the file names.
  if (note.pitched) {
    const CStaff* chordStaff = joinsChord ? StaffOfChord(state.lastChord) : nullptr;
    note.octave = std::clamp(note.octave + WrittenOctaveShift(chordStaff ? chordStaff : current), 0, kMaxOctave);
  }
  // 5. The working measure.
  CMeasure* measure = current->GetMeasure(k);
  if (!measure) return true;

  // 6. The column. A note that joins the last chord stands in its column.
  const int32_t x = ColumnX(state.position);
  // A note on a tablature staff needs a string and a fret; one that has
  // neither, nor a place on the strings, makes nothing and keeps its time.
  const bool onStrings = !note.rest && current->IsTablatureStaff();
  int32_t tabString = 0;
  int32_t tabFret = 0;
  if (onStrings) {
    const CVerticalEventChunk* chordColumn = joinsChord ? state.lastChord->GetColumn() : nullptr;
    const int32_t pitch = note.pitched ? SoundingPitch(note.step, note.octave, note.alter) : -1;
    const auto* chord = joinsChord ? DynCast<CTabulatureStemChunk>(state.lastChord) : nullptr;
    if (!TabPlace(measure, chordColumn ? chordColumn->GetPosition() : x, chord, notations, pitch, tabString, tabFret)) {
      if (!note.chord && !note.grace) AdvanceBy(state, duration);
      return true;
    }
  }
  if (!note.chord && !note.grace) FillVoiceGap(state, measure, note.voice, state.position, duration);
  CVerticalEventChunk* column = nullptr;
  if (joinsChord) {
    column = state.lastChord->GetColumn();
  } else if (note.grace) {
    column = InsertTimeColumn(*m_transaction, measure, ClampX(int64_t{x} - (m_step - m_graceCounter - 2)));
    ++m_graceCounter;
    if (column) column->SetGraceFlag(true);
  } else {
    m_graceCounter = 0;
    column = FindOrCreateColumn(measure, x);
  }

  // 7. The voice slot.
  int32_t slot = -1;
  if (column) {
    // A grace note takes a free slot of its own column, and no voice's.
    slot = note.grace ? (note.voice >= 1 && note.voice <= 4 && column->IsVoiceFree(note.voice - 1)
                             ? note.voice - 1
                             : column->FindFreeVoice())
                      : ChooseSlot(state, *column, note.voice);
  }

  if (note.rest) {
    // A rest parts the voice's notes: no tie without a stop reaches over it.
    if (!note.chord) m_voiceChords.erase(note.voice);
    // 8. A rest.
    if (column && slot >= 0) {
      CDurationChunk* rest = InsertRestInColumn(*m_transaction, column, slot, note.code);
      // A new value has no dots: only dots the note has lay its column out again.
      if (rest && rest->GetDots() != note.dots) rest->SetDots(note.dots);
      // A rest the file leaves unprinted keeps its time and shows nothing.
      if (rest && note.hidden) rest->SetHidden(true);
      if (rest && notations.fermata != 0) rest->SetFermata(notations.fermata);
    }
  } else {
    // 9. A new chord.
    if (!joinsChord) {
      state.lastChord = nullptr;
      // The chord the voice sounded just before, which a tie without a
      // stop may end on this one.
      CStemChunk*& voiceChord = m_voiceChords[note.voice];
      m_chordBefore = note.grace ? nullptr : voiceChord;
      CStemChunk* chord = nullptr;
      if (column && slot >= 0 && current->IsTablatureStaff()) {
        chord = DynCast<CTabulatureStemChunk>(
            CTabulatureStemChunk::InsertTabChordInColumn(*m_transaction, column, slot, note.code));
      } else if (column && slot >= 0) {
        chord = DynCast<CStemChunk>(CStemChunk::InsertChordInColumn(*m_transaction, column, slot, note.code));
        // A chord the file gives no stem turns it by its notes, once they are in.
        if (chord && note.stem == 0) m_autoStems.push_back(chord);
      }
      if (chord) {
        if (note.stem != 0) {
          int32_t length = std::abs(chord->GetStemLength());
          if (note.grace) length /= 2;
          chord->SetStemLength(note.stem < 0 ? length : -length);
        }
        if (notations.accent || notations.strongAccent || notations.staccato || notations.tenuto ||
            notations.ornament) {
          TArticulations record = chord->GetArticulations();
          SetArticulation(record, 0, notations.staccato);
          SetArticulation(record, 1, notations.accent);
          SetArticulation(record, 2, notations.strongAccent);
          SetArticulation(record, 4, notations.tenuto);
          // A marcato the file does not place stays above, as engravers
          // set it; the other marks go by the stems once they are turned.
          for (const auto& [index, placement] : {std::pair{0, notations.staccato}, std::pair{1, notations.accent},
                                                 std::pair{4, notations.tenuto}}) {
            if (placement == 3) m_freeMarks.push_back({chord, index});
          }
          if (notations.ornament != 0) (void)record.SetKind(notations.ornament, notations.ornamentSide);
          chord->SetArticulations(record);
        }
        if (notations.fermata != 0) chord->SetFermata(notations.fermata);
        ApplyTrills(chord, notations);
        if (chord->GetDots() != note.dots) chord->SetDots(note.dots);
        if (note.beamHook != 0) chord->SetParam(CStemChunk::kParamHalfBeamDirection, note.beamHook > 0 ? 1 : 0);
        if (beam) {
          beam->AssociateChunk(*m_transaction, chord);
          beam->ComputeDirection(*m_transaction);
        }
        state.lastChord = chord;
      }
      if (!note.grace) voiceChord = chord;
    }
    // 10. The head on the last chord: a fret on a tablature chord.
    if (auto* tabChord = DynCast<CTabulatureStemChunk>(state.lastChord)) {
      if (onStrings) InsertTabNote(tabChord, tabString, tabFret);
    } else if (CStemChunk* chord = state.lastChord) {
      CStaff* chordStaff = StaffOfChord(chord);
      if (chordStaff && chordStaff != current) cross = CrossFlag(current, chordStaff);
      // A head written on another staff's chord reads its own staff's clef.
      CMeasure* clefMeasure = cross == CNoteChunk::kOwnStaff ? measure : own->GetMeasure(k);
      if (!clefMeasure) {
        clefMeasure = measure;
        cross = CNoteChunk::kOwnStaff;
      }
      const int32_t headX = chord->GetColumn() ? chord->GetColumn()->GetPosition() : x;
      // A staff the file gives no clef reads in the treble clef.
      const CClefChunk* clef = clefMeasure->GetClefAt(headX);
      if (!clef) clef = DefaultClef(clefMeasure, headX);
      int32_t position = kNoClefPosition;
      bool percussion = false;
      if (clef && clef->GetKind() == kClefPercussion) {
        percussion = true;
        const int32_t lines = measure->GetVisibleLineCount();
        const int32_t onStaff = PercussionPosition(lines, note.step, note.octave);
        position = onStaff | CNoteChunk::kOwnStaff;
        if (!note.instrument.empty() && onStaff >= kFirstMapPosition &&
            onStaff < kFirstMapPosition + TPercussionMaps::kEntries && lines >= 1) {
          const auto value = part->unpitched.find(note.instrument);
          const int32_t key = (value == part->unpitched.end() ? 0 : value->second) - 1;
          CStaff* staff = measure->GetStaff();
          TPercussionMaps maps = staff->GetPercussionMaps();
          maps.Map(TPercussionMaps::KindForLines(lines))[onStaff - kFirstMapPosition] = static_cast<uint8_t>(key);
          staff->SetPercussionMapsDirect(maps);
        }
      } else if (clef) {
        position = clef->StepToPosition(note.step, note.octave + 1) | cross;
      }
      if (!percussion && slot >= 0 && !note.instrument.empty()) {
        const auto record = part->instruments.find(note.instrument);
        TMusicXmlStaff* staffRecord = EnsureStaff(*part, note.staff - 1);
        if (record != part->instruments.end() && staffRecord &&
            staffRecord->voiceFlags[static_cast<size_t>(slot)] == 0) {
          AssignInstrument(measure->GetStaff(), slot, record->second);
          staffRecord->voiceFlags[static_cast<size_t>(slot)] = 1;
        }
      }
      // Heads past the keys there are repeat keys and would only make the
      // chord slow to build and too long to save.
      CNoteChunk* head = nullptr;
      if (std::ssize(chord->GetHeads()) < kImportMaxChordHeads) {
        head = CNoteChunk::InsertNote(*m_transaction, chord, position);
      } else {
        NoteUnread("heads of one chord beyond " + std::to_string(kImportMaxChordHeads));
      }
      if (head) {
        // A new head shows no accidental: only one the file gives lays the
        // chord out again.
        if (head->GetAccidental() != note.accidental) head->SetAccidental(note.accidental);
        const TOpenTie tie{head, position,
                           note.pitched && !percussion ? SoundingPitch(note.step, note.octave, note.alter) : -1,
                           note.voice};
        CloseTie(head, tie, note.tieStop);
        if (note.tieStart) m_openTies.push_back(tie);
        // Its sound is checked once the bar holds all its accidentals.
        if (note.pitched && clef && !percussion) {
          m_barHeads.push_back({head, SoundingPitch(note.step, note.octave, note.alter), note.alter});
        }
        ApplySlurs(chord, notations);
        if (CBeamChunkData* chordBeam = chord->GetBeam()) chordBeam->ComputeDirection(*m_transaction);
      }
    }
  }
  // 11. The tuplet bracket over the column.
  TTupletNote tupletNote;
  tupletNote.voice = note.voice;
  tupletNote.takesTime = !note.chord && !note.grace;
  tupletNote.duration = duration;
  tupletNote.written = WrittenDivisions(note.code, note.dots, m_divisions);
  ApplyTuplet(column, joinsChord && state.lastChord ? state.lastChord->GetVoice() : slot, notations, tupletNote);
  // 12. Dynamics under the notations stand just before the column.
  if (column) InsertDynamicsSymbols(column->GetMeasure(), int64_t{column->GetPosition()} - 1, notations.dynamics,
                                    notations.dynamicsAbove);
  // 13. The syllables under the column, one for each verse.
  if (column) {
    for (size_t i = 0; i < lyrics.size(); ++i) ReadLyric(*lyrics[i], *column, note.voice, static_cast<int32_t>(i));
  }
  // 14. Chord and grace notes take no time of their own.
  if (!note.chord && !note.grace) {
    const bool scaled = typed && m_divisions >= 1 && notations.actualNotes >= 1 &&
                        notations.actualNotes <= kMaxTupletNumber && notations.normalNotes >= 1 &&
                        notations.normalNotes <= kMaxTupletNumber && notations.actualNotes != notations.normalNotes;
    if (scaled) state.tupletMeasures.insert(measure);
    AdvanceBy(state, scaled ? TupletNoteDuration(state, duration, note.code, note.dots, notations.actualNotes,
                                                 notations.normalNotes, m_divisions)
                            : duration);
  }
  return true;
}

bool CMusicXmlImport::TabPlace(const CMeasure* measure, int32_t x, const CTabulatureStemChunk* chord,
                               const TMusicXmlNotations& notations, int32_t pitch, int32_t& string, int32_t& fret) {
  const int32_t lines = measure->GetLineCount();
  if (notations.tabString >= 1) {
    // Strings count from the top line down; the chord's from the bottom up.
    string = lines - notations.tabString;
    fret = std::clamp(notations.tabFret, 0, CTabulatureNoteChunk::kFretLimit - 1);
    return string >= 0;
  }
  // A file that gives the note no string (one written for a staff of
  // notes) has it played as low on the neck as it goes: on the highest
  // string that reaches it.
  const CClefChunk* clef = measure->GetClefAt(x);
  if (pitch < 0 || !clef) return false;
  for (string = lines - 1; string >= 0; --string) {
    if (chord && chord->HasNoteOnString(string)) continue;
    fret = pitch - clef->GetTabStringPitch(string);
    if (fret >= 0 && fret < CTabulatureNoteChunk::kFretLimit) return true;
  }
  return false;
}

void CMusicXmlImport::InsertTabNote(CTabulatureStemChunk* chord, int32_t string, int32_t fret) {
  if (CTabulatureNoteChunk* note = CTabulatureNoteChunk::InsertTabNote(*m_transaction, chord, string)) {
    note->ChangeNoteParam(*m_transaction, CNoteBaseChunk::kParamFret, fret);
  }
}

const CClefChunk* CMusicXmlImport::DefaultClef(CMeasure* measure, int32_t x) {
  CStaff* staff = measure->GetStaff();
  CMeasure* first = staff ? staff->GetMeasure(0) : nullptr;
  if (!first) return nullptr;
  (void)PlaceClef(first, 0, kClefTreble);  // a clef that cannot be made leaves the note without one
  return measure->GetClefAt(x);
}

void CMusicXmlImport::ApplyAlterations() {
  // In time order on each staff, as an accidental holds for the notes after
  // it: a note that does not sound its alteration shows it.
  const auto place = [](const TBarHead& head) {
    const CVerticalEventChunk* column = head.note->GetStem() ? head.note->GetStem()->GetColumn() : nullptr;
    const CMeasure* measure = column ? column->GetMeasure() : nullptr;
    const CStaff* staff = measure ? measure->GetStaff() : nullptr;
    return std::pair(staff ? staff->GetIndex() : -1, column ? column->GetPosition() : 0);
  };
  std::stable_sort(m_barHeads.begin(), m_barHeads.end(),
                   [&place](const TBarHead& a, const TBarHead& b) { return place(a) < place(b); });
  for (const TBarHead& head : m_barHeads) {
    if (head.note->GetMidiPitch(false) == head.pitch) continue;
    head.note->SetAccidental(AlterationAccidental(head.alter));
  }
  m_barHeads.clear();
}

int32_t CMusicXmlImport::AlterationAccidental(int32_t alter) {
  switch (alter) {
    case -2:
      return 0x30;
    case -1:
      return 0x20;
    case 1:
      return 0x80;
    case 2:
      return 0xC0;
    default:
      return 0x08;
  }
}

int32_t CMusicXmlImport::VerseOfLyric(const CStaff* staff, int32_t voice, int32_t line) {
  const auto known = m_lyricVerses.find({staff, voice, line});
  if (known != m_lyricVerses.end()) return known->second;
  // The verses the staff's other lines of lyrics took already.
  std::set<int32_t> taken;
  for (const auto& [key, verse] : m_lyricVerses) {
    if (std::get<0>(key) == staff) taken.insert(verse);
  }
  int32_t verse = line;
  // A second voice's line of the same number goes under the lines taken.
  while (taken.contains(verse)) ++verse;
  m_lyricVerses[{staff, voice, line}] = verse;
  return verse;
}

void CMusicXmlImport::ReadLyric(const CRVXmlElement& element, CVerticalEventChunk& column, int32_t voice,
                                int32_t order) {
  std::string number;
  // A lyric without a number (or with a name in its place) is the line its
  // order among the note's lyrics gives.
  const bool numbered = element.GetAttribute("number", number) && ToInt(number) >= 1;
  const int32_t line = numbered ? ToInt(number) - 1 : order;
  const CMeasure* measure = column.GetMeasure();
  const int32_t verse = VerseOfLyric(measure ? measure->GetStaff() : nullptr, voice, line);
  if (verse >= kMaxImportedVerses) {
    NoteUnread("lyric verse " + std::to_string(verse + 1));
    return;
  }
  std::string text;
  char separator = TVerticalText::kPlain;
  for (const CRVXmlElement* child = element.GetFirstChild(); child; child = child->GetNextSibling()) {
    const std::string& name = child->GetName();
    if (name == "text") {
      text += child->Text();
    } else if (name == "elision") {
      // Two syllables sung on one note are joined by a tie in print.
      text += "\u203f";
    } else if (name == "syllabic") {
      if (child->Text() == "begin" || child->Text() == "middle") separator = TVerticalText::kHyphen;
    } else if (name == "extend") {
      separator = TVerticalText::kExtender;
    } else {
      Skip(element, *child);
    }
  }
  if (text.empty()) return;
  // A chord's further notes may repeat its syllable; another syllable at a
  // place that holds one would take its place.
  const TVerticalText held = column.GetLyric(verse);
  if (!held.empty && !held.text.empty()) {
    if (held.text != text) NoteUnread("lyric at a place that holds one of its verse");
    return;
  }
  column.SetLyricText(*m_transaction, verse, text, separator);
}
