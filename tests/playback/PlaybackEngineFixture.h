#pragma once
// The playback engine on the timer library, bound as the program binds it,
// on a stepped clock, playing into a software device that keeps what it gets
// ("VST plugins", port 1). The library's message calls are logged, and the
// views, consoles and listeners record what they were told.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "midi/Midi.h"
#include "midi/MidiInstrument.h"
#include "midi/MidiNote.h"
#include "midi/MidiModelFixture.h"
#include "platform/registry/RegistryFile.h"
#include "platform/registry/TestTempFolder.h"
#include "playback/MidiEventFeeder.h"
#include "playback/MidiPlaybackWindow.h"
#include "playback/MidiPlayerEngine.h"
#include "playback/PlayHints.h"
#include "playback/PlaybackChannelAllocator.h"
#include "playback/PlaybackEngine.h"
#include "playback/PlaybackNotices.h"
#include "playback/devices/FakeDevicePorts.h"
#include "playback/devices/MidiDeviceNames.h"
#include "playback/timer/SoftwareDeviceFixture.h"

// Every word the program handed to the library's message call.
inline std::vector<std::pair<uint32_t, uint32_t>>& LibraryWords() {
  static std::vector<std::pair<uint32_t, uint32_t>> words;
  return words;
}

inline int LoggingMidiMessage(uint32_t word, uint32_t parameter) {
  LibraryWords().emplace_back(word, parameter);
  return rv5timer::MidiMessage(word, parameter);
}

class CLoggingTimerModule : public ITimerLibraryModule {
 public:
  explicit CLoggingTimerModule(std::shared_ptr<CBuiltInTimerModule> inner) : m_inner(std::move(inner)) {}
  void* FindExport(const char* name) const override {
    if (std::strcmp(name, "MidiMessage") == 0) return reinterpret_cast<void*>(&LoggingMidiMessage);
    return m_inner->FindExport(name);
  }

 private:
  std::shared_ptr<CBuiltInTimerModule> m_inner;
};

struct TViewNotice {
  CMidi* model;
  int code;
  bool on;                           // highlights
  const CMidiTrackEvent* note;       // highlights
  std::vector<int32_t> partTimes;    // time hints
  int32_t playTime;                  // time hints
  bool playing;                      // time hints
};

class CRecordingNotices : public IPlaybackNotices {
 public:
  void UpdateAllViews(CVarentolio4Doc* doc, int code, CHint* hint) override {
    TViewNotice notice{doc->GetMidi(), code, false, nullptr, {}, 0, false};
    if (auto* highlight = dynamic_cast<CPlayHighlight*>(hint)) {
      notice.on = highlight->on != 0;
      notice.note = highlight->noteEvent;
    }
    views.push_back(notice);
  }
  void UpdateMidiViews(CVarentolio4Doc* doc, int code, CHint* hint) override {
    TViewNotice notice{doc->GetMidi(), code, false, nullptr, {}, 0, false};
    if (auto* time = dynamic_cast<CPlayTimeHint*>(hint)) {
      notice.partTimes = time->partTimes;
      notice.playTime = time->playTime;
      notice.playing = time->playing != 0;
    }
    midiViews.push_back(notice);
  }
  void NotifyMiniConsole(int code) override { miniConsole.push_back(code); }
  void RefreshConsoleTime(CMidi*) override { ++timeRefreshes; }
  void OfferOutputChoice(const std::string& text) override { offers.push_back(text); }

  std::vector<TViewNotice> views;
  std::vector<std::string> offers;
  std::vector<TViewNotice> midiViews;
  std::vector<int> miniConsole;
  int timeRefreshes = 0;
};

class CRecordingListener : public IPlaybackListener {
 public:
  void OnPlaybackNotice(uint32_t message, uint32_t wParam, int32_t) override { notices.emplace_back(message, wParam); }
  std::vector<std::pair<uint32_t, uint32_t>> notices;
};

// A short message as the device got it.
struct TDeviceMessage {
  uint32_t word;
  int32_t tick;  // the clock's play time when the message was seen
  int64_t micros;  // since the clock started
};

class PlaybackEngineFixture : public ::testing::Test {
 protected:
  static constexpr int32_t kBar = 480;  // a 4/4 bar at 120 ticks a quarter
  static constexpr int64_t kStartMicros = 1000000;
  static constexpr int64_t kStepMicros = 1000000 / 240 + 1;

