// The spans a band draws over the notes (slurs, hairpins, crescendo, tempo
// and octave lines, trills, tuplets, pedal lines, arpeggios) and the spans a
// click makes on a touched note (ties, glissandi, pedal changes). Each is one
// undo step; a band that covers too little makes nothing and records nothing.

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "app/document/ToolTable.h"
#include "app/settings/PropertiesOwner.h"
#include "editing/controller/ChunkListManager.h"
#include "editing/controller/ClickTools.h"
#include "editing/controller/EditController.h"
#include "editing/controller/EditSelection.h"
#include "editing/controller/PointerHost.h"
#include "editing/controller/SelectionRect.h"
#include "editing/undo/CommandIds.h"
#include "editing/undo/EditLevel.h"
#include "editing/undo/EditTransaction.h"
#include "notation/All8ChunkData.h"
#include "notation/ArpeggioChunk.h"
#include "notation/DurationChunk.h"
#include "notation/DynamicsChunkData.h"
#include "notation/LongPedalChunkData.h"
#include "notation/NoteChunk.h"
#include "notation/SlurChunkData.h"
#include "notation/SpanAnchors.h"
#include "notation/StemChunk.h"
#include "notation/TempoChunkData.h"
#include "notation/TrillChunkData.h"
#include "notation/TupletChunkData.h"
#include "platform/strings/StringTable.h"
#include "score/chunks/VerticalEventChunk.h"
#include "score/layout/DisplayItem.h"
#include "score/layout/StaffRow.h"
#include "score/model/Measure.h"
#include "score/model/Part.h"
#include "score/model/Score.h"
#include "score/model/Staff.h"
#include "score/model/SystemManager.h"
#include "score/model/Tags.h"

