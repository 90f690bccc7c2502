#include "editing/undo/MidiMetaOperations.h"

#include "editing/undo/EditTransaction.h"
#include "editing/undo/OpMidiEventDel.h"
#include "midi/MidiMeasure.h"
#include "midi/MidiPart.h"
#include "midi/MidiSystem.h"
#include "midi/MidiTrack.h"
#include "midi/MidiMetaEvents.h"
#include "midi/MidiTempo.h"

namespace {

TMidiPathIds EventPath(CMidiAtomOperation& operation, CMidiTrackEvent* event) {
  TMidiPathIds ids{};
  if (!event) return ids;
  operation.SetPathMeasure(event->GetMeasure(), ids);
  ids[kMidiPathEvent] = event->GetId();
  return ids;
}

}  // namespace

COpMidiKeySignatureChg::COpMidiKeySignatureChg(CMidiMetaKeySignature* event, int32_t key, int32_t mode)
    : m_key(key), m_mode(mode), m_oldKey(event ? event->GetKey() : 0), m_oldMode(event ? event->GetMode() : 0) {
  SetMidi(event ? event->GetMidi() : nullptr);
  m_ids = EventPath(*this, event);
  SetDepth(4);
}

COpMidiKeySignatureChg::COpMidiKeySignatureChg(CMidi* root, const TMidiPathIds& path, int32_t key, int32_t mode,
                                               int32_t oldKey, int32_t oldMode)
    : m_key(key), m_mode(mode), m_oldKey(oldKey), m_oldMode(oldMode) {
  SetMidi(root);
  m_ids = path;
  SetDepth(4);
}

bool COpMidiKeySignatureChg::Apply() {
  if (!ResolveOwnPath()) return false;
  auto* event = dynamic_cast<CMidiMetaKeySignature*>(GetPathEvent());
  if (!event) return false;
  event->SetKeyAndMode(m_key, m_mode);
  return true;
}

std::unique_ptr<COperation> COpMidiKeySignatureChg::CreateInverse() const {
  return std::make_unique<COpMidiKeySignatureChg>(GetMidi(), m_ids, m_oldKey, m_oldMode, m_key, m_mode);
}

COpMidiTempoChg::COpMidiTempoChg(CMidiTempo* event, int32_t microseconds)
    : m_microseconds(microseconds), m_oldMicroseconds(event ? event->GetMicrosecondsPerQuarter() : 0) {
  SetMidi(event ? event->GetMidi() : nullptr);
  m_ids = EventPath(*this, event);
  SetDepth(4);
}

COpMidiTempoChg::COpMidiTempoChg(CMidi* root, const TMidiPathIds& path, int32_t microseconds,
                                 int32_t oldMicroseconds)
    : m_microseconds(microseconds), m_oldMicroseconds(oldMicroseconds) {
  SetMidi(root);
  m_ids = path;
  SetDepth(4);
}

bool COpMidiTempoChg::Apply() {
  if (!ResolveOwnPath()) return false;
  auto* event = dynamic_cast<CMidiTempo*>(GetPathEvent());
  if (!event) return false;
  event->SetMicrosecondsPerQuarter(m_microseconds);
  return true;
}

std::unique_ptr<COperation> COpMidiTempoChg::CreateInverse() const {
  return std::make_unique<COpMidiTempoChg>(GetMidi(), m_ids, m_oldMicroseconds, m_microseconds);
}

COpMidiTextChg::COpMidiTextChg(CMidiMetaText* event, std::string text)
    : m_text(std::move(text)), m_oldText(event ? event->GetMetaText() : std::string()) {
  SetMidi(event ? event->GetMidi() : nullptr);
  m_ids = EventPath(*this, event);
  SetDepth(4);
}

COpMidiTextChg::COpMidiTextChg(CMidi* root, const TMidiPathIds& path, std::string text, std::string oldText)
    : m_text(std::move(text)), m_oldText(std::move(oldText)) {
  SetMidi(root);
  m_ids = path;
  SetDepth(4);
}

bool COpMidiTextChg::Apply() {
  if (!ResolveOwnPath()) return false;
  auto* event = dynamic_cast<CMidiMetaText*>(GetPathEvent());
  if (!event) return false;
  event->SetMetaText(m_text);
  return true;
}

std::unique_ptr<COperation> COpMidiTextChg::CreateInverse() const {
  return std::make_unique<COpMidiTextChg>(GetMidi(), m_ids, m_oldText, m_text);
}
