#pragma once
// The small dialogs of image documents: the page's information in a chosen
// unit, the rotation angle, and the threshold that turns a grey page into
// black and white.

#include <wx/dialog.h>

#include <string>

#include "images/document/ImageInfoRules.h"

class CGear;
class CPreviewWnd;
class wxRadioButton;
class wxSlider;
class wxStaticText;
class wxCheckBox;
class wxTextCtrl;
struct TImageRec;

// The unit the information dialog opened with last.
constexpr int kOptionImageInfoUnit = 193;

class CImageInfoDlg : public wxDialog {
 public:
  static constexpr int kIdPreview = 1119;
  static constexpr int kIdTitle = 1088;
  static constexpr int kIdPage = 1089;
  static constexpr int kIdType = 1090;
  static constexpr int kIdFolder = 1091;
  static constexpr int kIdBits = 1093;
  static constexpr int kIdWidth = 1094;
  static constexpr int kIdWidthUnit = 1095;
  static constexpr int kIdHeight = 1096;
  static constexpr int kIdHeightUnit = 1097;
  static constexpr int kIdHorizontal = 1098;
  static constexpr int kIdHorizontalUnit = 1099;
  static constexpr int kIdVertical = 1100;
  static constexpr int kIdVerticalUnit = 1101;
  static constexpr int kIdPixel = 1056;

  explicit CImageInfoDlg(wxWindow* parent);

  // The record is the caller's and must outlive the dialog.
  void SetSource(TImageRec* record);
  void SetPath(const std::string& path, int pageNumber);
  void SetBitsPerPixel(int bits) { m_bits = bits; }
  bool TransferDataToWindow() override;
  int GetUnit() const;
  void FillValues();
  // OK keeps the unit chosen for the next dialog.
  void StoreUnit();

 private:
  void OnOk(wxCommandEvent& event);

  CPreviewWnd* m_preview = nullptr;
  TImagePathParts m_parts;
  int m_pageNumber = 0;
  TImageRec* m_record = nullptr;
  int m_bits = 0;
};

class CRotateDlg : public wxDialog {
 public:
  static constexpr int kIdAngle = 1152;
  static constexpr int kIdClip = 1056;
  static constexpr int kIdExpand = 1057;

  explicit CRotateDlg(wxWindow* parent);
  bool TransferDataToWindow() override;
  bool Validate() override;
  bool TransferDataFromWindow() override;

  double angle = 45.0;
  int mode = 1;

 private:
  wxTextCtrl* m_angle = nullptr;
};

class CThresholdDlg : public wxDialog {
 public:
  static constexpr int kIdSlider = 1156;
  static constexpr int kIdExplanation = 2033;
  static constexpr int kIdAllPages = 1158;
  static constexpr int kIdPercent = 2178;
  static constexpr int kIdPreview = 2012;

  explicit CThresholdDlg(wxWindow* parent);
  void HideExplanation() { m_showExplanation = false; }
  bool TransferDataToWindow() override;
  bool TransferDataFromWindow() override;

  int threshold = 128;
  bool showAllPages = true;
  bool allPages = true;
  // Where the previous pass of the document's loop left the window.
  wxRect placement;

 private:
  void ShowPercent(int level);
  void OnScroll(wxCommandEvent& event);
  void OnPreview(wxCommandEvent& event);
  void OnOk(wxCommandEvent& event);

  bool m_showExplanation = true;
  wxSlider* m_slider = nullptr;
  wxCheckBox* m_allPages = nullptr;
};

// The level chosen, or the initial level on Cancel or Preview.
int AskThreshold(int initialLevel);
// The information of a page of an image file; nothing for an unreadable one.
void ShowImageFileInfo(const std::string& path, int pageIndex);
