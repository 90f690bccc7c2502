#pragma once
// Reads a Standard MIDI File (also inside a RIFF "RMID" container) into an
// empty MIDI model: one part per track for format 2, else one part with a
// track per chunk. The tracks are read merged in time order so that notes
// and controller pairs can be matched across tracks of one channel.

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "import/buffer/MidiByteBuffer.h"

class CMidi;
class CMidiControlEvent;
class CMidiInstrument;
class CMidiMeasure;
class CMidiNote;
class CMidiPart;
class CMidiSystem;
class CMidiTrack;
class CMidiTrackEvent;

struct TMidiChannelReadState {
  CMidiInstrument* instrument = nullptr;
  // Note-ons not closed yet, per key; the latest last.
  std::array<std::vector<CMidiNote*>, 128> notes;
  // Coarse halves of 14-bit controllers waiting for their fine half.
  std::array<CMidiControlEvent*, 128> coarse{};
};

struct TMidiTrackReadState {
  CMidiTrack* track = nullptr;
  CMidiSystem* bar = nullptr;
  uint8_t runningStatus = 0;
  uint8_t channel = 255;
  int32_t position = 0;
  int32_t end = 0;
  bool endReached = false;
  // Negative once the delta times ran past the 32-bit range.
  int32_t time = 0;
};

class CMidiFileReader {
 public:
  // Bars a part may reach; a track that needs more is dropped.
  static constexpr int32_t kMaxBars = 100000;
  // Within that, the bars a file may ask for grow with its bytes: a few
  // bytes of far delta times cannot make thousands of empty bars.
  static constexpr int32_t kBarsWithoutData = 512;
  static constexpr int32_t kBarsPerByte = 2;
  // The bars a file of the length may reach.
  static int32_t BarCapFor(int64_t fileLength);

  explicit CMidiFileReader(std::string path);
  ~CMidiFileReader();
  CMidiFileReader(const CMidiFileReader&) = delete;
  CMidiFileReader& operator=(const CMidiFileReader&) = delete;

  // On failure the model is empty again and the result (like the error text
  // and offset) tells what and where: the offset of the first read that
  // wanted more than the file holds, else where reading stopped.
  TLoadResult Open(CMidi* midi);
  std::string GetErrorText() const { return m_buffer.GetErrorText(); }
  int32_t GetOffset() const { return m_buffer.GetOffset(); }
  // A track was cut short; the open may still have succeeded.
  bool DroppedTrack() const { return m_droppedTrack; }
  // What the first track cut short lost: "byte N: ..." naming the event
  // that lay beyond the bars the file may reach, with the rest of its
  // track; else the error text of a track whose ticks ran past the 32-bit
  // range.
  std::string DroppedMessage() const;
  // A track's end lay beyond the bars the file may reach: it ends with the
  // part's last bar instead.
  bool ClampedTrackEnd() const { return m_clampedEnd; }
  // The message of a failed open: the error text (or the generic one) and
  // the position where reading stopped.
  std::string FormatFailure() const;

 private:
  bool SkipRiffWrapper();
  bool ReadHeader();
  bool CreatePartsAndTracks(int format, int count);
  bool ScanTrackChunks();
  bool ReadTracks();
  bool ReadDeltaTime(TMidiTrackReadState& state);

  bool ReadEvent(TMidiTrackReadState& state);
  bool ReadChannelEvent(int32_t time, uint8_t status, TMidiTrackReadState& state);
  bool ReadMetaEvent(int32_t time, uint8_t type, TMidiTrackReadState& state);
  bool ReadSysExEvent(int32_t time, uint8_t status, TMidiTrackReadState& state);
  bool ReadLength(const TMidiTrackReadState& state, int32_t& length);
  bool FinishLength(int32_t start, int32_t length, CMidiTrackEvent* event);
  void CloseOpenNotes(int32_t time, CMidiTrack* track);
  // The notes no note-off closed are left without length: they sounded to
  // their bar's end only while their note-off could still come.
  void KeepOpenNotesWithoutLength();
  CMidiInstrument* GetChannelInstrument(int channel);
  CMidiMeasure* GetMeasureAt(int32_t time, CMidiTrack* track);
  // Whether the bars that reach the time stay within the file's cap.
  bool BarsWithinCap(const CMidiPart* part, int32_t time, bool fourQuarterBars) const;
  // The time, or the end of the part's last bar when the time lies beyond
  // the cap.
  int32_t EndWithinCap(int32_t time, CMidiTrack* track);
  // Takes the event into the track's measure at the time and answers it; null
  // (the event deleted) when no measure stands there.
  CMidiTrackEvent* PlaceEvent(int32_t time, CMidiTrack* track, std::unique_ptr<CMidiTrackEvent> event);
  bool CloseNote(CMidiNote* note, int32_t length);
  // Sets the error text; the result's offset is at (the byte found wrong)
  // when given, else where the first short read began, else the position.
  bool Fail(long stringId, int32_t at = -1);
  TLoadResult Failure() const;

  CMidiByteBuffer m_buffer;
  // The first failure's text and place; kLoaded while none.
  TLoadResult m_failure;
  CMidi* m_midi = nullptr;
  std::array<TMidiChannelReadState, 16> m_channels;
  std::map<CMidiTrack*, TMidiTrackReadState> m_trackStates;
  std::vector<CMidiTrack*> m_tracks;
  // Set when a track reached past the bar cap: the scheduler drops it.
  bool m_dropTrack = false;
  // What the event being read is, by its status without channel (a note-on
  // of velocity 0 counts as a note-off) and its meta type.
  int32_t m_eventStatus = 0;
  int32_t m_eventMetaType = 0;
  // The first event found beyond the bar cap: its first byte, what it is and
  // its tick; no offset while there is none.
  struct TRefusedEvent {
    int32_t offset = -1;
    int32_t status = 0;
    int32_t metaType = 0;
    int32_t time = 0;
  };
  TRefusedEvent m_refused;
  bool m_droppedTrack = false;
  bool m_clampedEnd = false;
  int32_t m_barCap = kMaxBars;
  // The microseconds a quarter at which a file timed in frames plays its
  // ticks; 0 for a file timed in quarters.
  int32_t m_timeCodeTempo = 0;
};
