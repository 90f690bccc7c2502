// Stem directions of the chords a MusicXML file gives no "stem": away from
// the staff's middle line, or by voice where voices share a bar; the marks
// the file does not place follow the stems.

#include <algorithm>
#include <cstdlib>
#include <map>
#include <set>
#include <vector>

#include "editing/undo/EditTransaction.h"
#include "import/xml/MusicXmlImport.h"
#include "notation/BeamChunkData.h"
#include "notation/NoteChunk.h"
#include "notation/StemChunk.h"
#include "score/chunks/VerticalEventChunk.h"
#include "score/model/Measure.h"
#include "score/model/TagCast.h"

namespace {

// The voice slots a bar uses; the first of several takes the stems up.
struct TBarVoices {
  int32_t count = 0;
  int32_t first = -1;
};

TBarVoices VoicesOf(const CMeasure& measure) {
  std::set<int32_t> slots;
  for (CMeasureChunk* chunk : measure.GetChunks()) {
    const auto* column = DynCast<CVerticalEventChunk>(chunk);
    for (int32_t slot = 0; column && slot < 4; ++slot) {
      if (column->GetVoiceChunk(slot)) slots.insert(slot);
    }
  }
  return {static_cast<int32_t>(slots.size()), slots.empty() ? -1 : *slots.begin()};
}

// Whether the notes of the chords lie rather above the middle line: the
// note farthest from it decides, and one on it turns the stem down.
bool NotesPointDown(const std::vector<CStemChunk*>& chords) {
  int32_t above = 0;
  int32_t below = 0;
  bool any = false;
  for (const CStemChunk* chord : chords) {
    const CVerticalEventChunk* column = chord->GetColumn();
    const CMeasure* measure = column ? column->GetMeasure() : nullptr;
    if (!measure) continue;
    const int32_t middle = 32768 + std::max(measure->GetVisibleLineCount() - 1, 0);
    for (const CNoteChunk* head : chord->GetHeads()) {
      if ((head->GetPosition() & CNoteChunk::kStaffBits) & ~CNoteChunk::kOwnStaff) continue;
      const int32_t step = head->GetPosition() & CNoteChunk::kMaxLine;
      above = std::max(above, step - middle);
      below = std::max(below, middle - step);
      any = true;
    }
  }
  return any && above >= below;
}

void PointStem(CStemChunk* chord, bool down) {
  const int32_t length = std::abs(chord->GetStemLength());
  if (length == 0 || chord->IsStemDown() == down) return;
  chord->SetStemLength(down ? -length : length);
}

}  // namespace

void CMusicXmlImport::ApplyStemDirections() {
  std::map<const CMeasure*, TBarVoices> voices;
  std::vector<CBeamChunkData*> beams;
  const std::set<const CStemChunk*> free(m_autoStems.begin(), m_autoStems.end());
  for (CStemChunk* chord : m_autoStems) {
    const CVerticalEventChunk* column = chord->GetColumn();
    const CMeasure* measure = column ? column->GetMeasure() : nullptr;
    if (!measure) continue;
    auto known = voices.find(measure);
    if (known == voices.end()) known = voices.emplace(measure, VoicesOf(*measure)).first;
    if (known->second.count > 1) {
      PointStem(chord, chord->GetVoice() != known->second.first);
    } else if (CBeamChunkData* beam = chord->GetBeam()) {
      if (std::find(beams.begin(), beams.end(), beam) == beams.end()) beams.push_back(beam);
    } else {
      PointStem(chord, NotesPointDown({chord}));
    }
  }
  // A beam's chords turn together, unless the file gave one of them a stem.
  for (CBeamChunkData* beam : beams) {
    const std::vector<CStemChunk*>& chords = beam->GetChords();
    if (!std::all_of(chords.begin(), chords.end(), [&free](const CStemChunk* c) { return free.contains(c); })) continue;
    const bool down = NotesPointDown(chords);
    for (CStemChunk* chord : std::vector<CStemChunk*>(chords)) PointStem(chord, down);
    beam->ComputeDirection(*m_transaction);
  }
  m_autoStems.clear();
}

void CMusicXmlImport::PlaceFreeArticulations() {
  std::map<const CMeasure*, TBarVoices> voices;
  for (const TFreeMark& mark : m_freeMarks) {
    const CVerticalEventChunk* column = mark.chord->GetColumn();
    const CMeasure* measure = column ? column->GetMeasure() : nullptr;
    if (!measure) continue;
    auto known = voices.find(measure);
    if (known == voices.end()) known = voices.emplace(measure, VoicesOf(*measure)).first;
    // By the heads, opposite the stem; with voices sharing the bar, each
    // voice's marks on its own side, the stem's.
    const bool down = mark.chord->IsStemDown();
    const bool below = known->second.count > 1 ? down : !down;
    TArticulations record = mark.chord->GetArticulations();
    record.bytes[static_cast<size_t>(mark.index)] = static_cast<int8_t>(below ? 1 : -1);
    mark.chord->SetArticulations(record);
  }
  m_freeMarks.clear();
}
