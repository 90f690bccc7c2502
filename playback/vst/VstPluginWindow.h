#pragma once
// The windows the user interface makes for one plug-in of the built-in
// player's chain (the plug-in's editor window and its parameter dialog), as
// the player that owns them sees them, and the listener they tell when the
// user hides them by their close box.

#include <cstdint>

class CVstEditor;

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
  // Gives the window's client area this size; false when it cannot.
  virtual bool ResizeClient(int32_t width, int32_t height) = 0;
  // The plug-in changed one of its parameters itself.
  virtual void OnParameterAutomated(int32_t index, float value) = 0;
};