  // procs: the routines of the software device, the test's recorder unless
  // given.
  explicit PlaybackEngineFixture(const TSoftwareMidiOutProcs& procs = RecordingSoftwareProcs()) {
    m_previousProcs = GetSoftwareMidiOutProcs();
    SetSoftwareMidiOutProcs(procs);
    SoftwareDeviceLog().count = 1;
    SoftwareDeviceLog().Take();
    LibraryWords().clear();
    module = std::make_shared<CBuiltInTimerModule>(clock, false);
    EXPECT_TRUE(binding.BindTimerLibrary(std::make_shared<CLoggingTimerModule>(module), engine.GetWindow(true)->GetTimerWindow()));
    ports.outputs = {"VST plugins"};
    EXPECT_TRUE(registry.WriteString(kMidiDevicesSection, kOutputDeviceNamesValue, "VST plugins\n"));
    allocator = std::make_unique<CPlaybackChannelAllocator>(ports, &registry);
    engine.SetChannelAllocator(allocator.get());
  }

  ~PlaybackEngineFixture() override {
    if (CMidiPlaybackWindow* window = engine.GetWindow(false)) window->Stop();
    engine.SetChannelAllocator(nullptr);
    binding.UnloadTimerLibrary();
    SetSoftwareMidiOutProcs(m_previousProcs);
  }

  CMidiPlaybackWindow& Window() { return *engine.GetWindow(true); }

  // Steps the clock by a 240th of a second and pumps the window after each
  // step, stamping what reached the device with the clock's play time.
  void Step(int steps = 1) {
    for (int k = 0; k < steps; ++k) {
      clock.Advance(kStepMicros);
      const int32_t now = module->Library().ClockTime();
      for (uint32_t word : SoftwareDeviceLog().Take()) device.push_back({word, now, clock.Now() - kStartMicros});
      Window().PumpMessages();
    }
  }
  // Steps until the clock went on by the ticks (or stopped).
  void Run(int32_t ticks) {
    const int32_t target = module->Library().ClockTime() + ticks;
    for (int k = 0; k < 4 * ticks + 8 && module->Library().ClockTime() < target && Window().IsPlaying(); ++k) Step();
  }
  // Steps until the window stops playing, at most the steps given.
  void RunToEnd(int most) {
    for (int k = 0; k < most && Window().IsPlaying(); ++k) Step();
  }
  // The note-ons and note-offs the device got.
  std::vector<TDeviceMessage> Notes() const {
    std::vector<TDeviceMessage> notes;
    for (const TDeviceMessage& m : device) {
      const uint32_t status = m.word & 0xF0;
      if (status == 0x90 || status == 0x80) notes.push_back(m);
    }
    return notes;
  }
  // The records waiting in a play buffer.
  std::vector<TTimerEvent> Records(TBufferHandle buffer) {
    std::vector<TTimerEvent> records;
    module->Library().WithBuffer(buffer, 0, [&](CTimerEventBuffer& b) {
      b.ForEach([&](const TTimerEvent& record) { records.push_back(record); });
      return 0;
    });
    return records;
  }
  bool LibraryGot(uint32_t word) const {
    for (const auto& [sent, parameter] : LibraryWords()) {
      if (sent == word) return true;
    }
    return false;
  }

  CSteppedTimerClock clock{kStartMicros};
  std::shared_ptr<CBuiltInTimerModule> module;
  CTimerLibraryBinding binding;
  CPlaybackEngine engine{binding};
  CHookInstaller<IMidiPlaybackEngine*> installEngine{MidiPlaybackEngineSlot(), &engine};
  CRecordingNotices notices;
  CHookInstaller<IPlaybackNotices*> installNotices{PlaybackNoticesSlot(), &notices};
  TestTempFolder folder;
  CRegistryFile registry{folder / "settings.ini"};
  CFakeDevicePorts ports;
  std::unique_ptr<CPlaybackChannelAllocator> allocator;
  std::vector<TDeviceMessage> device;

 private:
  TSoftwareMidiOutProcs m_previousProcs;
};

// A MIDI document (no play order) of 4/4 bars with one instrument.
struct PlainModel {
  explicit PlainModel(int bars) {
    doc.SetMidi(std::make_unique<CMidi>());
    root = doc.GetMidi();
    root->SetDocument(&doc);
    part = root->CreatePart(0);
    for (int k = 0; k < bars; ++k) AppendBars(*part, {{4, 4}});
    instrument = root->CreateInstrument();
  }
  CMidiNote* Note(int bar, int32_t tick, int32_t length, int32_t pitch = 60, CMidiPart* in = nullptr) {
    CMidiPart* target = in ? in : part;
    auto* note = new CMidiNote(root->NewObjectId(), pitch, 90, tick, length);
    target->GetSystem(bar)->GetFirstMeasure()->InsertEvent(note);
    note->SetInstrument(instrument);
    return note;
  }
  CMidiPlayerEngine& Player() { return *dynamic_cast<CMidiPlayerEngine*>(root->GetPlayer(false)); }

  CMidiTestDocument doc;
  CMidi* root = nullptr;
  CMidiPart* part = nullptr;
  CMidiInstrument* instrument = nullptr;
};
