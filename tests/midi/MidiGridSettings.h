#pragma once
// The application's display settings of the MIDI grid, installed for one
// test: times as bar:beat:tick (1282 at 0) or ticks, velocities as numbers
// (1283 not 0) or percentages.

#include "app/settings/AppSettings.h"
#include "app/settings/PropertiesOwner.h"

class MidiGridSettings {
 public:
  MidiGridSettings(int timeDisplay, int velocityDisplay) {
    m_settings.CreateSettingsSet(false);
    m_settings.DeclareInt(1282, false, timeDisplay);
    m_settings.DeclareInt(1283, false, velocityDisplay);
    m_before = SetAppSettings(&m_settings);
  }
  MidiGridSettings(const MidiGridSettings&) = delete;
  MidiGridSettings& operator=(const MidiGridSettings&) = delete;
  ~MidiGridSettings() { SetAppSettings(m_before); }

 private:
  IPropertiesOwner m_settings;
  IPropertiesOwner* m_before;
};
