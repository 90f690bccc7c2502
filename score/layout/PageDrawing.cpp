// Drawing a part's pages through the painter: paper, margins, page number,
// title and composer, and for every line its brackets, braces, staff names,
// rows and display lists; and handing the page geometry to the painter's
// layout records before drawing.

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "app/settings/AppSettings.h"
#include "app/settings/PropertiesOwner.h"
#include "notation/TextData.h"
#include "score/chunks/VerticalEventChunk.h"
#include "score/layout/Page.h"
#include "score/layout/PageLine.h"
#include "score/layout/ScoreEditController.h"
#include "score/layout/ScorePainter.h"
#include "score/layout/StaffRow.h"
#include "score/model/Measure.h"
#include "score/model/Part.h"
#include "score/model/Score.h"
#include "score/model/Staff.h"
#include "score/model/System.h"
#include "score/model/TagCast.h"

namespace {

// Application option.
constexpr int32_t kOptionShowMargins = 66;
// Document options.
constexpr int32_t kOptionStaffNames = 8240;
constexpr int32_t kOptionPageNumbers = 8244;
constexpr int32_t kOptionPageNumberPlace = 8245;
constexpr int32_t kOptionPageNumberLine = 8246;
constexpr int32_t kPageOptionLyricsHidden = 8247;
constexpr int32_t kOptionFirstPageNumber = 8300;
// Option 8244: numbers on every page, on every page but the first.
constexpr int32_t kNumbersOnAll = 0;
constexpr int32_t kNumbersButFirst = 1;
// Option 8245 and the painter's alignments.
constexpr int32_t kPlaceLeft = 0;
constexpr int32_t kPlaceRight = 1;
constexpr int32_t kPlaceInside = 3;
constexpr int32_t kPlaceOutside = 4;
constexpr int kAlignLeft = 0;
constexpr int kAlignRight = 1;
constexpr int kAlignCentre = 2;
constexpr uint32_t kLineColor = 8;
constexpr int32_t kAnyBracket = CStaffRow::kBracket | CStaffRow::kBracketStart | CStaffRow::kBracketEnd;

const IPropertiesOwner* PageOptionsOf(const CPage& page) {
  return page.GetPart() ? page.GetPart()->GetDocumentProperties() : nullptr;
}

// The fallback applies only when there are no document properties at all. Callers pass a value
// outside the known choices, such as 2 for page numbers or 5 for staff names, to draw nothing in
// that case.
int32_t Option(const IPropertiesOwner* options, int32_t id, int32_t fallback) {
  return options ? options->GetPropInt(id) : fallback;
}

// A title, composer or name written over several lines (a file may break
// them) is drawn line by line: a line break has no glyph of its own.
CTextData Text(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (true) {
    const size_t end = text.find_first_of("\r\n", start);
    lines.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) break;
    // A CR LF pair counts as one break, any other CR or LF as one each. "A\r\nB\n" gives "A", "B"
    // and an empty last line; an empty text gives one empty line.
    start = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
  }
  return CTextData(std::move(lines), 0);
}

// The format must take exactly one int. Longer output would be cut at 31 characters.
std::string FormatNumber(const char* format, int value) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, format, value);
  return buffer;
}

int NumberAlignment(int32_t place, int32_t role) {
  switch (place) {
    case kPlaceLeft:
      return kAlignLeft;
    case kPlaceRight:
      return kAlignRight;
    case kPlaceInside:
      // Inside means towards the facing page: the right edge of a left page, the left edge of any
      // other.
      return role == kRoleLeft ? kAlignRight : kAlignLeft;
    case kPlaceOutside:
      return role == kRoleLeft ? kAlignLeft : kAlignRight;
    default:
      return kAlignCentre;
  }
}

bool IsPartsFirstLine(const CPageLine& line) {
  const CPage* page = line.GetPage();
  const CPart* part = page ? page->GetPart() : nullptr;
  const CPage* first = part ? part->GetFirstPage() : page;
  // The page count is checked first, so a first page that is still empty gives false. A page
  // without a part is its own first page.
  return first && first->GetLineCount() > 0 && first->GetLine(0) == &line;
}

}  // namespace

// ---- pages ----

