/*
 * Brings the playback styles of the MIDI model in line with the document's swing and randomizer
 * options. A toggle stores the new option value first and then calls ApplyPlaybackStyles, which
 * reads the options back and compares them with the styles present.
 */
#include "app/document/Varentolio4Doc.h"
#include "app/settings/PropertiesOwner.h"
#include "midi/Midi.h"
#include "midi/MidiRandomStyle.h"
#include "midi/MidiStyleSwing.h"

namespace {

constexpr int32_t kRandomTimeOption = 8324;
constexpr int32_t kRandomVelocityOption = 8326;

}  // namespace

bool CVarentolio4Doc::TogglePlaybackStyle(int32_t option) {
  if (!CanTogglePlaybackStyle() || (option != kSwingOption && option != kRandomizerOption)) return false;
  // A refused write ends here, with the styles left as they were.
  if (!m_properties->SetPropBool(option, !m_properties->GetPropBool(option))) return false;
  // The styles rebuild the measures they touch; the views follow the rebuild.
  ApplyPlaybackStyles();
  return true;
}

void CVarentolio4Doc::ApplyPlaybackStyles() {
  if (!m_midi || !m_properties) return;
  CMidi& midi = *m_midi;
  const bool swing = m_properties->GetPropBool(kSwingOption);
  const bool swinging = midi.GetStyles().FindStyle(CStyleSwing::kKind) != nullptr;
  // Only a difference between option and model acts, so repeated calls don't add a second swing
  // style.
  if (swing && !swinging) {
    midi.AddStyle(new CStyleSwing());
  } else if (!swing && swinging) {
    (void)midi.RemoveStyle(CStyleSwing::kKind);  // known to be there
  }
  const bool on = m_properties->GetPropBool(kRandomizerOption);
  auto* random = dynamic_cast<CMidiRandomStyle*>(midi.GetStyles().FindStyle(CMidiRandomStyle::kKind));
  const int32_t time = m_properties->GetPropInt(kRandomTimeOption);
  const int32_t velocity = m_properties->GetPropInt(kRandomVelocityOption);
  // A randomizer already present takes the current ranges and stays in place; RefreshStyles
  // follows so that they take effect.
  if (on && random) {
    random->SetRanges(time, velocity);
    midi.RefreshStyles();
  } else if (on) {
    midi.AddStyle(new CMidiRandomStyle(time, velocity));
  } else if (random) {
    (void)midi.RemoveStyle(CMidiRandomStyle::kKind);  // known to be there
  }
}
