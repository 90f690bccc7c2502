/*
 * Turns editor calls into opcodes for the plug-in; m_window marks the editor as open, so a second
 * Close sends nothing.
 */
#include "playback/vst/VstEditor.h"

#include "playback/vst/VstEffect.h"

bool CVstEditor::Open(void* window) {
  if (!window) return false;
  m_effect.Dispatch(kEffEditOpen, 0, 0, window, 0.0f);
  m_window = window;
  return true;
}

void CVstEditor::Close() {
  if (!m_window) return;
  m_effect.Dispatch(kEffEditClose, 0, 0, nullptr, 0.0f);
  m_window = nullptr;
}

bool CVstEditor::Idle() { return m_effect.Dispatch(kEffEditIdle, 0, 0, nullptr, 0.0f); }

bool CVstEditor::GetRect(TGfxRect& rect) {
  TVstEditorRect* stored = nullptr;
  // The plug-in answers with a pointer to its own rectangle, whose fields are copied out.
  if (!m_effect.Dispatch(kEffEditGetRect, 0, 0, &stored, 0.0f) || !stored) return false;
  rect = TGfxRect{stored->left, stored->top, stored->right, stored->bottom};
  return true;
}
