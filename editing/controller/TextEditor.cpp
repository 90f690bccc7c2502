/*
 * Edits a short text in place on a score view, with caret, selection, clipboard, mouse and
 * drawing. Columns are byte offsets into UTF-8 lines; ClampCaret pulls the caret back into the
 * text and onto the first byte of a character, while CharIndex and ByteColumn translate to and
 * from the character counts the drawer uses. The selection is an anchor and an end in either
 * order, and equal when nothing is selected. Drawing lays the text out anew and fits m_rect, which
 * ClickAt later tests the pointer against.
 */
#include "editing/controller/TextEditor.h"

#include <algorithm>
#include <climits>

#include "display/painter/TextDataDrawer.h"
#include "editing/controller/ScoreViewServices.h"
#include "platform/clipboard/Clipboard.h"
#include "platform/gfx/DeviceContext.h"

namespace {

constexpr int kBackspace = 8;
constexpr int kReturn = 13;
constexpr int kPageUp = 0x21;
constexpr int kPageDown = 0x22;
constexpr int kEnd = 0x23;
constexpr int kHome = 0x24;
constexpr int kLeft = 0x25;
constexpr int kUp = 0x26;
constexpr int kRight = 0x27;
constexpr int kDown = 0x28;
constexpr int kDelete = 0x2E;
constexpr COLORREF kSelectionGrey = 0xAAAAAA;
constexpr int32_t kInitialSize = 100;
constexpr int32_t kRightMargin = 5;

// The later bytes of a UTF-8 character have the bit form 10xxxxxx. In C3 A9 the second byte is
// one, the first is not.
bool IsContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// The UTF-8 bytes of a code point below 0x110000.
std::string Utf8(int code) {
  // The first byte tells the length and each later one carries six bits: 0xE9 gives C3 A9, and
  // 0x20AC gives E2 82 AC.
  std::string out;
  const auto c = static_cast<uint32_t>(code);
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
  return out;
}

}  // namespace

CTextEditor::CTextEditor(int32_t anchorX, int32_t anchorY, double zoom, IScoreViewServices* view,
                         const CETextStyleMgr* styles)
    : m_anchorX(anchorX),
      m_anchorY(anchorY),
      m_rect{anchorX, anchorY, anchorX + kInitialSize, anchorY + kInitialSize},
      m_styles(styles),
      m_zoom(zoom),
      m_view(view) {
  m_text.Init();
  if (m_view) m_view->SetTimer(kBlinkTimer, kBlinkMilliseconds);
}

CTextEditor::~CTextEditor() = default;

void CTextEditor::SetText(const CTextData& text) {
  m_text = text;
  // An empty text still gets one line, so that the caret has a line to stand in.
  if (m_text.GetLines().empty()) m_text.GetLines().emplace_back();
  ClampCaret();
}

void CTextEditor::SetCaret(int column, int line) {
  m_caretColumn = column;
  m_caretLine = line;
  ClampCaret();
}

// A line outside the text has length 0, so callers may ask without checking the index first.
int CTextEditor::LineLength(int line) const {
  const auto& lines = m_text.GetLines();
  return line >= 0 && line < static_cast<int>(lines.size()) ? static_cast<int>(lines[line].size()) : 0;
}

void CTextEditor::MoveRight() {
  const auto& lines = m_text.GetLines();
  // Steps one byte, then over the rest of the character: from column 0 before a two-byte character
  // the caret goes to 1 and on to 2. At the line's end it runs one past it, which the callers
  // clamp.
  ++m_caretColumn;
  if (m_caretLine < 0 || m_caretLine >= static_cast<int>(lines.size())) return;
  const std::string& line = lines[m_caretLine];
  while (m_caretColumn > 0 && m_caretColumn < static_cast<int>(line.size()) && IsContinuation(line[m_caretColumn]))
    ++m_caretColumn;
}

