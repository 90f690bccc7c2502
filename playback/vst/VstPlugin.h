#pragma once
// One plug-in of the built-in player's chain: a shared object with the
// interface's entry point, or a SoundFont (".sf2", ".sf3") that the program's
// own General MIDI instrument plays.

#include <functional>
#include <string>

#include "platform/dynlib/DynamicLibrary.h"
#include "playback/vst/VstEffect.h"

class CVstPlugin {
 public:
  using TEntry = std::function<TVstEffectRecord*(TVstHostCallback)>;

  CVstPlugin() = default;
  ~CVstPlugin();
  CVstPlugin(const CVstPlugin&) = delete;
  CVstPlugin& operator=(const CVstPlugin&) = delete;

  [[nodiscard]] bool Load(const std::string& path);
  // A plug-in built into the program: its entry point without a library.
  void LoadBuiltIn(TEntry entry) { m_entry = std::move(entry); }
  bool Instantiate();
  bool Unload();

  CVstEffect& GetEffect() { return m_effect; }
  // The path last given to Load; empty for a built-in plug-in.
  const std::string& GetPath() const { return m_path; }
  bool IsLoaded() const { return m_library != nullptr || static_cast<bool>(m_entry); }

 private:
  std::string m_path;
  TLibraryHandle m_library = nullptr;
  TEntry m_entry;
  CVstEffect m_effect;
};

// Whether a chain entry names a SoundFont rather than a plug-in library.
bool IsSoundFontPath(const std::string& path);