namespace {

// What a span tool makes from the band: its label, tag and kind.
struct TBandSpanTool {
  int tool;
  // Command id that the undo level is opened with, where the builder reads it from this table.
  // Tools may share one, as 16504 and 16506 do.
  uint32_t label;
  uint32_t tag;
  // Tells apart tools that share a tag: 1 and 2 for the two hairpins, 9, 3 and 4 for the tempo
  // lines. It is handed on when the span is created.
  int32_t kind;
};

// A tool must have a row here before a click can start a band or a release can build anything. The
// tag has to match the builder that CreateSpanFromBand picks, since several builders refuse a row
// with another tag.
constexpr TBandSpanTool kBandSpanTools[] = {
    {16436, 44054, CSlurChunkData::kTag, 0},         // Legato
    {16504, 44062, CHairpinChunkData::kTag, 1},      // Crescendo
    {16505, 44064, CHairpinChunkData::kTag, 2},      // Decrescendo
    {16506, 44062, CCrescendoChunkData::kTag, 1},    // Crescendo line
    {16507, 44064, CCrescendoChunkData::kTag, 2},    // Decrescendo line
    {16526, 44056, CAccelerandoChunkData::kTag, 9},  // Ritenuto
    {16527, 44058, CAccelerandoChunkData::kTag, 3},  // Accelerando
    {16552, 44060, CAccelerandoChunkData::kTag, 4},  // decel.
    {16546, 44072, CAll8ChunkData::kTag, 5},         // Ottava alto
    {16547, 44074, CAll8ChunkData::kTag, 6},         // Ottava basso
    {16440, 44076, CTrillChunkData::kTag, 0},        // Trill
    {16498, 44081, CTupletChunkData::kTag, 0},       // the tuplets
    {16499, 44081, CTupletChunkData::kTag, 0},
    {16500, 44081, CTupletChunkData::kTag, 0},
    {16501, 44081, CTupletChunkData::kTag, 0},
    {16502, 44081, CTupletChunkData::kTag, 0},
    {16503, 44081, CTupletChunkData::kTag, 0},
    {16561, 44081, CTupletChunkData::kTag, 0},
    {16534, 44131, CLongPedalChunkData::kTag, 8},  // Pedal
    {16535, 44131, CLongPedalChunkData::kTag, 7},
    {16556, 44118, tags::kArpeggio, 0},  // Arpeggio
};

// Returns a pointer into the constant table, so it stays valid and is never owned by the caller;
// null means the tool draws no band.
const TBandSpanTool* FindBandSpanTool(int tool) {
  for (const TBandSpanTool& entry : kBandSpanTools) {
    if (entry.tool == tool) return &entry;
  }
  return nullptr;
}

// The tuplet tools' numbers and bracket text; the custom group takes the
// palette's numbers.
struct TTupletTool {
  // Matched against the chosen tool; 16503 has no row here, so it gets no numbers from this table.
  int tool;
  // Besides being the first of the two numbers stored in the tuplet, this selects the tuplet's
  // name string when automatic tuplets are offered.
  int32_t first;
  int32_t second;
  const char* text;
};

constexpr TTupletTool kTupletTools[] = {
    {16498, 2, 3, "2"}, {16499, 3, 2, "3"}, {16500, 4, 3, "4"},
    {16501, 5, 4, "5"}, {16502, 6, 4, "6"}, {16561, 7, 4, "7"},
};

// Spans placed under the notes go no higher than this, those above no lower.
constexpr int32_t kHighestBelow = 0x87FFA00;
// Fine heights are a staff step shifted left by 8 with kFineTag added. This limit is step 0x800E
// and kHighestBelow is step 0x7FFA, each ten steps from the middle line at 0x8004.
constexpr int32_t kLowestAbove = 0x8800E00;
// Gaps are in fine units, 256 to a staff step: 1280 is five steps, and the line gap of 768 is
// three.
constexpr int32_t kHairpinGap = 1280;
constexpr int32_t kLineGap = 768;
// Marks a height as fine: step 0x8004 becomes 0x800400 after the shift and 0x8800400 with this bit
// set. Heights compared with the two limits above must carry it.
constexpr int32_t kFineTag = 0x8000000;
// A tie bends by the head's place against the middle line.
constexpr int32_t kMiddleStep = 0x8004;
constexpr int32_t kStaffFlagBits = 0x2F0000;
constexpr int32_t kFirstTupletNumber = 2;
// With kTupletNames as base, numbers 2 to 15 reach strings 25115 to 25128. One lower would land on
// kDottedName and one higher on kAndName, so the range check in RememberTuplet has to stay in step
// with these ids.
constexpr int32_t kLastTupletNumber = 15;
constexpr long kAutoTupletMessage = 25100;
constexpr long kTupletNames = 25113;
constexpr long kFirstValueName = 25101;
constexpr long kNoteName = 25110;
constexpr long kRestName = 25112;
constexpr long kDottedName = 25114;
constexpr long kAndName = 25129;
constexpr long kAutoTupletCaption = 25130;
constexpr long kAutoTupletCheck = 25131;

// Above the notes by the gap, or below them, each kept clear of the staff.
int32_t PlaceAboveOrBelow(bool up, int32_t top, int32_t bottom, int32_t gapBelow, int32_t gapAbove) {
  // An upward band puts the span below the notes, a downward one above. Going up, a top of
  // 0x8800600 with a gap of 768 gives 0x8800900, which is raised to 0x8800E00; a top of 0x8801000
  // gives 0x8801300 and is kept.
  return up ? std::min(bottom - gapBelow, kHighestBelow) : std::max(top + gapAbove, kLowestAbove);
}

// The voice all the chunks share; -1 when they differ, -2 without any.
int32_t CommonVoice(const std::list<CChunk*>& chunks) {
  // -2 stands for "nothing seen yet" and so must differ from -1, which a time column yields and
  // which also means mixed voices. Voices 0, 0, 1 return -1 at the third chunk.
  int32_t voice = -2;
  for (const CChunk* chunk : chunks) {
    const auto* duration = dynamic_cast<const CDurationChunk*>(chunk);
    // A time column holds every voice.
    const int32_t own = duration ? duration->GetVoice() : -1;
    if (voice == -2)
      voice = own;
    else if (voice != own)
      return -1;
  }
  return voice;
}

// Chords and rests know their measure directly, as do time columns; for another kind of chunk the
// result is null, which callers must test before using it.
CMeasure* MeasureOfChunk(const CChunk* chunk) {
  if (const auto* duration = dynamic_cast<const CDurationChunk*>(chunk)) return duration->GetMeasure();
  if (const auto* column = dynamic_cast<const CVerticalEventChunk*>(chunk)) return column->GetMeasure();
  return nullptr;
}

// A chord or rest has no position of its own here: it takes that of its time column. Without a
// column the result is 0.
int32_t PositionOfChunk(const CChunk* chunk) {
  const CVerticalEventChunk* column = dynamic_cast<const CVerticalEventChunk*>(chunk);
  if (const auto* duration = dynamic_cast<const CDurationChunk*>(chunk)) column = duration->GetColumn();
  return column ? column->GetPosition() : 0;
}

// "eighth note, dotted quarter rest and eighth note" from a rhythm
// signature (two characters a chunk: the code from 'A' for chords or 'a'
// for rests, then the dots from '0').
std::string SignatureInWords(const std::string& signature) {
  std::vector<std::string> words;
  // Steps by whole pairs, so a lone character at the end is ignored and reading the dots at i + 1
  // stays in range.
  for (size_t i = 0; i + 1 < signature.size(); i += 2) {
    const char code = signature[i];
    const bool rest = code >= 'a';
    // Lower-case letters sort after upper-case ones, so one comparison separates rests from
    // chords. 'D' gives value 3 for a chord, 'd' the same value for a rest.
    const int value = code - (rest ? 'a' : 'A');
    std::string word = signature[i + 1] > '0' ? LoadString(kDottedName) + " " : std::string{};
    // The clamp keeps the id within 25101 to 25109; a larger value would run into kNoteName at
    // 25110 and the ids after it.
    word += LoadString(kFirstValueName + std::clamp(value, 0, 8)) + " " + LoadString(rest ? kRestName : kNoteName);
    words.push_back(word);
  }
  std::string text;
  for (size_t i = 0; i < words.size(); ++i) {
    // Only the last word is joined with the "and" string, the others with a comma. Two words
    // therefore get no comma, and a single word gets no joiner.
    if (i > 0) text += i + 1 == words.size() ? " " + LoadString(kAndName) + " " : ", ";
    text += words[i];
  }
  return text;
}

// Columns of one bar column that sound at one time.
bool AreSimultaneous(const CVerticalEventChunk& a, const CVerticalEventChunk& b) {
  // Times are compared only within one system, since equal times in different systems do not sound
  // together. A column without a measure matches nothing.
  const CMeasure* ma = a.GetMeasure();
  const CMeasure* mb = b.GetMeasure();
  return ma && mb && ma->GetSystem() == mb->GetSystem() && a.GetTime() == b.GetTime();
}

// Fills the loaded text by the order of its fields, not by their letters: first the name, then the
// count, then the words for each field after that. A translation must keep this order. Because no
// printf call is involved, a wrong letter cannot make it read a wrong argument.
std::string FormatAutoTupletMessage(const std::string& name, int32_t count, const std::string& words) {
  std::string format = LoadString(kAutoTupletMessage);
  std::string text;
  size_t field = 0;
  for (size_t i = 0; i < format.size(); ++i) {
    if (format[i] == '%' && i + 1 < format.size() && (format[i + 1] == 's' || format[i + 1] == 'i')) {
      text += field == 0 ? name : field == 1 ? std::to_string(count) : words;
      ++field;
      ++i;
    } else {
      text += format[i];
    }
  }
  return text;
}

}  // namespace

