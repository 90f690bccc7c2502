// The page builder's stores of signatures, clefs, chords, rests, beams and
// grace notes: each recognised item becomes its score object in the measure
// at its place on the page.

#include <algorithm>
#include <cstdlib>

#include "editing/undo/EditTransaction.h"
#include "notation/BeamChunkData.h"
#include "notation/ClefChunk.h"
#include "notation/KeySignatureChunk.h"
#include "notation/NoteChunk.h"
#include "notation/RestChunk.h"
#include "notation/StemChunk.h"
#include "notation/TimeSignatureChunk.h"
#include "recognition/page/WinRect.h"
#include "recognition/emission/ScoreCursor.h"
#include "score/chunks/VerticalEventChunk.h"
#include "score/model/Measure.h"
#include "score/model/System.h"
#include "score/model/TagCast.h"
#include "score/model/Tags.h"

namespace {

constexpr int32_t kInsideMeasure = 0x80;
constexpr int32_t kGraceDuration = 5;
constexpr int32_t kStepPositionBase = 32640;
// Rests further than this many steps beyond the outer lines are not the
// stave's.
constexpr int32_t kRestReach = 20;
constexpr int32_t kLastBlockRestKind = 3;

CClefChunk* ClefAt(const CMeasure& measure, int32_t position) {
  for (CMeasureChunk* chunk : measure.GetChunks()) {
    if (chunk->GetPosition() == position && chunk->GetTag() == tags::kClef) return DynCast<CClefChunk>(chunk);
  }
  return nullptr;
}

// The rest's step from its vertical position: 256 position units a step,
// the three around the middle line counted as the middle line.
int32_t RestStep(int32_t position) {
  const int32_t step = (position + 119) >> 8;
  return step >= CNoteChunk::kMiddleLine - 1 && step <= CNoteChunk::kMiddleLine + 1 ? CNoteChunk::kMiddleLine
                                                                                     : step;
}

}  // namespace

int32_t CScoreCursor::GetContentStart(const CMeasure* measure) const {
  const auto found = m_contentStarts.find(measure);
  return found == m_contentStarts.end() ? 0 : found->second.start;
}

void CScoreCursor::RaiseContentStart(CMeasure* measure, int32_t start) {
  TContentStart& content = m_contentStarts[measure];
  if (start <= content.start) return;
  content.earlier = content.start;
  content.start = start;
}

int32_t CScoreCursor::PositionInMeasure(const CMeasure* measure, int32_t inside) const {
  const int32_t start = GetContentStart(measure);
  const int32_t room = measure->GetColumnNominalWidth() - start;
  // A measure filled up to its end by its signatures has no room for notes.
  if (room <= 0) return 0;
  return static_cast<int32_t>(static_cast<double>(inside - start) * kFullMeasure / room);
}

int32_t CScoreCursor::GetPitchPosition(int slot, int32_t y) const {
  const TStaveEntry* entry = GetStaff(slot);
  return entry ? entry->GetPitchPosition(y) : 0;
}

CMeasure* CScoreCursor::MeasureAtPageX(int slot, int32_t x, int32_t& position) const {
  int32_t inside = 0;
  CMeasure* measure = FindChunkAtX(slot, ToLayout(x), inside);
  if (measure) position = PositionInMeasure(measure, inside);
  return measure;
}

CTimeSignatureChunk* CScoreCursor::StoreTimeSignature(int slot, const RECT& rect, int32_t numerator,
                                                      int32_t denominator) {
  const TStaveGroup* group = GetSystem(slot);
  if (!group || group->staves.empty()) return nullptr;
  const TStaveEntry& first = *group->staves.front();
  // A signature at the system's right end announces the next system's.
  if (rect.right + (first.bottom - first.top) / 4 > group->right) return nullptr;
  int32_t inside = 0;
  CSystem* system = FindSystemAtX(slot, ToLayout(rect.right - group->left), inside);
  if (!system) return nullptr;
  // A system that only inherits its signature gets one of its own; the one
  // it inherits governs the systems before it too.
  CTimeSignatureChunk* signature = system->OwnsTimeSignature() ? system->GetTimeSignature()
                                                               : InsertTimeSignature(*m_transaction, system, NextId());
  if (!signature) return nullptr;
  // 0 over n is the symbol form: common or cut time.
  if (numerator == 0) {
    signature->SetSignature(denominator, 0, 1);
  } else {
    signature->SetSignature(numerator, denominator, 1);
  }
  for (int32_t k = 0; k < system->GetMeasureCount(); ++k) {
    if (CMeasure* measure = system->GetMeasure(k)) RaiseContentStart(measure, inside);
  }
  return signature;
}

int CScoreCursor::StoreClef(int slot, const RECT& rect, int32_t code) {
  int32_t inside = 0;
  CMeasure* measure = FindChunkAtX(slot, ToLayout(rect.left), inside);
  if (!measure) return 0;
  const int32_t position = PositionInMeasure(measure, inside);
  // An ossia starts with the clef of its stave; one further in is a change.
  const bool change = (code & kInsideMeasure) || (measure->IsOnOssiaStaff() && position > kFullMeasure / 2);
  const int32_t at = change ? std::max(position, 0) : 0;
  CClefChunk* clef = ClefAt(*measure, at);
  if (!clef) clef = InsertClef(*m_transaction, measure, at, NextId());
  if (!clef) return 0;
  clef->SetClefType(*m_transaction, code & ~kInsideMeasure);
  if (!change) RaiseContentStart(measure, inside + ToLayout(rect.right - rect.left));
  return 0;
}

