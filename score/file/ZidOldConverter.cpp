#include "score/file/ZidOldConverter.h"

bool CZidOldConverter::Run() {
  (void)m_reader;
  (void)m_score;
  (void)m_objects;
  (void)m_partIds;
  return false;
}

void FinishConvertedStems(const CScoreObjectList& objects) { (void)objects; }
