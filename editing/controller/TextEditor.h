#pragma once
// Edits a multi-line text in place on the score page: its own copy of the
// text, a caret, a selection and the rectangle the text covers, drawn with
// the score's own text drawer so that it looks as it will in the score. The
// controller feeds it keys, characters, clicks and blink ticks and writes the
// text back as one undoable change when editing ends.
//
// Columns count bytes of the UTF-8 lines; the caret never stops inside a
// character, and every move and delete ends within the text.

#include <cstdint>
#include <memory>
#include <string>

#include "notation/TextData.h"
#include "platform/gfx/GfxTypes.h"

class CDeviceContext;
class CETextStyleMgr;
class CTextDataDrawer;
class IScoreViewServices;

class CTextEditor {
 public:
  static constexpr int kBlinkTimer = 3;
  static constexpr int kBlinkMilliseconds = 500;
  static constexpr int kLyricStyle = 1;

  CTextEditor(int32_t anchorX, int32_t anchorY, double zoom, IScoreViewServices* view, const CETextStyleMgr* styles);
  virtual ~CTextEditor();
  CTextEditor(const CTextEditor&) = delete;
  CTextEditor& operator=(const CTextEditor&) = delete;

  virtual void MoveRight();
  virtual void MoveLeft();
  virtual void ClampCaret();
  // The column after a vertical move.
  virtual int MapColumn(int column, int oldLine, int newLine);
  // force: delete the character before the caret even with a selection.
  virtual void DeleteBack(bool force);
  virtual std::unique_ptr<CTextDataDrawer> CreateDrawer(CDeviceContext* dc, const CTextData& text,
                                                        const CETextStyleMgr* styles, double zoom, bool centred);

  void SetText(const CTextData& text);
  const CTextData& GetText() const { return m_text; }
  bool IsModified() const { return m_modified != 0; }
  void SetModified(bool modified) { m_modified = modified ? 1 : 0; }
  // What ends the lyric syllable being edited: space, '-' or '_'.
  char GetSeparator() const { return m_separator; }
  void SetSeparator(char separator) { m_separator = separator; }
  void SetStyleIndex(int index) { m_text.SetStyleIndex(index); }
  int GetCaretColumn() const { return m_caretColumn; }
  int GetCaretLine() const { return m_caretLine; }
  void SetCaret(int column, int line);
  const TGfxRect& GetRect() const { return m_rect; }

  bool HasSelection() const;
  // The selection in text order.
  void GetSelection(int& startColumn, int& startLine, int& endColumn, int& endLine) const;
  bool IsAtStart() const { return m_caretLine == 0 && m_caretColumn == 0; }
  bool IsAtEnd() const;

  // The editing keys by virtual key code; always true.
  bool OnKey(int keyCode, bool shift);
  // False for a control character unless allowed.
  bool InsertChar(int code, bool allowControl);
  // False when the point lies outside the text.
  bool ClickAt(TGfxPoint point, bool startSelection);
  // Key flags 1: the left button is down, the selection follows.
  void MouseMove(TGfxPoint point, uint32_t keyFlags);
  void DeleteSelection();
  void DeleteForward();
  void NewLine();
  std::string GetSelectedText() const;
  // The selected text to the clipboard; nothing without a selection.
  void CopySelection();
  // Types the system clipboard's text at the caret, over the selection: a
  // line feed starts a new line, other control characters are dropped.
  void PasteText();

  void Draw(CDeviceContext* dc, bool withCaret);
  void DrawCaret(CDeviceContext* dc, bool caretOn);

 private:
  int LineLength(int line) const;
  void ClearSelection();
  void MoveVertically(int line);
  // Recomputes the rectangle from the drawer unless the size is fixed.
  void FitRect(CTextDataDrawer& drawer);
  // The drawer counts characters, the text bytes.
  int CharIndex(int line, int column) const;
  int ByteColumn(int line, int charIndex) const;

  uint8_t m_modified = 0;
  int32_t m_anchorX = 0;
  int32_t m_anchorY = 0;
  TGfxRect m_rect;
  CTextData m_text;
  const CETextStyleMgr* m_styles = nullptr;
  int m_caretColumn = 0;
  int m_caretLine = 0;
  int m_selAnchorColumn = 0;
  int m_selEndColumn = 0;
  int m_selAnchorLine = 0;
  int m_selEndLine = 0;
  double m_zoom = 1.0;
  IScoreViewServices* m_view = nullptr;
  uint8_t m_fixedSize = 0;
  char m_separator = ' ';
};
