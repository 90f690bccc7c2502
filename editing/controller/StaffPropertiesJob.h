#pragma once
// The work that follows OK in the staff property dialog and in the drum set
// dialog: whole staves of a part change as one undo step, run as a progress
// job.

#include <cstdint>

#include "editing/controller/ScoreCommandHost.h"
#include "score/model/PercussionMaps.h"

class CEditTransaction;
class CPart;
class CProgressTask;
class CStaff;
class CStaffRow;

class CStaffPropertiesJob {
 public:
  // The row is the one the dialog was opened for; null for none. Only its
  // staff, its page line's bar columns and its line spacing are read, before
  // anything changes.
  CStaffPropertiesJob(CEditTransaction& transaction, CPart& part, const TStaffPropChoices& choices,
                      const CStaffRow* row);
  // The progress task's job function; data is the job.
  static int32_t Work(CProgressTask& task, void* data);
  int32_t Run(CProgressTask& task);

 private:
  bool InRange(const CStaff* staff) const;
  void ApplySpacing();
  void ApplyVisibility();
  void ApplyDrumSet();
  void ApplyStaffType(CProgressTask& task);
  void ApplyEqualWidths();

  CEditTransaction& m_transaction;
  CPart& m_part;
  TStaffPropChoices m_choices;
  CStaff* m_rowStaff = nullptr;
  int32_t m_rowSpacing = 0;
  int32_t m_firstColumn = 0;
  int32_t m_lastColumn = -1;
};

class CPercussionMapJob {
 public:
  CPercussionMapJob(CEditTransaction& transaction, CPart& part, const TPercussionMaps& maps);
  static int32_t Work(CProgressTask& task, void* data);
  int32_t Run(CProgressTask& task);

 private:
  CEditTransaction& m_transaction;
  CPart& m_part;
  TPercussionMaps m_maps;
};
