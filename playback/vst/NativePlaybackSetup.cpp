/*
 * Keeps an editable copy of the plug-in chain apart from the chain that is playing. Load fills the
 * list from the chain in use, the edit methods change it and mark it changed, and Apply writes it
 * to the settings and reopens the running player from there. The selection is an index into the
 * list, or -1 for none. GetButtons derives the enabled buttons from the selection, the changed
 * mark and the running player, and the two move methods use its answer as their own guard.
 */
#include "playback/vst/NativePlaybackSetup.h"

#include <utility>

#include "app/settings/AppSettings.h"
#include "app/settings/PropertiesOwner.h"
#include "playback/vst/NativeSoundsMidiOut.h"
#include "playback/vst/NativeSoundsPlayer.h"
#include "playback/vst/VstPlugin.h"

// Ends each kept path with a newline, the form SplitPluginChain reads: "a", "" and "b" become
// "a\nb\n".
std::string CNativePlaybackSetup::FormatChain(const std::vector<std::string>& paths) {
  std::string chain;
  for (const std::string& path : paths) {
    if (!path.empty()) chain += path + "\n";
  }
  return chain;
}

std::string PluginChainLabel(const std::string& path) {
  return IsSoundFontPath(path) ? path + "  (built-in General MIDI instrument)" : path;
}

void CNativePlaybackSetup::Load() {
  m_paths = SplitPluginChain(GetChainInUse());
  m_selection = -1;
  m_changed = false;
}

void CNativePlaybackSetup::Select(int32_t selection) {
  m_selection = selection >= 0 && static_cast<size_t>(selection) < m_paths.size() ? selection : -1;
}

void CNativePlaybackSetup::Add(const std::string& path) {
  m_paths.push_back(path);
  m_changed = true;
}

void CNativePlaybackSetup::Change(const std::string& path) {
  if (m_selection < 0) return;
  m_paths[m_selection] = path;
  m_changed = true;
}

// The first entry stays first: the entries below it move among themselves.
void CNativePlaybackSetup::MoveUp() {
  // True from selection 2 on, so both swapped indexes are at least 1.
  if (!GetButtons().moveUp) return;
  std::swap(m_paths[m_selection - 1], m_paths[m_selection]);
  --m_selection;
  m_changed = true;
}

void CNativePlaybackSetup::MoveDown() {
  if (!GetButtons().moveDown) return;
  std::swap(m_paths[m_selection], m_paths[m_selection + 1]);
  ++m_selection;
  m_changed = true;
}

void CNativePlaybackSetup::Remove() {
  if (m_selection < 0) return;
  m_paths.erase(m_paths.begin() + m_selection);
  // The entries below have moved up by one, so the old index would name another plug-in or lie
  // past the end.
  m_selection = -1;
  m_changed = true;
}

void CNativePlaybackSetup::DefaultPlugins(const std::string& found) {
  std::string chain = found;
  // SplitPluginChain drops text after the last newline, so an unended last path would be lost.
  if (!chain.empty() && chain.back() != '\n') chain += '\n';
  m_paths = SplitPluginChain(chain);
  m_selection = -1;
  m_changed = true;
}

TSetupApplyResult CNativePlaybackSetup::Apply() {
  // The trip through the text form drops empty entries, as the player will see the chain. The list
  // can shrink, so the selection is checked again.
  m_paths = SplitPluginChain(FormatChain(m_paths));
  if (m_selection >= static_cast<int32_t>(m_paths.size())) m_selection = -1;
  if (IPropertiesOwner* settings = GetAppSettings()) {
    (void)settings->SetSettingString(kPluginChainSetting, FormatChain(m_paths));  // the player reads it back below
  }
  // Without a running player reopened keeps its default of true, and the list then counts as
  // unchanged.
  TSetupApplyResult result;
  if (CNativeSoundsPlayer* player = GetNativeSoundsPlayer()) {
    CPlayerEngine& engine = player->GetEngine();
    (void)engine.StopTimer();  // stopped or not, the chain closes
    (void)player->Close();     // a chain that closed badly is opened afresh all the same
    result.reopened = player->Open();
    if (!result.reopened) result.failedPlugin = player->GetFailedPlugin();
    (void)engine.StartTimer();  // without a chain the timer renders silence
  }
  // The editor buttons act on the running chain: they stay off until one
  // opens from the list shown.
  m_changed = !result.reopened;
  return result;
}

TSetupButtons CNativePlaybackSetup::GetButtons() const {
  const CNativeSoundsPlayer* player = GetNativeSoundsPlayer();
  const int32_t s = m_selection;
  const int32_t n = static_cast<int32_t>(m_paths.size());
  TSetupButtons buttons;
  buttons.change = s != -1;
  buttons.remove = s >= 0;
  buttons.apply = m_changed && player;
  buttons.editor = buttons.parameters = player && !m_changed && s != -1;
  buttons.moveUp = s >= 2;
  // With three entries, selection 1 can move down but 0 and 2 cannot.
  buttons.moveDown = s >= 1 && s + 1 < n;
  buttons.editorShown = player && s != -1 && player->IsEditorVisible(s);
  buttons.parametersShown = player && s != -1 && player->AreParametersVisible(s);
  return buttons;
}
