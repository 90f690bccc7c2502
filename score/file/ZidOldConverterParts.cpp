// The converter's score-wide blocks, parts, staves, lines, bar columns and
// measures: what the element records of a line are placed into.

#include <algorithm>

#include "app/document/Varentolio4Doc.h"
#include "instruments/templates/InstrumentTemplates.h"
#include "midi/MidiInstrument.h"
#include "notation/BarlineChunk.h"
#include "platform/text/TextConvert.h"
#include "score/chunks/MeasureChunk.h"
#include "score/file/ZidOldConverter.h"
#include "score/file/ZidReader.h"
#include "score/file/ZidWriter.h"
#include "score/model/Measure.h"
#include "score/model/Part.h"
#include "score/model/Score.h"
#include "score/model/Staff.h"
#include "score/model/System.h"

namespace {

constexpr uint32_t kStartOfLine = MakeTag("sbeg");
constexpr uint32_t kBarline = MakeTag("barl");
constexpr uint32_t kPartsEndOfLine = MakeTag("send");
constexpr uint16_t kPercussionFlag = 0x8000;
// Also the bound for indexing TOldStaff::programs, which has four entries, so the two must stay in
// step.
constexpr int kVoices = 4;
// A measure's line distance is stored in 16 bits.
constexpr int64_t kMaxLineDistance = 0xFFFF;

std::string Utf8Of(const std::string& western) {
  std::string text;
  ConvertToUtf8(western, kEncodingWestern, text);
  return text;
}

// The old instrument records in the form of the current table's block, read
// back by the table's own reader, so that the table keeps its rules.
void ApplyInstruments(const std::vector<TOldInstrument>& instruments, CScore& score) {
  // Field order and widths here must match what CInstrumentTemplates::ReadFromZid expects. The old
  // records carry no bank, so the score's present bank is written back.
  CZidWriter block;
  block.WriteU16(static_cast<uint16_t>(instruments.size()));
  block.WriteI16(static_cast<int16_t>(score.GetInstrumentTable().GetInstrumentBank()));
  for (size_t i = 0; i < instruments.size(); ++i) {
    const TOldInstrument& old = instruments[i];
    // Only the top bit of the old value survives; the low 15 bits become the record's place in the
    // list. Record 3 with the flag set is written as 0x8003.
    block.WriteU16(static_cast<uint16_t>((old.flagAndValue & kPercussionFlag) | (i & 0x7FFF)));
    block.WriteStdString(Utf8Of(old.name), kEncodingUtf8);
    block.WriteStdString(Utf8Of(old.shortName), kEncodingUtf8);
    block.WriteI16(old.program);
    block.WriteI16(old.transpose);
    block.WriteU32(old.color);
  }
  CZidReader reader;
  reader.InitFromWriter(block);
  // The block is read into a copy, so a failed read leaves the score's own table untouched.
  CInstrumentTemplates table = score.GetInstrumentTable();
  // Written here whole a moment ago, the block reads back whole.
  if (table.ReadFromZid(reader)) score.SetInstrumentTable(table);
}

}  // namespace

// Ids come from the score's counter when it has one, else from this converter's own. The counter
// is raised before use, so the first id from the own counter is 1 and 0 stays free to mean "no
// column" in the barline links.
uint32_t CZidOldConverter::NextId() {
  uint32_t* counter = m_score.GetIdCounter();
  if (!counter) counter = &m_ownCounter;
  return ++*counter;
}

void CZidOldConverter::Convert() {
  // Must come first: ConvertStaves checks template indexes against the instrument table installed
  // here.
  ConvertScoreBlocks();
  for (TOldPart& part : m_layout.parts) ConvertPart(part);
  PlaceTupletEnds();
}

void CZidOldConverter::ConvertScoreBlocks() {
  m_score.GetTextStyles() = m_layout.textStyles;
  ApplyInstruments(m_layout.instruments, m_score);
  m_score.SetDrumTrack(&m_layout.drumTrack, nullptr);
  m_score.SetTitle(Utf8Of(m_layout.title));
  m_score.SetComposer(Utf8Of(m_layout.composer));
}

