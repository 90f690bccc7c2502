#pragma once
// The new-track dialog of a document's MIDI model: in record mode it picks
// the track to record into and, with the two-track choice, a second track
// for the keys above the split key; in drum-kit mode the track of the
// virtual drum kit.

#include <cstdint>

#include "app/ui/dialogs/ModalRunner.h"

class CScoreDocument;
class CMidiTrack;
class wxWindow;

class CMidiNewTrackDialog {
 public:
  enum EMode : int { kDrumKit = 0, kRecord = 1 };

  CMidiNewTrackDialog(CScoreDocument* document, wxWindow* parent) : m_pDocument(document), m_pParent(parent) {}
  // True for OK.
  bool RunModal() { return CModalRunner<CMidiNewTrackDialog>::Run(*this); }

  CScoreDocument* m_pDocument;
  wxWindow* m_pParent;
  int m_nMode = kRecord;
  bool m_bTwoTracks = false;
  // The results.
  CMidiTrack* m_pTrack1 = nullptr;
  CMidiTrack* m_pTrack2 = nullptr;
  int32_t m_nSplitKey = 0;
};