void CTextEditor::MoveLeft() {
  const auto& lines = m_text.GetLines();
  // The mirror of MoveRight: from column 2 behind a two-byte character it goes to 1 and on to 0.
  // From column 0 it gives -1, which the callers clamp.
  --m_caretColumn;
  if (m_caretLine < 0 || m_caretLine >= static_cast<int>(lines.size())) return;
  const std::string& line = lines[m_caretLine];
  while (m_caretColumn > 0 && m_caretColumn < static_cast<int>(line.size()) && IsContinuation(line[m_caretColumn]))
    --m_caretColumn;
}

void CTextEditor::ClampCaret() {
  const int lineCount = static_cast<int>(m_text.GetLines().size());
  // The line is settled before the column, because the column's upper limit is the length of that
  // line.
  m_caretLine = std::clamp(m_caretLine, 0, std::max(lineCount - 1, 0));
  m_caretColumn = std::clamp(m_caretColumn, 0, LineLength(m_caretLine));
  const auto& lines = m_text.GetLines();
  if (lineCount == 0) return;
  const std::string& line = lines[m_caretLine];
  // A column inside a character falls back to its first byte; the line's end is a valid place and
  // is left alone.
  while (m_caretColumn > 0 && m_caretColumn < static_cast<int>(line.size()) && IsContinuation(line[m_caretColumn]))
    --m_caretColumn;
}

// Keeps the byte column unchanged; MoveVertically clamps the result to the new line afterwards.
int CTextEditor::MapColumn(int column, int, int) { return column; }

bool CTextEditor::HasSelection() const {
  return m_selAnchorColumn != m_selEndColumn || m_selAnchorLine != m_selEndLine;
}

void CTextEditor::GetSelection(int& startColumn, int& startLine, int& endColumn, int& endLine) const {
  const bool endFirst =
      m_selEndLine < m_selAnchorLine || (m_selEndLine == m_selAnchorLine && m_selEndColumn < m_selAnchorColumn);
  startColumn = endFirst ? m_selEndColumn : m_selAnchorColumn;
  startLine = endFirst ? m_selEndLine : m_selAnchorLine;
  endColumn = endFirst ? m_selAnchorColumn : m_selEndColumn;
  endLine = endFirst ? m_selAnchorLine : m_selEndLine;
}

bool CTextEditor::IsAtEnd() const {
  const int last = static_cast<int>(m_text.GetLines().size()) - 1;
  return m_caretLine == last && m_caretColumn == LineLength(last);
}

void CTextEditor::ClearSelection() { m_selAnchorColumn = m_selEndColumn = m_selAnchorLine = m_selEndLine = 0; }

void CTextEditor::MoveVertically(int line) {
  // The column is saved before the first clamp, which may shorten it to fit the new line. That
  // clamp also settles the line, so callers can pass -1 or INT_MAX, and MapColumn gets a real line
  // index.
  const int column = m_caretColumn;
  const int oldLine = m_caretLine;
  m_caretLine = line;
  ClampCaret();
  m_caretColumn = MapColumn(column, oldLine, m_caretLine);
  ClampCaret();
}

bool CTextEditor::OnKey(int keyCode, bool shift) {
  // A selection made with shift begins where the caret stands before the key moves it. After the
  // key its end follows the caret, while a handled key without shift drops the selection.
  if (shift && !HasSelection()) {
    m_selAnchorColumn = m_selEndColumn = m_caretColumn;
    m_selAnchorLine = m_selEndLine = m_caretLine;
  }
  const int lastLine = static_cast<int>(m_text.GetLines().size()) - 1;
  bool handled = true;
  switch (keyCode) {
    case kBackspace: DeleteBack(false); break;
    case kReturn: NewLine(); break;
    case kPageUp: MoveVertically(0); break;
    case kPageDown: MoveVertically(INT_MAX); break;
    // INT_MAX is cut down to the line's length by the clamp.
    case kEnd: m_caretColumn = INT_MAX; ClampCaret(); break;
    case kHome: m_caretColumn = 0; break;
    case kLeft:
      // At the start of a line the caret goes to the end of the line above; at the very start of
      // the text MoveLeft gives -1 and the clamp brings it back to 0.
      if (m_caretColumn == 0 && m_caretLine > 0) {
        --m_caretLine;
        m_caretColumn = LineLength(m_caretLine);
      } else {
        MoveLeft();
      }
      ClampCaret();
      break;
    case kUp: MoveVertically(m_caretLine - 1); break;
    case kRight:
      // At the end of a line the caret goes to the start of the next one; on the last line the
      // clamp holds it at the end.
      if (m_caretColumn >= LineLength(m_caretLine) && m_caretLine < lastLine) {
        ++m_caretLine;
        m_caretColumn = 0;
      } else {
        MoveRight();
      }
      ClampCaret();
      break;
    case kDown: MoveVertically(m_caretLine + 1); break;
    case kDelete: DeleteForward(); break;
    default: handled = false; break;
  }
  if (shift) {
    m_selEndColumn = m_caretColumn;
    m_selEndLine = m_caretLine;
  } else if (handled) {
    ClearSelection();
  }
  // Lets FitRect size the rectangle to the text again at the next drawing.
  m_fixedSize = 0;
  if (m_view) m_view->SetTimer(kBlinkTimer, kBlinkMilliseconds);
  return true;
}