void CZidOldConverter::ConvertPart(TOldPart& part) {
  m_part = Create<CPart>();
  m_partIds.push_back(m_part->GetId());
  // A part's first line must open with a barline of its own, and its records must not attach to a
  // chord or note of the part before.
  m_lastBarline = nullptr;
  m_lastBarlineLeftColumn = 0;
  m_column = nullptr;
  m_chord = nullptr;
  m_note = nullptr;
  ConvertStaves(part);
  m_part->SetNameDirect(part.name);

  // Works on a copy that gathers every page and is stored once, before any line of music is
  // converted.
  TPageLayout layout = m_part->GetLayout();
  for (size_t i = 0; i < part.pages.size(); ++i) {
    const TOldPage& page = part.pages[i];
    layout.AddRecognizedPage(page.setup);
    // Only a full path names an image; the page number is the image file's.
    if (page.imagePath.find('\\') != std::string::npos) {
      (void)m_part->SetPageImage(static_cast<int32_t>(i), page.imagePath, page.imagePage);  // the page was just added, so its index holds
    }
  }
  m_part->SetLayoutDirect(layout);
  for (TOldPage& page : part.pages) {
    for (TOldPageLine& line : page.lines) ConvertPageLine(line, page.dpi);
  }
  // These hold pointers and columns of this part only; the next part builds its own.
  m_staves.clear();
  m_lineColumns.clear();
  m_lineMeasures.clear();
}

void CZidOldConverter::ConvertStaves(const TOldPart& part) {
  m_staves.clear();
  CVarentolio4Doc* document = m_score.GetDocument();
  for (size_t i = 0; i < part.staves.size(); ++i) {
    const TOldStaff& old = part.staves[i];
    auto* staff = Create<CStaff>();
    // Staves are made in file order, so the index in m_staves is the staffIndex that line entries
    // use.
    staff->SetStaffNumber(static_cast<int32_t>(i));
    staff->SetStoredPartId(m_part->GetId());
    m_part->AddStaffRef(staff->GetId());
    for (int voice = 0; voice < kVoices; ++voice) {
      if (CMidiInstrument* instrument = staff->GetVoiceInstrument(voice, document)) {
        instrument->SetProgram(old.programs[static_cast<size_t>(voice)]);
      }
    }
    staff->SetBracketFlagsDirect(old.bracketFlags);
    // A staff of an instrument template is named by the template; the names
    // stored beside the index are not read.
    if (old.templateIndex != -1 && m_score.GetInstrumentTable().IsValidIndex(old.templateIndex)) {
      staff->SetInstrumentIndexDirect(old.templateIndex);
    } else {
      staff->SetName(old.name);
      staff->SetAbbreviation(old.shortName);
    }
    m_staves.push_back(staff);
  }
}

void CZidOldConverter::ConvertPageLine(TOldPageLine& line, int32_t dpi) {
  // Has to run before the entries are walked, since it makes the hidden measures that the loop
  // below shows and fills. A staff without an entry on this line keeps its measures hidden.
  BuildLineColumns(line);
  int32_t previousGap = 0;
  for (size_t e = 0; e < line.entries.size() && e < line.staffLines.size(); ++e) {
    const TOldStaffEntry& entry = line.entries[e];
    const int32_t gap = previousGap;
    // Updated before the skip below, so an entry left out still hands its gap to the next one.
    previousGap = entry.gap;
    // An entry naming a staff or a staff size the file does not have is
    // left out with its records.
    if (entry.staffIndex >= m_staves.size() || entry.sizeIndex >= m_layout.staffSizes.size()) continue;
    const int32_t size = m_layout.staffSizes[entry.sizeIndex];
    // A staff size that gives no line distance a current file can hold
    // leaves the measures' own.
    const int64_t lineDistance = int64_t{size / 4} * 9144 / dpi;
    const bool sized = lineDistance > 0 && lineDistance <= kMaxLineDistance;
    for (TOldLineMeasure& lineMeasure : m_lineMeasures[entry.staffIndex]) {
      CMeasure* measure = lineMeasure.measure;
      measure->SetVisibleDirect(true);
      if (sized) measure->SetParam(CMeasure::kParamLineDistance, static_cast<int32_t>(lineDistance));
      // Each gap between two staves is split in half: the upper staff takes one half below it, the
      // lower staff the other half above it. Halves round down, so a gap of 301 becomes 150 and
      // 150. The first entry has 0 above.
      measure->SetParam(CMeasure::kParamTopDistance, gap / 2);
      measure->SetParam(CMeasure::kParamBottomDistance, entry.gap / 2);
    }
    const int32_t space = static_cast<int32_t>(int64_t{size} * 9144 / dpi / 4);
    // At least 1, because VerticalCode divides by the space.
    ConvertStaffLine(entry.staffIndex, line.staffLines[e], space > 0 ? space : 1);
  }
  // Done only after all entries are converted; it frees the records line by line, so a long score
  // does not keep them all beside the new objects.
  for (TOldStaffLine& staffLine : line.staffLines) ClearLineElements(staffLine);
}

