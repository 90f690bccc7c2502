#pragma once
// Where playback tells the user interface what happened: the views of a
// document (every view, or the MIDI views and the playback console), the
// main frame's mini console and the playback console's time display. The
// user interface installs its receiver here; without one the notices are
// dropped, which is all a program without windows needs.

#include <string>

#include "platform/hooks/ProgramHook.h"

class CHint;
class CMidi;
class CVarentolio4Doc;

class IPlaybackNotices {
 public:
  IPlaybackNotices() = default;
  IPlaybackNotices(const IPlaybackNotices&) = delete;
  IPlaybackNotices& operator=(const IPlaybackNotices&) = delete;
  virtual ~IPlaybackNotices() = default;

  // Every view of the document.
  virtual void UpdateAllViews(CVarentolio4Doc* document, int code, CHint* hint) = 0;
  // The document's MIDI views and the playback console.
  virtual void UpdateMidiViews(CVarentolio4Doc* document, int code, CHint* hint) = 0;
  virtual void NotifyMiniConsole(int code) = 0;
  // The playback console shows the model's time again when it shows it.
  virtual void RefreshConsoleTime(CMidi* model) = 0;
  // No output the user chose plays: the text says which one failed and why
  // and asks whether to choose another; the receiver asks the user and, on
  // yes, opens the MIDI device set-up.
  virtual void OfferOutputChoice(const std::string& text) = 0;
};

inline CProgramHook<IPlaybackNotices*>& PlaybackNoticesSlot() {
  static CProgramHook<IPlaybackNotices*> notices;
  return notices;
}

// Each does nothing without a receiver or (for the views) without a document.
void UpdateAllViewsOf(CMidi* model, int code, CHint* hint);
void UpdateMidiViewsOf(CMidi* model, int code, CHint* hint);
void NotifyMiniConsole(int code);
void RefreshConsoleTime(CMidi* model);
// The mini console and the playback console learn that the state changed.
void NotifyConsolesOfState(CMidi* model);
void OfferOutputChoice(const std::string& text);
