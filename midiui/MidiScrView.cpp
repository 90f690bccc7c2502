/*
 * Connects a scrolling view to its document's model. A model update is first recorded by CMidiView
 * and then handed to the virtual OnUpdate, while the shared commands act on the view's time base
 * or on the application settings.
 */
#include "midiui/MidiScrView.h"

#include "app/document/Varentolio4Doc.h"
#include "app/settings/PropertiesOwner.h"

CMidi* CMidiScrView::GetMidi() const { return m_document ? m_document->GetMidi() : nullptr; }

void CMidiScrView::OnMidiUpdate(const void* sender, int code, const CMidiUpdateHint* hint) {
  CMidiView::OnMidiUpdate(sender, code, hint);
  OnUpdate(sender, code, hint);
}

void CMidiScrView::OnTimeBaseCommand() {
  SetTimeBase(GetTimeBase() == 0 ? 1 : 0);
  // Goes straight to OnUpdate, so the list of received updates gains no entry.
  OnUpdate(nullptr, 0, nullptr);
}

bool CMidiScrView::IsTimeBaseCommandEnabled() const {
  return m_document && m_document->GetMidi() && m_document->GetScore();
}

void CMidiScrView::OnSyncScrollCommand(IPropertiesOwner& settings) {
  (void)settings.SetPropBool(kSyncScrollSetting, !settings.GetPropBool(kSyncScrollSetting));  // a store without it keeps the old value
}

bool CMidiScrView::IsSyncScrollChecked(const IPropertiesOwner& settings) {
  return settings.GetPropBool(kSyncScrollSetting);
}
