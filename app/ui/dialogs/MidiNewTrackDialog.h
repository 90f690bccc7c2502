#pragma once
// The new-track dialog of a document's MIDI model: in record mode it picks
// the track to record into and, with the split choice, a second track for
// the keys above the split note; in drum-kit mode (its short form) only the
// track of the virtual drum kit. A track can be made from it too.

#include <cstdint>

#include "app/ui/dialogs/ModalRunner.h"

class CScoreDocument;
class CMidiTrack;
class wxWindow;

class CMidiNewTrackDialog {
 public:
  enum EMode : int { kDrumKit = 0, kRecord = 1 };
  // The controls' ids.
  enum : int {
    kIdDrumKitText = 2086,
    kIdFirstText = 2087,
    kIdSplitText = 2088,
    kIdSecondText = 2090,
    kIdTrackList = 2089,
    kIdSecondList = 20891,
    kIdNoteList = 2036,
    kIdSplit = 1158,
    kIdName = 1185,
    kIdNewTrack = 3,
  };

  CMidiNewTrackDialog(CScoreDocument* document, wxWindow* parent) : m_pDocument(document), m_pParent(parent) {}
  // True for OK: the runner installed for the class, else the window.
  bool RunModal();

  CScoreDocument* m_pDocument;
  wxWindow* m_pParent;
  int m_nMode = kRecord;
  bool m_bTwoTracks = false;
  // The results.
  CMidiTrack* m_pTrack1 = nullptr;
  CMidiTrack* m_pTrack2 = nullptr;
  int32_t m_nSplitKey = 60;
};
