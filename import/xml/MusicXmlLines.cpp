// Octave shifts and trills of a MusicXML part: the octave lines and trill
// lines they make, once the part is read.

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>

#include "editing/undo/EditTransaction.h"
#include "import/xml/MusicXmlImport.h"
#include "import/xml/RVXmlTree.h"
#include "notation/All8ChunkData.h"
#include "notation/StemChunk.h"
#include "notation/TrillChunkData.h"
#include "score/chunks/VerticalEventChunk.h"
#include "score/model/Measure.h"
#include "score/model/Staff.h"

namespace {

// The file's size of an ordinary octave shift; a line shifts by one octave.
constexpr int32_t kOctaveShiftSize = 8;

int32_t NumberAttribute(const CRVXmlElement& element) {
  std::string text = "1";
  element.GetAttribute("number", text);
  return CMusicXmlImport::ToInt(text);
}

// The accidentals a trill's upper note can show.
int32_t TrillAccidental(int32_t accidental) {
  return accidental == 0x08 || accidental == 0x20 || accidental == 0x80 ? accidental : 0;
}

}  // namespace

void CMusicXmlImport::ReadOctaveShift(const CRVXmlElement& element, CMeasure* measure, int64_t position) {
  std::string type;
  element.GetAttribute("type", type);
  const std::pair<const CStaff*, int32_t> key{measure->GetStaff(), NumberAttribute(element)};
  // A line covers the grace notes before its first note and ends before
  // those of the note after its last.
  const int32_t x = ClampX(position * m_step);
  if (type == "up" || type == "down") {
    std::string size = "8";
    element.GetAttribute("size", size);
    if (ToInt(size) != kOctaveShiftSize) {
      NoteUnread("octave-shift of size " + size);
      return;
    }
    // The file gives the sounding pitches: under a line that plays an
    // octave up ("down" in the file) they are written an octave lower.
    const bool alta = type == "down";
    m_openShifts[key] = {measure, x, alta ? CAll8ChunkData::kOttavaAlta : CAll8ChunkData::kOttavaBassa,
                         alta ? -1 : 1};
    return;
  }
  if (type != "stop") return;
  const auto open = m_openShifts.find(key);
  if (open == m_openShifts.end()) return;
  const TMusicXmlOpenShift start = open->second;
  m_openShifts.erase(open);
  const int32_t startColumn = start.measure->GetColumnIndex();
  const int32_t endColumn = measure->GetColumnIndex();
  if (endColumn < startColumn || (endColumn == startColumn && x <= start.x)) return;
  TMusicXmlLine line;
  line.kind = start.kind;
  line.startMeasure = start.measure;
  line.startX = start.x;
  line.endMeasure = measure;
  line.endX = x;
  m_lines.push_back(line);
}

int32_t CMusicXmlImport::WrittenOctaveShift(const CStaff* staff) const {
  int32_t octaves = 0;
  for (const auto& [key, open] : m_openShifts) {
    if (key.first == staff) octaves += open.octaves;
  }
  return octaves;
}

void CMusicXmlImport::ReadOrnamentLine(const CRVXmlElement& element, TMusicXmlNotations& notations) {
  const std::string& name = element.GetName();
  if (name == "trill-mark") {
    notations.trillMark = true;
  } else if (name == "accidental-mark") {
    notations.trillAccidental = TrillAccidental(AccidentalByte(element.Text()));
  } else if (name == "wavy-line") {
    std::string type;
    element.GetAttribute("type", type);
    if (type == "start") notations.wavyStarts.push_back(NumberAttribute(element));
    if (type == "stop") notations.wavyStops.push_back(NumberAttribute(element));
  }
}

void CMusicXmlImport::ApplyTrills(CStemChunk* chord, const TMusicXmlNotations& notations) {
  CVerticalEventChunk* column = chord->GetColumn();
  CMeasure* measure = column ? column->GetMeasure() : nullptr;
  if (!measure) return;
  const CStaff* staff = measure->GetStaff();
  for (int32_t number : notations.wavyStops) {
    const auto open = m_openTrills.find({staff, number});
    if (open == m_openTrills.end()) continue;
    TMusicXmlLine line = open->second;
    m_openTrills.erase(open);
    line.last = chord;
    m_lines.push_back(line);
  }
  TMusicXmlLine line;
  line.first = chord;
  line.last = chord;
  line.accidental = notations.trillAccidental;
  if (!notations.wavyStarts.empty()) {
    // The wavy line carries the trill of its first note on to its stop.
    m_openTrills[{staff, notations.wavyStarts.front()}] = line;
  } else if (notations.trillMark) {
    m_lines.push_back(line);
  }
}

void CMusicXmlImport::MakeLines() {
  // A wavy line whose stop never came ends at its first note.
  for (const auto& [key, open] : m_openTrills) m_lines.push_back(open);
  m_openTrills.clear();
  m_openShifts.clear();
  for (const TMusicXmlLine& line : m_lines) {
    if (line.first) {
      const CVerticalEventChunk* start = line.first->GetColumn();
      const CVerticalEventChunk* end = line.last ? line.last->GetColumn() : nullptr;
      CMeasure* startMeasure = start ? start->GetMeasure() : nullptr;
      CMeasure* endMeasure = end ? end->GetMeasure() : nullptr;
      if (!startMeasure || !endMeasure || startMeasure->GetStaff() != endMeasure->GetStaff()) continue;
      CTrillChunkData* trill = CreateTrillSpan(*m_transaction, startMeasure, ClampX(start->GetPosition() - 1),
                                               endMeasure, ClampX(end->GetPosition() + 1));
      if (!trill) continue;
      trill->SetVoice(line.first->GetVoice());
      trill->SetAccidental(static_cast<uint8_t>(line.accidental));
      trill->RelinkAnchors();
      continue;
    }
    CAll8ChunkData* octave =
        CreateOctaveLineSpan(*m_transaction, line.startMeasure, line.startX, line.endMeasure, line.endX, line.kind);
    if (octave) octave->RelinkAnchors();
  }
  m_lines.clear();
}
