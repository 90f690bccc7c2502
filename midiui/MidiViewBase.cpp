/*
 * Lays out the bars of a part as rows of cells in model units, ticks across and row units down,
 * and converts between these and client pixels through scales, margins and scroll position.
 * Derived views supply the row heights, measures and cell contents through virtual calls made by
 * RebuildLayout. A new part or time base rebuilds the cells. The scale and margin setters leave
 * them alone and raise flags, which Paint uses to renew the fonts before drawing and then clears.
 */
#include "midiui/MidiViewBase.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "midi/Midi.h"
#include "midi/MidiPart.h"
#include "midi/MidiSystem.h"

namespace {

// The system's MulDiv: the product over the divisor, rounded half away from
// zero; -1 for a zero divisor.
int32_t MulDiv(int32_t number, int32_t numerator, int32_t denominator) {
  if (denominator == 0) return -1;
  const int64_t product = int64_t{number} * numerator;
  // Adding half the divisor rounds the magnitude, and the sign is put back afterwards: 150 * 72 /
  // 96 is 112.5 and gives 113.
  const int64_t half = std::llabs(int64_t{denominator}) / 2;
  const bool negative = (product < 0) != (denominator < 0);
  const int64_t magnitude = (std::llabs(product) + half) / std::llabs(int64_t{denominator});
  return ClampToInt(negative ? -magnitude : magnitude);
}

// The default font of dialogs and controls.
TGfxFontSpec DefaultGuiFont() {
  TGfxFontSpec spec;
  spec.height = -11;
  spec.weight = 400;
  spec.face = "MS Shell Dlg";
  return spec;
}

// Gives GetRowCells something to return by reference when the row is out of range.
const CMidiViewBase::TRow kNoCells;

}  // namespace

int32_t LimitFontHeight(int32_t asked, int32_t maxPoints, int32_t dpi) {
  // The limit is in points, the height in pixels. At 96 dpi with a limit of 100, a height of 200
  // is 150 points and comes back as 133.
  if (MulDiv(asked, 72, dpi) > maxPoints) return MulDiv(maxPoints, dpi, 72);
  return asked;
}

CMidiViewBase::CMidiViewBase()
    : m_rowFontSpec(DefaultGuiFont()),
      m_rulerFontSpec(DefaultGuiFont()) {
  SetMargins(kInitialHeaderWidth, kInitialRulerHeight);
  m_rowFont = CGfxFont::Create(m_rowFontSpec);
  // Both specs start out equal, so one font serves both until RecreateFont replaces either.
  m_rulerFont = m_rowFont;
}

// The cells go before the map they report to.
CMidiViewBase::~CMidiViewBase() { m_rows.clear(); }

void CMidiViewBase::SetPart(CMidiPart* part) {
  // Set first, because the layout, the scroll sizes and the title are all worked out from m_part.
  m_part = part;
  SetTargetPart(part);
  RebuildLayout();
  UpdateScrollSizes();
  UpdateTitle();
  Invalidate();
}

void CMidiViewBase::SetTimeBase(int base) {
  CMidiScrView::SetTimeBase(base);
  RebuildLayout();
  Invalidate();
}

// ---- layout ----

void CMidiViewBase::RebuildLayout() {
  // Both pointers are dropped along with the old cells, so neither can refer to a previous layout.
  m_hot = nullptr;
  m_previousHot = nullptr;
  m_rows.clear();
  if (!m_part) return;
  const int end = std::max(GetEndRow(), 0);
  // Rows are indexed by their absolute number; those before the first row stay empty, and RowAtY
  // skips them.
  m_rows.resize(static_cast<size_t>(end));
  const int first = std::max(GetFirstRow(), 0);
  double x = 0;
  for (CMidiSystem* bar = m_part->GetFirstSystem(); bar; bar = bar->GetNext()) {
    // Each repeat gets its own cells for the same measures. A bar of 1920 ticks with a repeat
    // count of 2 fills 0 to 1920 and 1920 to 3840, and later bars move right accordingly.
    for (int32_t k = 0; k < bar->GetRepeatCount(); ++k) {
      const double x1 = x + bar->GetBarTicks();
      double y = 0;
      for (int row = first; row < end; ++row) {
        const double y1 = y + GetRowHeight(row);
        CMidiMeasure* measure = GetRowMeasure(bar, row);
        auto cell = std::make_unique<CMidiMeasureRect>(measure, this);
        cell->SetBar(bar);
        *static_cast<TGfxRect*>(cell.get()) = {TruncToInt(x), TruncToInt(y), TruncToInt(x1), TruncToInt(y1)};
        CMidiMeasureRect& placed = *m_rows[static_cast<size_t>(row)].emplace_back(std::move(cell));
        // A row without a measure still has its cell, which keeps the columns of all rows in step;
        // it just stays unfilled.
        if (measure) FillMeasureRect(placed, measure, row);
        y = y1;
      }
      x = x1;
    }
  }
}

