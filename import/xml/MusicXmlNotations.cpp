// What a note's "notations" hold, and the spans the reader makes of them and
// of its beams and time modifications: beams, tuplet brackets and slurs.

#include <algorithm>
#include <memory>
#include <numeric>
#include <tuple>
#include <vector>

#include "editing/undo/Change.h"
#include "editing/undo/ChunkOperations.h"
#include "editing/undo/EditTransaction.h"
#include "editing/undo/OperationSupport.h"
#include "import/xml/MusicXmlImport.h"
#include "import/xml/RVXmlTree.h"
#include "notation/BeamChunkData.h"
#include "notation/LongChunkEnd.h"
#include "notation/SlurChunkData.h"
#include "notation/StemChunk.h"
#include "notation/TupletChunkData.h"
#include "app/settings/PropertiesOwner.h"
#include "score/chunks/VerticalEventChunk.h"
#include "score/model/Measure.h"
#include "score/model/Part.h"
#include "score/model/Score.h"
#include "score/model/Staff.h"

namespace {

// 1 above, 2 below, 3 where the file leaves it to the engraver.
int32_t ArticulationPlacement(const CRVXmlElement& element) {
  std::string placement;
  if (!element.GetAttribute("placement", placement)) return 3;
  return placement == "below" ? 2 : 1;
}

}  // namespace

void CMusicXmlImport::ReadNotations(const CRVXmlElement& element, TMusicXmlNotations& notations) {
  for (const CRVXmlElement* child = element.GetFirstChild(); child; child = child->GetNextSibling()) {
    const std::string& name = child->GetName();
    if (name == "tuplet") {
      notations.tuplet = true;
      std::string text;
      const int32_t number = child->GetAttribute("number", text) ? ToInt(text) : 0;
      if (child->GetAttribute("type", text) && text == "stop") {
        notations.tupletStops.push_back(number);
      } else if (text == "start") {
        notations.tupletStarts.push_back(number);
        std::string bracket;
        if (child->GetAttribute("bracket", bracket)) {
          if (bracket == "no") ++m_bracketlessTuplets;
          if (bracket == "yes") ++m_bracketedTuplets;
        }
        std::string shown;
        if (child->GetAttribute("show-number", shown)) notations.tupletShowNumber = shown;
      }
    } else if (name == "slur") {
      ReadSlur(*child, notations);
    } else if (name == "tied") {
      std::string type;
      (void)child->GetAttribute("type", type);  // without a type it says nothing
      if (type == "start") notations.tiedStart = true;
      if (type == "stop") notations.tiedStop = true;
    } else if (name == "technical") {
      for (const CRVXmlElement* t = child->GetFirstChild(); t; t = t->GetNextSibling()) {
        if (t->GetName() == "string") {
          notations.tabString = ToInt(t->Text());
        } else if (t->GetName() == "fret") {
          notations.tabFret = ToInt(t->Text());
        } else {
          Skip(*child, *t);
        }
      }
    } else if (name == "dynamics") {
      ReadDynamicsLetters(*child, notations.dynamics);
      std::string placement;
      notations.dynamicsAbove = child->GetAttribute("placement", placement) && placement == "above";
    } else if (name == "fermata") {
      std::string type;
      notations.fermata = child->GetAttribute("type", type) && type == "inverted" ? 1 : -1;
    } else if (name == "ornaments") {
      for (const CRVXmlElement* o = child->GetFirstChild(); o; o = o->GetNextSibling()) {
        const int32_t kind = o->GetName() == "turn"               ? 13
                             : o->GetName() == "mordent"          ? 14
                             : o->GetName() == "inverted-mordent" ? 15
                                                                  : 0;
        if (kind == 0) {
          if (o->GetName() == "trill-mark" || o->GetName() == "wavy-line" || o->GetName() == "accidental-mark") {
            ReadOrnamentLine(*o, notations);
          } else {
            Skip(*child, *o);
          }
          continue;
        }
        notations.ornament = kind;
        notations.ornamentSide = ArticulationPlacement(*o) == 2 ? 1 : -1;
      }
    } else if (name == "articulations") {
      for (const CRVXmlElement* a = child->GetFirstChild(); a; a = a->GetNextSibling()) {
        const std::string& kind = a->GetName();
        if (kind == "accent") {
          notations.accent = ArticulationPlacement(*a);
        } else if (kind == "strong-accent") {
          notations.strongAccent = ArticulationPlacement(*a);
        } else if (kind == "staccato") {
          notations.staccato = ArticulationPlacement(*a);
        } else if (kind == "tenuto") {
          notations.tenuto = ArticulationPlacement(*a);
        } else {
          Skip(*child, *a);
        }
      }
    } else {
      Skip(element, *child);
    }
  }
}

