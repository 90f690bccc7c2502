// The "direction" children of a MusicXML measure: wedges, dynamics and
// pedal marks, placed at the running position of the measure.

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "editing/undo/EditTransaction.h"
#include "import/xml/MusicXmlImport.h"
#include "import/xml/RVXmlTree.h"
#include "notation/DynaSymbolChunk.h"
#include "notation/DynamicsChunkData.h"
#include "notation/MeasureSymbols.h"
#include "notation/PedalChunk.h"
#include "notation/SimpleMeasureChunk.h"
#include "notation/TempoMarkChunk.h"
#include "score/chunks/MeasureChunk.h"
#include "score/chunks/VerticalEventChunk.h"
#include "score/model/Measure.h"
#include "score/model/TagCast.h"
#include "score/model/Tags.h"

namespace {

// The most a mark's 16 bits of beats can hold, far beyond any played tempo.
constexpr double kMostBeatsPerMinute = 1000;

// Vertical position codes (a staff step is 256; the five lines of a staff
// lie at steps 0x8000 to 0x8008): a hairpin's middle, its opening reaching
// two steps either way, clear of the staff and of the notes just outside it.
constexpr int32_t kHairpinBelowCode = 0x87ff900;
constexpr int32_t kHairpinAboveCode = 0x8800f00;
constexpr int32_t kDynamicsBelowCode = 0x87ffb00;

enum EWedgeKind : int32_t { kWedgeFree = 0, kWedgeCrescendo = 1, kWedgeDiminuendo = 2, kWedgeStop = 3 };

int32_t WedgeKind(const std::string& type) {
  if (type == "crescendo") return kWedgeCrescendo;
  if (type == "diminuendo") return kWedgeDiminuendo;
  if (type == "stop") return kWedgeStop;
  return kWedgeFree;
}

// The words of a direction as the one line an expression text draws: the
// line breaks and tabs that exporters leave in them, which would be drawn
// as boxes, become spaces, runs of spaces one, and the ends lose theirs.
std::string OneLineOfWords(const std::string& words) {
  std::string line;
  for (const char c : words) {
    if (c != ' ' && c != '\n' && c != '\r' && c != '\t') {
      line += c;
    } else if (!line.empty() && line.back() != ' ') {
      line += ' ';
    }
  }
  if (!line.empty() && line.back() == ' ') line.pop_back();
  return line;
}

}  // namespace

