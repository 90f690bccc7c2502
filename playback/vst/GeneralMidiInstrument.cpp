/*
 * Wraps a FluidSynth synthesizer in a plug-in effect record that the host drives through function
 * pointers. Dispatcher takes the MIDI events of the coming block into the pending list, and the
 * next processing call renders the audio between them, applies each in turn and empties the list.
 * Events must therefore arrive before the block they belong to. TInstrument holds the record, the
 * synthesizer and the list, and closing the effect deletes them all.
 */
#include "playback/vst/GeneralMidiInstrument.h"

#include <fluidsynth.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <vector>

namespace {

// Fixed when the synthesizer is made; no operation handled in Dispatcher changes it.
constexpr double kSampleRate = 44100.0;
// The synthesizer's own gain (0.2) leaves a forte chord of a piano near
// -23 dBFS; this one brings it near -6 dBFS and leaves headroom above.
constexpr double kGain = 1.2;

// The record lives inside the instrument and its object field points back to it. Deleting the
// instrument thus also ends the record the host holds.
struct TInstrument {
  TVstEffectRecord record;
  fluid_settings_t* settings = nullptr;
  fluid_synth_t* synth = nullptr;
  // The events of the coming block, in the order they apply.
  std::vector<TVstMidiEvent> pending;

  ~TInstrument() {
    // The synthesizer goes before the settings it was made from. The null checks let a half-built
    // instrument be deleted as well.
    if (synth) delete_fluid_synth(synth);
    if (settings) delete_fluid_settings(settings);
  }
};

TInstrument* InstrumentOf(TVstEffectRecord* effect) { return static_cast<TInstrument*>(effect->object); }

void QuietLibrary() {
  static std::once_flag once;
  // The synthesizer reports by printing; failures reach the host as results.
  std::call_once(once, [] {
    // Log functions belong to the whole process, hence once for all instruments; a null function
    // silences its level.
    for (int level : {FLUID_PANIC, FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG}) {
      fluid_set_log_function(level, nullptr, nullptr);
    }
  });
}

// The high half of the status byte selects the message and the low half the channel: 0x93 is a
// note-on for channel 3, counted from 0. Data bytes are cut to 7 bits.
void ApplyMidi(fluid_synth_t* synth, const char* bytes) {
  const int status = static_cast<unsigned char>(bytes[0]);
  const int data1 = static_cast<unsigned char>(bytes[1]) & 0x7F;
  const int data2 = static_cast<unsigned char>(bytes[2]) & 0x7F;
  const int channel = status & 0x0F;
  switch (status & 0xF0) {
    case 0x80: fluid_synth_noteoff(synth, channel, data1); break;
    // A velocity of 0 ends the note, as MIDI defines it; the synthesizer sees to that itself.
    case 0x90: fluid_synth_noteon(synth, channel, data1, data2); break;
    case 0xA0: fluid_synth_key_pressure(synth, channel, data1, data2); break;
    case 0xB0: fluid_synth_cc(synth, channel, data1, data2); break;
    case 0xC0: fluid_synth_program_change(synth, channel, data1); break;
    case 0xD0: fluid_synth_channel_pressure(synth, channel, data1); break;
    // Two 7-bit halves, the low one first: 0 and 64 give 64 << 7 = 8192, the centre of the wheel.
    case 0xE0: fluid_synth_pitch_bend(synth, channel, data1 | data2 << 7); break;
    default: break;  // system messages do not play
  }
}

// Replaces the list rather than adding to it: a second call before the block is rendered drops the
// first one's events, and a null table leaves none.
void TakeEvents(TInstrument& instrument, const TVstEvents* events) {
  instrument.pending.clear();
  if (!events) return;
  // The table is longer than the record declares: read it through a pointer.
  TVstEvent* const* table = events->events;
  for (int32_t k = 0; k < events->numEvents; ++k) {
    const TVstEvent* event = table[k];
    if (!event || event->type != kVstMidiType) continue;
    TVstMidiEvent midi;
    // An event of the MIDI type has the layout of TVstMidiEvent. It is copied because it is used
    // only in a later call, when the host's memory may have changed.
    std::memcpy(static_cast<void*>(&midi), event, sizeof midi);
    instrument.pending.push_back(midi);
  }
  // The sort must be stable: a program change sent before a note at the same frame has to stay
  // before it.
  std::stable_sort(instrument.pending.begin(), instrument.pending.end(),
                   [](const TVstMidiEvent& a, const TVstMidiEvent& b) { return a.deltaFrames < b.deltaFrames; });
}

TVstIntPtr Dispatcher(TVstEffectRecord* effect, int32_t opcode, int32_t, TVstIntPtr value, void* ptr, float) {
  TInstrument* instrument = InstrumentOf(effect);
  switch (opcode) {
    // The record is part of what is deleted here, so the effect pointer is dead once this returns.
    case kEffClose: delete instrument; return 1;
    case kEffMainsChanged:
      // Suspending silences what still sounds.
      if (value == 0) fluid_synth_all_sounds_off(instrument->synth, -1);
      return 0;
    case kEffProcessEvents: TakeEvents(*instrument, static_cast<const TVstEvents*>(ptr)); return 1;
    case kEffGetVendorString:
    case kEffGetProductString:
      if (ptr) std::strcpy(static_cast<char*>(ptr), "General MIDI");
      return 1;
    default: return 0;
  }
}

// Overwrites the span in both channels. An empty span, as between two events at the same frame, is
// skipped.
void Render(fluid_synth_t* synth, float** outputs, int32_t from, int32_t to) {
  if (to > from) fluid_synth_write_float(synth, to - from, outputs[0], from, 1, outputs[1], from, 1);
}

// With 512 frames and events at 100 and 300 it renders 0 to 100, applies the first, renders 100 to
// 300, applies the second and renders the rest.
void ProcessReplacing(TVstEffectRecord* effect, float**, float** outputs, int32_t frames) {
  TInstrument* instrument = InstrumentOf(effect);
  if (!outputs || frames <= 0) return;
  int32_t done = 0;
  for (const TVstMidiEvent& event : instrument->pending) {
    // An offset below 0 applies at the start. One past the end, say 600 of 512, applies after the
    // last sample and is heard from the next block on.
    const int32_t at = std::clamp(event.deltaFrames, 0, frames);
    Render(instrument->synth, outputs, done, at);
    done = std::max(done, at);
    ApplyMidi(instrument->synth, event.midiData);
  }
  instrument->pending.clear();
  Render(instrument->synth, outputs, done, frames);
}

// Adds to what the outputs already hold. ProcessReplacing overwrites its buffers, so it renders
// into two of its own that are then mixed in.
void Accumulate(TVstEffectRecord* effect, float** inputs, float** outputs, int32_t frames) {
  if (!outputs || frames <= 0) return;
  std::vector<float> left(static_cast<size_t>(frames)), right(static_cast<size_t>(frames));
  float* rendered[2] = {left.data(), right.data()};
  ProcessReplacing(effect, inputs, rendered, frames);
  for (int32_t i = 0; i < frames; ++i) {
    outputs[0][i] += left[static_cast<size_t>(i)];
    outputs[1][i] += right[static_cast<size_t>(i)];
  }
}

}  // namespace