void CMusicXmlImport::ReadSlur(const CRVXmlElement& element, TMusicXmlNotations& notations) {
  std::string text = "1";
  element.GetAttribute("number", text);
  const int32_t index = ToInt(text) - 1;
  if (index < 0 || index >= TMusicXmlNotations::kSlurSlots) return;
  TMusicXmlNotations::TSlur& slur = notations.slurs[static_cast<size_t>(index)];
  uint8_t type = 0;
  if (element.GetAttribute("type", text)) {
    if (text == "start") type = TMusicXmlNotations::TSlur::kStart;
    if (text == "stop") type = TMusicXmlNotations::TSlur::kStop;
    if (text == "continue") type = TMusicXmlNotations::TSlur::kContinue;
  }
  slur.types |= type;
  // The side is the start's; a stop's placement says nothing of the arc.
  if (type == TMusicXmlNotations::TSlur::kStart && element.GetAttribute("placement", text)) {
    if (text == "above") slur.placement = 1;
    if (text == "below") slur.placement = 2;
  }
}

CBeamChunkData* CMusicXmlImport::ReadBeam(const std::string& text, int64_t key, CStaff* staff) {
  const auto held = m_beams.find(key);
  CBeamChunkData* beam = held == m_beams.end() ? nullptr : held->second;
  m_beamsOnContinue.erase(key);
  if (text == "begin") {
    // A group that ended on "continue" is closed by the next group's begin.
    if ((beam = CreateBeamSpan(*m_transaction, staff))) {
      m_beams[key] = beam;
      m_createdBeams.push_back(beam);
    } else if (held != m_beams.end()) {
      m_beams.erase(held);
    }
    return beam;
  }
  if (text == "continue") {
    // A group whose "begin" was lost, or that a note without a beam closed,
    // goes on as a new group.
    if (!beam && (beam = CreateBeamSpan(*m_transaction, staff))) {
      m_beams[key] = beam;
      m_createdBeams.push_back(beam);
    }
    if (beam) m_beamsOnContinue.insert(key);
    return beam;
  }
  if (text == "end") {
    if (held != m_beams.end()) m_beams.erase(held);
    return beam;
  }
  return nullptr;
}

void CMusicXmlImport::ApplySlurs(CStemChunk* chord, const TMusicXmlNotations& notations) {
  CVerticalEventChunk* column = chord->GetColumn();
  CMeasure* measure = column ? column->GetMeasure() : nullptr;
  if (!measure) return;
  const int32_t x = column->GetPosition();
  for (size_t i = 0; i < notations.slurs.size(); ++i) {
    const TMusicXmlNotations::TSlur& read = notations.slurs[i];
    TMusicXmlOpenSlur& open = m_openSlurs[i];
    if ((read.types & TMusicXmlNotations::TSlur::kContinue) && chord->GetVoice() != open.voice) open.voice = -1;
    // A stop closes the slur open before this note, then a start opens the next.
    if ((read.types & TMusicXmlNotations::TSlur::kStop) && open.measure) {
      // The slur lies on the staff of its start: the stop's bar column is
      // walked to it.
      const int32_t startStaff = open.measure->GetStaff()->GetIndex();
      CMeasure* end = measure;
      while (end && end->GetStaff()->GetIndex() != startStaff) {
        end = end->GetStaff()->GetIndex() < startStaff ? end->GetMeasureBelow(false) : end->GetMeasureAbove(false);
      }
      // A stop read before its start in time (a later part's, or one after a
      // backup) makes no slur running backwards.
      const int32_t startColumn = open.measure->GetColumnIndex();
      const bool forwards = end && (end->GetColumnIndex() > startColumn ||
                                    (end->GetColumnIndex() == startColumn && x + 1 > open.x));
      if (forwards) {
        if (CSlurChunkData* slur = CreateSlur(*m_transaction, open.measure, open.x, end, x + 1)) {
          // The start chord's slot, as the sorted voices of its bar left it.
          slur->SetVoice(open.voice < 0 || !open.chord ? open.voice : open.chord->GetVoice());
          if (open.chord) m_barSpans.emplace_back(slur, open.chord);
          // Without a placement, a second voice's slur lies under its
          // notes, on the side away from the first voice.
          const bool laterVoice = open.placement == 0 && open.voice >= 0 && open.voice % 2 == 1;
          slur->SetSide(*m_transaction, open.placement == 2 || laterVoice);
          m_slurs.push_back(slur);
          m_slurSidesGiven.push_back(open.placement != 0 || laterVoice);
        }
      }
      open = {};
    }
    if (read.types & TMusicXmlNotations::TSlur::kStart) open = {measure, x - 1, chord->GetVoice(), read.placement, chord};
  }
}