// Numbers the barlines from 0; other records take the number of the barline that opens their
// column. For sbeg, clef, note, barl, note, barl, send the columns are 0, 0, 0, 1, 1, 2, -1 and
// the count is 2. With n columns, the barlines run from 0 to n.
int CZidOldConverter::CountLineColumns(const std::vector<TOldElement>& elements, std::vector<int>& columns) {
  columns.assign(elements.size(), -1);
  int c = -1;
  bool barlineSeen = false;
  for (size_t i = 0; i < elements.size(); ++i) {
    const uint32_t tag = elements[i].tag;
    if (tag == kBarline) {
      columns[i] = ++c;
      barlineSeen = true;
    } else if (tag == kPartsEndOfLine) {
      // A barline directly before the end mark already closes the line, so the mark makes no
      // second one and keeps -1.
      if (barlineSeen) break;
      columns[i] = ++c;
      barlineSeen = true;
    } else if (tag == kStartOfLine) {
      c = -1;
      barlineSeen = false;
    } else {
      barlineSeen = false;
      if (c == -1) {
        c = 0;
        // The first record that is not a barline opens column 0 and gives that number to the
        // list's first record, normally the start mark. That is how a start mark comes to stand
        // for the opening barline; when a 'barl' follows it directly, the mark stays at -1 and the
        // 'barl' takes 0.
        columns[0] = 0;
      }
      columns[i] = c;
    }
  }
  return std::max(c, 0);
}

// The first staff line alone decides the bar structure, and every staff of the part gets a measure
// in each column. Barline k closes column k - 1 and opens column k, so the loop links both sides
// and takes a column's width from the barline that closes it.
void CZidOldConverter::BuildLineColumns(const TOldPageLine& line) {
  m_lineColumns.clear();
  m_lineMeasures.assign(m_staves.size(), {});
  if (line.staffLines.empty()) return;
  const TOldStaffLine& first = line.staffLines.front();
  std::vector<int> columnOf;
  const int count = CountLineColumns(first.elements, columnOf);
  for (int i = 0; i < count; ++i) {
    auto* column = Create<CSystem>(0, nullptr, -1);
    column->SetStoredPartId(m_part->GetId());
    m_part->AddSystemRef(column->GetId());
    m_lineColumns.push_back({column, 0, 0, nullptr, nullptr});
  }

  int32_t runningX = 0;
  for (size_t i = 0; i < first.elements.size(); ++i) {
    const TOldElement& element = first.elements[i];
    const int k = columnOf[i];
    if (k < 0 || (element.tag != kStartOfLine && element.tag != kBarline && element.tag != kPartsEndOfLine)) continue;
    // A start mark later in the list counts the columns again: numbers
    // given before it can lie past the columns made.
    if (k > count) continue;
    CBarlineChunk* barline = LineBarline(element, k);
    if (k == 0) runningX = 0;
    // Read after LineBarline, which resets the member to 0 when it makes a new barline. A barline
    // carried over from the previous line thus keeps that line's last column on its left while
    // gaining this line's first column on its right.
    uint32_t leftColumn = k == 0 ? m_lastBarlineLeftColumn : 0;
    uint32_t rightColumn = 0;
    if (k >= 1) {
      TOldLineColumn& before = m_lineColumns[static_cast<size_t>(k - 1)];
      before.column->SetStoredRightBarlineId(barline->GetId());
      before.right = barline;
      // The end mark stands at the line's right edge, made relative to x0 like the element x
      // values. Barlines at 400 and 1000 give column 0 start 0 and width 400, column 1 start 400
      // and width 600.
      const int32_t x = element.tag == kPartsEndOfLine ? first.x2 - first.x0 : element.LeftX();
      before.start = runningX;
      before.width = x - runningX;
      before.column->SetWidth(before.width);
      runningX = x;
      leftColumn = before.column->GetId();
    }
    if (k < count) {
      m_lineColumns[static_cast<size_t>(k)].column->SetStoredLeftBarlineId(barline->GetId());
      m_lineColumns[static_cast<size_t>(k)].left = barline;
      rightColumn = m_lineColumns[static_cast<size_t>(k)].column->GetId();
    }
    barline->SetStoredIds(m_part->GetId(), leftColumn, rightColumn);
    m_lastBarlineLeftColumn = leftColumn;
  }

  // Staves outside, columns inside: each staff lists its measures from left to right and each
  // column lists them in staff order. m_lineMeasures[row][i] therefore always pairs with
  // m_lineColumns[i], which MeasureAtX relies on.
  for (size_t row = 0; row < m_staves.size(); ++row) {
    CStaff* staff = m_staves[row];
    for (TOldLineColumn& lineColumn : m_lineColumns) {
      auto* measure = Create<CMeasure>();
      measure->SetVisibleDirect(false);
      measure->SetStoredIds(staff->GetId(), lineColumn.column->GetId());
      staff->AddStoredMeasureId(measure->GetId());
      lineColumn.column->AddStoredMeasureId(measure->GetId());
      m_lineMeasures[row].push_back({measure, 0});
    }
  }
}

