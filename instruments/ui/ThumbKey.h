#pragma once
// The small staff on the transposition sheet's Type page: the clef and key
// signature chosen, drawn with the music font. What is being chosen shows in
// the text colour, what stays in grey; for a change of pitch the control is
// blank.

#include <wx/window.h>

#include <cstdint>

typedef struct _cairo cairo_t;

struct TThumbColours {
  uint32_t window = 0xFFFFFF;
  uint32_t text = 0;
  uint32_t grey = 0x808080;
  uint32_t face = 0xD0D0D0;
};

class CThumbKey : public wxWindow {
 public:
  static constexpr int kWidth = 150;
  static constexpr int kHeight = 90;

  CThumbKey(wxWindow* parent, int id);

  // Draws the picture for the kind (0 clef, 1 key, 2 pitch), clef kind and
  // key into a rectangle of the size at the context's origin.
  static void Draw(cairo_t* cr, int width, int height, int32_t kind, int32_t clefKind, int32_t key,
                   const TThumbColours& colours);
  // The colours of the system's theme.
  static TThumbColours SystemColours();

 private:
  void OnPaint(wxPaintEvent& event);
};
