#pragma once
// Draws and measures a multi-line text of the score in its text style at one
// zoom: free texts, titles, names, lyrics and the text being edited, whose
// caret, selection and hit tests it also serves. Lines are UTF-8; widths,
// carets and hits count characters. A text whose style index lies outside the
// styles is drawn in style 0; without any style nothing is drawn.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "platform/gfx/GfxFont.h"
#include "platform/gfx/GfxTypes.h"

class CDeviceContext;
class CETextStyleMgr;
class CTextData;

class CTextDataDrawer {
 public:
  CTextDataDrawer(CDeviceContext* dc, const CTextData* textData, const CETextStyleMgr* styles, double zoom,
                  bool centred);
  virtual ~CTextDataDrawer();
  CTextDataDrawer(const CTextDataDrawer&) = delete;
  CTextDataDrawer& operator=(const CTextDataDrawer&) = delete;

  // The style's font height scaled to the zoom (negative: character height).
  int32_t GetScaledHeight() const { return m_spec.height; }
  // The line step, -(scaled height).
  int32_t GetLineHeight() const { return -m_spec.height; }
  bool HasFont() const { return m_font != nullptr; }

  void Draw(int32_t x, int32_t y);
  virtual void DrawLine(int line, int32_t x, int32_t y);
  virtual int32_t GetPrefixWidth(int line, int count);
  int32_t GetLineWidth(int line);
  int32_t GetLineExtent(int line);
  int32_t GetMaxLineWidth();
  int32_t GetMaxLineExtent();
  int32_t GetHeight() const;
  // The character under x of the line under y (both from the block's top
  // left): -1 for x <= 0, the line's length past its end. The line is kept
  // within the text.
  virtual void HitTest(int32_t x, int32_t y, int& charIndex, int& lineIndex);
  // Drawing it twice removes it.
  void DrawCaret(int32_t x, int32_t y, int line, int charPos);
  void DrawSelection(CDeviceContext* dc, int32_t x, int32_t y, int line1, int char1, int line2, int char2);
  static TGfxSize GetTextSize(CDeviceContext* dc, const std::string& text);

 private:
  void SelectOwnFont();
  void RestoreFont();
  int LineCount() const;
  // Null for a line outside the text.
  const std::string* Line(int line) const;
  int32_t CharWidth(char32_t c);
  // The lower end of a line's caret and selection.
  int32_t LowerEnd(int32_t y, int line) const;

  const CTextData* m_text = nullptr;
  const CETextStyleMgr* m_styles = nullptr;
  CDeviceContext* m_dc = nullptr;
  TGfxFontSpec m_spec;
  bool m_centred = false;
  std::unordered_map<char32_t, int32_t> m_widths;
  std::shared_ptr<const CGfxFont> m_font;
  std::shared_ptr<const CGfxFont> m_previousFont;
  int m_nesting = 0;
};