// ---- the span tools of an insert click ----

bool CEditController::InsertWithSpanTools(const TViewPoint& point, bool primary, bool hidden) {
  // The result tells whether the tool belongs to this method, not whether something was made: a
  // tie click that touches no note still returns true.
  const int tool = GetChosenTool();
  if (const TBandSpanTool* span = FindBandSpanTool(tool)) {
    // On an existing pedal line this tool adds a change at the click. Anywhere else it falls
    // through and starts a band like the other span tools.
    if (span->tool == cmd::kToolPedalHooked) {
      TDisplayItem* item = AcceptingTouched(0);
      auto* segment = item ? dynamic_cast<CLongPedalChunk*>(item->chunk) : nullptr;
      if (CLongPedalChunkData* pedal = segment ? segment->GetLine() : nullptr) {
        AddPedalChange(pedal, LayoutX(point));
        return true;
      }
    }
    // Only a primary click starts the band, but the click counts as handled either way. The span
    // itself is made later, in CreateSpanFromBand.
    if (primary) BeginBand(EDragState::kSpanBand, point);
    return true;
  }
  if (tool == cmd::kToolTie) {
    if (TDisplayItem* item = AcceptingTouched(tags::kNote)) {
      DrawTouchedItem(item, false, false);
      // The cast is unchecked, so it relies on the tag passed to AcceptingTouched: asking for
      // another tag there means changing the type here too. The stem and glissando branches depend
      // on the same pairing.
      TieNote(static_cast<CNoteChunk*>(item->chunk), hidden, primary);
    }
    return true;
  }
  if (tool == cmd::kToolMultipleTie) {
    if (TDisplayItem* item = AcceptingTouched(tags::kStem)) {
      DrawTouchedItem(item, false, false);
      TieChord(static_cast<CStemChunk*>(item->chunk), hidden);
    }
    return true;
  }
  if (tool == cmd::kToolGlissando) {
    if (TDisplayItem* item = AcceptingTouched(tags::kNote)) {
      DrawTouchedItem(item, false, false);
      AddGlissando(static_cast<CNoteChunk*>(item->chunk));
    }
    return true;
  }
  return false;
}

