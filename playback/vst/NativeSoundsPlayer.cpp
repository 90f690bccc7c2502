/*
 * Supplies what the general host leaves to a concrete player: which plug-ins to load, what to
 * answer when a plug-in asks about its host, and the windows for editors and parameters. Windows
 * are made through a maker registered from outside, stored by chain index, and then shown or
 * hidden rather than made again. They live until the chain closes. Requests that come from a
 * plug-in, such as a resize or an automated parameter, find their window by matching the current
 * effect's open editor against the stored windows.
 */
#include "playback/vst/NativeSoundsPlayer.h"

#include <cstring>
#include <utility>

#include "platform/gfx/GfxTypes.h"
#include "playback/vst/NativeSoundsMidiOut.h"
#include "playback/vst/VstEditor.h"
#include "playback/vst/VstPlugin.h"

namespace {

void CopyText(void* to, const char* text) {
  if (!to) return;
  // Texts of the interface fill 64-byte buffers, the end mark included.
  std::strncpy(static_cast<char*>(to), text, 63);
  static_cast<char*>(to)[63] = '\0';
}

CVstPluginWindow* Find(const std::map<int32_t, std::unique_ptr<CVstPluginWindow>>& windows, int32_t index) {
  // Looks up with find, since operator[] would add an empty entry for every index asked about.
  const auto it = windows.find(index);
  return it == windows.end() ? nullptr : it->second.get();
}

}  // namespace

// Takes one entry per newline, empty ones included: "a\n\nb\nc" gives "a", "" and "b", and drops
// "c".
std::vector<std::string> SplitPluginChain(const std::string& chain) {
  std::vector<std::string> paths;
  size_t from = 0;
  for (size_t end = chain.find('\n'); end != std::string::npos; end = chain.find('\n', from)) {
    paths.push_back(chain.substr(from, end - from));
    from = end + 1;
  }
  return paths;
}

bool CNativeSoundsPlayer::Close() {
  // The windows go first: they show editors that closing the plug-ins closes.
  m_editorWindows.clear();
  m_parameterWindows.clear();
  return CVstHost::Close();
}

bool CNativeSoundsPlayer::LoadPlugins() {
  const std::vector<std::string> paths = SplitPluginChain(GetChainInUse());
  if (paths.empty()) return false;
  // Set from the first entry before anything loads. ShortMsg reads it to decide whether to change
  // the velocity of notes.
  m_builtInInstrument = IsSoundFontPath(paths.front());
  for (const std::string& path : paths) {
    // A failed load stays in the chain, so that the close unloads it.
    if (!AddPlugin()->Load(path)) return false;
  }
  return true;
}

bool CNativeSoundsPlayer::CanDo(const std::string& text) {
  return text == "sendVstEvents" || text == "sendVstMidiEvent" || text == "sendVstTimeInfo" || text == "sizeWindow" ||
         text == "openFileSelector" || text == "closeFileSelector";
}

TVstIntPtr CNativeSoundsPlayer::Answer(int32_t opcode, int32_t index, TVstIntPtr value, void* ptr, float opt) {
  switch (opcode) {
    case kHostVersion: return 2400;
    case kHostPinConnected: return 1;
    // The time record travels as a pointer inside the integer answer, so the plug-in reads the
    // engine's own record and not a copy.
    case kHostGetTime: return reinterpret_cast<TVstIntPtr>(GetEngine().GetTimeInfo());
    case kHostGetSampleRate: return static_cast<TVstIntPtr>(kSampleRate);
    case kHostGetBlockSize: return kBlockSize;
    case kHostGetVendorString: CopyText(ptr, "Dravoni Corporation"); return 1;
    case kHostGetProductString: CopyText(ptr, "Varentolio"); return 1;
    case kHostGetVendorVersion: return 1058;
    default: return CVstHost::Answer(opcode, index, value, ptr, opt);
  }
}

void CNativeSoundsPlayer::SetEditorWindow(int32_t index, std::unique_ptr<CVstPluginWindow> window) {
  // A window already stored at this index is destroyed by the assignment.
  m_editorWindows[index] = std::move(window);
}

void CNativeSoundsPlayer::SetParametersWindow(int32_t index, std::unique_ptr<CVstPluginWindow> window) {
  m_parameterWindows[index] = std::move(window);
}

CVstPluginWindow* CNativeSoundsPlayer::GetEditorWindow(int32_t index) const { return Find(m_editorWindows, index); }

CVstPluginWindow* CNativeSoundsPlayer::GetParametersWindow(int32_t index) const {
  return Find(m_parameterWindows, index);
}

namespace {

// An editor that reports no size gets a window of this size.
constexpr int32_t kDefaultEditorWidth = 800;
constexpr int32_t kDefaultEditorHeight = 400;

// Neither pointer is owned here. Whoever registers an object must clear or replace the pointer
// before that object goes away.
IVstWindowMaker* g_windowMaker = nullptr;
CVstWndListener* g_openSetupDialog = nullptr;

}  // namespace

// The cast gives null both when no host runs and when the current host is of another kind.
CNativeSoundsPlayer* GetNativeSoundsPlayer() { return dynamic_cast<CNativeSoundsPlayer*>(GetCurrentVstHost()); }

IVstWindowMaker* GetVstWindowMaker() { return g_windowMaker; }

void SetVstWindowMaker(IVstWindowMaker* maker) { g_windowMaker = maker; }

CVstWndListener* GetOpenSetupDialog() { return g_openSetupDialog; }