const CMidiViewBase::TRow& CMidiViewBase::GetRowCells(int row) const {
  if (row < 0 || row >= static_cast<int>(m_rows.size())) return kNoCells;
  return m_rows[static_cast<size_t>(row)];
}

void CMidiViewBase::SetViewRect(const CMidiTrackEvent* event, CMidiRect* rect) { m_viewRects[event] = rect; }

CMidiRect* CMidiViewBase::GetViewRect(const CMidiTrackEvent* event) const {
  const auto found = m_viewRects.find(event);
  return found == m_viewRects.end() ? nullptr : found->second;
}

void CMidiViewBase::RemoveViewRect(const CMidiTrackEvent* event) { (void)m_viewRects.erase(event); }

int32_t CMidiViewBase::TotalRowUnits() const {
  int64_t total = 0;
  for (int row = std::max(GetFirstRow(), 0); row < GetEndRow(); ++row) total += GetRowHeight(row);
  return ClampToInt(total);
}

void CMidiViewBase::UpdateScrollSizes() {
  const CMidi* midi = GetMidi();
  m_endTick = m_part ? m_part->GetEndTick() : (midi ? midi->GetEndTick() : 0);
  // One vertical line step is half the first row's scaled height: 256 units at scale 0.25 give 32.
  // Rounding up keeps small positive steps from becoming 0.
  const double lineY = GetRowHeight(GetFirstRow()) * m_vscale * 0.5;
  SetScrollSizes(TruncToInt(m_endTick * m_hscale), TruncToInt(TotalRowUnits() * m_vscale),
                 TruncToInt(std::ceil(m_hscale)), TruncToInt(std::ceil(lineY)));
}

void CMidiViewBase::SetHScale(double hscale) {
  hscale = std::clamp(hscale, m_minHScale, m_maxHScale);
  m_hscaleChanged = m_hscaleChanged || hscale != m_hscale;
  m_hscale = hscale;
  UpdateScrollSizes();
}

bool CMidiViewBase::SetVScale(double vscale) {
  vscale = std::clamp(vscale, m_minVScale, m_maxVScale);
  // The flag gathers changes until the next Paint, so the result can be true because of an earlier
  // call.
  m_vscaleChanged = m_vscaleChanged || vscale != m_vscale;
  m_vscale = vscale;
  return m_vscaleChanged;
}

void CMidiViewBase::SetScales(double hscale, double vscale) {
  SetHScale(hscale);
  (void)SetVScale(vscale);
  // SetVScale does not touch the scroll sizes, so they are computed again with both scales in
  // place.
  UpdateScrollSizes();
  Invalidate();
}

void CMidiViewBase::SetRulerHeight(int32_t height) {
  m_rulerHeightChanged = true;
  SetMargins(GetLeftMargin(), std::max(height, 5));
  UpdateScrollSizes();
  Invalidate();
}

void CMidiViewBase::SetHeaderWidth(int32_t width) {
  m_headerWidthChanged = true;
  SetMargins(std::max(width, 5), GetTopMargin());
  UpdateScrollSizes();
  Invalidate();
}

int CMidiViewBase::SetRowHeight(int row, int32_t height) {
  const int first = GetFirstRow();
  const int32_t base = GetRowHeight(row);
  const int n = row - first + 1;
  // The rows share one scale, so the change is spread over those from the first to this one. With
  // base 256, height 306 and five such rows, each takes 10 units and the scale grows by 266/256.
  // The checks prevent a division by zero.
  if (base > 0 && n > 0) m_vscale = (base + static_cast<double>(height - base) / n) * m_vscale / base;
  return first;
}

