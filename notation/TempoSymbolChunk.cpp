/*
 * Keeps a tempo word of a measure as a number from 1 to 9 that picks a table row with its text,
 * command, spacing width and tempo. The quarter tempo is taken from an application setting when
 * the symbol is built and then stored, so a later change of the setting leaves the symbol alone.
 * An uncommon name replaces the drawn text and the width, but not the word or the tempo.
 */
#include "notation/TempoSymbolChunk.h"

#include <algorithm>
#include <memory>

#include "editing/undo/Change.h"
#include "editing/undo/CommandIds.h"
#include "editing/undo/OperationSupport.h"
#include "app/settings/AppSettings.h"
#include "editing/undo/TempoOperations.h"
#include "notation/TempoChangeMoves.h"
#include "platform/text/TextConvert.h"
#include "score/file/ZidReader.h"
#include "score/file/ZidWriter.h"
#include "score/layout/ScorePainter.h"
#include "score/model/TagCast.h"

namespace {

struct TTempoWord {
  const char* text;
  int32_t commandId;
  // Not simply the letter count: Allegro has seven letters and takes 6, Allegretto ten and takes
  // 8.
  int32_t width;
  // Key of the application setting that can replace defaultTempo.
  int32_t option;
  int32_t defaultTempo;
};

// Words 1 to 9.
constexpr TTempoWord kWords[] = {
    {"Lento", 16518, 5, 1053, 30},       {"Largo", 16519, 5, 1054, 60},       {"Adagio", 16520, 6, 1055, 90},
    {"Andante", 16521, 7, 1056, 120},    {"Allegro", 16522, 6, 1057, 150},    {"Allegretto", 16523, 8, 1058, 180},
    {"Presto", 16524, 5, 1059, 210},     {"Prestissimo", 16525, 10, 1060, 240}, {"a tempo", 16562, 6, 1067, 0},
};

// The row is the word less one, so word 9 reads kWords[8]; the rows must stay in word order. Other
// numbers give null.
const TTempoWord* FindWord(int32_t word) {
  return word >= CTempoSymbolChunk::kLento && word <= CTempoSymbolChunk::kATempo ? &kWords[word - 1] : nullptr;
}

// Only a negative setting falls back to the table; 0 is taken as it is and later means the score's
// default tempo.
int32_t DefaultTempo(const TTempoWord& word) {
  const int value = GetAppSettingInt(word.option);
  return value < 0 ? word.defaultTempo : value;
}

}  // namespace

// The base is built first, so GetValue() already returns the clamped word and FindWord has a row
// to dereference: word 12 becomes 9.
CTempoSymbolChunk::CTempoSymbolChunk(uint32_t id, int32_t word)
    : CSimpleMeasureChunk(id, kTag, std::clamp(word, kLento, kATempo)), m_tempo(DefaultTempo(*FindWord(GetValue()))) {
  UpdateWidth();
}

std::string CTempoSymbolChunk::GetDrawnText() const {
  if (!m_name.empty()) return m_name;
  const TTempoWord* word = FindWord(GetValue());
  return word ? word->text : std::string();
}

void CTempoSymbolChunk::DrawSymbol(IScorePainter& painter, int32_t x, int32_t code) const {
  painter.DrawTempoWordText(x, code, GetDrawnText());
}

// A name counts its bytes; without a name or a known word the width is 0.
void CTempoSymbolChunk::UpdateWidth() {
  const TTempoWord* word = FindWord(GetValue());
  SetWidth(!m_name.empty() ? static_cast<int32_t>(m_name.size()) : word ? word->width : 0);
}

void CTempoSymbolChunk::SetUncommonName(const std::string& name) {
  m_name = name;
  UpdateWidth();
}

int32_t CTempoSymbolChunk::GetCommandId() const {
  const TTempoWord* word = FindWord(GetValue());
  return word ? word->commandId : cmd::kToolAllegro;
}

void CTempoSymbolChunk::SetTempoValue(int32_t tempo) {
  m_tempo = tempo;
  // Must come after the store, so that the twin is refreshed from the new tempo.
  RefreshTempoTwin(this);
}

int32_t CTempoSymbolChunk::GetTempo() const { return m_tempo != 0 ? m_tempo : ScoreDefaultQuarterTempo(this); }

void CTempoSymbolChunk::SetTempo(CEditTransaction& transaction, int32_t quartersPerMinute) {
  ChangeTempo(transaction, quartersPerMinute);
}

void CTempoSymbolChunk::MoveToTime(CEditTransaction& transaction, CMidiSystem* bar, int32_t time) {
  MoveTempoChunkToTime(this, transaction, bar, time);
}

// An equal tempo returns early and records no step.
void CTempoSymbolChunk::ChangeTempo(CEditTransaction& transaction, int32_t tempo) {
  if (tempo == m_tempo) return;
  // A symbol outside a measure has no step to name it: it changes at once.
  if (!GetMeasure()) {
    SetTempoValue(tempo);
    return;
  }
  // The step names this symbol in its measure, so it applies.
  Change<COpChangeTempo>(transaction, this, tempo);
}

void CTempoSymbolChunk::CopyTo(CMeasure* target, CEditTransaction& transaction, CPasteAssociationsMap& map,
                               const TPasteOptions* options, int32_t offset) const {
  (void)options;
  auto* copy = DynCast<CTempoSymbolChunk>(CopySymbolTo(target, transaction, map, offset));
  if (!copy) return;
  // The new symbol starts with the tempo of its word's setting, so this symbol's own tempo must be
  // set on it.
  copy->ChangeTempo(transaction, m_tempo);
  if (copy->GetUncommonName() != m_name) copy->CMeasureChunk::SetUncommonName(transaction, m_name);
}

// Reads in the order WriteKindFields writes: 16-bit tempo, name, hidden byte.
void CTempoSymbolChunk::ReadKindFields(CZidReader& reader) {
  m_tempo = reader.ReadU16();
  m_name = reader.ReadStdString(kEncodingWestern);
  SetHidden(reader.ReadU8() != 0);
}

void CTempoSymbolChunk::WriteKindFields(CZidWriter& writer) const {
  writer.WriteU16(static_cast<uint16_t>(m_tempo));
  writer.WriteStdString(m_name, kEncodingWestern);
  writer.WriteU8(IsHidden() ? 1 : 0);
}
