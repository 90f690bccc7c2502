#pragma once
// Undoable steps on the score as a whole. They keep the object they change
// (the score, or its text styles), which lives as long as the document, and
// read the value they replace when they are made, so an inverse made at undo
// time reads the state it replaces then.

#include <cstdint>
#include <memory>

#include "editing/undo/ScoreAtomOperation.h"
#include "formatting/styles/ETextStyleMgr.h"
#include "instruments/templates/InstrumentTemplates.h"

class CScore;

class COpScoreDefaultTempo : public CScoreAtomOperation {
 public:
  COpScoreDefaultTempo(CScore* score, int32_t noteValue, int32_t dots, int32_t beatsPerMinute);
  bool Apply() override;
  std::unique_ptr<COperation> CreateInverse() const override;

 private:
  CScore* m_target;
  int32_t m_new[3];
  int32_t m_old[3];
};

class COpScoreParam : public CScoreAtomOperation {
 public:
  COpScoreParam(CScore* score, int index, int32_t value);
  bool Apply() override;
  std::unique_ptr<COperation> CreateInverse() const override;

 private:
  CScore* m_target;
  int m_param;
  int32_t m_new;
  int32_t m_old;
};

class COpScoreTextStylesChange : public CScoreAtomOperation {
 public:
  COpScoreTextStylesChange(CETextStyleMgr* styles, const CETextStyleMgr& newStyles);
  bool Apply() override;
  std::unique_ptr<COperation> CreateInverse() const override;

 private:
  CETextStyleMgr* m_target;
  CETextStyleMgr m_new;
  CETextStyleMgr m_old;
};

class COpScoreVoicesChange : public CScoreAtomOperation {
 public:
  COpScoreVoicesChange(CScore* score, const CInstrumentTemplates& table);
  bool Apply() override;
  std::unique_ptr<COperation> CreateInverse() const override;

 private:
  CScore* m_target;
  // Tables are large; the two copies live on the heap.
  std::unique_ptr<CInstrumentTemplates> m_new;
  std::unique_ptr<CInstrumentTemplates> m_old;
};
