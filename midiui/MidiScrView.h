#pragma once
// The scrolling base of every MIDI view: the document whose model it shows,
// the way a model update reaches the view's own update, and the commands all
// MIDI views share (time base, snap grid, scrolling in step).

#include <cstdint>

#include "display/view/ScrView.h"
#include "midiui/MidiView.h"

class CVarentolio4Doc;
class IPropertiesOwner;

class CMidiScrView : public CScrView, public CMidiView {
 public:
  // Application setting: every MIDI view shows the same time range.
  static constexpr int32_t kSyncScrollSetting = 1444;

  void SetDocument(CVarentolio4Doc* document) { m_document = document; }
  CVarentolio4Doc* GetDocument() const { return m_document; }

  // The document's model; null without a document.
  CMidi* GetMidi() const override;
  // Hands the update to the view's own update.
  void OnMidiUpdate(const void* sender, int code, const CMidiUpdateHint* hint) override;
  virtual void OnUpdate(const void* sender, int hint, const CMidiUpdateHint* data) {
    (void)sender;
    (void)hint;
    (void)data;
  }

  // The written and the played times swap; only a document that owns its
  // model and holds a score of its own has both.
  void OnTimeBaseCommand();
  bool IsTimeBaseCommandEnabled() const;
  bool IsTimeBaseCommandChecked() const { return GetTimeBase() == 0; }
  static void OnSyncScrollCommand(IPropertiesOwner& settings);
  static bool IsSyncScrollChecked(const IPropertiesOwner& settings);

 private:
  CVarentolio4Doc* m_document = nullptr;
};