bool CTextEditor::InsertChar(int code, bool allowControl) {
  if (!allowControl && (code < 32 || code == 127)) return false;
  // Holds even when control characters are allowed. Both refusals come before any change, so a
  // rejected code leaves the text, the selection and the modified mark alone.
  if (code < 0 || code > 0x10FFFF) return false;
  m_modified = 1;
  if (HasSelection()) DeleteSelection();
  ClampCaret();
  for (char c : Utf8(code)) {
    m_text.InsertChar(m_caretLine, m_caretColumn, c);
    // Columns count bytes, so a three-byte character moves the caret on by three.
    ++m_caretColumn;
  }
  ClampCaret();
  return true;
}

void CTextEditor::NewLine() {
  m_modified = 1;
  if (HasSelection()) DeleteSelection();
  ClampCaret();
  m_text.SplitLine(m_caretColumn, m_caretLine);
  ++m_caretLine;
  m_caretColumn = 0;
  ClampCaret();
}

void CTextEditor::DeleteBack(bool force) {
  m_modified = 1;
  // DeleteSelection calls back with force while the selection still exists; without that flag the
  // two would call each other without end.
  if (HasSelection() && !force) {
    DeleteSelection();
    return;
  }
  ClampCaret();
  if (m_caretColumn == 0) {
    if (m_caretLine > 0) {
      --m_caretLine;
      // The length is taken before the join, when it still marks the seam: joining "ab" and "cd"
      // leaves the caret at 2 in "abcd".
      m_caretColumn = LineLength(m_caretLine);
      m_text.JoinLines(m_caretLine);
    }
  } else {
    const int end = m_caretColumn;
    MoveLeft();
    ClampCaret();
    // Each call removes one byte and the rest moves up, so the column stays the same while all
    // bytes of the character go.
    for (int i = m_caretColumn; i < end; ++i) m_text.DeleteChar(m_caretLine, m_caretColumn);
  }
  ClampCaret();
}

void CTextEditor::DeleteForward() {
  m_modified = 1;
  if (HasSelection()) {
    DeleteSelection();
    return;
  }
  ClampCaret();
  const int lastLine = static_cast<int>(m_text.GetLines().size()) - 1;
  if (m_caretColumn < LineLength(m_caretLine)) {
    const int start = m_caretColumn;
    // The caret moves over the character only to find how many bytes it has, and returns to its
    // start after the deletion.
    MoveRight();
    ClampCaret();
    for (int i = start; i < m_caretColumn; ++i) m_text.DeleteChar(m_caretLine, start);
    m_caretColumn = start;
  } else if (m_caretLine < lastLine) {
    m_text.JoinLines(m_caretLine);
  }
  ClampCaret();
}

