/*
 * Paints the whole percussion map control from the state of a CDrumMapEditor, which it only reads.
 * DrawDrumMapPicture works from back to front: white ground, staff bars, names, frames of
 * highlighted positions, black link lines and last the blue line of a drag. Helpers select the
 * pen, brush and text settings they need just before drawing, and only the font is put back at the
 * end. LoadDrumMapNames builds the list of names in key order, and the drawing relies on that
 * order to find a name by its key.
 */
#include "instruments/percussion/DrumMapPicture.h"

#include "instruments/percussion/DrumMapEditor.h"
#include "instruments/templates/NameBanks.h"
#include "platform/gfx/DeviceContext.h"
#include "platform/gfx/GfxFont.h"

namespace {

constexpr COLORREF kWhite = 0xFFFFFF;
constexpr COLORREF kBlack = 0x000000;
constexpr COLORREF kBlue = 0xFF0000;  // blue in the 0x00BBGGRR order
constexpr COLORREF kGreyFill = 0xDDDDDD;
constexpr COLORREF kGreyFrame = 0xAAAAAA;
constexpr int kGeneralMidiDrumBank = 7;

TGfxRect ToGfx(const TDrumRect& r) { return TGfxRect{r.left, r.top, r.right, r.bottom}; }

void FramedBar(CDeviceContext& dc, const TDrumRect& rect, COLORREF fill, COLORREF frame) {
  (void)dc.SelectPen(TGfxPen{frame, 1, EPenStyle::kSolid});
  (void)dc.SelectBrush(TGfxBrush{fill, false});
  dc.Rectangle(ToGfx(rect));
}

void DrawBars(CDeviceContext& dc, const CDrumMapEditor& editor) {
  for (const TDrumBar& bar : editor.GetPictureBars()) {
    switch (bar.kind) {
      case TDrumBar::kNoteArea:
        FramedBar(dc, bar.rect, kWhite, kBlack);
        break;
      case TDrumBar::kGreyBar:
        FramedBar(dc, bar.rect, kGreyFill, kGreyFrame);
        break;
      case TDrumBar::kStaffLine:
      case TDrumBar::kLedgerLine:
        dc.FillSolidRect(ToGfx(bar.rect), kBlack);
        break;
    }
  }
}

void DrawName(CDeviceContext& dc, const CDrumField& field, const std::string& name, bool highlighted) {
  (void)dc.SetTextColor(highlighted ? kBlue : kBlack);
  (void)dc.SetBkColor(kWhite);
  // The text is set against the edge on the anchor's side, so a link line starts beside the word.
  // With a field from 0 to 100 and its anchor at 100, the test 100 < 50 fails and the text ends at
  // 100.
  const bool leftAligned = field.anchorX < (field.rect.left + field.rect.right) / 2;
  (void)dc.SetTextAlign((leftAligned ? TA_LEFT : TA_RIGHT) | TA_TOP);
  const int32_t height = dc.GetTextAscent() + dc.GetTextDescent();
  // Centres the line of text in the field: top 10, bottom 30 and a text height of 12 give y = 14.
  const int32_t y = (field.rect.top + field.rect.bottom - height) / 2;
  dc.TextOut(leftAligned ? field.rect.left : field.rect.right, y, name);
}

void Line(CDeviceContext& dc, const CDrumField& name, const CDrumField& position, COLORREF color) {
  int32_t x = 0;
  int32_t y = 0;
  CDrumMapEditor::LinkEnd(name, position, x, y);
  (void)dc.SelectPen(TGfxPen{color, 1, EPenStyle::kSolid});
  dc.MoveTo(name.anchorX, name.anchorY);
  dc.LineTo(x, y);
}

}  // namespace

std::vector<std::string> LoadDrumMapNames() {
  std::vector<std::string> names;
  for (int key = CDrumMapEditor::kFirstKey; key <= CDrumMapEditor::kLastKey; ++key) {
    names.push_back(LoadBankEntryName(key, kGeneralMidiDrumBank));
  }
  return names;
}

void DrawDrumMapPicture(CDeviceContext& dc, const CDrumMapEditor& editor, const std::vector<std::string>& names) {
  dc.FillSolidRect(TGfxRect{0, 0, CDrumMapEditor::kWidth, CDrumMapEditor::kHeight}, kWhite);
  DrawBars(dc, editor);
  TGfxFontSpec spec;
  spec.height = 12;
  spec.face = "Arial";
  // The caller's font is kept here and selected again on the last line, so a return added in
  // between must restore it too.
  const auto previous = dc.SelectFont(CGfxFont::Create(spec));
  (void)dc.SetBkMode(EBkMode::kOpaque);
  for (const CDrumField& field : editor.GetNames()) {
    // A name field's value is its key, so key 38 reads slot 3. A list that is too short gives an
    // empty name instead of a read past its end.
    const std::size_t i = static_cast<std::size_t>(field.value - CDrumMapEditor::kFirstKey);
    DrawName(dc, field, i < names.size() ? names[i] : std::string(), editor.IsHighlighted(field));
  }
  (void)dc.SelectBrush(TGfxBrush{kWhite, true});
  for (const CDrumField& field : editor.GetPositions()) {
    if (!editor.IsHighlighted(field)) continue;
    (void)dc.SelectPen(TGfxPen{kBlue, 1, EPenStyle::kSolid});
    dc.Rectangle(ToGfx(field.rect));
  }
  for (const CDrumField& position : editor.GetPositions()) {
    // A value of 0 means no link. A linked key that has no name field gives null and gets no line.
    const CDrumField* name = position.value ? editor.FindName(position.value) : nullptr;
    if (!name) continue;
    // The pair being dragged is drawn by the overlay.
    if (editor.IsHighlighted(*name) && editor.IsHighlighted(position) && editor.HasHover()) continue;
    Line(dc, *name, position, kBlack);
  }
  if (editor.IsDragging() && editor.HasHover()) {
    const CDrumField& source = editor.GetDragSource();
    const CDrumField& hover = editor.GetHover();
    // A drag may start at either end, so the kinds are sorted out first: Line starts at the name's
    // anchor and lets LinkEnd choose among the position's.
    const CDrumField& name = source.kind == CDrumField::kName ? source : hover;
    const CDrumField& position = source.kind == CDrumField::kName ? hover : source;
    Line(dc, name, position, kBlue);
  }
  (void)dc.SelectFont(previous);
}
