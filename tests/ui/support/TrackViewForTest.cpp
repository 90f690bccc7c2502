/*
 * Lets wxWidgets create a windowless, non-drawing track view through its run-time class
 * information.
 */
#include "support/TrackViewForTest.h"

wxIMPLEMENT_DYNAMIC_CLASS(CTrackViewForTest, wxView);

bool CTrackViewForTest::OnCreate(wxDocument* document, long flags) {
  (void)document;
  (void)flags;
  // False would make wxDocTemplate discard the new view.
  return true;
}

void CTrackViewForTest::OnDraw(wxDC* dc) { (void)dc; }