void SetOpenSetupDialog(CVstWndListener* dialog) { g_openSetupDialog = dialog; }

// Works in a fixed order: ask the editor for its size, make the window, size it, attach the
// editor, open the editor inside the native window. A failure on the way returns null and destroys
// the window made so far. A finished window comes back hidden, and ShowEditor stores and shows it.
std::unique_ptr<CVstPluginWindow> CNativeSoundsPlayer::MakeEditorWindow(int32_t index) {
  if (index < 0 || static_cast<size_t>(index) >= GetPlugins().size() || !GetPlugins()[index]) return nullptr;
  CVstEditor* editor = GetPlugins()[index]->GetEffect().GetEditor();
  TGfxRect rect;
  if (!editor || !editor->GetRect(rect) || !g_windowMaker) return nullptr;
  std::unique_ptr<CVstPluginWindow> window = g_windowMaker->MakeEditorWindow(*this);
  if (!window) return nullptr;
  // Width and height fall back separately: a rectangle of 0 by 300 gives a window of 800 by 300.
  const int32_t width = rect.Width() > 0 ? rect.Width() : kDefaultEditorWidth;
  const int32_t height = rect.Height() > 0 ? rect.Height() : kDefaultEditorHeight;
  if (!window->ResizeClient(width, height)) return nullptr;
  window->SetEditor(editor);
  if (!editor->Open(window->GetNativeWindow())) return nullptr;
  window->Show(false);
  return window;
}

bool CNativeSoundsPlayer::ShowEditor(int32_t index, std::optional<int32_t> top) {
  CVstPluginWindow* window = GetEditorWindow(index);
  if (!window) {
    std::unique_ptr<CVstPluginWindow> made = MakeEditorWindow(index);
    if (!made) return false;
    window = made.get();
    // Stored only once it is complete, so a failed attempt leaves no entry and the next call tries
    // again.
    m_editorWindows[index] = std::move(made);
  }
  // Placed before it is shown, so that it does not jump on the screen. Without a top it stays
  // where it is.
  if (top) window->PlaceAtRight(*top);
  window->Show(true);
  return true;
}

bool CNativeSoundsPlayer::HideEditor(int32_t index) {
  CVstPluginWindow* window = GetEditorWindow(index);
  if (!window) return false;
  // Only hides the window: the editor inside stays open, and the next ShowEditor uses the same
  // window again.
  window->Show(false);
  return true;
}

bool CNativeSoundsPlayer::IsEditorVisible(int32_t index) const {
  const CVstPluginWindow* window = GetEditorWindow(index);
  return window && window->IsVisible();
}

bool CNativeSoundsPlayer::ShowParameters(int32_t index) {
  CVstPluginWindow* window = GetParametersWindow(index);
  if (!window) {
    if (!g_windowMaker) return false;
    // An index outside the chain passes null to the maker and still gets a stored window, unlike
    // ShowEditor, which refuses such an index.
    const bool inChain = index >= 0 && static_cast<size_t>(index) < GetPlugins().size();
    std::unique_ptr<CVstPluginWindow> made =
        g_windowMaker->MakeParametersWindow(inChain ? GetPlugins()[index].get() : nullptr, *this);
    if (!made) return false;
    window = made.get();
    m_parameterWindows[index] = std::move(made);
  }
  window->Show(true);
  return true;
}

bool CNativeSoundsPlayer::HideParameters(int32_t index) {
  CVstPluginWindow* window = GetParametersWindow(index);
  if (!window) return false;
  window->Show(false);
  return true;
}

bool CNativeSoundsPlayer::AreParametersVisible(int32_t index) const {
  const CVstPluginWindow* window = GetParametersWindow(index);
  return window && window->IsVisible();
}

void CNativeSoundsPlayer::OnVstWndHidden() {
  if (CVstWndListener* dialog = GetOpenSetupDialog()) dialog->OnVstWndHidden();
}

// Compares editor pointers, since the current effect does not carry its chain index. A closed
// editor counts as no window.
int32_t CNativeSoundsPlayer::FindCurrentEditorWindow() const {
  const CVstEffect* effect = GetCurrentEffect();
  const CVstEditor* editor = effect ? effect->GetEditor() : nullptr;
  if (!editor || !editor->IsOpen()) return -1;
  for (const auto& [index, window] : m_editorWindows) {
    if (window && window->GetEditor() == editor) return index;
  }
  return -1;
}

bool CNativeSoundsPlayer::ResizeEditorWindow(int32_t width, int32_t height) {
  // With no match the index is -1, for which no editor window is normally stored; the lookup then
  // gives null and the answer is false.
  CVstPluginWindow* window = GetEditorWindow(FindCurrentEditorWindow());
  return window && window->ResizeClient(width, height);
}

// The player keeps the host's bypass handling and shows the new value in the
// plug-in's parameter dialog, when its editor is open and the dialog exists.
void CNativeSoundsPlayer::AnswerAutomation(int32_t index, float value) {
  CVstHost::AnswerAutomation(index, value);
  // Two indexes meet here: index is the parameter within the plug-in, chainIndex the place of the
  // plug-in in the chain.
  const int32_t chainIndex = FindCurrentEditorWindow();
  if (chainIndex < 0 || !GetEditorWindow(chainIndex)) return;
  if (CVstPluginWindow* dialog = GetParametersWindow(chainIndex)) dialog->OnParameterAutomated(index, value);
}
