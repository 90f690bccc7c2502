#pragma once
// The root of one MIDI model: the performance twin of a score, the content of
// a MIDI document, or a free-standing model of the MIDI clipboard. It owns
// its parts, its own tempo event and its player engine; it reaches the
// document's object-id counter, instrument set and edit transaction.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "midi/MidiRangeSelectionObject.h"

class CEditTransaction;
class CMidiInstrument;
class CMidiInstrumentSet;
class CMidiPart;
class CMidiPlayback;
class CMidiPlayer;
class CMidiStyle;
class CMidiStylesGroup;
class CMidiTempo;
class CMidiTrack;
class CMidiUpdateHint;
class CNoteBaseChunk;
class CScore;
class CVarentolio4Doc;

// Milliseconds of a span of ticks at a tempo in microseconds per quarter
// note; 0 for a division that is not positive.
int64_t MidiTicksToMilliseconds(int32_t division, int64_t ticks, int64_t tempo);

class CMidi : public CMidiRangeSelectionObject {
 public:
  static constexpr int kDeviceCount = 32;
  static constexpr int kDefaultDivision = 120;
  static constexpr int kDefaultSnapMode = 22404;

  CMidi();
  ~CMidi() override;

  // Identity, document and services.
  CVarentolio4Doc* GetDocument() const { return m_document; }
  // The document's next object id; 0 without a document.
  uint32_t NewObjectId();
  uint32_t* GetIdCounter() const;
  // The document's set, else the own set of a model without a document.
  CMidiInstrumentSet* GetInstrumentSet() const;
  void SetOwnInstrumentSet(CMidiInstrumentSet* set) { m_ownInstrumentSet = set; }
  CMidiInstrument* CreateInstrument();
  // A new instrument on the channel of the first enabled output device (port
  // 0 when none is enabled), playing program 0 through the built-in sounds.
  CMidiInstrument* CreateChannelInstrument(uint8_t channel);
  CEditTransaction& GetUndoManager() const;
  CScore* GetScore() const;
  bool HasActiveMidiView() const;
  void RebuildScorePages();
  bool CheckInstrumentChannels();

  // Parts, each knowing its index.
  int GetPartCount() const { return static_cast<int>(m_parts.size()); }
  // Part index, or null outside 0 <= index < GetPartCount().
  CMidiPart* GetPart(int index) const;
  int IndexOfPart(const CMidiPart* part) const;
  CMidiPart* FindPartById(uint32_t id) const;
  // The first part for null; null past the end and for another root's part.
  CMidiPart* GetNextPart(const CMidiPart* part) const;
  CMidiPart* GetPrevPart(const CMidiPart* part) const;
  // Tracks across parts; the first (or last) track for null.
  CMidiTrack* GetNextTrack(const CMidiTrack* track) const;
  CMidiTrack* GetPrevTrack(const CMidiTrack* track) const;
  CMidiTrack* GetFirstTrack() const;
  // The root takes the part over; the index is kept within the list.
  bool InsertPart(int index, std::unique_ptr<CMidiPart> part);
  // A new part at the index, holding one empty track and no bars.
  CMidiPart* CreatePart(int index);
  // Takes the part out; it is deleted when asked, else handed back.
  std::unique_ptr<CMidiPart> RemovePart(CMidiPart* part, bool destroy);
  void RemoveAllParts();
  // InsertPart and RemovePart as the score side calls them, for a part's twin.
  bool InsertPartTwin(int index, CMidiPart* part);
  std::unique_ptr<CMidiPart> RemovePartTwin(CMidiPart* part, bool destroy);
  // The part that plays the score's automatic drum track, or null.
  // The part twin that plays the score's automatic drum track, or none:
  // every other part drops its drum track and this one makes (or fills
  // again) its own.
  void SetDrumPart(CMidiPart* part);
  CMidiPart* GetDrumPart() const { return m_drumPart; }
  // Only the given part keeps an automatic drum track; null removes them all.
  void SetDrumTrackPart(CMidiPart* part);
  // Every part's measures waiting for their twins are built (apply) or
  // dropped.
  void UpdateParts(bool apply);
  // Once per root: each part's first track is split into tracks by channel
  // (or into one more track).
  void SplitTracksByChannel(bool byChannel);
  int GetTracksSplit() const { return m_tracksSplit; }
  void SetTracksSplit(int split) { m_tracksSplit = split; }

