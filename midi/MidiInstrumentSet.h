#pragma once
// All instruments of a document (or of a free-standing model such as the MIDI
// clipboard's), with the solo instrument and the default percussion
// instrument. The set owns its instruments.

#include <cstdint>
#include <memory>
#include <vector>

class CEditTransaction;
class CMidi;
class CMidiInstrument;
class CVarentolio4Doc;

class CMidiInstrumentSet {
 public:
  explicit CMidiInstrumentSet(CVarentolio4Doc* document);
  CMidiInstrumentSet(const CMidiInstrumentSet&) = delete;
  CMidiInstrumentSet& operator=(const CMidiInstrumentSet&) = delete;
  ~CMidiInstrumentSet();

  CVarentolio4Doc* GetDocument() const { return m_document; }
  // The root used when there is no document.
  void SetMidi(CMidi* root) { m_root = root; }
  CMidi* GetRoot() const { return m_root; }

  int GetCount() const { return static_cast<int>(m_instruments.size()); }
  // Instrument i, 0 <= i < GetCount(), in list order.
  CMidiInstrument* GetInstrument(int i) const { return m_instruments[static_cast<size_t>(i)].get(); }

  // A new instrument with the next id of the document's counter (0 without a
  // document), appended.
  CMidiInstrument* CreateInstrument();
  // Takes the instrument over (nothing when it is already in the list); an
  // instrument without an id gets one.
  void AddInstrument(CMidiInstrument* instrument);
  // Takes a new instrument over and answers it.
  CMidiInstrument* AddInstrument(std::unique_ptr<CMidiInstrument> instrument);
  // Deletes the instrument when it is in the list.
  void RemoveInstrument(CMidiInstrument* instrument);
  // Every instrument numbered above the id takes the next id of the
  // document's counter, in list order. A score load numbers what it read
  // again from where it started, so the instruments its staves made meanwhile
  // must leave the numbers that counting hands out a second time.
  void RenumberAbove(uint32_t id);
  CMidiInstrument* FindById(uint32_t id) const;
  // After a channel check, the first instrument on the channel.
  CMidiInstrument* FindByChannel(int channel);
  // The default percussion instrument, made on first use.
  CMidiInstrument* GetPercussionInstrument();
  // The percussion instrument when it was made; null before.
  const CMidiInstrument* FindPercussionInstrument() const { return m_percussion; }
  // The name bank in which program numbers are shown as names: the score's
  // instrument bank; 0 without a score.
  int GetProgramNameStyle() const;

  CMidiInstrument* GetSolo() const { return m_solo; }
  // Taken only when null or an instrument of this set.
  void SetSolo(CMidiInstrument* instrument);

  void MarkAllForCheck();
  void SendSetupAll();
  void SendSustainOffAll();
  // Reassigns the channels when an output setting changed since the last
  // check; false when the allocator holds an instrument of the set (a playing
  // model is never reassigned) or refuses the assignment.
  bool CheckChannels();
  // While held, a check takes its flags and orders the list but moves no
  // instrument: an undo, a redo or an abort gives back the channels its
  // steps recorded. Holds nest.
  void HoldChannels() { ++m_channelHolds; }
  void ReleaseChannels() {
    if (m_channelHolds > 0) --m_channelHolds;
  }
  // Deletes, as one undo step, every instrument no event plays on, except
  // the percussion instrument.
  void RemoveIdleUndoable(CEditTransaction& transaction);
  // Every instrument in use takes pan, volume and program from the last
  // track that plays it, as its events stand at the tick.
  void SyncFromTracks(int32_t tick);

 private:
  uint32_t NewInstrumentId();
  bool TakeDirtyFlags();

  std::vector<std::unique_ptr<CMidiInstrument>> m_instruments;
  CMidiInstrument* m_solo = nullptr;
  CMidiInstrument* m_percussion = nullptr;
  CVarentolio4Doc* m_document;
  CMidi* m_root = nullptr;
  int m_channelHolds = 0;
};