void CEditController::TieNote(CNoteChunk* note, bool hidden, bool primary) {
  if (!note) return;
  // The low 16 bits hold the staff step, so the flag bits above them must not take part in the
  // comparison. A head exactly on the middle line counts as not above. The primary click passes
  // the opposite of this flag to the tie and the other click passes the flag itself, so the two
  // clicks bend the tie opposite ways.
  const bool above = ((note->GetPosition() & ~kStaffFlagBits) & 0xffff) > kMiddleStep;
  (void)note->TieToNextNote(m_transaction, hidden, primary != above);
  RebuildPartAndResync();
}

void CEditController::TieChord(CStemChunk* chord, bool hidden) {
  if (!chord) return;
  // A multiple tie is shown as its chord is: the heads' ties follow the
  // chord's own visibility.
  (void)hidden;
  chord->TieAllHeads(m_transaction, false);
  RebuildPartAndResync();
}

void CEditController::AddGlissando(CNoteChunk* note) {
  if (note) (void)note->InsertGlissando(m_transaction);
}

void CEditController::AddPedalChange(CLongPedalChunkData* pedal, int32_t x100) {
  if (!pedal) return;
  int32_t offset = 0;
  // Besides finding the measure, this fills offset with the place inside it, which is turned into
  // a position below. No undo level is open yet, so a click outside the measures leaves nothing to
  // undo.
  CMeasure* measure = MeasureAtX(x100, offset, true);
  if (!measure) return;
  // Keeps the change at position 1 or later, even when the click falls at the very start of the
  // measure.
  const int32_t position = std::max(1, OffsetToPosition(*measure, offset));
  {
    // The braces close the level before the part is rebuilt, so the step is complete by the time
    // the layout is refreshed. The other builders follow the same order.
    CEditLevel level(m_transaction, cmd::kStepInsertPedal);
    (void)InsertPedalStep(m_transaction, measure, position, pedal);
  }
  RebuildPartAndResync();
}

// ---- the band's release ----

void CEditController::CreateSpanFromBand() {
  const int tool = GetChosenTool();
  const TBandSpanTool* span = FindBandSpanTool(tool);
  if (!span) return;
  const bool hidden = (GetModeWord() & TEditMode::kHiddenSymbols) != 0;
  const CEditSelection& selection = *m_selection;
  // Tuplet tools have no case of their own and reach the default. A new row in kBandSpanTools
  // therefore needs a case here too, or it is treated as a tuplet and refused for having no
  // numbers.
  switch (span->tool) {
    case 16436: (void)CreateSlurFromSelection(selection, tool, hidden); break;
    case 16504:
    case 16505: (void)CreateHairpinFromSelection(selection, tool, hidden); break;
    case 16506:
    case 16507: (void)CreateCrescendoLineFromSelection(selection, tool, hidden); break;
    case 16526:
    case 16527:
    case 16552: (void)CreateTempoLineFromSelection(selection, tool, hidden); break;
    case 16546:
    case 16547: (void)CreateOctaveLineFromSelection(selection, tool, hidden); break;
    case 16440: (void)CreateTrillFromSelection(selection, tool, hidden); break;
    case 16534:
    case 16535: (void)CreatePedalFromBand(selection, tool, hidden); break;
    case 16556: (void)CreateArpeggiosFromSelection(selection, tool, hidden); break;
    default: (void)CreateTupletFromSelection(selection, tool, hidden); break;
  }
}

// Both markers must have the span's own first three tag bytes, with '[' or ']' as the last one. A
// mismatch returns null before anything is created, so callers must test the result.
CLongChunkData* CEditController::CreateSpan(uint32_t spanTag, uint32_t startTag, uint32_t endTag,
                                            CMeasure* startMeasure, int32_t startPosition, CMeasure* endMeasure,
                                            int32_t endPosition, int32_t kind) {
  // The markers are the span's own kind with '[' and ']'.
  const uint32_t kindTag = spanTag & 0xFFFFFF00u;
  if (startTag != (kindTag | '[') || endTag != (kindTag | ']')) return nullptr;
  return CreateMarkedSpan(m_transaction, spanTag, kind, startMeasure, startPosition, endMeasure, endPosition);
}

// Gathers the selection's chunks of the manager's type, drops those on other staves and sorts the
// rest. The sort comes last and only on success, so GetFirst and GetLast give the ends of the span
// only after a true result.
template <class Manager>
bool CEditController::ListOnRowStaff(const CEditSelection& selection, Manager& list, int least) {
  CStaffRow* row = GetCurrentRow();
  if (!row) return false;
  (void)list.AddFromList(selection.GetObjects());
  // The count is taken after the other staves are dropped, so a band over two staves with one
  // chord on each does not reach a minimum of 2.
  if (list.KeepStaff(row->GetStaff()) < least) return false;
  list.Sort();
  return true;
}

