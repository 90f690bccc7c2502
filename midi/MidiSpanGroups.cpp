#include "midi/MidiSpanGroups.h"

#include "score/model/Tags.h"

namespace {

constexpr uint32_t kNoObjectId = static_cast<uint32_t>(-1);

}  // namespace

void CMidiArpeggio::OnMeasureChanged(CMidiMeasure* measure) {
  (void)measure;
  MarkMeasuresChanged();
}

void CMidiAltTremolo::Apply(CMidiMeasure* measure) {
  (void)measure;
  PruneGenerated();
}

void CMidiAltTremolo::OnMeasureChanged(CMidiMeasure* measure) {
  (void)measure;
  MarkMeasuresChanged();
}

CMidiNoteGroup* CreateSpanGroup(uint32_t spanTag) {
  if (spanTag == MakeTag("acc-")) return new CMidiAccelerando(kNoObjectId);
  if (spanTag == MakeTag("cre-") || spanTag == MakeTag("dyn-")) return new CMidiCrescendo(kNoObjectId);
  if (spanTag == MakeTag("gli-")) return new CMidiGlissando(kNoObjectId);
  if (spanTag == MakeTag("tri-")) return new CMidiTrill(kNoObjectId);
  return nullptr;
}
