#pragma once
// The base of staff and tablature note heads: a head belongs to one chord and
// gives it a pitch. It keeps the velocity (relative to the dynamic mark in
// force), the cached MIDI pitch and the head's rectangle on the page image.
// Heads are not kept in measures: their chord owns them.

#include <cstdint>

#include "score/chunks/Chunk.h"
#include "score/layout/PageImageRect.h"
#include "score/model/Tags.h"

class CStemChunk;
class CTieChunkData;

class CMidiNote;

class CNoteBaseChunk : public CChunk {
 public:
  static bool classof(const CScoreObject* object) {
    return object->GetTag() == tags::kNote || object->GetTag() == tags::kTabNote;
  }
  // Parameter of the velocity, shared by both kinds of head.
  static constexpr int32_t kParamVelocity = 3;
  // Tablature notes: the fret and the string.
  static constexpr int32_t kParamFret = 5;
  static constexpr int32_t kParamString = 6;
  static constexpr int32_t kDefaultVelocity = 85;
  // Tie directions.
  static constexpr int32_t kTieIn = 0;
  static constexpr int32_t kTieOut = 1;

  // The head's MIDI twin as a note; null without one.
  CMidiNote* GetMidiNote() const;

  CNoteBaseChunk(uint32_t tag, uint32_t id) : CChunk(tag, id) {}

  // The chord's state: a head shows and sounds with its chord.
  bool IsHidden() const override;
  int32_t GetVoice() const override;

  virtual CStemChunk* GetStem() const = 0;
  virtual void SetStem(CStemChunk* chord) = 0;
  using CChunk::Delete;
  // The chord lets the head go and the head is deleted: gone on return.
  virtual void Delete();
  virtual int32_t GetParam(int32_t index) const;
  virtual void SetParam(int32_t index, int32_t value);
  // With own false a tied note sounds the pitch of the first note of its
  // chain.
  virtual int32_t GetMidiPitch(bool own) const { (void)own; return m_midiPitch; }
  virtual CNoteBaseChunk* GetTiedNext() const { return nullptr; }
  virtual CNoteBaseChunk* GetTiedPrevious() const { return nullptr; }
  virtual CTieChunkData* GetTie(int32_t direction) const {
    (void)direction;
    return nullptr;
  }
  virtual bool IsGrace() const { return false; }

  // Velocity in percent of the governing mark's volume; the plain MIDI
  // velocity without a mark.
  int32_t GetStoredVelocity() const { return m_velocity; }
  int32_t GetVelocity() const;
  void SetVelocity(int32_t value) { m_velocity = value; }
  // An absolute velocity, stored relative to the governing mark.
  void ChangeVelocity(CEditTransaction& transaction, int32_t absolute);
  void ChangeVelocityRelative(CEditTransaction& transaction, int32_t value);
  void ChangeNoteParam(CEditTransaction& transaction, int32_t index, int32_t value);
  // False when the head is in that chord already.
  bool MoveToStem(CStemChunk* chord);
  void ChangeStem(CEditTransaction& transaction, CStemChunk* chord);

  int32_t GetCachedMidiPitch() const { return m_midiPitch; }
  void SetCachedMidiPitch(int32_t pitch) { m_midiPitch = pitch; }
  void RefreshPitchCache() { m_midiPitch = GetMidiPitch(false); }
  int32_t GetChordStartTime() const;
  int32_t GetChordDurationCode() const;
  int32_t GetChordDots() const;

  const TPageImageRect& GetImageRect() const { return m_imageRect; }
  void SetImageRect(const TPageImageRect& rect) { m_imageRect = rect; }

 private:
  int32_t m_velocity = kDefaultVelocity;
  int32_t m_midiPitch = 0;
  TPageImageRect m_imageRect;
};
