/*
 * Offers the built-in player as a software MIDI output through a table of plain functions. Open
 * builds a player from the output set by SetNativeSoundsOutput, opens its chain and starts its
 * timer; the handle it gives out is the player itself, which ShortMsg feeds and Close deletes. A
 * lock guards the chosen output and the reason of the last failed open, which are shared by the
 * whole process. The chain comes from that output, else from the settings, else from a SoundFont
 * found on disk.
 */
#include "playback/vst/NativeSoundsMidiOut.h"

#include <cstring>
#include <fstream>
#include <mutex>
#include <string>
#include <utility>

#include "app/settings/AppSettings.h"
#include "app/settings/PropertiesOwner.h"
#include "playback/vst/NativeSoundsPlayer.h"

namespace {

constexpr int32_t kPluginChainSetting = 1824;
constexpr const char* kInstrumentsDidNotLoad = "no instrument of its plug-in chain loads";
constexpr const char* kTimerDidNotStart = "its timer did not start";

std::mutex g_outputLock;
TNativeSoundsOutput g_output;
// Why the last open of the player failed; empty after one that opened.
std::string g_openFailure;

void SetOpenFailure(std::string why) {
  std::lock_guard lock(g_outputLock);
  g_openFailure = std::move(why);
}

CNativeSoundsPlayer* PlayerOf(TMidiOutHandle handle) { return static_cast<CNativeSoundsPlayer*>(handle); }

// Looks at the configured chain alone, without the default SoundFont. "a\n" gives one device; an
// empty text, a text without a newline or one that starts with a newline gives none.
uint32_t GetNumDevs() {
  const std::string chain = GetPluginChain();
  const size_t end = chain.find('\n');
  return end != std::string::npos && end > 0 ? 1 : 0;
}

uint32_t GetDevCaps(uint32_t, TMidiOutCaps* caps, uint32_t size) {
  if (!caps || size != sizeof(TMidiOutCaps)) return kMmInvalidParam;
  *caps = TMidiOutCaps{};
  std::strcpy(caps->name, "VST plugins");
  caps->technology = kMidiTechnologySoftwareSynth;
  caps->voices = 16;
  caps->notes = 1;
  caps->channelMask = 0xFFFF;
  return kMmNoError;
}

std::unique_ptr<CNativeSoundsPlayer> MakePlayer() {
  // The output is copied under the lock and used after it, so makeOutput runs with the lock free
  // and may itself call functions that take it.
  TNativeSoundsOutput output;
  {
    std::lock_guard lock(g_outputLock);
    output = g_output;
  }
  auto device = std::make_unique<CVstOutWaveDevice>(output.makeOutput ? output.makeOutput() : nullptr);
  return std::make_unique<CNativeSoundsPlayer>(std::move(device), output.clock);
}

uint32_t Open(TMidiOutHandle* handle, uint32_t device) {
  if (device != 0 && device != kMidiMapperDevice) return kMmBadDeviceId;
  if (!handle) return kMmInvalidParam;
  // Refuses a second open while the current host is already a player of this kind.
  if (dynamic_cast<CNativeSoundsPlayer*>(GetCurrentVstHost())) return kMmAllocated;
  std::unique_ptr<CNativeSoundsPlayer> player;
  try {
    player = MakePlayer();
  } catch (const std::bad_alloc&) {
    return kMmNoMemory;
  }
  if (!player->Open()) {
    // The sound output says why it failed; without its word, the chain's
    // instruments did not load.
    const std::string why = player->GetEngine().GetWaveDevice().GetOpenError();
    SetOpenFailure(why.empty() ? kInstrumentsDidNotLoad : why);
    return kMidiNoDevice;
  }
  if (!player->GetEngine().StartTimer()) {
    // The chain is open by now, but without a timer no block would ever be asked for, so it is
    // closed again.
    player->Close();
    SetOpenFailure(kTimerDidNotStart);
    return kMidiNoDevice;
  }
  // From here the handle owns the player, until Close deletes it.
  SetOpenFailure({});
  *handle = player.release();
  return kMmNoError;
}

uint32_t Close(TMidiOutHandle handle) {
  if (!handle) return kMmInvalidHandle;
  CNativeSoundsPlayer* player = PlayerOf(handle);
  // The timer stops first, so that no tick asks for a block while the chain closes. If either step
  // fails the player is not deleted, and the handle stays valid for another Close.
  const bool timerStopped = player->GetEngine().StopTimer();
  if (!player->Close() || !timerStopped) return kMidiStillPlaying;
  delete player;
  return kMmNoError;
}

uint32_t Reset(TMidiOutHandle handle) {
  if (!handle) return kMmInvalidHandle;
  CPlayerEngine& engine = PlayerOf(handle)->GetEngine();
  // The restart sets the timer's last tick to the present and its carry to zero; the chain stays
  // open and queued messages stay queued.
  engine.StopTimer();
  engine.StartTimer();
  return kMmNoError;
}

uint32_t ShortMsg(TMidiOutHandle handle, uint32_t message) {
  if (!handle) return kMmInvalidHandle;
  CNativeSoundsPlayer* player = PlayerOf(handle);
  CPlayerEngine& engine = player->GetEngine();
  const uint32_t status = message & 0xFF;
  // The built-in instrument takes the velocity as it is: an expression set
  // by every note would duck the notes of its channel still sounding.
  if (status >= 0x90 && status <= 0x9F && !player->PlaysBuiltInInstrument()) {
    const uint32_t velocity = (message >> 16) & 0xFF;
    // An outside instrument's dynamics follow the expression, which the
    // velocity sets; its own velocity is softened below 91.
    const uint32_t expression = (0xB0 | (status & 0x0F)) | 11u << 8 | velocity << 16;
    // The expression is queued ahead of its note, so the instrument has it when the note starts.
    // If it finds no room, the note is not queued either.
    if (!engine.Push(expression)) return kMidiNotReady;
    // Velocity 91 stays 91, 90 becomes 70 and 45 becomes 35. Zero stays zero, so a note-on that
    // ends a note still does so.
    const uint32_t played = velocity > 90 ? velocity : velocity * 70 / 90;
    message = (message & 0xFF00FFFFu) | played << 16;
  }
  return engine.Push(message) ? kMmNoError : kMidiNotReady;
}

uint32_t Volume(TMidiOutHandle, uint32_t*) { return kMmNotSupported; }

}  // namespace

