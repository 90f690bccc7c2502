// The mouse over the grid: the hot note under it, border drags that resize
// the ruler, the header column, the rows and the bars, rubber bands that
// zoom or select, scrubbing the player, and the bar dialog of the ruler.

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "app/document/Varentolio4Doc.h"
#include "midi/Midi.h"
#include "midi/MidiPart.h"
#include "midi/MidiSystem.h"
#include "midi/MidiTrackEvent.h"
#include "midi/ports/MidiPlayer.h"
#include "midiui/MidiViewBase.h"
#include "playback/Jukebox.h"

// Turns mouse events into hovering, border drags, rubber bands and scrubbing. OnSetCursor records
// what lies under the pointer in m_hot, m_rowBorder and m_columnBorder, and OnLButtonDown relies
// on that record to choose the kind of drag, so it must have run first. Moves and the auto-scroll
// timer advance the drag, and OnLButtonUp applies it and clears the flags. Border number -1 means
// none, 0 the edge of the ruler or header column, and higher numbers count rows or bars from 1.
CMidiViewBase::ECursor CMidiViewBase::OnSetCursor(int32_t x, int32_t y) {
  // The border numbers must survive until the drag is applied, so nothing is looked up again.
  if (m_borderDragging) return ECursor::kUnchanged;
  if (IsZoomToolOn()) {
    m_hot = nullptr;
    return ECursor::kZoom;
  }
  const TGfxPoint scroll = GetScrollPosition();
  const int32_t header = GetHeaderWidth();
  const int32_t ruler = GetRulerHeight();
  // Grid pixels, as the scaled cell tests expect.
  const TGfxPoint p{scroll.x + x - header, scroll.y + y - ruler};
  if (m_hot) m_hot->Highlight(false);
  m_previousHot = m_hot;
  m_hot = nullptr;
  m_rowBorder = -1;
  m_columnBorder = -1;
  ECursor cursor = ECursor::kArrow;
  const int first = GetFirstRow();
  if (first < 0 || first >= GetRowCount()) return ECursor::kDefault;
  if (x > header && y > ruler) {
    bool found = false;
    for (int row = first; row < GetRowCount() && !found; ++row) {
      for (const std::unique_ptr<CMidiMeasureRect>& cell : GetRowCells(row)) {
        if (!PtInScaledRect(*cell, p.x, p.y, m_hscale, m_vscale)) continue;
        m_hot = cell->HitTest(p.x, p.y, m_hscale, m_vscale);
        // Set even when the cell has no note at the point, which ends the search through the other
        // rows as well.
        found = true;
        break;
      }
    }
    if (m_hot) m_hot->Highlight(true);
  } else if (ruler - 2 < y && y < ruler + 3) {
    // The grid test comes first, so with a ruler of 20 the border is caught at y 19 to 22 over the
    // header column but only at 19 and 20 to the right of it.
    cursor = ECursor::kSizeNS;
    m_rowBorder = 0;
  } else if (x <= header && y > ruler) {
    double bottom = 0;
    for (int row = first; row < GetEndRow(); ++row) {
      bottom += GetRowHeight(row) * m_vscale;
      const int32_t edge = TruncToInt(bottom);
      // An edge at 100 is caught for p.y from 98 to 101.
      if (p.y - 2 < edge && edge < p.y + 3) {
        cursor = ECursor::kSizeNS;
        m_rowBorder = row - first + 1;
        break;
      }
    }
  }
  // Column borders are tried only when no row border was found, so near the corner the ruler's
  // edge wins.
  if (cursor == ECursor::kArrow && !(x > header && y > ruler)) {
    if (header - 2 < x && x < header + 3) {
      cursor = ECursor::kSizeWE;
      m_columnBorder = 0;
    } else if (x > header && y <= ruler) {
      int k = 1;
      for (const std::unique_ptr<CMidiMeasureRect>& cell : GetRowCells(first)) {
        const int32_t edge = TruncToInt(cell->right * m_hscale);
        if (p.x - 2 < edge && edge < p.x + 3) {
          cursor = ECursor::kSizeWE;
          m_columnBorder = k;
          break;
        }
        ++k;
      }
    }
  }
  // Tip and repaints are limited to a change of the hot note, as this runs again and again while
  // the mouse moves.
  if (m_hot != m_previousHot) {
    if (m_hot) {
      SetTip(GetTipText(m_hot));
      InvalidateRect(ModelToClientRect(m_hot->GetBounds()));
    }
    if (m_previousHot) InvalidateRect(ModelToClientRect(m_previousHot->GetBounds()));
  }
  return cursor;
}

