#pragma once
// The base of rests and chords: a duration chunk lives in one voice slot of a
// time column.

#include <cstdint>

#include "notation/UnreadPayload.h"
#include "score/chunks/Chunk.h"
#include "score/chunks/VeBaseChunk.h"

class CVerticalEventChunk;

class CDurationChunk : public CChunk {
 public:
  static constexpr int32_t kWholeNote = 2;

  CDurationChunk(uint32_t tag, uint32_t id, int32_t durationCode, int32_t dots)
      : CChunk(tag, id), m_durationCode(durationCode), m_dots(dots) {}

  CVerticalEventChunk* GetColumn() const { return m_column; }
  // Places the chunk in the column at its voice index through the column; on
  // failure the chunk stays without a column. A former column lets it go.
  bool SetColumn(CVerticalEventChunk* column);
  // Leaves the column (voice -1); deleted when asked, and then gone on
  // return.
  void RemoveFromColumn(bool deleteIt);
  // The plain link, for the column's side.
  void SetColumnLink(CVerticalEventChunk* column) { m_column = column; }

  int32_t GetVoice() const override { return m_voice; }
  // The column tells the chunk its slot.
  virtual void SetVoice(int32_t voice) { m_voice = voice; }
  int32_t GetPermanentVoice() const { return m_permanentVoice; }
  void SetPermanentVoice(int32_t voice) { m_permanentVoice = voice; }
  uint8_t GetDisplayByte() const { return m_displayByte; }
  void SetDisplayByte(uint8_t value) { m_displayByte = value; }
  int32_t GetDurationCode() const { return m_durationCode; }
  void SetDurationCode(int32_t code) { m_durationCode = code; }
  int32_t GetDots() const { return m_dots; }
  void SetDots(int32_t dots) { m_dots = dots; }
  // Time cut from the end by grace notes sounding before the beat.
  int32_t GetShortening() const { return m_shortening; }
  void SetShortening(int32_t time) { m_shortening = time; }

  virtual void DrawLedgerLines(CScorePainter& painter, int32_t side) { (void)painter, (void)side; }
  virtual void CollectPitches(TPitchList& list) { (void)list; }

  // Without recording the chunk leaves its column and is deleted.
  bool Delete(CEditTransaction* transaction, int32_t flag) override;
  void ReadPayload(CZidReader& reader) override;
  void WritePayload(CZidWriter& writer, bool copyMarkedOnly) const override;

 private:
  CVerticalEventChunk* m_column = nullptr;
  int32_t m_voice = -1;
  int32_t m_permanentVoice = -1;
  uint8_t m_displayByte = 0;
  int32_t m_durationCode;
  int32_t m_dots;
  int32_t m_shortening = 0;
  TUnreadPayload m_unread;
};
