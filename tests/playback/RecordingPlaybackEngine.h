/*
 * Answers the model's playback calls from public fields that a test can set beforehand, and logs
 * requests in vectors that it can read afterwards. The engine hands out a single window, created
 * on demand, a channel allocator, and a new player for each request. The window and the players
 * write into vectors owned by the engine through plain pointers, so the engine must outlive their
 * use. No time passes here: a player's tick moves only when a call sets it.
 */
#pragma once
// A playback engine that plays nothing and records what the model asks of it:
// the words sent (through the playback window or the library's message call),
// the window's commands, the player calls and the channel allocator calls.
// Constructing it installs it; destroying it restores the engine before.

#include <algorithm>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "midi/Midi.h"
#include "midi/ports/MidiChannelAllocator.h"
#include "midi/ports/MidiPlayback.h"
#include "midi/ports/MidiPlaybackEngine.h"
#include "midi/ports/MidiPlayer.h"

// One word that went out: through the window (parameter unused) or the
// library's message call.
struct TSentWord {
  bool throughWindow;
  uint32_t word;
  uint32_t parameter;
  // Compares all three fields, so a word sent through the window equals an expected value only if
  // that value has parameter 0.
  bool operator==(const TSentWord&) const = default;
};

class CRecordingPlayer : public CMidiPlayer {
 public:
  CRecordingPlayer(CMidi* root, std::vector<const CMidi*>* detachLog) : root(root), m_detachLog(detachLog) {}

  bool IsPrepared() const override { return prepared; }
  void Prepare() override { prepared = true; }
  bool HasEventList() const override { return eventListBuilt; }
  void BuildEventList() override { eventListBuilt = true; }
  void DetachRoot(CMidi* from) override {
    // Logged in the engine's list rather than in the player, so the record does not depend on the
    // player's lifetime.
    m_detachLog->push_back(from);
    // Called from the root's destructor, the root no longer holds the player.
    (void)from->ReleasePlayer();
    root = nullptr;
  }
  void ResetRange() override { ++rangeResets; }
  bool IsPaused() const override { return paused; }
  bool HasPendingStart() const override { return pendingStart; }
  bool IsViewStart() const override { return viewStart; }
  void SetViewStart(bool fromView) override { viewStart = fromView; }
  void SetFollowFlag(bool follow) override { this->follow = follow; }
  void AddTrack(CMidiTrack*) override {}
  void ForgetTrack(CMidiTrack*) override {}
  void ForgetEvent(CMidiTrackEvent*) override {}
  void SetShuttleMode(bool on) override { shuttle = on; }
  bool IsShuttleMode() const override { return shuttle; }
  void SetPosition(int32_t tick) override { positions.push_back(tick); current = tick; }
  // Ignored outside shuttle mode. The log keeps the tick as requested while the position is held
  // at zero or above: ShuttleTo(-5) logs -5 and leaves current at 0. SetPosition does no such
  // clamping.
  void ShuttleTo(int32_t tick) override {
    if (!shuttle) return;
    shuttledTo.push_back(tick);
    current = std::max(tick, 0);
  }
  int32_t GetCurrentTick() const override { return current; }

  CMidi* root;
  bool shuttle = false;
  std::vector<int32_t> positions;
  std::vector<int32_t> shuttledTo;
  // Stays -1 until a position is set, which tells an untouched player from one placed at tick 0.
  int32_t current = -1;
  bool prepared = false;
  bool eventListBuilt = false;
  bool paused = false;
  bool pendingStart = false;
  bool viewStart = false;
  bool follow = false;
  int rangeResets = 0;

 private:
  std::vector<const CMidi*>* m_detachLog;
};

class CRecordingPlayback : public CMidiPlayback {
 public:
  explicit CRecordingPlayback(std::vector<TSentWord>* sent) : m_sent(sent) {}

  CMidiPlayer* GetAttachedPlayer() const override { return attached; }
  void Stop() override {
    playing = false;
    commands.push_back("stop");
  }
  // Attaching ends any play in progress, so a new Play or PlayFrom is needed before IsPlayingFor
  // answers true for the new player.
  void Attach(CMidiPlayer* player) override {
    playing = false;
    attached = player;
    commands.push_back("attach");
  }
  void Play() override {
    playing = true;
    commands.push_back("play");
  }
  // The start tick is part of the logged text: PlayFrom(480) adds "play from 480".
  void PlayFrom(int32_t tick) override {
    playing = true;
    commands.push_back("play from " + std::to_string(tick));
  }
  // Goes into the same list as the library messages, which preserves the order between the two
  // routes.
  void SendMessage(uint32_t word) override { m_sent->push_back({true, word, 0}); }
  bool IsPlayingFor(const CMidiPlayer* player) const override { return playing && attached == player; }
  // Asks the player itself, whether or not it is the attached one; null counts as not paused.
  bool IsPausedFor(const CMidiPlayer* player) const override { return player && player->IsPaused(); }