void CMusicXmlImport::ReadDirection(const CRVXmlElement& element, int32_t k, const TMusicXmlMeasureState& state) {
  int32_t staffNumber = 1;
  int32_t voice = -1;
  for (const CRVXmlElement* child = element.GetFirstChild(); child; child = child->GetNextSibling()) {
    if (child->GetName() == "staff") staffNumber = ToInt(child->Text());
    // The remainder keeps the sign of the voice less 1, as for "forward".
    if (child->GetName() == "voice") voice = static_cast<int32_t>((int64_t{ToInt(child->Text())} - 1) % 4);
  }
  TMusicXmlPart* part = CurrentPart();
  if (!part || staffNumber < 1 || staffNumber > kMaxStaves) return;
  CMeasure* measure = MeasureOf(*part, staffNumber - 1, k);
  if (!measure) return;
  const int64_t x = (state.position + 1) * m_step;
  // Dynamics and hairpins stand below the staff unless the file puts them
  // above, as engravers place them in instrumental parts.
  std::string placement;
  element.GetAttribute("placement", placement);
  const bool above = placement == "above";
  // A metronome mark shows the tempo its "sound" plays; a tempo without a
  // mark plays unseen.
  int32_t unit = 0;
  int32_t dots = 0;
  int32_t beatsPerMinute = 0;
  int32_t soundTempo = 0;
  std::string words;
  bool instruction = false;
  for (const CRVXmlElement* type = element.GetFirstChild(); type; type = type->GetNextSibling()) {
    if (type->GetName() == "sound") {
      soundTempo = SoundTempo(*type);
      instruction = ReadJumpSound(*type, k) || instruction;
      if (soundTempo == 0 && !HasJumpSound(*type)) Skip(element, *type);
      continue;
    }
    if (type->GetName() != "direction-type") {
      if (type->GetName() != "staff" && type->GetName() != "voice") Skip(element, *type);
      continue;
    }
    for (const CRVXmlElement* item = type->GetFirstChild(); item; item = item->GetNextSibling()) {
      const std::string& name = item->GetName();
      if (name == "words") {
        words += item->Text();
      } else if (name == "metronome") {
        if (!ReadMetronome(*item, unit, dots, beatsPerMinute)) Skip(*type, *item);
      } else if (name == "wedge") {
        ReadWedge(*item, measure, ClampX(x), voice, above);
      } else if (name == "dynamics") {
        std::vector<TMusicXmlDynamic> levels;
        ReadDynamicsLetters(*item, levels);
        InsertDynamicsSymbols(measure, x - 2, levels, above);
      } else if (name == "pedal") {
        ReadPedal(*item, measure, MarkBeforeBarline(*measure, ClampX(x - 1)));
      } else if (name == "octave-shift") {
        ReadOctaveShift(*item, measure, state.position);
      } else if (name == "segno" || name == "coda") {
        NoteJump(k, name == "segno" ? EJumpMark::kSegno : EJumpMark::kCoda);
      } else {
        Skip(*type, *item);
      }
    }
  }
  // Words stand as an expression text where the direction is; one that
  // cannot be placed is left out, as an unread element is.
  CExpressionChunk* text = nullptr;
  words = OneLineOfWords(words);
  // The words of a jump ("D.S. al Coda") are its name, which the jump
  // shows itself.
  if (!words.empty() && !instruction) {
    if ((text = InsertExpression(*m_transaction, measure, ClampX(x - 2)))) {
      text->SetUncommonName(words);
      if (placement == "below") {
        text->SetCode(kDynamicsBelowCode);
        m_marksBelow.push_back(text);
      }
    }
  }
  if (beatsPerMinute > 0) {
    const CTempoMarkChunk* mark = PlaceTempoMark(measure, k, state, unit, dots, beatsPerMinute, true);
    // The tempo's words and its metronome mark, at one place, would be
    // drawn over each other: the words stand a step clear above the mark.
    if (mark && text && placement != "below") {
      text->SetCode(mark->GetPitchPosition() + CTempoMarkChunk::kExtentHeight +
                    (text->GetHeightBelow() + 1) * CSimpleMeasureChunk::kCodeStep);
    }
  } else if (soundTempo > 0) {
    PlaceTempoMark(measure, k, state, 4, 0, soundTempo, false);
  }
  if (text && placement != "below") StackAboveEarlierWords(*text, *measure, ClampX(x - 2));
}

void CMusicXmlImport::StackAboveEarlierWords(CExpressionChunk& text, const CMeasure& measure, int32_t x) {
  // Two directions at one place, such as a tempo's words and a style's,
  // would be drawn over each other.
  constexpr int32_t kLineOfWords = 4 * CSimpleMeasureChunk::kCodeStep;
  CExpressionChunk*& highest = m_wordsAbove[{&measure, x}];
  if (highest) text.SetCode(std::max(text.GetPitchPosition(), highest->GetPitchPosition() + kLineOfWords));
  highest = &text;
}

bool CMusicXmlImport::ReadMetronome(const CRVXmlElement& element, int32_t& unit, int32_t& dots,
                                    int32_t& beatsPerMinute) {
  int32_t readUnit = 0;
  int32_t readDots = 0;
  double perMinute = 0;
  for (const CRVXmlElement* child = element.GetFirstChild(); child; child = child->GetNextSibling()) {
    const std::string& name = child->GetName();
    if (name == "beat-unit") {
      // A second unit makes a metric modulation, which a mark cannot show.
      if (readUnit != 0) return false;
      readUnit = TypeToCode(child->Text());
    } else if (name == "beat-unit-dot") {
      ++readDots;
    } else if (name == "per-minute") {
      perMinute = std::strtod(child->Text().c_str(), nullptr);
    }
  }
  if (readUnit == 0 || !(perMinute >= 1 && perMinute <= kMostBeatsPerMinute)) return false;
  unit = readUnit;
  dots = std::min(readDots, 3);
  beatsPerMinute = static_cast<int32_t>(std::lround(perMinute));
  return true;
}

