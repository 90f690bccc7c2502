#pragma once
// Undoable steps on the score as a whole. They keep the object they change
// (the score, or its text styles), which lives as long as the document, and
// read the value they replace when they are made, so an inverse made at undo
// time reads the state it replaces then.

#include <cstdint>
#include <memory>
#include <string>

#include "editing/undo/ScoreAtomOperation.h"
#include "instruments/drums/AutoDrumTrack.h"
#include "formatting/styles/ETextStyleMgr.h"
#include "instruments/templates/InstrumentTemplates.h"

class CPart;
class CScore;

class COpScoreTitleComposer : public CScoreAtomOperation {
 public:
  COpScoreTitleComposer(CScore* score, std::string title, std::string composer);
  bool Apply() override;
  std::unique_ptr<COperation> CreateInverse() const override;

 private:
  CScore* m_target;
  std::string m_newTitle;
  std::string m_newComposer;
  std::string m_oldTitle;
  std::string m_oldComposer;
};

// The part that plays the track is kept by its id (-1 for none), so that
// the step outlives a deletion of the part and an undo of it.
class COpScoreDrumTrack : public CScoreAtomOperation {
 public:
  static constexpr int32_t kNoPart = -1;

  COpScoreDrumTrack(CScore* score, const CAutoDrumTrack& settings, const CPart* part);
  COpScoreDrumTrack(CScore* score, const CAutoDrumTrack& settings, int32_t partId);
  bool Apply() override;
  std::unique_ptr<COperation> CreateInverse() const override;
  int32_t GetNewPartId() const { return m_newPart; }

 private:
  CScore* m_target;
  CAutoDrumTrack m_new;
  CAutoDrumTrack m_old;
  int32_t m_newPart;
  int32_t m_oldPart;
};

class COpScoreDefaultTempo : public CScoreAtomOperation {
 public:
  COpScoreDefaultTempo(CScore* score, int32_t noteValue, int32_t dots, int32_t beatsPerMinute);
  static void ApplyDirect(CScore* score, int32_t noteValue, int32_t dots, int32_t beatsPerMinute);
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
  static void ApplyDirect(CScore* score, int index, int32_t value);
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
  static void ApplyDirect(CETextStyleMgr* styles, const CETextStyleMgr& newStyles);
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
  static void ApplyDirect(CScore* score, const CInstrumentTemplates& table);
  bool Apply() override;
  std::unique_ptr<COperation> CreateInverse() const override;

 private:
  CScore* m_target;
  // Tables are large; the two copies live on the heap.
  std::unique_ptr<CInstrumentTemplates> m_new;
  std::unique_ptr<CInstrumentTemplates> m_old;
};
