#pragma once
// An output voice of the MIDI model: a channel on an output device with its
// program, transposition, pan, volume, mute and solo state and a name. An
// instrument linked to a voice slot of a staff follows the staff's instrument
// template wherever it has no value of its own.

#include <cstdint>
#include <memory>
#include <string>

#include "midi/MidiObject.h"

class CEditTransaction;
class CMidi;
class CMidiInstrumentSet;
class CMidiTrack;
class CStaff;
struct TInstrumentTemplate;

class CMidiInstrument : public CMidiObject {
 public:
  // Stored in place of a program or transposition: take it from the template.
  static constexpr uint8_t kFromTemplateProgram = 255;
  static constexpr int kFromTemplateTransposition = 100;

  CMidiInstrument();
  CMidiInstrument(uint32_t id, CMidiInstrumentSet* set);
  ~CMidiInstrument() override;

  CMidiInstrumentSet* GetSet() const { return m_set; }
  void SetSet(CMidiInstrumentSet* set) { m_set = set; }
  // The root of the set's document (the set's own root without one), or null.
  CMidi* GetMidi() const;

  // Channel events playing on the instrument; the channels need checking
  // again whenever the count leaves or reaches 0.
  int GetUseCount() const { return m_useCount; }
  void AddUse();
  void ReleaseUse();
  // Notes among those events: instruments with notes are given channels of
  // their own before those that only carry controllers.
  int GetNoteCount() const { return m_noteCount; }
  void AddNoteUse();
  void ReleaseNoteUse();
  bool IsDirty() const { return m_dirty != 0; }
  void SetDirty(bool dirty) { m_dirty = dirty ? 1 : 0; }

  // The linked staff (the voice slot through the out-argument), or null.
  CStaff* GetScoreLink(int* voiceSlot = nullptr) const;
  void LinkToStaff(CStaff* staff, int voiceSlot);

  uint8_t GetChannel() const { return m_channel; }
  void SetChannel(uint8_t channel) { m_channel = channel; }
  int GetPort() const { return m_port; }
  void SetPort(int port) { m_port = port; }
  bool IsNativePlayer() const { return m_nativePlayer != 0; }
  void SetNativePlayerFlag(uint8_t flag);
  void SetPercussion(uint8_t flag);
  uint8_t GetOwnProgram() const { return m_ownProgram; }
  void SetProgram(uint8_t program);
  bool HasOwnProgram() const { return m_ownProgram != kFromTemplateProgram; }
  int GetStoredTransposition() const { return m_transposition; }
  bool HasOwnTransposition() const { return m_transposition != kFromTemplateTransposition; }
  uint8_t GetCurrentProgram() const { return m_currentProgram; }
  int GetPan() const { return m_pan; }
  int GetVolume() const { return m_volume; }
  bool IsPanSet() const { return m_panSet != 0; }
  bool IsVolumeSet() const { return m_volumeSet != 0; }
  bool IsMuted() const { return m_mute != 0; }

  // Effective values: the own value, else the linked staff's template's, else
  // the default of an unlinked instrument.
  int GetProgram() const;
  int GetSentProgram() const;
  bool IsPercussion() const;
  int GetTransposition() const;
  std::string GetName() const;
  void SetName(const std::string& name);

  bool IsSolo() const;
  bool IsSilenced() const;
  uint32_t GetDisplayColor() const;
  int GetBoxNumber() const;

  // Own program, channel, port, transposition, native-player and percussion.
  void CopyOutputFrom(const CMidiInstrument& other);
  // True for null, else the same channel and port.
  bool SameOutput(const CMidiInstrument* other) const;
  // A free-standing copy with the same id, the effective values as its own
  // and no staff.
  std::unique_ptr<CMidiInstrument> Clone() const;

  // These tell the channel allocator.
  void SetPan(int value);
  void SetVolume(int value);
  void SetTransposition(int value);
  void SetCurrentProgram(int value);
  void LoadFromChannelAllocator();

  // Both act on every instrument of the set with the same channel and port.
  void SetMute(bool mute);
  // This instrument's own state only, as a stored record gives it.
  void SetOwnMute(bool mute) { m_mute = mute ? 1 : 0; }
  void SetSolo(bool solo);

  // Each creates the playback window on first use; nothing is sent when it
  // cannot.
  void SendSetup();
  void SendChannelState();
  void SendAllNotesOff();
  void SendSustainOff();

  // Deletes the instrument: it must not be used after this returns true.
  bool DeleteUndoable(CEditTransaction& transaction);
  void ChangeProgramUndoable(CEditTransaction& transaction, int program);

  // The pan (default 64), volume (default 100) and program (255: the
  // template's) that the track's events for this instrument have set by the
  // tick, told to the channel allocator; none of them counts as changed by
  // hand afterwards. A null track gives the defaults.
  void SyncPanFromTrack(const CMidiTrack* track, int32_t tick);
  void SyncVolumeFromTrack(const CMidiTrack* track, int32_t tick);
  void SyncProgramFromTrack(const CMidiTrack* track, int32_t tick);
  // One step "Change controller value": in every track that plays the
  // instrument, its first event of the controller from the tick on takes
  // the value, or one is made at the tick.
  void ChangeControllerUndoable(CEditTransaction& transaction, int32_t tick, int32_t controller, int32_t value);
  // The names the MIDI views and the playback console know these by.
  void SetControllerUndoable(CEditTransaction& transaction, int32_t tick, int32_t controller, int32_t value) {
    ChangeControllerUndoable(transaction, tick, controller, value);
  }
  int GetSoundIndex() const { return GetTransposition(); }
  void SetSoundIndex(int value) { SetTransposition(value); }

 private:
  // The linked staff's current template, or null.
  const TInstrumentTemplate* GetTemplate() const;
  bool IsTemplateTransposition(int value) const;
  void SendControl(int controller, int value);

  CMidiInstrumentSet* m_set = nullptr;
  int32_t m_useCount = 0;
  int32_t m_noteCount = 0;
  uint8_t m_dirty = 0;
  CStaff* m_staff = nullptr;
  int32_t m_voiceSlot = -1;
  uint8_t m_ownProgram = kFromTemplateProgram;
  uint8_t m_currentProgram = kFromTemplateProgram;
  uint8_t m_channel = 0;
  int32_t m_port = 0;
  uint8_t m_nativePlayer = 0;
  uint8_t m_ownPercussion = 0;
  int32_t m_transposition = kFromTemplateTransposition;
  int32_t m_pan = 64;
  int32_t m_volume = 100;
  uint8_t m_mute = 0;
  uint8_t m_panSet = 0;
  uint8_t m_volumeSet = 0;
  std::string m_name;
};

// Inserts a new instrument into the root's set as one undo step and returns
// it.
CMidiInstrument* InsertMidiInstrument(CEditTransaction& transaction, CMidi* root, int program, int port, int channel,
                                      bool percussion, bool nativePlayer);