// Shared path of slurs, hairpins, crescendo, tempo and octave lines and trills. The caller says
// how many chunks are needed, whether chords or time columns count, and in place sets the height
// or side that differs between kinds.
template <class Place>
bool CEditController::CreateLineSpan(const CEditSelection& selection, uint32_t label, uint32_t tag, int32_t kind,
                                     int least, bool columns, bool hidden, Place&& place) {
  CStemListManager chords;
  CVeListManager columnList;
  // Just one of the two managers is filled. This reference serves the calls common to both, while
  // the extents below are asked of the concrete type.
  CChunkListManager& list = columns ? static_cast<CChunkListManager&>(columnList) : chords;
  const bool enough = columns ? ListOnRowStaff(selection, columnList, least) : ListOnRowStaff(selection, chords, least);
  if (!enough) return false;
  CMeasure* first = MeasureOfChunk(list.GetFirst());
  CMeasure* last = MeasureOfChunk(list.GetLast());
  if (!first || !last) return false;
  const int32_t top = columns ? columnList.GetTopExtent() : chords.GetTopExtent();
  const int32_t bottom = columns ? columnList.GetBottomExtent() : chords.GetBottomExtent();
  const uint32_t kindTag = tag & 0xFFFFFF00u;
  CLongChunkData* span = nullptr;
  {
    CEditLevel level(m_transaction, label);
    // The start marker goes one position before the first chunk and the end marker one after the
    // last, so both ends lie inside the span. Chunks at 10 and 40 give markers at 9 and 41.
    span = CreateSpan(tag, kindTag | '[', kindTag | ']', first, PositionOfChunk(list.GetFirst()) - 1, last,
                      PositionOfChunk(list.GetLast()) + 1, kind);
    if (!span) return false;
    // Mixed voices, or time columns, make this -1, so the span is then tied to no single voice.
    span->ChangeVoice(m_transaction, CommonVoice(list.GetChunks()));
    span->ChangeVisibility(m_transaction, hidden);
    // Called while the level is still open, so the placement is undone together with the span. The
    // top and bottom were measured before the markers were inserted.
    place(*span, top, bottom);
  }
  // Runs once the level is closed and before the rebuild, so the staff's span links are in order
  // when the part is laid out again.
  if (CStaff* staff = first->GetStaff()) staff->FixSpanLinks();
  RebuildPartAndResync();
  return true;
}

// Needs at least two chords, since a slur joins notes. It takes a side instead of a height: a
// downward band passes true.
bool CEditController::CreateSlurFromSelection(const CEditSelection& selection, int tool, bool hidden) {
  (void)tool;
  return CreateLineSpan(selection, cmd::kStepInsertLegato, CSlurChunkData::kTag, 0, 2, false, hidden,
                        [&](CLongChunkData& span, int32_t, int32_t) {
                          static_cast<CSlurChunkData&>(span).SetSide(m_transaction, !m_bandUpward);
                        });
}

bool CEditController::CreateHairpinFromSelection(const CEditSelection& selection, int tool, bool hidden) {
  const TBandSpanTool* entry = FindBandSpanTool(tool);
  // The tag check guards against a tool from another family, whose kind number would mean
  // something else for this span. The crescendo, tempo and octave builders check in the same way.
  if (!entry || entry->tag != CHairpinChunkData::kTag) return false;
  return CreateLineSpan(selection, entry->label, entry->tag, entry->kind, 2, false, hidden,
                        [&](CLongChunkData& span, int32_t top, int32_t bottom) {
                          span.ChangeBasePitch(m_transaction,
                                               PlaceAboveOrBelow(m_bandUpward, top, bottom, kHairpinGap, kHairpinGap));
                        });
}

bool CEditController::CreateCrescendoLineFromSelection(const CEditSelection& selection, int tool, bool hidden) {
  const TBandSpanTool* entry = FindBandSpanTool(tool);
  if (!entry || entry->tag != CCrescendoChunkData::kTag) return false;
  return CreateLineSpan(selection, entry->label, entry->tag, entry->kind, 2, false, hidden,
                        [&](CLongChunkData& span, int32_t top, int32_t bottom) {
                          span.ChangeBasePitch(m_transaction,
                                               PlaceAboveOrBelow(m_bandUpward, top, bottom, kLineGap, kLineGap));
                        });
}