void CMusicXmlImport::ApplyTuplet(CVerticalEventChunk* column, int32_t slot, const TMusicXmlNotations& notations,
                                  const TTupletNote& note) {
  // A ratio out of range would scale durations to nothing or below.
  auto inRange = [](int32_t n) { return n >= 1 && n <= kMaxTupletNumber; };
  const bool modified = inRange(notations.actualNotes) && inRange(notations.normalNotes) &&
                        notations.actualNotes != notations.normalNotes;
  const int32_t totalActual = modified ? notations.actualNotes : 1;
  const int32_t totalNormal = modified ? notations.normalNotes : 1;
  const int32_t implicitKey = kImplicitTuplet - note.voice;
  CMeasure* measure = column ? column->GetMeasure() : nullptr;
  if (note.takesTime) {
    // An implicit bracket ends before a note of another ratio or one that
    // starts a bracket of its own.
    const auto implicit = m_tuplets.find(implicitKey);
    if (implicit != m_tuplets.end() &&
        (!notations.tupletStarts.empty() || int64_t{implicit->second.totalActual} * totalNormal !=
                                                int64_t{implicit->second.totalNormal} * totalActual)) {
      m_tuplets.erase(implicit);
    }
  }
  if (measure) {
    const int32_t x = column->GetPosition();
    // Every open bracket of the voice reaches the newest note of its own measure.
    for (auto& [key, open] : m_tuplets) {
      CLongChunkEnd* start = open.span->GetStartMarker();
      CLongChunkEnd* end = open.span->GetEndMarker();
      if (open.voice != note.voice || !end || end->GetMeasure() != measure || !start || start->GetPosition() > x ||
          end->GetPosition() >= x + 1) {
        continue;
      }
      // The step names a marker in its measure, so it applies.
      Change<COpMeasureChunkMove>(*m_transaction, end, std::min(x + 1, kMaxX));
      open.span->RelinkAnchors();
    }
    // A start of a number still open starts it again, unless the open one
    // started at this very column: a chord's further heads repeat the start
    // their first head made.
    std::vector<int32_t> starts;
    for (int32_t number : notations.tupletStarts) {
      const auto held = m_tuplets.find(number);
      if (held != m_tuplets.end() && !note.takesTime) {
        const CLongChunkEnd* start = held->second.span->GetStartMarker();
        if (start && start->GetMeasure() == measure && start->GetPosition() == std::max(x - 1, 0)) continue;
      }
      if (held != m_tuplets.end()) m_tuplets.erase(held);
      starts.push_back(number);
    }
    // The ratio the open brackets of the voice give the note already.
    int64_t outerActual = 1;
    int64_t outerNormal = 1;
    for (const auto& [key, open] : m_tuplets) {
      if (open.voice != note.voice) continue;
      outerActual *= open.actual;
      outerNormal *= open.normal;
    }
    const auto open = [&](int32_t key) {
      // What the file's total ratio leaves to this bracket.
      int64_t actual = int64_t{totalActual} * outerNormal;
      int64_t normal = int64_t{totalNormal} * outerActual;
      // Alone, a bracket shows the file's numbers as written (4 in the time
      // of 2 is no 2:1); inside others only its share of the ratio is its own.
      const int64_t divisor = outerActual == 1 && outerNormal == 1 ? 1 : std::gcd(actual, normal);
      actual /= divisor;
      normal /= divisor;
      if (actual == normal || actual > kMaxTupletNumber || normal > kMaxTupletNumber) return;
      CTupletChunkData* span =
          CreateTuplet(column, slot, static_cast<int32_t>(actual), static_cast<int32_t>(normal));
      if (!span) return;
      if (const std::string& shown = notations.tupletShowNumber; !shown.empty()) {
        const std::string ratio = std::to_string(actual) + ":" + std::to_string(normal);
        span->SetNumbers(static_cast<int32_t>(actual), static_cast<int32_t>(normal),
                         shown == "none" ? std::string() : shown == "both" ? ratio : std::to_string(actual));
      }
      m_tuplets[key] = TOpenTuplet{span, note.voice, static_cast<int32_t>(actual), static_cast<int32_t>(normal),
                                   totalActual, totalNormal, 0, 0};
      outerActual *= actual;
      outerNormal *= normal;
    };
    for (int32_t number : starts) {
      if (modified) open(number);
    }
    // A modification the open brackets do not give makes one of its own.
    if (note.takesTime && modified && outerActual * totalNormal != outerNormal * totalActual) open(implicitKey);
  }
  if (note.takesTime) {
    const auto implicit = m_tuplets.find(implicitKey);
    if (implicit != m_tuplets.end()) {
      TOpenTuplet& group = implicit->second;
      group.filled += note.duration;
      if (note.written > 0 && (group.shortest <= 0 || note.written < group.shortest)) group.shortest = note.written;
      // Full once the written values of its notes (their file durations
      // unscaled by the total ratio) make its actual number of the
      // shortest value among them.
      const double written = static_cast<double>(group.filled) * group.totalActual / group.totalNormal;
      if (written + 1e-9 >= group.actual * group.shortest) {
        m_tuplets.erase(implicit);
      }
    }
  }
  for (int32_t number : notations.tupletStops) m_tuplets.erase(number);
}