// The barline a 'sbeg', 'barl' or 'send' record of a line stands for: the
// previous line's last one opens the next line.
CBarlineChunk* CZidOldConverter::LineBarline(const TOldElement& element, int column) {
  // A reused barline keeps the kind and endings it had at the end of the previous line; those of
  // this record are not applied.
  if (column == 0 && m_lastBarline) return m_lastBarline;
  auto* barline = Create<CBarlineChunk>();
  if (element.tag == kBarline) {
    barline->SetParam(0, MapBarlineKind(element.barlineType));
    barline->SetEndingNumbersDirect(OldEndingMask(element.endingByte, element.endingCount));
    barline->SetEndingCloseDirect(OldEndsEnding(element.endingByte));
  }
  m_lastBarline = barline;
  m_lastBarlineLeftColumn = 0;
  return barline;
}

void CZidOldConverter::ClearLineElements(TOldStaffLine& staffLine) {
  staffLine.elements.clear();
  staffLine.elements.shrink_to_fit();
  staffLine.textTable.clear();
  staffLine.textTable.shrink_to_fit();
}

// Walks the column widths from the left edge. The last column takes whatever lies beyond the end,
// so the offset can exceed its width: with widths 400 and 600, x 450 gives column 1 offset 50, and
// x 1200 gives column 1 offset 800. An x left of the line gives a negative offset.
std::optional<std::pair<size_t, int32_t>> CZidOldConverter::ColumnAtX(int32_t x) const {
  if (m_lineColumns.empty()) return std::nullopt;
  int64_t start = 0;
  for (size_t i = 0; i < m_lineColumns.size(); ++i) {
    const int64_t end = start + m_lineColumns[i].width;
    if (x < end || i + 1 == m_lineColumns.size()) return std::pair{i, static_cast<int32_t>(x - start)};
    start = end;
  }
  return std::nullopt;
}

// The result points into m_lineMeasures and is valid only until the next line's columns are built.
std::optional<TOldPlace> CZidOldConverter::MeasureAtX(size_t row, int32_t x) {
  const auto at = ColumnAtX(x);
  if (!at || row >= m_lineMeasures.size()) return std::nullopt;
  TOldLineMeasure& lineMeasure = m_lineMeasures[row][at->first];
  // Positions span only the part of the measure after its header. With width 600 and headerEnd
  // 100, an offset of 350 is 250 of 500, half of kMaxPosition. An x inside the header clamps to 0,
  // one past the column to the maximum, and a measure with no room left gives 0.
  const int32_t room = m_lineColumns[at->first].width - lineMeasure.headerEnd;
  int32_t position = 0;
  if (room > 0) {
    const double exact = static_cast<double>(at->second - lineMeasure.headerEnd) * CMeasureChunk::kMaxPosition / room;
    position = static_cast<int32_t>(std::clamp(exact, 0.0, static_cast<double>(CMeasureChunk::kMaxPosition)));
  }
  return TOldPlace{&lineMeasure, at->first, position};
}

int32_t CZidOldConverter::VerticalCode(int32_t y) const {
  // One staff space is 512 units and the code falls as y grows: y 0 gives 0x800800, y of one space
  // gives 0x800600. The product is taken in 64 bits so that a large y does not overflow.
  return static_cast<int32_t>(0x800800 - int64_t{y} * 512 / m_space);
}
