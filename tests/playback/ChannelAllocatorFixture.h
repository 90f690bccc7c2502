/*
 * Sets up the surroundings of a channel allocator for tests and puts back what it replaced. The
 * constructor installs the settings and the console for the whole process and gives the document
 * its MIDI model; a test then calls Allocator, which builds the allocator and hands it to the
 * engine. Only after that may Slot be used, while Used needs just the document.
 */
#pragma once
// A channel allocator on fake device ports, served to the model through a
// recording playback engine, with the application options it reads declared
// and a playback console that records its notices.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "app/document/Varentolio4Doc.h"
#include "app/settings/AppSettings.h"
#include "app/settings/PropertiesOwner.h"
#include "midi/Midi.h"
#include "midi/MidiInstrument.h"
#include "midi/MidiInstrumentSet.h"
#include "platform/registry/RegistryFile.h"
#include "platform/registry/TestTempFolder.h"
#include "playback/PlaybackChannelAllocator.h"
#include "playback/PlaybackConsoleLink.h"
#include "playback/RecordingPlaybackEngine.h"
#include "playback/devices/FakeDevicePorts.h"
#include "playback/devices/MidiDeviceNames.h"

class CRecordingConsole : public IPlaybackConsole {
 public:
  int OnMidiUpdate(CVarentolio4Doc*, int code, void*) override {
    codes.push_back(code);
    return code;
  }
  void Reopen() override { ++reopened; }

  std::vector<int> codes;
  int reopened = 0;
};

class ChannelAllocatorFixture : public ::testing::Test {
 protected:
  ChannelAllocatorFixture() {
    settings.CreatePropertySet(false);
    settings.DeclareDword(1284, false, 0x000000);
    settings.DeclareDword(1285, false, 0x0000FF);
    settings.CreateSettingsSet(false);
    settings.DeclareBool(1825, false, false);
    settings.DeclareBool(1429, false, true);
    // Both setters return what was installed before, which the destructor needs to put back so
    // that later tests do not reach members of a destroyed fixture.
    m_previousSettings = SetAppSettings(&settings);
    m_previousConsole = SetPlaybackConsole(&console);
    doc.SetMidi(std::make_unique<CMidi>());
    doc.GetMidi()->SetDocument(&doc);
  }
  ~ChannelAllocatorFixture() override {
    // The engine outlives the allocator, being declared before it, so its pointer is cleared
    // before the members go.
    engine.channelAllocator = nullptr;
    SetPlaybackConsole(m_previousConsole);
    SetAppSettings(m_previousSettings);
  }

  // The allocator over output devices with these names, those of the stored
  // names enabled.
  CPlaybackChannelAllocator& Allocator(std::vector<std::string> outputs, const std::string& storedNames = "",
                                       std::vector<std::string> inputs = {}) {
    // Device names and stored names are in place before the allocator is constructed. A second
    // call destroys the previous allocator, so references and slots taken from it are no longer
    // valid.
    ports.outputs = std::move(outputs);
    ports.inputs = std::move(inputs);
    EXPECT_TRUE(registry.WriteString(kMidiDevicesSection, kOutputDeviceNamesValue, storedNames));
    allocator = std::make_unique<CPlaybackChannelAllocator>(ports, &registry);
    engine.channelAllocator = allocator.get();
    return *allocator;
  }
  // A used instrument of the document on a port and channel, as a channel
  // check left it.
  CMidiInstrument* Used(int port, int channel, int program = 0) {
    CMidiInstrument* instrument = doc.GetInstrumentSet().CreateInstrument();
    instrument->SetPort(port);
    instrument->SetChannel(static_cast<uint8_t>(channel));
    instrument->SetProgram(static_cast<uint8_t>(program));
    instrument->AddUse();
    // Comes last, so that the instrument starts clean whatever the calls above did to the flag.
    instrument->SetDirty(false);
    return instrument;
  }
  // The slot is dereferenced unchecked: port and channel must exist in the current allocator.
  const TMidiChannelSlot& Slot(int port, int channel) { return *allocator->FindSlot(port, channel); }
  bool Sent(uint32_t word) const {
    for (const TSentWord& sent : engine.sent) {
      if (sent.word == word) return true;
    }
    return false;
  }

  // Order matters: the registry's path is built from the folder, and the allocator, which holds
  // the registry's address, is destroyed before it.
  TestTempFolder folder;
  CRegistryFile registry{folder / "settings.ini"};
  IPropertiesOwner settings;
  CRecordingConsole console;
  CFakeDevicePorts ports;
  CRecordingPlaybackEngine engine;
  std::unique_ptr<CPlaybackChannelAllocator> allocator;
  CVarentolio4Doc doc;

 private:
  IPropertiesOwner* m_previousSettings = nullptr;
  IPlaybackConsole* m_previousConsole = nullptr;
};