int32_t CMusicXmlImport::SoundTempo(const CRVXmlElement& element) {
  std::string text;
  if (!element.GetAttribute("tempo", text)) return 0;
  const double tempo = std::strtod(text.c_str(), nullptr);
  return tempo >= 1 && tempo <= kMostBeatsPerMinute ? static_cast<int32_t>(std::lround(tempo)) : 0;
}

void CMusicXmlImport::ReadSound(const CRVXmlElement& element, int32_t k, const TMusicXmlMeasureState& state) {
  const int32_t tempo = SoundTempo(element);
  (void)ReadJumpSound(element, k);  // a measure's sound has no words to leave out
  TMusicXmlPart* part = CurrentPart();
  CMeasure* measure = part && tempo > 0 ? MeasureOf(*part, 0, k) : nullptr;
  if (!measure) {
    if (HasJumpSound(element)) return;
    NoteUnread("measure/sound");
    return;
  }
  PlaceTempoMark(measure, k, state, 4, 0, tempo, false);
}

CTempoMarkChunk* CMusicXmlImport::PlaceTempoMark(CMeasure* measure, int32_t k, const TMusicXmlMeasureState& state,
                                                 int32_t unit, int32_t dots, int32_t beatsPerMinute, bool shown) {
  CTempoMarkChunk*& placed = m_tempoMarks[{k, state.position}];
  if (placed) {
    // Another direction at the place: the later tempo plays, but a tempo
    // that is only heard does not take the place of a mark that shows.
    if (placed->IsMetronome() && !shown) return nullptr;
    placed->SetTempo(unit, dots, beatsPerMinute, shown);
    placed->SetHidden(!shown);
    return placed;
  }
  const int32_t x = ClampX((state.position + 1) * m_step - 1);
  CTempoMarkChunk* mark = InsertTempoMark(*m_transaction, measure, x, m_transaction->NewObjectId());
  if (!mark) return nullptr;
  mark->SetTempo(unit, dots, beatsPerMinute, shown);
  mark->SetHidden(!shown);
  placed = mark;
  return mark;
}

void CMusicXmlImport::ReadWedge(const CRVXmlElement& element, CMeasure* measure, int32_t x, int32_t voice,
                                bool above) {
  std::string text;
  if (!element.GetAttribute("type", text)) return;
  const int32_t kind = WedgeKind(text);
  int32_t number = 1;
  if (element.GetAttribute("number", text)) number = ToInt(text);
  if (kind == kWedgeFree || number < 1 || number > static_cast<int32_t>(m_openWedges.size())) return;
  TMusicXmlOpenWedge& slot = m_openWedges[number - 1];
  if (kind != kWedgeStop) {
    slot = {kind, measure, x - 1, above};
    return;
  }
  if (slot.kind == kWedgeFree) return;
  const TMusicXmlOpenWedge open = slot;
  slot = {};
  // A hairpin lies on one staff: a stop read on another staff than its
  // start closes the slot without a span.
  if (open.measure->GetStaff() != measure->GetStaff()) return;
  CHairpinChunkData* hairpin = CreateHairpinSpan(*m_transaction, open.measure, ClampX(int64_t{open.x} - 1), measure, x,
                                                 open.kind == kWedgeCrescendo ? 1 : 2);
  if (!hairpin) return;
  if (voice >= 0) hairpin->SetVoice(voice);
  hairpin->SetBasePitch(open.above ? kHairpinAboveCode : kHairpinBelowCode);
}

int32_t CMusicXmlImport::DynamicsLevel(const std::string& letter) {
  static const struct {
    const char* letter;
    int32_t level;
  } kLevels[] = {{"p", 5},      {"pp", 4},      {"ppp", 3},     {"pppp", 13},  {"ppppp", 13},
                 {"pppppp", 13}, {"f", 8},       {"ff", 9},      {"fff", 10},   {"ffff", 14},
                 {"fffff", 14},  {"ffffff", 14}, {"mp", 6},      {"mf", 7},     {"fp", 15},
                 {"sf", 11},     {"sfz", 12}};
  for (const auto& entry : kLevels) {
    if (letter == entry.letter) return entry.level;
  }
  return -1;
}

