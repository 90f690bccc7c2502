#pragma once
// "Page Margins": one page set-up's paper, orientation, size, margins and
// name, with a live preview whose margin lines the pointer drags. The caller
// fills the set-up (and its name), runs the dialog and on OK reads the set-up
// back, its name from the name member.

#include <wx/dialog.h>

#include <array>
#include <cstdint>
#include <string>

#include "score/layout/PageLayout.h"
#include "score/layout/PageSetup.h"

class CPagePreviewWnd;
class wxChoice;
class wxSpinButton;
class wxSpinEvent;
class wxTextCtrl;

class CPageTemplateSettings : public wxDialog {
 public:
  static constexpr int kTemplateId = 131;
  enum : int {
    kIdPaper = 1137,
    kIdOrientation = 1138,
    kIdWidth = 1152,
    kIdHeight = 1153,
    kIdLeft = 1154,
    kIdRight = 1155,
    kIdTop = 1156,
    kIdBottom = 1157,
    kIdWidthSpin = 1168,
    kIdBottomSpin = 1173,
    kIdName = 1185,
    kIdPreview = 1091,
  };
  // Bits of the update flags: the dialog itself writes an edit, selects a
  // combo entry.
  enum : uint32_t { kWritingEdit = 2, kSelectingCombo = 4 };
  // Spin ranges in tenths of the shown unit.
  static constexpr int kSizeMinCm = 100, kSizeMaxCm = 400, kSizeMinIn = 40, kSizeMaxIn = 96;
  static constexpr int kMarginMaxCm = 400, kMarginMaxIn = 160;

  explicit CPageTemplateSettings(wxWindow* parent);

  int ShowModal() override;
  bool TransferDataToWindow() override;
  bool TransferDataFromWindow() override;

  // Width and height of the paper kind (a Custom set-up keeps its size),
  // then oriented.
  void ApplyPaperSize();
  // The longer side across for landscape, down for portrait.
  void ApplyOrientation(bool refresh);
  // Spin ranges, every length, the combos, the name and which edits are
  // enabled, from the set-up.
  void RefreshSettings();

  CPagePreviewWnd& GetPreview() const { return *m_preview; }
  int GetDragEdges() const { return m_dragEdges; }
  bool ShowsCentimetres() const { return m_metric; }

  TPageLayout m_layout;
  TPageSetup m_setup;
  std::string m_name;

 private:
  // The six lengths in the order of their edits.
  int32_t& Field(int index);
  void ShowLength(int index);
  // The edit into its field; false, nothing stored, when it holds no
  // length in its range.
  bool ReadLength(int index);
  void SetSpin(int index);
  void UpdatePreview();

  void OnPaper(wxCommandEvent& event);
  void OnOrientation(wxCommandEvent& event);
  void OnEdit(wxCommandEvent& event);
  void OnSpinStep(wxSpinEvent& event);
  void OnOk(wxCommandEvent& event);
  void OnPreviewMotion(wxMouseEvent& event);
  void OnPreviewLeftDown(wxMouseEvent& event);
  void OnPreviewLeftUp(wxMouseEvent& event);
  void OnPreviewLeave(wxMouseEvent& event);
  void SetDragCursor();

  bool m_metric = false;
  uint32_t m_updateFlags = 0;
  int m_dragEdges = 0;
  wxChoice* m_paper;
  wxChoice* m_orientation;
  std::array<wxTextCtrl*, 6> m_edits{};
  std::array<wxSpinButton*, 6> m_spins{};
  // The spins' positions as the dialog set them: a position outside a
  // spin's range is kept here, where the toolkit would clamp it.
  std::array<int, 6> m_spinPositions{};
  std::array<std::pair<int, int>, 6> m_spinRanges{};
  wxTextCtrl* m_nameEdit;
  CPagePreviewWnd* m_preview;
};