CTupletChunkData* CMusicXmlImport::CreateTuplet(CVerticalEventChunk* column, int32_t slot, int32_t actual,
                                                int32_t normal) {
  CMeasure* measure = column->GetMeasure();
  const int32_t x = column->GetPosition();
  CTupletChunkData* tuplet =
      CreateTupletSpan(*m_transaction, measure, std::max(x - 1, 0), measure, std::min(x + 1, kMaxX));
  if (!tuplet) return nullptr;
  tuplet->SetNumbers(actual, normal, MakeTupletText(normal, actual));
  // The bracket scales its own voice, not the other voices it spans.
  if (slot >= 0) tuplet->SetVoice(slot);
  tuplet->RelinkAnchors();
  if (CDurationChunk* anchor = slot >= 0 ? column->GetVoiceChunk(slot) : nullptr) m_barSpans.emplace_back(tuplet, anchor);
  return tuplet;
}

void CMusicXmlImport::FollowReorderedVoices() {
  for (const auto& [span, anchor] : m_barSpans) {
    if (span->GetVoice() < 0 || anchor->GetVoice() == span->GetVoice()) continue;
    span->SetVoice(anchor->GetVoice());
    span->RelinkAnchors();
  }
  m_barSpans.clear();
}

void CMusicXmlImport::OrderBeamChords(CBeamChunkData& beam) {
  // A beam lists its chords in time; chords of one column (two voices, or
  // two staves, of a damaged file) in the order an opened score links them:
  // by staff, then by voice slot, whatever order the file read them in.
  const auto key = [](const CStemChunk* chord) {
    const CVerticalEventChunk* column = chord->GetColumn();
    const CMeasure* measure = column ? column->GetMeasure() : nullptr;
    const CStaff* staff = measure ? measure->GetStaff() : nullptr;
    return std::tuple(measure ? measure->GetColumnIndex() : -1, column ? column->GetPosition() : -1,
                      staff ? staff->GetIndex() : -1, chord->GetVoice());
  };
  std::vector<CStemChunk*> chords = beam.GetChords();
  std::stable_sort(chords.begin(), chords.end(), [&key](const CStemChunk* a, const CStemChunk* b) { return key(a) < key(b); });
  if (chords == beam.GetChords()) return;
  for (CStemChunk* chord : chords) chord->SetBeam(nullptr);
  for (CStemChunk* chord : chords) chord->SetBeam(&beam);
}

void CMusicXmlImport::DropEmptyBeams() {
  for (CBeamChunkData* beam : m_createdBeams) {
    // The beam is on its staff, so it goes.
    if (!beam->IsComplete()) {
      (void)beam->DeleteUndoable(*m_transaction, 0);
    } else {
      OrderBeamChords(*beam);
    }
  }
  m_createdBeams.clear();
}

void CMusicXmlImport::ApplyTupletBrackets() {
  if (m_bracketlessTuplets == 0) return;
  // The style is the document's: a score of this import alone takes it
  // from the file; one the import adds to keeps its own. Where the file
  // brackets some tuplets and not others, most of them decide, and the
  // others are listed.
  IPropertiesOwner* options = m_part ? m_part->GetDocumentProperties() : nullptr;
  if (m_bracketedTuplets < m_bracketlessTuplets && m_score->GetPartCount() == 1 && options &&
      options->SetPropInt(CTupletChunkData::kAngleOption, CTupletChunkData::kNone)) {
    if (m_bracketedTuplets > 0) NoteUnread("tuplet bracket=\"yes\"");
    return;
  }
  NoteUnread("tuplet bracket=\"no\"");
}