void CPage::Draw(IScorePainter& painter, const CScoreEditController* controller) {
  const IPropertiesOwner* options = PageOptionsOf(*this);
  const TPageSetup& setup = m_setup;
  // Without a controller neither the paper nor its margins are drawn. In page format mode the
  // margins depend on the part's layout mode, otherwise on the application option.
  if (controller) {
    painter.DrawPage(this, false);
    const bool centred = m_part && m_part->GetLayout().Mode == kLayoutCenterOnPage;
    if (controller->IsPageFormatMode() ? centred : GetAppPropBool(kOptionShowMargins)) {
      painter.DrawPageMargins(this, setup.TopMargin, setup.BottomMargin, setup.LeftMargin, setup.RightMargin);
    }
  }
  const int32_t numbers = Option(options, kOptionPageNumbers, 2);
  if (numbers == kNumbersOnAll || (numbers == kNumbersButFirst && m_number != 0)) {
    const bool atTop = Option(options, kOptionPageNumberLine, 1) == 0;
    // Measured from the top of the paper in both cases: with a height of 29700 and a bottom margin
    // of 1500, a number at the bottom stands at 28200.
    const int32_t distance = atTop ? setup.TopMargin : setup.Height - setup.BottomMargin;
    // Page numbers count from 0, so with a first page number of 1 the page whose m_number is 2
    // shows 3.
    painter.DrawPageNumber(this, atTop, distance, setup.LeftMargin, setup.Width - setup.RightMargin,
                           NumberAlignment(Option(options, kOptionPageNumberPlace, 2), setup.Role),
                           Option(options, kOptionFirstPageNumber, 0) + m_number);
  }
  const CScore* score = m_part ? m_part->GetScore() : nullptr;
  // A height of 0 means that this page has no title. A score can only come from a part, so m_part
  // needs no test of its own inside.
  if (m_titleHeight != 0 && score) {
    std::string title = score->GetTitle();
    // The part's name is added only where there are several parts to tell apart, as in "Sonata -
    // Flute".
    if (score->GetPartCount() >= 2 && !m_part->GetName().empty()) title += " - " + m_part->GetName();
    painter.DrawTitle(m_part->GetParam(kPartTitleOffset) + m_titleHeight, Text(title));
  }
  if (m_composerHeight != 0 && score) {
    // The composer's place includes the title's height: with 4572 and 3048 and no offset it is
    // 7620.
    painter.DrawComposer(m_part->GetParam(kPartComposerOffset) + m_composerHeight + m_titleHeight,
                         Text(score->GetComposer()));
  }
  // Sets the base x for all lines below. Each line adds its indent to it and restores it
  // afterwards, so that the next line starts from the margin again.
  painter.SetCurrentX(setup.LeftMargin);
  if (controller && controller->GetCurrentPage() == this) {
    if (auto* line = const_cast<CPageLine*>(controller->GetCurrentLine())) {
      if (controller->IsPartLinkingOpen() || controller->IsSpacingOpen()) line->DrawLineMarker(painter);
      if (controller->IsSpacingOpen()) line->DrawRowFrames(painter);
    }
  }
  for (const auto& line : m_lines) line->Draw(painter, controller);
}

void CPage::PublishLayout(IScorePainter& painter) {
  const TPageSetup& setup = m_setup;
  painter.AddPage(this, setup.Width, setup.Height, setup.TopMargin, setup.LeftMargin, setup.BottomMargin,
                  setup.RightMargin, m_titleHeight, m_composerHeight,
                  setup.Role == kRoleHeader || setup.Role == kRoleRight);
  // The order matters: each line advances the painter's running y, from which the next one
  // continues.
  for (const auto& line : m_lines) line->PublishLayout(painter);
}

// ---- lines ----