void CMusicXmlImport::ReadDynamicsLetters(const CRVXmlElement& element, std::vector<TMusicXmlDynamic>& levels) {
  // The letters past the loudest and softest levels share them: they keep
  // their own letters to show.
  static const char* const kSharing[] = {"ppppp", "pppppp", "fffff", "ffffff"};
  for (const CRVXmlElement* letter = element.GetFirstChild(); letter; letter = letter->GetNextSibling()) {
    const std::string& name = letter->GetName();
    const int32_t level = DynamicsLevel(name);
    if (level >= 0) {
      const bool sharing = std::find(std::begin(kSharing), std::end(kSharing), name) != std::end(kSharing);
      levels.push_back({level, sharing ? name : std::string()});
    } else {
      Skip(element, *letter);
    }
  }
}

void CMusicXmlImport::InsertDynamicsSymbols(CMeasure* measure, int64_t x, const std::vector<TMusicXmlDynamic>& levels,
                                            bool above) {
  if (!measure) return;
  // A dynamic that cannot be placed is left out, as an unread element is.
  for (const TMusicXmlDynamic& read : levels) {
    CDynaSymbolChunk* dynamic = InsertDynamics(*m_transaction, measure, read.level, ClampX(x));
    if (!dynamic) continue;
    if (!read.name.empty()) dynamic->SetUncommonName(read.name);
    if (!above) {
      dynamic->SetCode(kDynamicsBelowCode);
      m_marksBelow.push_back(dynamic);
    }
  }
}

void CMusicXmlImport::ReadPedal(const CRVXmlElement& element, CMeasure* measure, int32_t x) {
  // Only "stop" lifts the pedal; a start, a change or no type presses it.
  std::string type;
  const int32_t kind = element.GetAttribute("type", type) && type == "stop" ? 0 : 1;
  // A pedal mark that cannot be placed is left out, as an unread element is.
  (void)InsertPedalMark(*m_transaction, measure, kind, x);
}

int32_t CMusicXmlImport::MarkBeforeBarline(const CMeasure& measure, int32_t x) const {
  // A mark after the bar's last note would stand on the barline and reach
  // past it: it goes halfway between that note and the barline.
  if (x < kMaxX - m_step / 2) return x;
  int32_t last = -1;
  for (const CMeasureChunk* chunk : measure.GetChunks()) {
    if (chunk->GetTag() == tags::kVertical && chunk->GetPosition() < x) last = chunk->GetPosition();
  }
  return last < 0 ? x : last + (kMaxX - last) / 2;
}

void CMusicXmlImport::LowerMarksUnderNotes() {
  constexpr int32_t kCodeFlags = kDynamicsBelowCode & ~0xffffff;
  constexpr int32_t kFineMask = 0xffffff;
  constexpr int32_t kStep = CSimpleMeasureChunk::kCodeStep;
  for (CSimpleMeasureChunk* mark : m_marksBelow) {
    const CMeasure* measure = mark->GetMeasure();
    if (!measure) continue;
    // The notes the mark stands under: the time column at its place and
    // the one after, which its letters reach towards.
    int32_t lowest = (kDynamicsBelowCode & kFineMask) / kStep;
    int columns = 0;
    for (const CMeasureChunk* chunk : measure->GetChunks()) {
      const auto* column = DynCast<CVerticalEventChunk>(chunk);
      if (!column || column->IsGrace() || column->GetPosition() < mark->GetPosition()) continue;
      const int32_t bottom = column->GetBottomExtent();
      if (bottom != std::numeric_limits<int32_t>::max()) {
        // Half a space clear of the lowest ink, stem ends included.
        lowest = std::min(lowest, (bottom & kFineMask) / kStep - 1 - mark->GetHeightAbove());
      }
      if (++columns == 2) break;
    }
    const int32_t code = kCodeFlags | (std::max(lowest, 0) * kStep);
    if (code < mark->GetPitchPosition()) mark->SetCode(code);
  }
  m_marksBelow.clear();
}
