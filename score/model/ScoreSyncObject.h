#pragma once
// The score half of the link between a score object and its twin in the MIDI
// model. The link runs both ways and is cleared on both sides when either side
// is destroyed.

class CMidiSyncObject;

class CScoreSyncObject {
 public:
  CScoreSyncObject() = default;
  CScoreSyncObject(const CScoreSyncObject&) = delete;
  CScoreSyncObject& operator=(const CScoreSyncObject&) = delete;
  virtual ~CScoreSyncObject();

  // Links both ways, first unlinking the previous twin; null unlinks.
  void SetMidiObject(CMidiSyncObject* twin);
  CMidiSyncObject* GetMidiObject() const { return m_midiObject; }
  // Unlinks and returns the former twin.
  virtual CMidiSyncObject* DetachMidiObject();

 private:
  friend class CMidiSyncObject;
  CMidiSyncObject* m_midiObject = nullptr;
};
