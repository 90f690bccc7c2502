#pragma once
// What the score model has to tell the user, shown as message boxes of the
// string table's texts over a window.

#include "score/model/UserNotices.h"

class wxWindow;

class CNoticeBoxes : public IUserNotices {
 public:
  explicit CNoticeBoxes(wxWindow* parent) : m_parent(parent) {}
  void ShowNotice(int32_t stringId, ENoticeIcon icon) override;

 private:
  wxWindow* m_parent;
};
