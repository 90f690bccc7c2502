#pragma once
// The new-view dialog of a MIDI document: which kind of MIDI view to open
// (per-track, event list or overview) and on which track. Until the MIDI
// editing windows exist it offers the kind it was given and no track: OK
// opens that kind, Cancel nothing.

#include <wx/dialog.h>

class CMidiTrack;
class CVarentolio4Doc;

class CMidiNewView : public wxDialog {
 public:
  static constexpr int kTemplateId = 20777;

  // The document whose tracks the dialog would offer.
  CMidiNewView(CVarentolio4Doc* document, wxWindow* parent);

  // wxID_OK or wxID_CANCEL.
  int RunModal();

  // The kind preselected before the dialog runs, and chosen after OK.
  int m_nKind = 2;
  // The chosen track; null for none.
  CMidiTrack* m_pTrack = nullptr;
};