TVstEffectRecord* CreateGeneralMidiInstrument(TVstHostCallback, const std::string& soundFontPath) {
  QuietLibrary();
  auto* instrument = new TInstrument;
  instrument->settings = new_fluid_settings();
  if (instrument->settings) {
    // The settings must be in place before new_fluid_synth, which reads them as it builds the
    // synthesizer.
    fluid_settings_setnum(instrument->settings, "synth.sample-rate", kSampleRate);
    fluid_settings_setint(instrument->settings, "synth.cpu-cores", 1);
    fluid_settings_setnum(instrument->settings, "synth.gain", kGain);
    instrument->synth = new_fluid_synth(instrument->settings);
  }
  // Covers all three failures, since without settings the synthesizer stays null too. The final 1
  // makes the channels take their presets from the loaded font.
  if (!instrument->synth || fluid_synth_sfload(instrument->synth, soundFontPath.c_str(), 1) == FLUID_FAILED) {
    delete instrument;
    return nullptr;
  }
  TVstEffectRecord& record = instrument->record;
  record.magic = kVstMagic;
  record.dispatcher = Dispatcher;
  record.process = Accumulate;
  record.processReplacing = ProcessReplacing;
  record.numInputs = 0;
  record.numOutputs = 2;
  // Tells the host that it may call processReplacing.
  record.flags = kVstFlagCanReplacing;
  record.object = instrument;
  return &record;
}
