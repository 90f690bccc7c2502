#pragma once
// The windows the user interface makes for one plug-in of the built-in
// player's chain (the plug-in's editor window and its parameter dialog), as
// the player that owns them sees them, the listener they tell when the user
// hides them by their close box, and the maker the user interface installs.

#include <cstdint>
#include <memory>

class CVstEditor;
class CVstPlugin;

class CVstWndListener {
 public:
  virtual ~CVstWndListener() = default;
  virtual void OnVstWndHidden() = 0;
};

class CVstPluginWindow {
 public:
  virtual ~CVstPluginWindow() = default;
  // The plug-in editor shown in the window; null for a parameter dialog.
  virtual CVstEditor* GetEditor() const { return nullptr; }
  virtual void SetEditor(CVstEditor* editor) { (void)editor; }
  // The handle of the window a plug-in's editor opens in (an X11 window);
  // null where there is none, as under Wayland without X11.
  virtual void* GetNativeWindow() { return nullptr; }
  // Gives the window's client area this size; false when it cannot.
  virtual bool ResizeClient(int32_t width, int32_t height) = 0;
  // Moves the window to the right edge of the desktop's work area, at this
  // top, keeping its size.
  virtual void PlaceAtRight(int32_t top) { (void)top; }
  // The plug-in changed one of its parameters itself.
  virtual void OnParameterAutomated(int32_t index, float value) = 0;
  virtual bool IsVisible() const { return false; }
  virtual void Show(bool show) { (void)show; }
};

// Makes the plug-in windows; the user interface installs one.
class IVstWindowMaker {
 public:
  virtual ~IVstWindowMaker() = default;
  // A hidden, empty editor window; null when none can be made.
  virtual std::unique_ptr<CVstPluginWindow> MakeEditorWindow(CVstWndListener& listener) = 0;
  // The shown-to-be parameter dialog of the plug-in (null: an empty one);
  // null when it cannot be made.
  virtual std::unique_ptr<CVstPluginWindow> MakeParametersWindow(CVstPlugin* plugin, CVstWndListener& listener) = 0;
};

// The maker in use; null without a user interface. The caller keeps it.
IVstWindowMaker* GetVstWindowMaker();
void SetVstWindowMaker(IVstWindowMaker* maker);

// The playback set-up dialog while it is open; null when none is.
CVstWndListener* GetOpenSetupDialog();
void SetOpenSetupDialog(CVstWndListener* dialog);