  CMidiPlayer* attached = nullptr;
  bool playing = false;
  std::vector<std::string> commands;

 private:
  std::vector<TSentWord>* m_sent;
};

class CRecordingChannelAllocator : public CMidiChannelAllocator {
 public:
  uint32_t GetDeviceMask() const override { return deviceMask; }
  bool IsPercussionChannel(int device, int channel) const override {
    // The sign test comes first because shifting by a negative count is undefined. With the
    // default mask of 1, only device 0 with channel 9 qualifies.
    return device >= 0 && (deviceMask & (1u << device)) && channel == 9;
  }
  const TMidiChannelRecord* GetChannelRecord(int device, int channel) const override {
    // One device and channel pair at most has a record; the defaults of -1 match no real pair.
    return device == recordDevice && channel == recordChannel ? &record : nullptr;
  }
  bool HoldsInstrument(const CMidiInstrument* instrument) const override { return held.count(instrument) != 0; }
  void SetPan(int value, CMidiInstrument* instrument) override { calls.push_back({"pan", value, instrument}); }
  void SetVolume(int value, CMidiInstrument* instrument) override { calls.push_back({"volume", value, instrument}); }
  void SetSound(int value, CMidiInstrument* instrument) override { calls.push_back({"sound", value, instrument}); }
  void SetProgram(int value, CMidiInstrument* instrument) override { calls.push_back({"program", value, instrument}); }
  bool ReassignChannels(CMidi* root) override {
    reassigned.push_back(root);
    return reassignResult;
  }
  // Gives each channel from 0 to 15 its own nonzero value, so a test can see which channel was
  // asked for: 3 gives 0x103, and 17 wraps to 0x101.
  uint32_t IsChannelOptionSet(int channel) const override { return 0x100u + static_cast<uint32_t>(channel % 16); }

  struct TCall {
    std::string what;
    int value;
    CMidiInstrument* instrument;
  };

  uint32_t deviceMask = 1;
  std::set<const CMidiInstrument*> held;
  std::vector<TCall> calls;
  std::vector<CMidi*> reassigned;
  bool reassignResult = true;
  int recordDevice = -1;
  int recordChannel = -1;
  TMidiChannelRecord record;
};

class CRecordingPlaybackEngine : public IMidiPlaybackEngine {
 public:

  CMidiPlayback* GetPlayback(bool create) override {
    // windowCanBeCreated matters only until a window exists; after that the same one is returned,
    // even when create is false.
    if (!playback && create && windowCanBeCreated) playback = std::make_unique<CRecordingPlayback>(&sent);
    return playback.get();
  }
  CMidiChannelAllocator* GetChannelAllocator() override {
    // A replacement allocator wins even when hasAllocator is false.
    if (channelAllocator) return channelAllocator;
    return hasAllocator ? &allocator : nullptr;
  }
  std::unique_ptr<CMidiPlayer> CreatePlayer(CMidi* root) override {
    auto player = std::make_unique<CRecordingPlayer>(root, &detachedRoots);
    // The caller takes ownership; the pointer kept here dangles once that player is destroyed.
    players.push_back(player.get());
    return player;
  }
  void SendLibraryMessage(uint32_t word, uint32_t parameter) override { sent.push_back({false, word, parameter}); }
  bool IsNativeSoundsHost() const override { return nativeSoundsHost; }
  void ForgetInstrumentsOf(const CMidi* root) override { forgottenRoots.push_back(root); }

  // Declared before playback, so it is destroyed after the window that points to it.
  std::vector<TSentWord> sent;
  std::unique_ptr<CRecordingPlayback> playback;
  CRecordingChannelAllocator allocator;
  bool hasAllocator = true;
  // When set, served in place of the recording allocator.
  CMidiChannelAllocator* channelAllocator = nullptr;
  bool windowCanBeCreated = true;
  bool nativeSoundsHost = false;
  std::vector<CRecordingPlayer*> players;  // owned by their roots
  // Roots may be mid-destruction when logged, so compare these addresses but do not dereference
  // them.
  std::vector<const CMidi*> detachedRoots;
  std::vector<const CMidi*> forgottenRoots;

 private:
  // Last, so that the previous engine is back before the recorder's parts go.
  CHookInstaller<IMidiPlaybackEngine*> m_installer{MidiPlaybackEngineSlot(), this};
};
