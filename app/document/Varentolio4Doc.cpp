#include "app/document/Varentolio4Doc.h"

#include "app/settings/PropertiesOwner.h"
#include "editing/undo/AutosaveTick.h"
#include "editing/undo/EditTransaction.h"
#include "editing/undo/UndoHistory.h"
#include "midi/Midi.h"
#include "midi/MidiInstrumentSet.h"
#include "score/model/Score.h"

CVarentolio4Doc::CVarentolio4Doc()
    : m_instrumentSet(std::make_unique<CMidiInstrumentSet>(this)),
      m_undoHistory(std::make_unique<CUndoHistory>()),
      m_transaction(std::make_unique<CEditTransaction>(this, m_undoHistory.get(), &m_objectIdCounter)) {
  m_undoHistory->SetDocument(this);
}

CVarentolio4Doc::~CVarentolio4Doc() = default;

void CVarentolio4Doc::SetScore(std::unique_ptr<CScore> score) {
  m_score = std::move(score);
  if (m_score) m_score->SetDocument(this);
}

bool CVarentolio4Doc::HasScore() const { return m_score && m_score->GetDocument() == this; }

void CVarentolio4Doc::SetMidi(std::unique_ptr<CMidi> midi) { m_midi = std::move(midi); }

void CVarentolio4Doc::SetAutosave(std::unique_ptr<IAutosaveTick> autosave) { m_autosave = std::move(autosave); }

void CVarentolio4Doc::SetProperties(std::unique_ptr<IPropertiesOwner> properties) {
  m_properties = std::move(properties);
}

void CVarentolio4Doc::UpdateMidiViews(void* sender, int code, CMidiUpdateHint* hint) {
  (void)sender;
  (void)code;
  (void)hint;
}
