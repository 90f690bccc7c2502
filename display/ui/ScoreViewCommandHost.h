#pragma once
// What the score view's structure commands ask of the window around them,
// answered with the program's dialogs and message boxes: Go To, Add empty
// pages, the New Score dialog for a new part, and the staff property and
// percussion map dialogs, whose windows other parts of the program supply
// through their runners (until then they count as cancelled).

#include <wx/window.h>

#include "editing/controller/ScoreCommandHost.h"
#include "score/model/UserNotices.h"

class CVarentolio4Doc;

// The staff property dialog and the percussion map dialog, as their runners
// see them: the values go in and, on OK, come back out.
struct TStaffPropRequest {
  const CStaffRow* row = nullptr;
  TStaffPropChoices* choices = nullptr;
  // Set by the runner when the user asked for the Spacing dialog instead.
  bool openSpacing = false;
};
struct TDrumSetRequest {
  TPercussionMaps* maps = nullptr;
  int32_t lineCount = 0;
};

class CScoreViewCommandHost : public IScoreCommandHost, public IUserNotices {
 public:
  // parent: the dialogs' owner; doc: whose busy flag a job sets (may be
  // null).
  CScoreViewCommandHost(wxWindow* parent, CVarentolio4Doc* doc) : m_parent(parent), m_doc(doc) {}

  IUserNotices& GetNotices() override { return *this; }
  void ShowNotice(int32_t stringId, ENoticeIcon icon) override;
  void SetBusy(bool busy) override;
  bool RunStaffPropDlg(const CStaffRow& row, TStaffPropChoices& choices) override;
  bool RunDrumSetDlg(TPercussionMaps& maps, int32_t lineCount) override;
  bool RunGotoDlg(TGotoValues& values) override;
  bool RunNewPartDlg(TPartInfo& info, TPageLayout& layout) override;
  bool RunAddEmptyPagesDlg(int32_t& pages, int32_t& linesPerPage, int32_t& barsPerLine) override;
  // The staff property dialog was left for the Spacing dialog.
  bool IsSpacingAsked() const { return m_spacingAsked; }

 private:
  wxWindow* m_parent;
  CVarentolio4Doc* m_doc;
  bool m_spacingAsked = false;
};
