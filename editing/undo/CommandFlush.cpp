#include "editing/undo/CommandFlush.h"

#include <algorithm>

#include "app/document/Varentolio4Doc.h"
#include "editing/undo/MidiAtomOperation.h"
#include "editing/undo/MultiOperation.h"
#include "editing/undo/ScoreAtomOperation.h"
#include "midi/Midi.h"
#include "midi/MidiBuilder.h"
#include "midi/MidiMeasure.h"
#include "notation/ClefChunk.h"
#include "notation/DurationChunk.h"
#include "notation/NoteBaseChunk.h"
#include "notation/StemChunk.h"
#include "score/chunks/VerticalEventChunk.h"
#include "score/model/Measure.h"
#include "score/model/Part.h"
#include "score/model/Score.h"
#include "score/model/Staff.h"
#include "score/model/System.h"
#include "score/model/SystemManager.h"
#include "score/model/Tags.h"

namespace {

uint32_t ColumnIdOf(const CMeasure& measure) { return measure.GetSystem() ? measure.GetSystem()->GetId() : 0; }

// The bar starts with the clef it would take from the bar before it.
bool StartsWithClef(const CMeasure& measure, const CClefChunk* inForce) {
  const CClefChunk* own = measure.FindStartClefChunk();
  return measure.GetStartClef() == (own ? own : inForce);
}

CMidiMeasure* TwinOfHead(const CNoteBaseChunk* head) {
  const CStemChunk* chord = head ? head->GetStem() : nullptr;
  const CVerticalEventChunk* column = chord ? chord->GetColumn() : nullptr;
  const CMeasure* measure = column ? column->GetMeasure() : nullptr;
  return measure ? measure->GetMidiMeasure() : nullptr;
}

// A note tied on from a bar laid out again carries that bar's alteration
// (the layout hands it over along the tie) and links to its note: the bar it
// lies in is rebuilt too.
void QueueTiePartners(const CMeasure& measure) {
  const CMidiMeasure* own = measure.GetMidiMeasure();
  if (!own) return;
  for (CMeasureChunk* chunk : measure.GetChunks()) {
    if (chunk->GetTag() != tags::kVertical) continue;
    const auto* column = static_cast<const CVerticalEventChunk*>(chunk);
    for (int32_t slot = 0; slot < CVerticalEventChunk::kVoiceCount; ++slot) {
      const CDurationChunk* voice = column->GetVoiceChunk(slot);
      if (!voice || (voice->GetTag() != tags::kStem && voice->GetTag() != tags::kTabStem)) continue;
      for (const CNoteBaseChunk* head : static_cast<const CStemChunk*>(voice)->GetSoundingHeads()) {
        CMidiMeasure* partner = TwinOfHead(head->GetTiedNext());
        if (partner && partner != own) partner->SetModified(false);
      }
    }
  }
}

// Each bar starts with the clef in force where the bar before it ends (a
// bar brought back by an undo links the one it had), then lays out its
// accidentals and times. Given the columns, only their bars are laid out,
// and a later bar only while it does not start with the clef in force: the
// key and the dynamics in force are carried along the staff by the steps
// that change them, and a bar that starts as it did holds what it held.
// Without columns every bar is laid out.
void LayOutStaff(CStaff& staff, const std::unordered_set<uint32_t>* columns) {
  CClefChunk* clef = nullptr;
  bool notesMade = false;
  for (int32_t m = 0; m < staff.GetMeasureCount(); ++m) {
    CMeasure* measure = staff.GetMeasure(m);
    if (!measure) continue;
    CClefChunk* inForce = clef ? clef : measure->GetStartClef();
    const bool named = !columns || columns->contains(ColumnIdOf(*measure));
    if (!named && StartsWithClef(*measure, inForce)) {
      clef = measure->GetEndClef();
      continue;
    }
    clef = measure->SetStartClef(inForce);
    measure->UpdateColumnTimes(false);
    // A chord moved here from another bar, or made again by an undo, sounds
    // here.
    notesMade = SyncMeasureNotes(measure) || notesMade;
    QueueTiePartners(*measure);
  }
  staff.FixSpanLinks();
  if (notesMade) staff.UpdateSpanMidiTwins();
}

bool HoldsEveryColumn(const CSystemManager& grid, const std::unordered_set<uint32_t>& columns) {
  return std::all_of(columns.begin(), columns.end(), [&grid](uint32_t id) { return grid.FindSystemById(id); });
}

}  // namespace

