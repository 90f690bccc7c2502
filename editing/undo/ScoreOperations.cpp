#include "editing/undo/ScoreOperations.h"

#include "score/model/Score.h"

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
  if (m_target) *m_target = m_new;
  return true;
}

std::unique_ptr<COperation> COpScoreTextStylesChange::CreateInverse() const {
  return std::make_unique<COpScoreTextStylesChange>(m_target, m_old);
}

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
