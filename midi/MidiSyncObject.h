#pragma once
// The MIDI half of the link between a score object and its MIDI twin.

class CScoreSyncObject;

class CMidiSyncObject {
 public:
  CMidiSyncObject() = default;
  CMidiSyncObject(const CMidiSyncObject&) = delete;
  CMidiSyncObject& operator=(const CMidiSyncObject&) = delete;
  virtual ~CMidiSyncObject();

  CScoreSyncObject* GetScoreObject() const { return m_scoreObject; }
  // Links both ways, first unlinking the previous partner; null unlinks.
  void SetScoreObject(CScoreSyncObject* partner);
  // Unlinks and returns the former partner.
  CScoreSyncObject* DetachScoreObject();

 private:
  friend class CScoreSyncObject;
  CScoreSyncObject* m_scoreObject = nullptr;
};