  // Time, by the first part's bars.
  int32_t GetEndTick() const;
  int GetBarCount() const;
  // Without parts: bar 0, beat 0, and the tick left as it was.
  void TickToBarBeatTick(int32_t tick, int& bar, int& beat, int& tickInBeat) const;
  int32_t BarBeatTickToTick(int bar, int beat, int tick) const;
  std::string FormatTime(int32_t tick) const;
  // The tick of a time text; -1 for a text the first part cannot read, 0
  // without parts.
  int32_t ParseTime(const std::string& text) const;
  // Ticks of a duration code: 1 a double whole note, 2 a whole, 3 a half ...
  int32_t GetDurationTicks(int code) const;
  // At the tempo of the root's own tempo event, made when missing.
  int64_t TicksToMilliseconds(int64_t ticks);

  int32_t GetDivision() const { return m_division; }
  // Stores the division and re-times every part.
  void SetDivision(int32_t division);
  // The caller opens and closes the transaction.
  void ChangeDivisionUndoable(CEditTransaction& transaction, int32_t division);

  // The snap grid of the MIDI views, by the command id of its mode.
  void SetSnapMode(int32_t id);
  // The name the MIDI views know it by.
  void SetSnap(int32_t id) { SetSnapMode(id); }
  int32_t GetSnapMode() const { return m_snapMode; }
  int32_t GetSnapStep() const { return m_snapStep; }
  // Semitones, kept within -24..24.
  void SetTranspose(int32_t semitones);
  int32_t GetTranspose() const { return m_transpose; }
  // While clear, track 0 of a part is an ordinary track.
  void SetMasterTracks(bool on) { m_masterTracks = on; }
  bool HasMasterTracks() const { return m_masterTracks; }
  void SetResumeTick(int32_t tick) { m_resumeTick = tick; }
  int32_t GetResumeTick() const { return m_resumeTick; }

  // Per-output-device levels, 0..0xFFFF; devices outside 0..31 read 0 and are
  // not written.
  void SetChannelTableA(uint32_t value, int device);
  void SetChannelTableB(uint32_t value, int device);
  uint32_t GetChannelTableA(int device) const;
  uint32_t GetChannelTableB(int device) const;

  // The play range: the whole piece, or the bars between two bar indexes.
  void SetWholePiece(bool whole) { m_wholePiece = whole ? 1 : 0; }
  bool IsWholePiece() const { return m_wholePiece != 0; }
  int32_t GetPlayRangeBarA() const { return m_playRangeBarA; }
  int32_t GetPlayRangeBarB() const { return m_playRangeBarB; }
  void SetPlayRangeBars(int32_t barA, int32_t barB) {
    m_playRangeBarA = barA;
    m_playRangeBarB = barB;
  }
  // Playing the range again and again.
  void SetLoop(bool loop) { m_loop = loop ? 1 : 0; }
  bool IsLoop() const { return m_loop != 0; }
  // The sound set the output plays the model with.
  void SetSoundSet(int32_t number) { m_soundSet = number; }
  int32_t GetSoundSet() const { return m_soundSet; }
  // The tick at which a recording starts; -1 for none.
  void SetRecordStartTick(int32_t tick) { m_recordStartTick = tick; }
  int32_t GetRecordStartTick() const { return m_recordStartTick; }
  int32_t GetPlayRangeStartTick() const;
  // The tick after the range; -1 when the piece has no bars.
  int32_t GetPlayRangeEndTick() const;

  // The last tempo event before the tick on the first track, or null.
  CMidiTempo* FindTempoAt(int32_t tick) const;

  // The root's own tempo event, made from the score's default tempo.
  void EnsureTempoEvent();
  CMidiTempo* GetTempoEvent() const { return m_tempoEvent.get(); }
  // Called by the tempo event when it is destroyed elsewhere.
  void ForgetTempoEvent();

