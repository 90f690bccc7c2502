// The "direction" children of a MusicXML measure: wedges, dynamics and
// pedal marks, placed at the running position of the measure.

#include <iterator>

#include "import/xml/MusicXmlImport.h"
#include "import/xml/RVXmlTree.h"
#include "notation/DynamicsChunkData.h"
#include "notation/PedalChunk.h"
#include "notation/SimpleMeasureChunk.h"
#include "score/model/Measure.h"

namespace {

enum EWedgeKind : int32_t { kWedgeFree = 0, kWedgeCrescendo = 1, kWedgeDiminuendo = 2, kWedgeStop = 3 };

int32_t WedgeKind(const std::string& type) {
  if (type == "crescendo") return kWedgeCrescendo;
  if (type == "diminuendo") return kWedgeDiminuendo;
  if (type == "stop") return kWedgeStop;
  return kWedgeFree;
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
  for (const CRVXmlElement* type = element.GetFirstChild(); type; type = type->GetNextSibling()) {
    if (type->GetName() != "direction-type") {
      if (type->GetName() != "staff" && type->GetName() != "voice") Skip(element, *type);
      continue;
    }
    for (const CRVXmlElement* item = type->GetFirstChild(); item; item = item->GetNextSibling()) {
      const std::string& name = item->GetName();
      if (name == "wedge") {
        ReadWedge(*item, measure, ClampX(x), voice);
      } else if (name == "dynamics") {
        std::vector<int32_t> levels;
        ReadDynamicsLetters(*item, levels);
        InsertDynamicsSymbols(measure, x - 2, levels);
      } else if (name == "pedal") {
        ReadPedal(*item, measure, ClampX(x - 1));
      } else {
        Skip(*type, *item);
      }
    }
  }
}

void CMusicXmlImport::ReadWedge(const CRVXmlElement& element, CMeasure* measure, int32_t x, int32_t voice) {
  std::string text;
  if (!element.GetAttribute("type", text)) return;
  const int32_t kind = WedgeKind(text);
  int32_t number = 1;
  if (element.GetAttribute("number", text)) number = ToInt(text);
  if (kind == kWedgeFree || number < 1 || number > static_cast<int32_t>(m_openWedges.size())) return;
  TMusicXmlOpenWedge& slot = m_openWedges[number - 1];
  if (kind != kWedgeStop) {
    slot = {kind, measure, x - 1};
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
  if (hairpin && voice >= 0) hairpin->SetVoice(voice);
}

int32_t CMusicXmlImport::DynamicsLevel(const std::string& letter) {
  static const struct {
    const char* letter;
    int32_t level;
  } kLevels[] = {{"p", 5},      {"pp", 4},      {"ppp", 3},     {"pppp", 13},  {"ppppp", 13},
                 {"pppppp", 13}, {"f", 8},       {"ff", 9},      {"fff", 10},   {"ffff", 14},
                 {"fffff", 14},  {"ffffff", 14}, {"mp", 6},      {"mf", 7},     {"fp", 15}};
  for (const auto& entry : kLevels) {
    if (letter == entry.letter) return entry.level;
  }
  return -1;
}

void CMusicXmlImport::ReadDynamicsLetters(const CRVXmlElement& element, std::vector<int32_t>& levels) {
  for (const CRVXmlElement* letter = element.GetFirstChild(); letter; letter = letter->GetNextSibling()) {
    const int32_t level = DynamicsLevel(letter->GetName());
    if (level >= 0) {
      levels.push_back(level);
    } else {
      Skip(element, *letter);
    }
  }
}

void CMusicXmlImport::InsertDynamicsSymbols(CMeasure* measure, int64_t x, const std::vector<int32_t>& levels) {
  if (!measure) return;
  // A dynamic that cannot be placed is left out, as an unread element is.
  for (int32_t level : levels) (void)InsertDynamics(*m_transaction, measure, level, ClampX(x));
}

void CMusicXmlImport::ReadPedal(const CRVXmlElement& element, CMeasure* measure, int32_t x) {
  // Only "stop" lifts the pedal; a start, a change or no type presses it.
  std::string type;
  const int32_t kind = element.GetAttribute("type", type) && type == "stop" ? 0 : 1;
  // A pedal mark that cannot be placed is left out, as an unread element is.
  (void)InsertPedalMark(*m_transaction, measure, kind, x);
}
