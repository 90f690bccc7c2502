#pragma once
// The score half of the link between a score object and its twin in the MIDI
// model. The link runs both ways; a side that is relinked, unlinked or
// destroyed clears its partner's pointer whenever that pointer names it, so no
// object is ever left pointing at a deleted twin.

class CMidiSyncObject;

class CScoreSyncObject {
 public:
  CScoreSyncObject() = default;
  CScoreSyncObject(const CScoreSyncObject&) = delete;
  CScoreSyncObject& operator=(const CScoreSyncObject&) = delete;
  virtual ~CScoreSyncObject();

  // Breaks the pair from this side and returns the former twin, or null.
  virtual CMidiSyncObject* UnlinkTwin();

  // Pairs this object with twin, which first leaves its own former partner;
  // null unlinks. Linking the current twin again changes nothing.
  void SetMidiObject(CMidiSyncObject* twin);
  CMidiSyncObject* GetMidiObject() const { return m_midiObject; }

 private:
  friend class CMidiSyncObject;
  CMidiSyncObject* m_midiObject = nullptr;
};
