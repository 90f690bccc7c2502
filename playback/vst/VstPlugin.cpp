/*
 * Gives the host one way to reach an effect, whether it comes from a plug-in library or from a
 * SoundFont file played by the General MIDI instrument. Load only settles the entry function,
 * Instantiate calls it and attaches the record it returns, and Unload undoes both.
 */
#include "playback/vst/VstPlugin.h"

#include <algorithm>
#include <cctype>

#include "playback/vst/GeneralMidiInstrument.h"
#include "playback/vst/VstHost.h"

bool IsSoundFontPath(const std::string& path) {
  if (path.size() < 4) return false;
  std::string extension = path.substr(path.size() - 4);
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return extension == ".sf2" || extension == ".sf3";
}

CVstPlugin::~CVstPlugin() {
  if (IsLoaded()) Unload();
}

bool CVstPlugin::Load(const std::string& path) {
  // Loading again lets the previous library go rather than leak it.
  if (IsLoaded()) Unload();
  // Set before a step can fail, so a plug-in that did not load keeps its path.
  m_path = path;
  if (IsSoundFontPath(path)) {
    m_entry = [path](TVstHostCallback host) { return CreateGeneralMidiInstrument(host, path); };
    return true;
  }
  m_library = LoadDynamicLibrary(path);
  if (!m_library) return false;
  void* entry = FindLibrarySymbol(m_library, kVstEntryName);
  if (!entry) entry = FindLibrarySymbol(m_library, kVstLegacyEntryName);
  if (!entry) {
    Unload();
    return false;
  }
  m_entry = reinterpret_cast<TVstEntry>(entry);
  return true;
}

bool CVstPlugin::Instantiate() {
  if (!m_entry) return false;
  TVstEffectRecord* record = m_entry(VstHostCallback);
  return record && m_effect.Attach(record);
}

bool CVstPlugin::Unload() {
  // The effect is detached before the library is freed, since a library plug-in's record points to
  // functions inside it.
  m_effect.Detach();
  m_entry = nullptr;
  FreeDynamicLibrary(m_library);
  m_library = nullptr;
  return true;
}