void CTextEditor::DeleteSelection() {
  m_modified = 1;
  int startColumn = 0, startLine = 0, endColumn = 0, endLine = 0;
  GetSelection(startColumn, startLine, endColumn, endLine);
  // The ends are put in order with the caret at the later one, and forced backspaces then carry
  // the caret towards the anchor, joining lines on the way.
  m_selAnchorColumn = startColumn;
  m_selAnchorLine = startLine;
  m_caretColumn = m_selEndColumn = endColumn;
  m_caretLine = m_selEndLine = endLine;
  ClampCaret();
  m_selEndColumn = m_caretColumn;
  m_selEndLine = m_caretLine;
  // A selection end past the text is clamped above, so each step makes
  // progress and the walk ends at the start.
  while (HasSelection()) {
    const int beforeColumn = m_caretColumn, beforeLine = m_caretLine;
    DeleteBack(true);
    m_selEndColumn = m_caretColumn;
    m_selEndLine = m_caretLine;
    // A backspace at the very start of the text moves nothing, so an unmoved caret ends the loop.
    if (m_caretColumn == beforeColumn && m_caretLine == beforeLine) break;
  }
  ClearSelection();
}

std::string CTextEditor::GetSelectedText() const {
  if (!HasSelection()) return {};
  int startColumn = 0, startLine = 0, endColumn = 0, endLine = 0;
  GetSelection(startColumn, startLine, endColumn, endLine);
  const auto& lines = m_text.GetLines();
  const int last = static_cast<int>(lines.size()) - 1;
  startLine = std::clamp(startLine, 0, last);
  endLine = std::clamp(endLine, 0, last);
  auto part = [&](int line, int from, int to) {
    const std::string& text = lines[line];
    from = std::clamp(from, 0, static_cast<int>(text.size()));
    // The end is never below the start, so the length cannot be negative, and INT_MAX takes the
    // rest of the line.
    to = std::clamp(to, from, static_cast<int>(text.size()));
    return text.substr(from, to - from);
  };
  if (startLine == endLine) return part(startLine, startColumn, endColumn);
  // From column 1 of "abc" to column 2 of "def" on the next line the result is "bc", a CR LF pair
  // and "de".
  std::string out = part(startLine, startColumn, INT_MAX) + "\r\n";
  for (int line = startLine + 1; line < endLine; ++line) out += lines[line] + "\r\n";
  return out + part(endLine, 0, endColumn);
}

void CTextEditor::CopySelection() {
  if (HasSelection() && m_view) m_view->SetClipboardText(GetSelectedText());
}

void CTextEditor::PasteText() {
  m_modified = 1;
  const std::string text = GetClipboardText();
  if (HasSelection()) DeleteSelection();
  for (size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    // Only a line feed starts a new line. The carriage return of a CR LF pair is below 32 and is
    // dropped, as are tabs.
    if (byte == 10) {
      NewLine();
    } else if (byte >= 32 && byte != 127) {
      // The bytes of a character beyond ASCII go in together.
      m_text.InsertChar(m_caretLine, m_caretColumn, text[i]);
      ++m_caretColumn;
      if (i + 1 < text.size() && IsContinuation(text[i + 1])) continue;
    }
    ClampCaret();
  }
}

int CTextEditor::CharIndex(int line, int column) const {
  const auto& lines = m_text.GetLines();
  if (line < 0 || line >= static_cast<int>(lines.size())) return 0;
  const std::string& text = lines[line];
  const int end = std::clamp(column, 0, static_cast<int>(text.size()));
  int count = 0;
  // Counts first bytes only: in a line of a, a two-byte character and b, column 3 is character
  // index 2.
  for (int i = 0; i < end; ++i) count += IsContinuation(text[i]) ? 0 : 1;
  return count;
}

int CTextEditor::ByteColumn(int line, int charIndex) const {
  const auto& lines = m_text.GetLines();
  if (line < 0 || line >= static_cast<int>(lines.size()) || charIndex <= 0) return 0;
  const std::string& text = lines[line];
  int count = 0;
  for (int i = 0; i < static_cast<int>(text.size()); ++i) {
    if (IsContinuation(text[i])) continue;
    // The inverse of CharIndex: in that same line index 2 leads back to column 3. An index past
    // the last character gives the line's end.
    if (count == charIndex) return i;
    ++count;
  }
  return static_cast<int>(text.size());
}