// The first match wins: zoom tool, recorded border, shuttle, then a selection band, which exists
// only in time base 1. The anchor is set in every case because OnLButtonUp builds its band from
// it.
void CMidiViewBase::OnLButtonDown(int32_t x, int32_t y) {
  m_anchor = {x, y};
  m_current = {x, y};
  const bool inGrid = x > GetHeaderWidth() && y > GetRulerHeight();
  bool borderStarted = false;
  if (IsZoomToolOn()) {
    if (inGrid) {
      m_rubberBand = true;
      m_firstFrame = true;
      CaptureMouse();
    }
  } else if (m_rowBorder >= 0 || m_columnBorder >= 0) {
    m_firstFrame = true;
    m_borderDragging = true;
    borderStarted = true;
    CaptureMouse();
  } else if (IsShuttleOn() && x > GetHeaderWidth()) {
    CMidi* midi = GetMidi();
    if (midi && !IsJukeboxPlaying()) {
      // A player that is already shuttling is not restarted; it only takes the new position.
      if (!midi->IsShuttling()) {
        midi->StopAndResetSound();
        midi->StartShuttle();
      }
      if (CMidiPlayer* player = midi->GetExistingPlayer()) player->SetPosition(ClientToModel(x, y).x);
      m_shuttleDragging = true;
      CaptureMouse();
    }
  } else if (inGrid && GetTimeBase() == 1) {
    m_rubberBand = true;
    m_firstFrame = true;
    CaptureMouse();
  }
  // Border drags get no timer, since the view does not scroll during them.
  if (IsBusy() && !borderStarted) StartAutoScrollTimer();
}

void CMidiViewBase::HandleMouseMove(uint32_t flags, TGfxPoint point) {
  CScrView::HandleMouseMove(flags, point);
  int32_t x = point.x;
  int32_t y = point.y;
  // Left of the grid the tick would be negative, so the text stops at 0.
  if (m_part) ShowPositionText(m_part->FormatTime(std::max(ClientToModel(x, y).x, 0)));
  if (m_rubberBand || m_borderDragging) {
    const TGfxPoint step = AutoScrollStep(x, y);
    // Taken before the anchor or current point changes, so that the old outline can be erased.
    const TGfxRect before = GetDragFeedback();
    if (m_borderDragging && (m_rowBorder > 0 || m_columnBorder > 0)) {
      // The view does not scroll under a border; the line keeps its place
      // against the rows.
      x -= step.x;
      y -= step.y;
    } else if (m_rubberBand && (step.x != 0 || step.y != 0)) {
      const TGfxPoint scroll = GetScrollPosition();
      ScrollTo(scroll.x + step.x, scroll.y + step.y);
      UpdateWindow();
      // The anchor moves against the scroll to stay on the same model point: scrolling 20 pixels
      // to the right takes it from 300 to 280.
      m_anchor.x -= step.x;
      m_anchor.y -= step.y;
      x -= step.x;
      y -= step.y;
    }
    m_firstFrame = false;
    m_current = {x, y};
    // The old and the new feedback are repainted, a pixel wider for the
    // lines' width.
    const auto widen = [](TGfxRect r) { return TGfxRect{r.left - 1, r.top - 1, r.right + 2, r.bottom + 2}; };
    InvalidateRect(widen(before));
    InvalidateRect(widen(GetDragFeedback()));
  } else if (m_shuttleDragging) {
    const TGfxPoint step = AutoScrollStep(x, y);
    if (step.x != 0 || step.y != 0) {
      const TGfxPoint scroll = GetScrollPosition();
      ScrollTo(scroll.x + step.x, scroll.y + step.y);
      UpdateWindow();
      x -= step.x;
      y -= step.y;
    }
    CMidi* midi = GetMidi();
    // Also guards the player pointer used below without a check of its own.
    if (midi && midi->IsShuttling()) {
      const int32_t tick = ClientToModel(x, y).x;
      midi->GetExistingPlayer()->ShuttleTo(tick);
      SetPlayCursor(tick, false, 2);
    }
  }
}

void CMidiViewBase::OnAutoScrollTimer(TGfxPoint mouse) {
  const TGfxPoint step = AutoScrollStep(mouse.x, mouse.y);
  // Replays the move while the mouse rests outside the grid area, so scrolling goes on without new
  // mouse events.
  if (step.x != 0 || step.y != 0) HandleMouseMove(0, mouse);
}

