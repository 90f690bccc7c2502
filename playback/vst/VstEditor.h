#pragma once
// A plug-in's own editor: opened inside a window the user interface makes
// (its native handle), kept idle and measured.

#include "platform/gfx/GfxTypes.h"

class CVstEffect;

class CVstEditor {
 public:
  explicit CVstEditor(CVstEffect& effect) : m_effect(effect) {}
  CVstEditor(const CVstEditor&) = delete;
  CVstEditor& operator=(const CVstEditor&) = delete;

  // False for a null window.
  [[nodiscard]] bool Open(void* window);
  void Close();
  bool Idle();
  // False when the plug-in gives no rectangle.
  bool GetRect(TGfxRect& rect);

  bool IsOpen() const { return m_window != nullptr; }
  void* GetWindow() const { return m_window; }
  CVstEffect& GetEffect() const { return m_effect; }

 private:
  CVstEffect& m_effect;
  void* m_window = nullptr;
};
