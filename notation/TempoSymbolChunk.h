#pragma once
// A tempo word ('temp'): Lento, Largo, Adagio, Andante, Allegro, Allegretto,
// Presto, Prestissimo or "a tempo", each standing for a number of quarter
// notes per minute (0: the score's default tempo).

#include <cstdint>
#include <string>
#include <vector>

#include "notation/SimpleMeasureChunk.h"
#include "score/chunks/TempoChange.h"
#include "score/model/Tags.h"

class CTempoSymbolChunk : public CSimpleMeasureChunk, public ITempoChange {
 public:
  static constexpr uint32_t kTag = MakeTag("temp");
  static bool classof(const CScoreObject* object) { return object->GetTag() == kTag; }
  static constexpr int32_t kLento = 1;
  static constexpr int32_t kATempo = 9;

  // The word is brought into 1..9; the tempo is the word's default option.
  CTempoSymbolChunk(uint32_t id, int32_t word);

  int32_t GetWord() const { return GetValue(); }
  // The text drawn: the uncommon name when set, else the word.
  std::string GetDrawnText() const;
  // Spacing width in letter units: the word's, or the name's length.
  void UpdateWidth() override;
  int32_t GetCommandId() const override;
  // Properties mode finds tempo words.
  bool MatchesFamilyBit() const override { return true; }
  // The stored tempo; 0 stands for the score's default tempo.
  int32_t GetTempoValue() const { return m_tempo; }
  // The direct form the undo step applies; the tempo event follows.
  void SetTempoValue(int32_t tempo);
  // The stored tempo, or the score's default one when it is 0.
  int32_t GetTempo() const override;
  void SetTempo(CEditTransaction& transaction, int32_t quartersPerMinute) override;
  int32_t GetTime() const override { return CMeasureChunk::GetTime(); }
  void MoveToTime(CEditTransaction& transaction, CMidiSystem* bar, int32_t time) override;
  // Undoable.
  void ChangeTempo(CEditTransaction& transaction, int32_t tempo);
  // A name drawn in place of the word.
  using CMeasureChunk::SetUncommonName;
  std::string GetUncommonName() const override { return m_name; }
  void SetUncommonName(const std::string& name) override;
  // The copy keeps the tempo and the name as well as the word.
  void CopyTo(CMeasure* target, CEditTransaction& transaction, CPasteAssociationsMap& map,
              const TPasteOptions* options, int32_t offset) const override;

 protected:
  void DrawSymbol(IScorePainter& painter, int32_t x, int32_t code) const override;
  // After the word: the tempo, the name and the hidden flag again.
  void ReadKindFields(CZidReader& reader) override;
  void WriteKindFields(CZidWriter& writer) const override;

 private:
  int32_t m_tempo = 0;
  std::string m_name;
};