bool CTextEditor::ClickAt(TGfxPoint point, bool startSelection) {
  // The right and bottom edges lie outside, and the rectangle is the one the last fitting left
  // behind.
  if (point.x < m_rect.left || point.x >= m_rect.right || point.y < m_rect.top || point.y >= m_rect.bottom)
    return false;
  CDeviceContext* dc = m_view ? m_view->GetDeviceContext() : nullptr;
  if (!dc) return false;
  std::unique_ptr<CTextDataDrawer> drawer = CreateDrawer(dc, m_text, m_styles, m_zoom, false);
  int charIndex = 0, line = 0;
  drawer->HitTest(point.x - m_rect.left, point.y - m_rect.top, charIndex, line);
  // The line is clamped before ByteColumn reads it, since the character index from the hit test
  // has to be turned into bytes of an existing line.
  m_caretLine = line;
  ClampCaret();
  m_caretColumn = ByteColumn(m_caretLine, charIndex);
  ClampCaret();
  // The end follows each hit but the anchor only moves when a selection starts, so a press leaves
  // both equal and a drag then stretches the selection from there.
  m_selEndColumn = m_caretColumn;
  m_selEndLine = m_caretLine;
  if (startSelection) {
    m_selAnchorColumn = m_caretColumn;
    m_selAnchorLine = m_caretLine;
  }
  return true;
}

void CTextEditor::MouseMove(TGfxPoint point, uint32_t keyFlags) {
  if (keyFlags == 1) (void)ClickAt(point, false);  // a drag outside the text keeps the selection
}

std::unique_ptr<CTextDataDrawer> CTextEditor::CreateDrawer(CDeviceContext* dc, const CTextData& text,
                                                           const CETextStyleMgr* styles, double zoom, bool centred) {
  return std::make_unique<CTextDataDrawer>(dc, &text, styles, zoom, centred);
}

void CTextEditor::FitRect(CTextDataDrawer& drawer) {
  if (m_fixedSize) return;
  const int32_t width = drawer.GetMaxLineWidth();
  // A lyric is centred on its anchor, other styles begin at it. With anchor 200 and width 60 a
  // lyric gets left 170 and, with the margin of 5, right 235.
  m_rect.left = m_text.GetStyleIndex() == kLyricStyle ? m_anchorX - width / 2 : m_anchorX;
  m_rect.top = m_anchorY;
  m_rect.right = m_rect.left + width + kRightMargin;
  m_rect.bottom = m_rect.top + drawer.GetHeight();
}

void CTextEditor::Draw(CDeviceContext* dc, bool withCaret) {
  if (!dc) return;
  std::unique_ptr<CTextDataDrawer> drawer = CreateDrawer(dc, m_text, m_styles, m_zoom, false);
  FitRect(*drawer);
  if (HasSelection()) {
    int startColumn = 0, startLine = 0, endColumn = 0, endLine = 0;
    GetSelection(startColumn, startLine, endColumn, endLine);
    const TGfxPen pen = dc->SelectPen(TGfxPen{kSelectionGrey, 1, EPenStyle::kSolid});
    const TGfxBrush brush = dc->SelectBrush(TGfxBrush{kSelectionGrey, false});
    // The grey goes down before the text is drawn, so the letters stay on top of it.
    drawer->DrawSelection(dc, m_rect.left, m_rect.top, startLine, CharIndex(startLine, startColumn), endLine,
                          CharIndex(endLine, endColumn));
    // The pen and brush of before come back; the selection's are not needed.
    (void)dc->SelectPen(pen);
    (void)dc->SelectBrush(brush);
  }
  drawer->Draw(m_rect.left, m_rect.top);
  if (withCaret) drawer->DrawCaret(m_rect.left, m_rect.top, m_caretLine, CharIndex(m_caretLine, m_caretColumn));
}

void CTextEditor::DrawCaret(CDeviceContext* dc, bool) {
  if (!dc) return;
  std::unique_ptr<CTextDataDrawer> drawer = CreateDrawer(dc, m_text, m_styles, m_zoom, false);
  // The rectangle is fitted here as in Draw, so that the caret lands on the same spot and the
  // second drawing meets the first.
  FitRect(*drawer);
  // Drawing the caret twice removes it: each tick turns it on or off.
  drawer->DrawCaret(m_rect.left, m_rect.top, m_caretLine, CharIndex(m_caretLine, m_caretColumn));
}
