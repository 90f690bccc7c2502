#pragma once
// What playback tells the windows of the running program: the views of a
// score document (the played notes' highlights, the position), its MIDI
// views and the consoles, and the mini console of the main window, whose
// Play and Record buttons show whether the active document plays.

#include "playback/PlaybackNotices.h"

class CProgramPlaybackNotices : public IPlaybackNotices {
 public:
  void UpdateAllViews(CVarentolio4Doc* document, int code, CHint* hint) override;
  void UpdateMidiViews(CVarentolio4Doc* document, int code, CHint* hint) override;
  void NotifyMiniConsole(int code) override;
  // The playback console keeps no time display yet.
  void RefreshConsoleTime(CMidi* model) override;
  // Asks Yes or No; Yes opens the MIDI device set-up.
  void OfferOutputChoice(const std::string& text) override;
};