void CCommandMarks::Take(const COperation& operation) {
  if (const auto* group = dynamic_cast<const CMultiOperation*>(&operation)) {
    for (std::size_t i = 0; i < group->GetChildCount(); ++i) Take(group->GetChild(i));
    return;
  }
  if (dynamic_cast<const CMidiAtomOperation*>(&operation)) return;
  const auto* atom = dynamic_cast<const CScoreAtomOperation*>(&operation);
  if (!atom) {
    // A step of another kind may change anything of the score.
    m_all = true;
    return;
  }
  TakePath(atom->GetPathIds()[kPathPart], atom->GetPathIds()[kPathSystem], true);
  for (const TScorePathIds* other : atom->GetOtherPaths()) TakePath((*other)[kPathPart], (*other)[kPathSystem], false);
}

// A bar's rhythm check marks every bar of its column, so a column's bars are
// laid out together.
void CCommandMarks::TakePath(uint32_t part, uint32_t column, bool own) {
  if (part == 0) {
    m_all = m_all || own;
  } else if (column == 0 && own) {
    m_parts.insert(part);
  } else if (column == 0) {
    m_columns.try_emplace(part);
  } else {
    m_columns[part].insert(column);
  }
}

bool CCommandMarks::Covers(const CPart& part) const {
  return m_all || m_parts.contains(part.GetId()) || m_columns.contains(part.GetId());
}

const std::unordered_set<uint32_t>* CCommandMarks::ColumnsOf(const CPart& part) const {
  if (m_all || m_parts.contains(part.GetId())) return nullptr;
  const auto found = m_columns.find(part.GetId());
  return found == m_columns.end() ? nullptr : &found->second;
}

void FlushAtCommandEnd(CVarentolio4Doc* document, const CCommandMarks& marks) {
  CScore* score = document ? document->GetScore() : nullptr;
  for (int p = 0; score && !marks.IsEmpty() && p < score->GetPartCount(); ++p) {
    CPart* part = score->GetPartAt(p);
    CSystemManager* grid = part && marks.Covers(*part) ? part->GetGrid() : nullptr;
    if (!grid) continue;
    const std::unordered_set<uint32_t>* columns = marks.ColumnsOf(*part);
    // A column gone since, or brought back, may have left its clef to the
    // bars around it.
    if (columns && !HoldsEveryColumn(*grid, *columns)) columns = nullptr;
    for (int32_t s = 0; s < grid->GetStaffCount(); ++s) {
      if (CStaff* staff = grid->GetStaff(s)) LayOutStaff(*staff, columns);
    }
  }
  CMidi* midi = document ? document->GetMidi() : nullptr;
  if (!midi) return;
  // After the layout: a head's pitch follows the clef and key its bar starts
  // with. The bars the command queued are rebuilt there too, each once.
  FlushDeferredHeadTwins(midi);
  midi->UpdateParts(true);
  // The order is derived from the instruments; a lazy sort on some later
  // read would reorder a state the history already described.
  (void)midi->CheckInstrumentChannels();
}

void DeferTwinsToCommandEnd(CVarentolio4Doc* document) { BeginDeferredHeadTwins(document ? document->GetMidi() : nullptr); }

void FlushDeferredTwins(CVarentolio4Doc* document) { FlushDeferredHeadTwins(document ? document->GetMidi() : nullptr); }