  // Playback through the playback engine.
  CMidiPlayer* GetPlayer(bool build);
  // The player when one was made, else null; nothing is created.
  CMidiPlayer* GetExistingPlayer() const { return m_player.get(); }
  // Gives up the player; the caller owns what is returned.
  CMidiPlayer* ReleasePlayer();
  bool IsPlaying() const;
  bool IsPaused() const;
  bool IsPlayerIdle() const;
  bool IsPlayingFromView() const;
  void StartPlayback();
  void StartPlaybackFromView();
  void StartPlaybackAt(int32_t tick);
  void StopPlayback();
  // Every structural edit calls this first; paused playback is left alone.
  void StopPlaybackForEdit();
  void StopAndResetSound();
  // Scrubbing: the player made and attached to the playback window when
  // needed, switched to shuttle mode and started; it then plays what
  // CMidiPlayer::ShuttleTo passes.
  void StartShuttle();
  // The player exists, plays and runs in shuttle mode.
  bool IsShuttling() const;
  void SetNativePlayerMode(bool on);
  bool IsNativePlayerMode() const { return m_nativePlayerMode != 0; }

  // Playback styles of the whole model, passed on to every part and track.
  CMidiStylesGroup& GetStyles() { return *m_styles; }
  void AddStyle(CMidiStyle* style);
  bool RemoveStyle(int32_t kind);
  void RefreshStyles();

  // Twin and rebuild.
  void SetDocument(CVarentolio4Doc* document);
  void AttachToScore(CScore* score);
  // Whether score objects changed after the whole build keep their twins
  // in this root: on from AttachToScore, off for a root of its own (a MIDI
  // document, the clipboard) and while a score is built from this root.
  bool IsTwinSyncOn() const { return m_twinSync; }
  void SetTwinSync(bool on) { m_twinSync = on; }
  // While an edit is open the heads it changes are only marked; their notes
  // are built once, when the edit's outermost level closes.
  bool IsDeferringHeadTwins() const { return m_deferringHeads; }
  void SetDeferringHeadTwins(bool deferring) { m_deferringHeads = deferring; }
  std::vector<CNoteBaseChunk*>& DeferredHeads() { return m_deferredHeads; }

  // Tells the document's MIDI views.
  void NotifyViews(int code, CMidiUpdateHint* hint);
  // An instrument gained its first note on a track or lost its last one.
  void NotifyInstrumentUse();

 protected:
  int32_t GetMarkEndTick() const override { return GetEndTick(); }
  int GetRangeChildCount() const override { return GetPartCount(); }
  CMidiRangeSelectionObject* GetRangeChild(int index) const override;

 private:
  void RenumberParts(int from);
  void RemoveParts();
  void StartPlayback(bool fromView);
  CMidiPlayback* AttachToPlayback();

  CVarentolio4Doc* m_document = nullptr;
  CMidiInstrumentSet* m_ownInstrumentSet = nullptr;
  uint8_t m_nativePlayerMode = 0;
  int32_t m_division = kDefaultDivision;
  int32_t m_tracksSplit = 1;
  std::vector<std::unique_ptr<CMidiPart>> m_parts;
  CMidiPart* m_drumPart = nullptr;
  std::unique_ptr<CMidiTempo> m_tempoEvent;
  std::unique_ptr<CMidiStylesGroup> m_styles;
  std::unique_ptr<CMidiPlayer> m_player;
  std::array<uint32_t, kDeviceCount> m_channelTableA;
  std::array<uint32_t, kDeviceCount> m_channelTableB;
  int32_t m_transpose = 0;
  int32_t m_snapStep = 1;
  int32_t m_snapMode = kDefaultSnapMode;
  int32_t m_resumeTick = -1;
  bool m_masterTracks = true;
  int32_t m_playRangeBarA = 0;
  int32_t m_playRangeBarB = 0;
  uint8_t m_wholePiece = 1;
  uint8_t m_loop = 0;
  int32_t m_soundSet = 0;
  int32_t m_recordStartTick = -1;
  bool m_twinSync = false;
  bool m_deferringHeads = false;
  std::vector<CNoteBaseChunk*> m_deferredHeads;
};
