#pragma once
// The MIDI half of the link between a MIDI object and its twin in the score.
// See CScoreSyncObject: both sides keep the pair consistent.

class CScoreSyncObject;

class CMidiSyncObject {
 public:
  CMidiSyncObject() = default;
  CMidiSyncObject(const CMidiSyncObject&) = delete;
  CMidiSyncObject& operator=(const CMidiSyncObject&) = delete;
  virtual ~CMidiSyncObject();

  // Breaks the pair from this side and returns the former twin, or null.
  virtual CScoreSyncObject* UnlinkTwin();

  // Pairs this object with score, which first leaves its former MIDI twin;
  // null unlinks.
  void SetScoreObject(CScoreSyncObject* score);
  CScoreSyncObject* GetScoreObject() const { return m_scoreObject; }

 private:
  friend class CScoreSyncObject;
  CScoreSyncObject* m_scoreObject = nullptr;
};
