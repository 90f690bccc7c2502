#pragma once
// The plug-in chain as the playback set-up dialog edits it, without the
// dialog's window: the list of paths in chain order with its selection,
// which buttons the dialog enables, and applying the chain to setting 1824
// and to the running player.

#include <cstdint>
#include <string>
#include <vector>

// The state of the dialog's buttons.
struct TSetupButtons {
  bool change = false, remove = false, apply = false, editor = false, parameters = false;
  bool moveUp = false, moveDown = false;
  // Whether the editor and parameter buttons read "Hide ...".
  bool editorShown = false, parametersShown = false;
};

// What Apply came to: whether a running player opened the new chain again,
// and when not, the plug-in that failed (empty when none was to blame).
struct TSetupApplyResult {
  bool reopened = true;
  std::string failedPlugin;
};

// How the list shows an entry of the chain: a SoundFont is the built-in
// General MIDI instrument playing it, and says so after its path.
std::string PluginChainLabel(const std::string& path);

class CNativePlaybackSetup {
 public:
  static constexpr int32_t kPluginChainSetting = 1824;

  // The chain in use: setting 1824's, or the built-in instrument alone
  // when the setting names none, as the player plays it.
  void Load();
  const std::vector<std::string>& GetPaths() const { return m_paths; }
  int32_t GetSelection() const { return m_selection; }
  void Select(int32_t selection);
  bool IsChanged() const { return m_changed; }

  void Add(const std::string& path);
  // Replaces the selected entry.
  void Change(const std::string& path);
  void MoveUp();
  void MoveDown();
  void Remove();
  // The default search's result (with the chain's newline) as the list.
  void DefaultPlugins(const std::string& found);

  // Stores the chain and reopens the running player (stopped and
  // restarted); the list stays changed while the player failed to open it.
  TSetupApplyResult Apply();

  TSetupButtons GetButtons() const;

  // The chain in the form of setting 1824; empty entries are left out.
  static std::string FormatChain(const std::vector<std::string>& paths);

 private:
  std::vector<std::string> m_paths;
  int32_t m_selection = -1;
  bool m_changed = false;
};
