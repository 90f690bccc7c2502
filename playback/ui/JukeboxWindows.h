#pragma once
// The jukebox's windows as the main window reaches them: the dialog, run
// modally, and the floating window it opens on "Play this list". The
// program's jukebox goes with this.

#include "app/ui/MainFrameServices.h"

class CJukeboxWindows : public IJukeboxWindows {
 public:
  CJukeboxWindows() = default;
  ~CJukeboxWindows() override;
  CJukeboxWindows(const CJukeboxWindows&) = delete;
  CJukeboxWindows& operator=(const CJukeboxWindows&) = delete;

  bool HasFloatingWindow() const override;
  void RaiseFloatingWindow() override;
  bool RunDialog(wxWindow* parent) override;
  void ShowFloatingWindow() override;

 private:
  wxWindow* m_parent = nullptr;
};