// Works on time columns, so it covers all voices and CommonVoice gives -1. One column is enough,
// where a hairpin needs two chords.
bool CEditController::CreateTempoLineFromSelection(const CEditSelection& selection, int tool, bool hidden) {
  const TBandSpanTool* entry = FindBandSpanTool(tool);
  if (!entry || entry->tag != CAccelerandoChunkData::kTag) return false;
  return CreateLineSpan(selection, entry->label, entry->tag, entry->kind, 1, true, hidden,
                        [&](CLongChunkData& span, int32_t top, int32_t bottom) {
                          span.ChangeBasePitch(m_transaction,
                                               PlaceAboveOrBelow(m_bandUpward, top, bottom, kLineGap, kLineGap));
                        });
}

bool CEditController::CreateOctaveLineFromSelection(const CEditSelection& selection, int tool, bool hidden) {
  const TBandSpanTool* entry = FindBandSpanTool(tool);
  if (!entry || entry->tag != CAll8ChunkData::kTag) return false;
  return CreateLineSpan(selection, entry->label, entry->tag, entry->kind, 1, false, hidden,
                        [&](CLongChunkData& span, int32_t top, int32_t bottom) {
                          // The gaps differ by side here: five steps below the notes but three
                          // above them.
                          span.ChangeBasePitch(m_transaction,
                                               PlaceAboveOrBelow(m_bandUpward, top, bottom, kHairpinGap, kLineGap));
                        });
}

bool CEditController::CreateTrillFromSelection(const CEditSelection& selection, int tool, bool hidden) {
  (void)tool;
  return CreateLineSpan(selection, cmd::kStepInsertTrill, CTrillChunkData::kTag, 0, 1, false, hidden,
                        [&](CLongChunkData& span, int32_t top, int32_t) {
                          // A trill line goes above the notes whichever way the band was drawn, so
                          // the bottom extent is left unused.
                          span.ChangeBasePitch(m_transaction, std::max(top + kLineGap, kLowestAbove));
                        });
}

// ---- tuplets ----

bool CEditController::CreateTupletFromSelection(const CEditSelection& selection, int tool, bool hidden) {
  int32_t first = 0;
  int32_t second = 0;
  std::string text;
  if (tool == cmd::kToolCustomRhythmicGroup) {
    const CToolTable* tools = GetTools();
    // Without a tool table the group falls back to 3 and 1, which gives the text "3:1".
    first = tools ? tools->GetCustomValue(CToolTable::kGroupDivisions) : 3;
    second = tools ? tools->GetCustomValue(CToolTable::kGroupValue) : 1;
    // Two 32-bit numbers take at most 11 characters each; with the colon and the closing zero that
    // is 24, so the text is never cut.
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%i:%i", first, second);
    text = buffer;
  } else {
    const auto* entry = std::find_if(std::begin(kTupletTools), std::end(kTupletTools),
                                     [tool](const TTupletTool& t) { return t.tool == tool; });
    if (entry == std::end(kTupletTools)) return false;
    first = entry->first;
    second = entry->second;
    text = entry->text;
  }
  CStemListManager chords;
  if (!ListOnRowStaff(selection, chords, 1)) return false;
  // The list is sorted, so comparing the measures of the first and last chord is enough to know
  // that all lie in one measure.
  CMeasure* measure = MeasureOfChunk(chords.GetFirst());
  // A tuplet never crosses a barline.
  if (!measure || MeasureOfChunk(chords.GetLast()) != measure) return false;
  // Declared outside the level because RememberTuplet still reads the tuplet after the level has
  // closed and the part is rebuilt.
  CTupletChunkData* tuplet = nullptr;
  {
    CEditLevel level(m_transaction, cmd::kStepInsertTuplet);
    tuplet = dynamic_cast<CTupletChunkData*>(CreateSpan(CTupletChunkData::kTag, CTupletChunkData::kStartTag,
                                                        CTupletChunkData::kEndTag, measure,
                                                        PositionOfChunk(chords.GetFirst()) - 1, measure,
                                                        PositionOfChunk(chords.GetLast()) + 1, 0));
    if (!tuplet) return false;
    tuplet->ChangeVoice(m_transaction, CommonVoice(chords.GetChunks()));
    tuplet->ChangeVisibility(m_transaction, hidden);
    int32_t height = 0;
    if (measure->GetStaff() && measure->GetStaff()->IsTablatureStaff()) {
      // On tablature the height comes from the staff lines, not the notes. With the bottom line at
      // step 0x8000 and six lines, an upward band gives 0x7FF9, seven steps below it. A downward
      // band gives 0x8011, seven above the top line, as lines are two steps apart.
      const int32_t topLine = measure->GetBottomLinePosition() & 0xffff;
      const int32_t step = m_bandUpward ? topLine - 7 : topLine + 2 * measure->GetLineCount() + 5;
      height = (step << 8) | kFineTag;
    } else {
      height = PlaceAboveOrBelow(m_bandUpward, chords.GetTopExtent(), chords.GetBottomExtent(), kLineGap, kLineGap);
    }
    // Both ends get the same height, so the bracket starts out level.
    tuplet->ChangeHeight(m_transaction, CTupletChunkData::kStartHeight, height);
    tuplet->ChangeHeight(m_transaction, CTupletChunkData::kEndHeight, height);
    tuplet->ChangeNumbers(m_transaction, first, second, text);
    // Done inside the level, so undoing the tuplet also takes back the layout changes it caused.
    ApplyAutoLayout(measure, true);
  }
  if (CStaff* staff = measure->GetStaff()) staff->FixSpanLinks();
  RebuildPartAndResync();
  RememberTuplet(*tuplet, tool, first, second, text);
  return true;
}