CKeySignatureChunk* CScoreCursor::StoreKeySignature(int slot, const RECT& rect, int32_t kind, int32_t count) {
  const int32_t centre = (ToLayout(rect.left) + ToLayout(rect.right)) / 2;
  int32_t inside = 0;
  CMeasure* measure = FindChunkAtX(slot, centre, inside);
  if (!measure) return nullptr;
  CKeySignatureChunk* key = InsertKeySignature(*m_transaction, NextId(), measure);
  if (!key) return nullptr;
  key->SetKey(count, kind, 0);
  RaiseContentStart(measure, inside + ToLayout(rect.right) - centre);
  return key;
}

CStemChunk* CScoreCursor::StoreChord(int slot, int32_t x, int32_t duration, int32_t voice, bool stemUp,
                                     CBeamChunkData* beam) {
  int32_t position = 0;
  // The stem's side of the head: the column stands at the head's middle.
  CMeasure* measure = MeasureAtPageX(slot, stemUp ? x - 1 : x + 1, position);
  if (!measure) return nullptr;
  CVerticalEventChunk* column = InsertTimeColumn(*m_transaction, measure, std::clamp(position, 0, kFullMeasure));
  if (!column) return nullptr;
  auto* chord = DynCast<CStemChunk>(CStemChunk::InsertChordInColumn(*m_transaction, column, voice, duration));
  if (!chord) return nullptr;
  m_chord = chord;
  if (beam) beam->AssociateChunk(*m_transaction, chord);
  return chord;
}

void CScoreCursor::SetStemLength(int slot, CStemChunk* chord, bool up, int32_t y0, int32_t y1) {
  if (!chord || !GetStaff(slot)) return;
  const int32_t length = std::abs(GetPitchPosition(slot, y0) - GetPitchPosition(slot, y1));
  chord->SetStemLength(up ? length : -length);
  chord->LayoutNoteHeads();
}

CDurationChunk* CScoreCursor::StoreRest(int slot, int32_t x, int32_t kind, int32_t dots, const RECT& rect) {
  int32_t position = 0;
  CMeasure* measure = MeasureAtPageX(slot, x, position);
  if (!measure) return nullptr;
  // Block rests hang from (or sit on) a line: their bottom says where.
  const int32_t reference = kind <= kLastBlockRestKind ? rect.bottom : (rect.top + rect.bottom) / 2;
  int32_t step = RestStep(GetPitchPosition(slot, reference));
  const int32_t lines = measure->GetLineCount();
  const int32_t bottom = measure->GetBottomLinePosition();
  if (step - 2 * lines - bottom + 2 > kRestReach || bottom - step > kRestReach) return nullptr;
  if (kind > kLastBlockRestKind) {
    if (step < CNoteChunk::kMiddleLine - 2) --step;
    if (step > CNoteChunk::kMiddleLine + 2) ++step;
  }
  CVerticalEventChunk* column = InsertTimeColumn(*m_transaction, measure, std::clamp(position, 0, kFullMeasure));
  CDurationChunk* rest = column ? InsertRestInColumn(*m_transaction, column, 0, kind) : nullptr;
  auto* placed = DynCast<CRestChunk>(rest);
  if (!placed) return rest;
  placed->SetPosition(step | CNoteChunk::kOwnStaff);
  if (dots > 0) placed->SetDots(dots);
  TPageImageRect image;
  image.Set(m_pageIndex, rect.left, rect.top, rect.right, rect.bottom);
  placed->SetImageRect(image);
  return placed;
}

CBeamChunkData* CScoreCursor::StoreBeam(int slot, int32_t y0, int32_t y1) {
  CStaff* staff = GetSlotStaff(slot);
  if (!staff || !GetStaff(slot)) return nullptr;
  CBeamChunkData* beam = CreateBeamSpan(*m_transaction, staff);
  if (!beam) return nullptr;
  beam->SetStartPosition(GetPitchPosition(slot, y0) | kPlacementFlag);
  beam->SetEndPosition(GetPitchPosition(slot, y1) | kPlacementFlag);
  return beam;
}

CStemChunk* CScoreCursor::StoreGraceNote(int slot, const RECT& rect, int32_t step) {
  int32_t position = 0;
  CMeasure* measure = MeasureAtPageX(slot, rect.left, position);
  if (!measure) return nullptr;
  // A grace note before the content start would stand outside its measure.
  CVerticalEventChunk* column = InsertTimeColumn(*m_transaction, measure, std::clamp(position, 0, kFullMeasure));
  if (!column) return nullptr;
  column->SetGraceFlag(true);
  auto* chord = DynCast<CStemChunk>(CStemChunk::InsertChordInColumn(*m_transaction, column, 0, kGraceDuration));
  if (!chord) return nullptr;
  const int32_t length = std::abs(chord->GetStemLength()) / 2;
  chord->SetStemLength(chord->GetStemLength() < 0 ? -length : length);
  CNoteChunk::InsertNote(*m_transaction, chord, (step + kStepPositionBase) | CNoteChunk::kOwnStaff);
  chord->LayoutNoteHeads();
  return chord;
}