void CPageLine::Draw(IScorePainter& painter, const CScoreEditController* controller) {
  // Returns before the colour is pushed, so that pushes and pops stay paired; the code below also
  // relies on a front row.
  if (m_rows.empty()) return;
  painter.PushColor(kLineColor, -1, 0);
  const CStaffRow* bracketStart = nullptr;
  const CStaffRow* braceStart = nullptr;
  size_t braceFrom = 0;
  for (size_t i = 0; i < m_rows.size(); ++i) {
    const CStaffRow* row = m_rows[i].get();
    const int32_t flags = row->GetFlags();
    // The start is tested before the end, so a row that carries both flags gets a bracket of its
    // own. An end without a start on this line draws nothing, and neither does a start without an
    // end. Braces follow the same rule.
    if (flags & CStaffRow::kBracketStart) bracketStart = row;
    if ((flags & CStaffRow::kBracketEnd) && bracketStart) {
      painter.DrawSystemBracketAcross(bracketStart, row);
      bracketStart = nullptr;
    }
    if (flags & CStaffRow::kBraceStart) {
      braceStart = row;
      braceFrom = i;
    }
    if ((flags & CStaffRow::kBraceEnd) && braceStart) {
      bool bracketWithin = false;
      // Looks at every row from the brace's start to its end, both included, since a bracket on
      // any of them has to be reported to the painter.
      for (size_t k = braceFrom; k <= i; ++k) bracketWithin |= (m_rows[k]->GetFlags() & kAnyBracket) != 0;
      painter.DrawBrace(braceStart, row, bracketWithin);
      braceStart = nullptr;
    }
  }
  const IPropertiesOwner* options = m_page ? PageOptionsOf(*m_page) : nullptr;
  const int32_t names = Option(options, kOptionStaffNames, 5);
  const bool firstLine = IsPartsFirstLine(*this);
  const int32_t nameX = (m_page ? m_page->GetSetup().LeftMargin : 0) + m_nameOffset;
  // The staves of one brace that bear the same name (an instrument's
  // staves) show it once, across them all.
  struct TName {
    const CStaffRow* first;
    const CStaffRow* last;
    std::string text;
    bool small;
  };
  std::vector<TName> shown;
  for (const auto& row : m_rows) {
    const CStaff* staff = row->GetStaff();
    if (!staff || row->IsOssia()) continue;
    TName name{row.get(), row.get(), {}, true};
    // Option values: 0 gives full names on the part's first line and short ones after it, 1 full
    // names on the first line only, 2 short names on every line, 3 short names on the first line
    // only, 4 the row's number. Any other value shows none.
    if ((names == 0 || names == 1) && firstLine) {
      name.text = staff->GetName();
      name.small = false;
    } else if ((names == 0 && !firstLine) || names == 2 || (names == 3 && firstLine)) {
      name.text = staff->GetShortName();
    } else if (names == 4) {
      name.text = FormatNumber("%i.", row->GetRegularIndex() + 1);
    } else {
      continue;
    }
    const int32_t flags = row->GetFlags();
    const bool braced = (flags & CStaffRow::kBrace) && !(flags & CStaffRow::kBraceStart);
    // Joins a row to the previous entry only while that entry's last row is in a brace that has
    // not ended, so equal names in two neighbouring braces stay apart. Two braced rows named
    // "Piano" become one entry from the first to the second. Row numbers are never joined.
    if (names != 4 && braced && !shown.empty() && shown.back().text == name.text &&
        (shown.back().last->GetFlags() & CStaffRow::kBrace) && !(shown.back().last->GetFlags() & CStaffRow::kBraceEnd)) {
      shown.back().last = row.get();
      continue;
    }
    shown.push_back(std::move(name));
  }
  for (const TName& name : shown) {
    if (!name.text.empty()) painter.DrawPartName(name.first, name.last, Text(name.text), nameX, name.small);
  }
  painter.PushCurrentX();
  painter.SetCurrentX(painter.GetCurrentX() + m_leftIndent);
  // On the screen the page lies where the painter placed it, not at the
  // picture's corner: the rows take their x from there.
  painter.SetCurrentObject(m_rows.front().get());
  // Takes the origin from the painter's current object, so the top row has to be made current just
  // before.
  painter.SetOriginFromRow();
  // This pass comes first because a row's Draw builds its display lists when they are missing, and
  // the passes below draw from those lists.
  for (const auto& row : m_rows) row->Draw(painter, controller, m_columns, nullptr);
  const bool lyricsShown = Option(options, kPageOptionLyricsHidden, 0) == 0;
  const CStaffRow* firstRegular = GetFirstRegularRow();
  for (const auto& row : m_rows) {
    painter.SetCurrentObject(row.get());
    row->DrawSymbolItems(painter, controller, nullptr);
    if (lyricsShown) row->DrawTimeColumnItems(painter);
    if (controller && controller->ShowsVelocityLine()) row->DrawVelocityLine(painter);
    // The tempo line belongs to the whole line of music, so only the first row that is no ossia
    // draws it.
    if (controller && controller->ShowsTempoLine() && row.get() == firstRegular) {
      row->DrawTempoLine(painter, m_columns, GetFirstSystem());
    }
  }
  // Barlines are drawn once for the line, from its top row down through every
  // row of the line, and their bar numbers stand above the top staff.
  CStaffRow* top = m_rows.front().get();
  painter.SetCurrentObject(top);
  top->DrawBarlineItems(painter, nullptr);
  if (controller && controller->GetCurrentLine() == this) {
    if (controller->IsNudgeMode()) {
      if (auto* row = const_cast<CStaffRow*>(controller->GetCurrentRow())) row->DrawNudgeHandles(painter);
    }
    // Slot rectangles are brought up to date only for the current line and only with this tool;
    // FindStaffSlotAt depends on them.
    if (controller->IsPropertiesTool()) UpdateSlotRects(painter);
  }
  painter.PopCurrentX();
  painter.PopColor(1);
}

void CPageLine::PublishLayout(IScorePainter& painter) {
  // Starts the rows where GetRowY does, at the extra top plus the gap. The same gap is added again
  // below the last row.
  painter.AdvanceRunningY(m_extraTop + m_verticalGap);
  for (const auto& row : m_rows) row->PublishLayout(painter);
  PublishColumnLayouts(painter);
  painter.AdvanceRunningY(m_verticalGap);
  BuildStaffSlots();
}

