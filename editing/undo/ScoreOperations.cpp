/*
 * Changes values that belong to the score as a whole, such as its title, drum track, default tempo
 * and instrument table. Each step holds a pointer to its target, not an id path, so the target
 * must outlive it. The constructors save the present value as the old one, and CreateInverse
 * passes that to the same constructor as the new one. With a null target, Apply changes nothing
 * and still returns true.
 */
#include "editing/undo/ScoreOperations.h"

#include <utility>

#include "score/model/Part.h"
#include "score/model/Score.h"

namespace {

int32_t PartIdOf(const CPart* part) { return part ? static_cast<int32_t>(part->GetId()) : COpScoreDrumTrack::kNoPart; }

}  // namespace

COpScoreTitleComposer::COpScoreTitleComposer(CScore* score, std::string title, std::string composer)
    : m_target(score), m_newTitle(std::move(title)), m_newComposer(std::move(composer)) {
  if (!score) return;
  m_oldTitle = score->GetTitle();
  m_oldComposer = score->GetComposer();
}

bool COpScoreTitleComposer::Apply() {
  if (!m_target) return true;
  m_target->SetTitle(m_newTitle);
  m_target->SetComposer(m_newComposer);
  return true;
}

std::unique_ptr<COperation> COpScoreTitleComposer::CreateInverse() const {
  // Build the inverse after Apply. With title A changed to B, the inverse then has A as new and B
  // as old, and its own inverse gives B again; built earlier, it would save A as both.
  return std::make_unique<COpScoreTitleComposer>(m_target, m_oldTitle, m_oldComposer);
}

COpScoreDrumTrack::COpScoreDrumTrack(CScore* score, const CAutoDrumTrack& settings, const CPart* part)
    : COpScoreDrumTrack(score, settings, PartIdOf(part)) {}

// Every negative id becomes kNoPart, so Apply needs only one comparison.
COpScoreDrumTrack::COpScoreDrumTrack(CScore* score, const CAutoDrumTrack& settings, int32_t partId)
    : m_target(score), m_new(settings), m_newPart(partId < 0 ? kNoPart : partId), m_oldPart(kNoPart) {
  if (!score) return;
  m_old = score->GetAutoDrumTrack();
  m_oldPart = PartIdOf(score->GetDrumPart());
}

bool COpScoreDrumTrack::Apply() {
  if (!m_target) return true;
  // A part that is no longer found comes out as null, the same as kNoPart.
  CPart* part = m_newPart == kNoPart ? nullptr : m_target->FindPartById(static_cast<uint32_t>(m_newPart));
  m_target->SetDrumTrack(&m_new, part);
  return true;
}

std::unique_ptr<COperation> COpScoreDrumTrack::CreateInverse() const {
  return std::make_unique<COpScoreDrumTrack>(m_target, m_old, m_oldPart);
}

COpScoreDefaultTempo::COpScoreDefaultTempo(CScore* score, int32_t noteValue, int32_t dots, int32_t beatsPerMinute)
    : m_target(score), m_new{noteValue, dots, beatsPerMinute}, m_old{} {
  if (score) score->GetDefaultTempo(m_old[0], m_old[1], m_old[2]);
}

bool COpScoreDefaultTempo::Apply() {
  if (m_target) m_target->SetDefaultTempoDirect(m_new[0], m_new[1], m_new[2]);
  return true;
}

std::unique_ptr<COperation> COpScoreDefaultTempo::CreateInverse() const {
  return std::make_unique<COpScoreDefaultTempo>(m_target, m_old[0], m_old[1], m_old[2]);
}

COpScoreParam::COpScoreParam(CScore* score, int index, int32_t value)
    : m_target(score), m_param(index), m_new(value), m_old(score ? score->GetParam(index) : 0) {}

bool COpScoreParam::Apply() {
  if (m_target) m_target->SetParamDirect(m_param, m_new);
  return true;
}

std::unique_ptr<COperation> COpScoreParam::CreateInverse() const {
  return std::make_unique<COpScoreParam>(m_target, m_param, m_old);
}

COpScoreTextStylesChange::COpScoreTextStylesChange(CETextStyleMgr* styles, const CETextStyleMgr& newStyles)
    : m_target(styles), m_new(newStyles), m_old(styles ? *styles : CETextStyleMgr()) {}

bool COpScoreTextStylesChange::Apply() {
  // Assigns into the existing manager, so pointers to it held elsewhere stay valid.
  if (m_target) *m_target = m_new;
  return true;
}

std::unique_ptr<COperation> COpScoreTextStylesChange::CreateInverse() const {
  return std::make_unique<COpScoreTextStylesChange>(m_target, m_old);
}

// Both tables are copies owned by the step, so later edits to the caller's table do not reach it.
// Without a score the given table also serves as the old one, so CreateInverse has a table to pass
// on.
COpScoreVoicesChange::COpScoreVoicesChange(CScore* score, const CInstrumentTemplates& table)
    : m_target(score),
      m_new(std::make_unique<CInstrumentTemplates>(table)),
      m_old(std::make_unique<CInstrumentTemplates>(score ? score->GetInstrumentTable() : table)) {}

bool COpScoreVoicesChange::Apply() {
  if (m_target) m_target->SetInstrumentTable(*m_new);
  return true;
}

std::unique_ptr<COperation> COpScoreVoicesChange::CreateInverse() const {
  return std::make_unique<COpScoreVoicesChange>(m_target, *m_old);
}

// The ApplyDirect methods make the change without a step to undo it, and unlike Apply they do not
// test for a null target.
void COpScoreDefaultTempo::ApplyDirect(CScore* score, int32_t noteValue, int32_t dots, int32_t beatsPerMinute) {
  score->SetDefaultTempoDirect(noteValue, dots, beatsPerMinute);
}

void COpScoreTextStylesChange::ApplyDirect(CETextStyleMgr* styles, const CETextStyleMgr& newStyles) {
  *styles = newStyles;
}

void COpScoreVoicesChange::ApplyDirect(CScore* score, const CInstrumentTemplates& table) {
  score->SetInstrumentTable(table);
}

void COpScoreParam::ApplyDirect(CScore* score, int index, int32_t value) { score->SetParamDirect(index, value); }