// Watches for the same tuplet being drawn twice in a row: same tool, same numbers and same rhythm.
// The second one triggers the offer to place the rest automatically.
void CEditController::RememberTuplet(const CLongChunkData& span, int tool, int32_t first, int32_t second,
                                     const std::string& text) {
  const auto& tuplet = static_cast<const CTupletChunkData&>(span);
  // Must be worked out before the three fields are overwritten, or every tuplet would look like a
  // repeat of itself.
  const bool repeated = tool == m_lastTupletTool && first == m_lastTupletFirst && second == m_lastTupletSecond;
  m_lastTupletTool = tool;
  m_lastTupletFirst = first;
  m_lastTupletSecond = second;
  // The tool and numbers are already stored by now, but the signature is not. A tuplet outside 2
  // to 15, or an incomplete one, thus never causes an offer itself.
  if (first < kFirstTupletNumber || first > kLastTupletNumber || !tuplet.IsComplete()) return;
  const std::string signature = tuplet.RhythmSignature();
  if (repeated && signature == m_lastTupletText) {
    CancelRubberBand(true);
    OfferAutoTuplets(signature, first, second, text);
    return;
  }
  // Holds the rhythm signature, not the bracket text. A match returns earlier without storing, as
  // the value is the same already, so a third identical tuplet brings the question again.
  m_lastTupletText = signature;
}

void CEditController::OfferAutoTuplets(const std::string& signature, int32_t first, int32_t second,
                                       const std::string& text) {
  IPropertiesOwner* options = m_score ? m_score->GetDocumentProperties() : nullptr;
  if (!options || !options->GetPropBool(kAutoTupletOption)) return;
  TCheckedQuestion question;
  question.caption = LoadString(kAutoTupletCaption);
  question.checkText = LoadString(kAutoTupletCheck);
  // A signature has two characters per chunk, so "D0D0D0" reports a count of 3.
  question.message = FormatAutoTupletMessage(LoadString(kTupletNames + first),
                                             static_cast<int32_t>(signature.size() / 2), SignatureInWords(signature));
  if (m_pointerHost) m_pointerHost->Ask(question);
  if (question.yes) {
    {
      // A level of its own, opened after the drawn tuplet's level has closed; the automatic
      // tuplets are recorded apart from the one drawn by hand.
      CEditLevel level(m_transaction, cmd::kStepInsertTuplet);
      m_score->ApplyPatternTuplets(m_transaction, signature, first, second, text);
    }
    m_score->UpdateAllSystemManagers();
  }
  // The tick is handled apart from the answer, so the user can accept this time and still turn off
  // later questions.
  if (question.ticked) (void)options->SetPropBool(kAutoTupletOption, false);
  RebuildPartAndResync();
}

// ---- pedal lines and arpeggios ----