void CPageLine::DrawLineMarker(IScorePainter& painter) const {
  if (!m_rows.empty()) painter.DrawRowRangeHighlight(m_rows.front().get(), m_rows.back().get());
}

void CPageLine::DrawRowFrames(IScorePainter& painter) const {
  if (!m_rows.empty()) painter.DrawRowSpacingGuides(m_rows.front().get(), m_rows.back().get());
}

void CPageLine::UpdateSlotRects(IScorePainter& painter) {
  if (!m_slotPool) return;
  for (int32_t index : m_staffSlots) {
    TStaffSlot* slot = m_slotPool->Get(index);
    if (!slot) continue;
    // A slot keeps its place on the page in x and y. The painter turns that into the rectangle on
    // the screen, which has to be computed again whenever the view has scrolled or zoomed.
    const TGfxRect rect = painter.GetSlotRect(m_page, slot->x, slot->y);
    slot->left = rect.left;
    slot->top = rect.top;
    slot->right = rect.right;
    slot->bottom = rect.bottom;
  }
}

void CPageLine::RefreshDisplayLists(bool timeColumnsOnly) {
  RefreshMetrics();
  for (const auto& row : m_rows) {
    row->BuildDisplayLists(m_columns, timeColumnsOnly);
    // The handles are rebuilt even when only the time columns were asked for.
    row->BuildNudgeHandles();
  }
}

// ---- rows ----

void CStaffRow::Draw(IScorePainter& painter, const CScoreEditController* controller,
                     const std::vector<TLineColumn>& columns, const TItemRect* clip) {
  (void)clip;
  painter.PushCurrentX();
  painter.SetCurrentObject(this);
  // Lists are built on the first drawing after they were dropped, and the painter learns the ossia
  // stretches at the same moment, before they are used for clipping.
  if (!m_listsBuilt) {
    BuildDisplayLists(columns, false);
    painter.SetRowStretches(this, GetOssiaStretches());
  }
  UpdateScreenPositions(painter);
  // An ossia is drawn only within its stretches. The clip is removed at the end under the same
  // condition; left in place, it would cut off the rows that follow.
  if (IsOssia()) painter.ClipToRowStretches(GetOssiaStretches());
  if (controller && controller->IsNudgeMode() && controller->GetCurrentRow() == this) {
    if (!m_handlesBuilt) BuildNudgeHandles();
    for (int32_t index : m_nudgeHandles) {
      const TNudgeHandle* handle = m_handlePool ? m_handlePool->Get(index) : nullptr;
      // Only handles with a partner are drawn here, ahead of the staff.
      if (handle && handle->link != -1) painter.DrawNudgeHandle(*handle);
    }
  }
  painter.PushColor(GetDrawingFlags(controller), -1, 0);
  for (const CMeasure* measure : m_measures) {
    measure->DrawStaff(painter, GetDrawingFlags(controller), 0);
    // A measure without a bar column has width 0 and does not move the painter on. With widths of
    // 3000 and 2500 and a start at 1000, the second measure is drawn at 4000.
    const int32_t width = measure->GetSystem() ? measure->GetSystem()->GetLayoutWidth() : 0;
    painter.SetCurrentX(painter.GetCurrentX() + width);
    m_endX += width;
  }
  // The second pass goes back to the row's start and advances by the same widths, so ledger lines
  // meet their measures and come after the whole staff.
  painter.SetCurrentX(m_startX);
  for (const CMeasure* measure : m_measures) {
    for (CMeasureChunk* chunk : measure->GetChunks()) {
      if (auto* column = DynCast<CVerticalEventChunk>(chunk)) column->DrawLedgerLines(painter, 0);
    }
    painter.SetCurrentX(painter.GetCurrentX() + (measure->GetSystem() ? measure->GetSystem()->GetLayoutWidth() : 0));
  }
  painter.PopCurrentX();
  painter.PopColor(1);
  if (IsOssia()) painter.ClearClip();
}

TStretchList CStaffRow::GetOssiaStretches() const {
  TStretchList ranges;
  for (const TOssiaRange& range : m_ossiaRanges) ranges.emplace_back(range.from, range.to);
  return ranges;
}

void CStaffRow::PublishLayout(IScorePainter& painter) const {
  const TStretchList ranges = GetOssiaStretches();
  // A row without a line is published as a single row with no indent, and as neither first nor
  // last.
  const int32_t rows = m_line ? m_line->GetRowCount() : 1;
  painter.AddStaffRow(GetStaffIndex(), this, m_line ? m_line->GetLeftIndent() : 0, m_spaceAbove, m_staffSpace,
                      m_spaceBelow, rows, !(m_flags & kBarlineGroupStart), !(m_flags & kBarlineGroupEnd),
                      m_line && m_line->GetFirstRow() == this, m_line && m_line->GetLastRow() == this, IsOssia(),
                      ranges, m_topLine, m_bottomLine);
}