void CMidiViewBase::UpdateTitle() {
  m_titleSuffix = m_part ? m_part->GetTitle(false) : std::string();
  ShowTitleSuffix(m_titleSuffix);
}

// ---- fonts ----

void CMidiViewBase::RecreateFont(TGfxFontSpec& spec, std::shared_ptr<const CGfxFont>& font, int32_t height) {
  if (height == spec.height) return;
  spec.height = height;
  spec.width = 0;
  // Without a font configuration the old font keeps drawing.
  if (std::shared_ptr<const CGfxFont> made = CGfxFont::Create(spec)) font = std::move(made);
}

void CMidiViewBase::UpdateFonts(int32_t dpi) {
  if (m_vscaleChanged) {
    // A basis of 128 at scale 0.25 asks for a height of 30, before the point limit is applied.
    const int32_t asked = TruncToInt(GetRowFontBasis() * m_vscale) - 2;
    RecreateFont(m_rowFontSpec, m_rowFont, LimitFontHeight(asked, m_maxRowFontPoints, dpi));
  }
  if (m_rulerHeightChanged) {
    const int32_t asked = 2 * GetRulerHeight() / 3;
    RecreateFont(m_rulerFontSpec, m_rulerFont, LimitFontHeight(asked, m_maxRulerFontPoints, dpi));
  }
}

void CMidiViewBase::Paint(CDeviceContext& dc, int32_t dpi) {
  UpdateFonts(dpi);
  DrawAll(dc);
  DrawOverlays(dc);
  // Cleared only after drawing, so the flags still hold while the grid and overlays are painted.
  m_headerWidthChanged = false;
  m_rulerHeightChanged = false;
  m_hscaleChanged = false;
  m_vscaleChanged = false;
}

// ---- coordinates ----

TGfxPoint CMidiViewBase::ModelToClient(int32_t x, int32_t y) const {
  const TGfxPoint scroll = GetScrollPosition();
  // At scale 0.5 with a header of 100 and a scroll of 200, x 1000 lands on 500 + 100 - 200 = 400.
  return {TruncToInt(x * m_hscale) + GetHeaderWidth() - scroll.x, TruncToInt(y * m_vscale) + GetRulerHeight() - scroll.y};
}

TGfxRect CMidiViewBase::ModelToClientRect(const TGfxRect& rect) const {
  const TGfxPoint a = ModelToClient(rect.left, rect.top);
  const TGfxPoint b = ModelToClient(rect.right, rect.bottom);
  return {a.x, a.y, b.x, b.y};
}

TGfxPoint CMidiViewBase::ClientToModel(int32_t x, int32_t y) const {
  const TGfxPoint scroll = GetScrollPosition();
  // Undoes ModelToClient, but at scales below 1 several model units share a pixel, so a round trip
  // need not return the same value.
  return {TruncToInt((int64_t{scroll.x} + x - GetHeaderWidth()) / m_hscale),
          TruncToInt((int64_t{scroll.y} + y - GetRulerHeight()) / m_vscale)};
}

TGfxRect CMidiViewBase::ClientToModelRect(const TGfxRect& rect) const {
  const TGfxPoint a = ClientToModel(rect.left, rect.top);
  const TGfxPoint b = ClientToModel(rect.right, rect.bottom);
  return {a.x, a.y, b.x, b.y};
}

int CMidiViewBase::RowAtY(int32_t clientY) const {
  const int32_t y = ClientToModel(0, clientY).y;
  for (int row = std::max(GetFirstRow(), 0); row < GetEndRow(); ++row) {
    const TRow& cells = GetRowCells(row);
    if (cells.empty()) continue;
    // The first cell is enough, as all cells of a row share top and bottom. Both edges count, so
    // on a shared border the upper row wins.
    if (cells.front()->top <= y && y <= cells.front()->bottom) return row;
  }
  return -1;
}

CMidiSystem* CMidiViewBase::BarAtX(int32_t gridX) const {
  const TRow& cells = GetRowCells(GetFirstRow());
  for (const std::unique_ptr<CMidiMeasureRect>& cell : cells) {
    // gridX is in scaled units from the grid's start, without header or scroll. The right edge is
    // excluded, so a border belongs to the bar on its right.
    if (TruncToInt(cell->left * m_hscale) <= gridX && gridX < TruncToInt(cell->right * m_hscale)) return cell->GetBar();
  }
  return nullptr;
}