bool CEditController::CreatePedalFromBand(const CEditSelection& selection, int tool, bool hidden) {
  (void)selection;
  const TBandSpanTool* entry = FindBandSpanTool(tool);
  CStaffRow* row = GetCurrentRow();
  if (!entry || entry->tag != CLongPedalChunkData::kTag || !m_rubberBand || !row) return false;
  // A pedal line follows the two corners of the band, not the selected notes, so it can be drawn
  // over an empty stretch. This is why the rubber band must still exist when the method runs.
  const TGfxPoint start = m_rubberBand->GetStart();
  const TGfxPoint current = m_rubberBand->GetCurrent();
  int32_t startOffset = 0;
  int32_t endOffset = 0;
  CMeasure* startMeasure = MeasureAtX(LayoutX(MakePoint(start.x, start.y)), startOffset, true);
  CMeasure* endMeasure = MeasureAtX(LayoutX(MakePoint(current.x, current.y)), endOffset, true);
  if (!startMeasure || !endMeasure) return false;
  int32_t from = OffsetToPosition(*startMeasure, startOffset);
  int32_t to = OffsetToPosition(*endMeasure, endOffset);
  // A band drawn from right to left is turned round. Measures are compared by column first, and
  // positions only within the same measure, because they start anew in each one: 30 to 10 in one
  // measure becomes 10 to 30.
  if (endMeasure->GetColumnIndex() < startMeasure->GetColumnIndex() ||
      (endMeasure == startMeasure && to < from)) {
    std::swap(startMeasure, endMeasure);
    std::swap(from, to);
  }
  const int32_t startStep = RowFineStep(start.y, false);
  const int32_t currentStep = RowFineStep(current.y, false);
  {
    CEditLevel level(m_transaction, cmd::kStepInsertPedal);
    CLongPedalChunkData* pedal = CreatePedalLine(m_transaction, entry->kind, startMeasure, from, endMeasure, to);
    if (!pedal) return false;
    pedal->ChangeVisibility(m_transaction, hidden);
    // The lower corner becomes the base and the distance between the corners is stored beside it,
    // so the vertical direction of the drag does not matter. Fine steps 500 and 200 give a base of
    // 200 and a distance of 300.
    pedal->ChangeBasePitch(m_transaction, std::min(startStep, currentStep));
    pedal->ChangeProperty0(m_transaction, std::abs(startStep - currentStep));
  }
  if (CStaff* staff = startMeasure->GetStaff()) staff->FixSpanLinks();
  RebuildPartAndResync();
  return true;
}

// Makes one arpeggio for each staff and links them into a chain down the list of staves. The chain
// ends at the first staff that has no selected notes or whose first chord sounds at another time,
// so it never skips a staff.
bool CEditController::CreateArpeggiosFromSelection(const CEditSelection& selection, int tool, bool hidden) {
  (void)tool;
  (void)hidden;
  CPart* part = GetCurrentPart();
  CSystemManager* grid = part ? part->GetGrid() : nullptr;
  if (!grid) return false;
  const std::vector<CStaff*> staves = grid->GetStaves();
  // The first staff with selected notes starts the chain.
  size_t first = 0;
  for (; first < staves.size(); ++first) {
    // A fresh list for each staff, because KeepStaff throws away the notes of all the others.
    CNoteChunkListManager notes;
    (void)notes.AddFromList(selection.GetObjects());
    if (notes.KeepStaff(staves[first]) > 0) break;
  }
  if (first == staves.size()) return false;
  CArpeggioChunk* previous = nullptr;
  const CVerticalEventChunk* previousColumn = nullptr;
  {
    CEditLevel level(m_transaction, cmd::kStepInsertArpeggio);
    for (size_t s = first; s < staves.size(); ++s) {
      CNoteChunkListManager notes;
      (void)notes.AddFromList(selection.GetObjects());
      if (notes.KeepStaff(staves[s]) == 0) break;
      notes.Sort();
      // After sorting, the first note decides the column. Selected notes in later columns of the
      // staff are dropped before the range is measured, so they cannot stretch the arpeggio.
      const auto* head = dynamic_cast<const CNoteChunk*>(notes.GetFirst());
      CStemChunk* chord = head ? head->GetStem() : nullptr;
      CVerticalEventChunk* column = chord ? chord->GetColumn() : nullptr;
      if (!column) break;
      if (previousColumn && !AreSimultaneous(*column, *previousColumn)) break;
      (void)notes.KeepColumn(column);
      CArpeggioChunk* arpeggio = CArpeggioChunk::InsertArpeggio(m_transaction, column, m_bandUpward ? 0 : 1);
      if (!arpeggio) break;
      int32_t lowest = 0;
      int32_t highest = 0;
      notes.GetPositionRange(lowest, highest);
      // The argument order is the reverse of GetPositionRange: highest first, then lowest.
      arpeggio->ChangeRange(m_transaction, highest, lowest);
      // Linking starts with the second arpeggio; the first has nothing before it. All links fall
      // in the same undo step as the insertions.
      if (previous) previous->Connect(m_transaction, arpeggio);
      previous = arpeggio;
      previousColumn = column;
    }
  }
  RebuildPartAndResync();
  // True as soon as one arpeggio was made, even if the chain stopped before the last selected
  // staff.
  return previous != nullptr;
}
