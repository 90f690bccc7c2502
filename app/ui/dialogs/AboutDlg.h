#pragma once
// The about box: the program's pictures, version, notices and address, two
// links to the maker's pages and the way to the dealers list. It plays a
// short chime (not when Shift is held as it opens), hides a box of run
// statistics that a Shift+Ctrl double click shows and hides again, and opens
// the credits when its picture is double-clicked.

#include <wx/dialog.h>

#include <functional>
#include <memory>
#include <string>

#include "platform/hooks/ProgramHook.h"

class CLinkStatic;
class ISoundPlayer;
class wxTextCtrl;

class CAboutDlg : public wxDialog {
 public:
  static constexpr int kTemplateId = 100;
  enum : int {
    kIdDealers = 1024,
    kIdPicture = 1076,
    kIdSecondPicture = 1077,
    kIdStoreLink = 1091,
    kIdHomeLink = 1092,
    kIdStatistics = 1167,
  };
  static constexpr int kPictureBitmap = 196;
  static constexpr int kSecondPictureBitmap = 198;
  static constexpr int kSound = 200;
  // The keys held during a double click.
  enum : unsigned { kShift = 1, kControl = 2 };

  explicit CAboutDlg(wxWindow* parent);
  ~CAboutDlg() override;

  // Prepares the box as it opens, then runs it.
  int ShowModal() override;
  void OnInitDialog();
  void OnOK();
  void OnCancel();
  // point: in the box's client coordinates.
  void OnLButtonDblClk(unsigned flags, const wxPoint& point);
  void OnDealers();

  // The statistics box is in sight while the box has its full height.
  bool IsStatisticsShown() const;
  // The height of the client area with the statistics box in sight.
  int GetFullHeight() const { return m_nFullHeight; }
  // Where the program keeps the chime.
  static std::string SoundPath();

 private:
  bool PlaySound();
  void ToggleStatistics();
  void FillStatistics();
  void OnButton(wxCommandEvent& event);
  void OnCloseEvent(wxCloseEvent& event);
  void OnDoubleClick(wxMouseEvent& event);

  wxTextCtrl* m_statistics = nullptr;
  CLinkStatic* m_storeLink = nullptr;
  CLinkStatic* m_homeLink = nullptr;
  std::unique_ptr<ISoundPlayer> m_sound;
  // Heights of the whole window with and without the statistics box.
  int m_nFullHeight = 0;
  int m_nShortHeight = 0;
};

// The about box, modal, until the user closes it.
void RunAboutBox(wxWindow* parent);

// How start-up shows the about box: RunAboutBox unless replaced (tests that
// start the program replace it).
using TAboutBoxRunner = std::function<void(wxWindow* parent)>;
CProgramHook<TAboutBoxRunner>& StartupAboutBoxHook();
