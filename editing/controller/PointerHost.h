#pragma once
// What the pointer's buttons ask of the score view besides its services:
// the auto-tuplet question, the text-style menu over an open editor, the
// zoom of a band or a right click, and the status texts of the pointer's
// place. The view answers with its message box, menus and zoom; tests answer
// directly.

#include <cstdint>
#include <string>

#include "platform/gfx/GfxTypes.h"

class CScoreClipboard;

// A message box with Yes and No and a check box that stops the question in
// future; the host fills in the answer and the box's state.
struct TCheckedQuestion {
  std::string caption;
  std::string message;
  std::string checkText;
  bool yes = false;
  bool ticked = false;
};

class IPointerHost {
 public:
  virtual ~IPointerHost() = default;
  virtual void Ask(TCheckedQuestion& question) = 0;
  // The style chosen from the lyric or the text styles' menu, which shows
  // the editor's current style; negative when none was chosen.
  virtual int32_t ChooseTextStyle(bool lyric, int32_t current) = 0;
  // The band in view pixels at the view's zoom becomes the view.
  virtual void ZoomToRect(const TGfxRect& band) = 0;
  // Zooms about a point at zoom 100 by the factor.
  virtual void ZoomAbout(int32_t x100, int32_t y100, double factor) = 0;
  // The status texts of the pointer's place; answers the band's fifth word.
  virtual int32_t UpdateStatusTexts(int32_t x, int32_t y) = 0;
  // What the paste modes' click pastes; null pastes nothing.
  virtual CScoreClipboard* GetClipboard() { return nullptr; }
};