void CMidiViewBase::ApplyBorderDrag(int32_t x, int32_t y) {
  const double keptH = m_hscale;
  const double keptV = m_vscale;
  const int first = GetFirstRow();
  if (m_rowBorder == 0) {
    // The new height is the old one plus the distance dragged: a ruler of 20 pressed at y 19 and
    // released at 35 becomes 36. The flag is then cleared because no scale changed, which skips
    // the end of this method.
    SetRulerHeight(y + GetRulerHeight() - m_anchor.y);
    m_borderDragging = false;
  } else if (m_rowBorder > 0) {
    // The distance is divided by the scale to get row units: 10 pixels at 0.25 add 40.
    const int row = first + m_rowBorder - 1;
    (void)SetRowHeight(row, GetRowHeight(row) + TruncToInt((y - m_anchor.y) / m_vscale));
  } else if (m_columnBorder == 0) {
    SetHeaderWidth(x + GetHeaderWidth() - m_anchor.x);
    m_borderDragging = false;
  } else if (m_columnBorder > 0) {
    const TRow& cells = GetRowCells(first);
    const size_t k = static_cast<size_t>(m_columnBorder - 1);
    if (k < cells.size() && cells[k]->GetBar()) {
      const int32_t end = cells[k]->GetBar()->GetEndTick();
      // The scale that puts the bar's end where the border was dropped. An end at tick 3840 and
      // scale 0.25 lies at 960 pixels; dragged 96 to the right it gives 1056 / 3840 = 0.275. An
      // end tick of 0 is excluded as the divisor.
      if (end > 0) m_hscale = (x + TruncToInt(cells[k]->right * m_hscale) - m_anchor.x) / static_cast<double>(end);
    }
  }
  Invalidate();
  if (!m_borderDragging) return;
  // The new scales go through the setters, so that the limits, the flags
  // and the scroll sizes follow.
  const double h = m_hscale;
  const double v = m_vscale;
  // The scales from before the drag go back first, so SetScales sees a real change.
  m_hscale = keptH;
  m_vscale = keptV;
  SetScales(h, v);
}

// A click on the ruler zooms only across and one on the header column only down, while the corner
// changes neither scale. The axis left alone is aimed at the middle of the grid area: ruler 20 and
// client height 420 give y = 220.
void CMidiViewBase::ZoomByAbout(double factor, int32_t x, int32_t y) {
  const TGfxSize client = GetClientSize();
  double h = m_hscale;
  double v = m_vscale;
  if (y <= GetRulerHeight())
    y = (GetRulerHeight() + client.cy) / 2;
  else
    v *= factor;
  if (x <= GetHeaderWidth())
    x = (GetHeaderWidth() + client.cx) / 2;
  else
    h *= factor;
  ZoomAbout(h, v, x, y);
}

void CMidiViewBase::OnLButtonUp(int32_t x, int32_t y) {
  StopAutoScrollTimer();
  const TGfxRect band{std::min(m_anchor.x, m_current.x), std::min(m_anchor.y, m_current.y),
                      std::max(m_anchor.x, m_current.x), std::max(m_anchor.y, m_current.y)};
  const bool zoomTool = IsZoomToolOn();
  const int first = GetFirstRow();
  // With no rows laid out the limit is still 1, so the ruler and the header column can be resized
  // in an empty view.
  const bool borderApplies = m_borderDragging && first >= 0 && first < std::max(GetRowCount(), 1);
  // A zoom band of 5 pixels or less in either direction counts as a click and falls through to the
  // 1.5 zoom at the end.
  const bool bandApplies = m_rubberBand && (!zoomTool || (band.Width() > 5 && band.Height() > 5));
  if (borderApplies || bandApplies) {
    if (m_rubberBand) {
      if (zoomTool) {
        ZoomToClientRect(band);
      } else if (GetTimeBase() == 1) {
        SelectInRect(band);
        UpdateAllViews(10);
      }
    } else {
      ApplyBorderDrag(x, y);
    }
  } else if (!zoomTool) {
    if (m_shuttleDragging) {
      CMidi* midi = GetMidi();
      if (midi && midi->IsShuttling()) {
        // Read before the stop and set again after it, so the player stays where the drag ended.
        const int32_t tick = midi->GetExistingPlayer()->GetCurrentTick();
        midi->StopAndResetSound();
        midi->GetExistingPlayer()->SetPosition(tick);
      }
      m_shuttleDragging = false;
    } else if (!m_rubberBand && !m_borderDragging) {
      // A plain click, with no drag under way. In time base 1 a press inside the grid has already
      // started a band, so a click there goes to SelectInRect instead.
      SetResumeTickAt(ClientToModel(x, y).x);
      if (CMidi* midi = GetMidi()) midi->UnmarkAll(true);
      UpdateAllViews(10);
    }
  } else {
    ZoomByAbout(1.5, x, y);
  }
  if (m_rubberBand || m_borderDragging) Invalidate();
  m_rubberBand = false;
  m_borderDragging = false;
  m_firstFrame = false;
  ReleaseMouse();
}