std::string GetNativeSoundsStreamError() {
  CNativeSoundsPlayer* player = GetNativeSoundsPlayer();
  return player ? player->GetEngine().GetWaveDevice().GetStreamError() : std::string();
}

std::string GetNativeSoundsOpenFailure() {
  std::lock_guard lock(g_outputLock);
  return g_openFailure;
}

std::string GetPluginChain() {
  {
    std::lock_guard lock(g_outputLock);
    if (!g_output.chain.empty()) return g_output.chain;
  }
  const IPropertiesOwner* settings = GetAppSettings();
  return settings ? settings->GetSettingString(kPluginChainSetting) : std::string();
}

std::string GetChainInUse() {
  const std::string chain = GetPluginChain();
  // The text is judged by its split entries: one without a newline yields none and falls through
  // to the default SoundFont.
  if (!SplitPluginChain(chain).empty()) return chain;
  const std::string soundFont = FindDefaultPluginPath();
  return soundFont.empty() ? std::string() : soundFont + "\n";
}

void SetNativeSoundsOutput(TNativeSoundsOutput output) {
  std::lock_guard lock(g_outputLock);
  // A player already made keeps its device and clock; a new chain is read the next time plug-ins
  // are loaded.
  g_output = std::move(output);
  // A failure of another output says nothing of this one.
  g_openFailure.clear();
}

TSoftwareMidiOutProcs NativeSoundsMidiOutProcs() {
  return TSoftwareMidiOutProcs{GetNumDevs, GetDevCaps, Open, Close, Reset, ShortMsg, Volume, Volume};
}

void InstallNativeSoundsMidiOut() { SetSoftwareMidiOutProcs(NativeSoundsMidiOutProcs()); }

std::string FindDefaultPluginPath() {
  for (const char* path : {"/usr/share/sounds/sf2/default-GM.sf2", "/usr/share/sounds/sf2/FluidR3_GM.sf2",
                           "/usr/share/sounds/sf3/default-GM.sf3"}) {
    // The first file that can be opened for reading wins, so the order of the list is the order of
    // preference.
    if (std::ifstream(path, std::ios::binary).good()) return path;
  }
  return "";
}
