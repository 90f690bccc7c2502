// The "direction" children of a MusicXML measure: wedges, dynamics and
// pedal marks, placed at the running position of the measure.

#include "import/xml/MusicXmlImport.h"
#include "import/xml/RVXmlTree.h"
#include "notation/DynamicsChunkData.h"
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
    if (type->GetName() != "direction-type") continue;
    for (const CRVXmlElement* item = type->GetFirstChild(); item; item = item->GetNextSibling()) {
      if (item->GetName() == "wedge") ReadWedge(*item, measure, ClampX(x), voice);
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
  CHairpinChunkData* hairpin = CreateHairpinSpan(m_transaction, open.measure, ClampX(int64_t{open.x} - 1), measure, x,
                                                 open.kind == kWedgeCrescendo ? 1 : 2);
  if (hairpin && voice >= 0) hairpin->SetVoice(voice);
}