void CMidiViewBase::OnRButtonUp(int32_t x, int32_t y) {
  // The inverse of the left button's factor, so the two undo each other unless a limit is reached.
  if (IsZoomToolOn()) ZoomByAbout(1 / 1.5, x, y);
}

void CMidiViewBase::OnLButtonDblClk(int32_t x, int32_t y) {
  if (IsZoomToolOn() || IsBusy()) return;
  // The corner opens the file settings and the ruler the settings of the bar under the mouse;
  // double clicks elsewhere do nothing.
  if (x < GetHeaderWidth() && y < GetRulerHeight()) {
    OnFileSettingsCommand();
    return;
  }
  if (x <= GetHeaderWidth() || y >= GetRulerHeight()) return;
  CMidiSystem* bar = BarAtX(GetScrollPosition().x + x - GetHeaderWidth());
  if (!bar) return;
  TMidiSettingsValues values = BarSettingsOf(bar);
  if (RunBarDialog(bar, values)) ApplyBarDialog(bar, values);
}

void CMidiViewBase::OnHScroll(uint32_t code, int32_t position) {
  (void)OnScroll(code, position, true);
  if (!m_part || !IsSyncScrollOn()) return;
  // Read after the scroll, this is the tick now at the grid's left edge, where the other views are
  // to go.
  const int32_t tick = ClientToModel(GetHeaderWidth(), 0).x;
  if (tick >= 0) SendSynchronize(m_part->GetIndex(), tick);
}

void CMidiViewBase::SelectInRect(const TGfxRect& band) {
  const TGfxPoint scroll = GetScrollPosition();
  // From client to grid pixels: with scroll 300 and header 50, client x 100 becomes 350.
  const int32_t dx = scroll.x - GetHeaderWidth();
  const int32_t dy = scroll.y - GetRulerHeight();
  const TGfxRect r{band.left + dx, band.top + dy, band.right + dx, band.bottom + dy};
  int64_t first = -1;
  for (int row = std::max(GetFirstRow(), 0); row < GetRowCount(); ++row) {
    const TRow& cells = GetRowCells(row);
    if (cells.empty()) continue;
    const int32_t top = TruncToInt(cells.front()->top * m_vscale);
    const int32_t bottom = TruncToInt(cells.front()->bottom * m_vscale);
    // Rows run downward, so none after this one can touch the band.
    if (r.bottom < top) break;
    if (bottom < r.top) continue;
    for (const std::unique_ptr<CMidiMeasureRect>& cell : cells) {
      for (const std::unique_ptr<CMidiRect>& note : cell->GetRects()) {
        const TGfxRect b = note->GetBounds();
        const TGfxRect s{TruncToInt(b.left * m_hscale), TruncToInt(b.top * m_vscale), TruncToInt(b.right * m_hscale),
                         TruncToInt(b.bottom * m_vscale)};
        // Shared edges count as touching, so a band without any size still picks the note under
        // the click.
        if (s.left > r.right || r.left > s.right || s.top > r.bottom || r.top > s.bottom) continue;
        CMidiTrackEvent* event = note->GetEvent();
        if (!event) continue;
        event->Mark();
        const int32_t at = event->GetAbsoluteTime(GetTimeBase());
        // Rows are visited from top to bottom, so the earliest time has to be compared across all
        // marked notes.
        if (first < 0 || at < first) first = at;
      }
    }
  }
  // When no marked event supplied a time, playing resumes from the band's left edge.
  if (first < 0) first = ClientToModel(band.left, 0).x;
  CMidi* midi = GetMidi();
  if (!midi) return;
  midi->SetResumeTick(SnapTick(static_cast<int32_t>(first), 0));
  if (CVarentolio4Doc* document = GetDocument()) document->UpdateMidiViews(this, 12, nullptr);
}
