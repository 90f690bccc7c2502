#pragma once
// The program's own scanning front end: a 100-dpi preview with a crop
// rectangle the user can drag, the skew and staff spacing measured on it, a
// proposed resolution, and final scans with the chosen resolution, brightness
// and frame, straightened and optionally inverted, up to 32 pages a dialog.

#include <wx/dialog.h>

#include <array>
#include <vector>

#include "images/library/ImageRec.h"
#include "images/scan/ScanAcquire.h"
#include "images/scan/ScanRules.h"

class IPropertiesOwner;
class CPreviewWnd;
class wxButton;
class wxCheckBox;
class wxScrollBar;
class wxScrollEvent;
class wxStaticText;
class wxMouseEvent;
class wxActivateEvent;
class wxSetCursorEvent;

enum TScanControl : int {
  kIdFinalScan = 1024,
  kIdPreview = 1025,
  kIdResetDefaults = 1026,
  kIdDeskew = 1040,
  kIdInvert = 1043,
  kIdCropping = 1042,
  kIdPreviewCheck = 1041,
  kIdAutoResolution = 1045,
  kIdPreviewWindow = 1088,
  kIdDpiText = 1089,
  kIdStatus = 1094,
  kIdBrightnessText = 1097,
  kIdResolutionBar = 1169,
  kIdBrightnessBar = 1170,
  kIdSelectScanner = 2122,
};

class CScanDlg : public wxDialog {
 public:
  CScanDlg(wxWindow* parent, IPropertiesOwner& settings);
  ~CScanDlg() override;

  // The pages scanned, in order, for the caller to own (after wxID_OK).
  std::vector<TImageRecPtr> TakePages();

  // Handlers, public so that the application and the tests can drive them.
  void OnPreview();
  void OnFinalScan();
  void OnResetDefaults();
  void OnAutoResolution();
  void OnCropping();
  void OnDeskew();
  void OnInvert();
  void OnCancel();
  // The steps after an acquisition, for a preview or a final page that
  // arrived (or did not: an empty handle). The dialog takes the handles.
  void AcceptPreview(TImageHandle preview);
  void AcceptPage(TImageHandle& slot);
  // Queues the settings of the next acquisition at dpi over frame.
  void QueueSettings(int dpi, const TScanFrame& frame);
  // The slot the next final scan fills.
  TImageHandle& NextPageSlot() { return m_pages[static_cast<size_t>(m_pagesScanned)]; }

  int GetResolution() const { return m_resolution; }
  int GetRecommendedResolution() const { return m_recommended; }
  int GetBrightness() const { return m_brightness; }
  double GetSkewAngle() const { return m_skewAngle; }
  int GetPagesScanned() const { return m_pagesScanned; }
  bool HasPreview() const { return m_previewPresent; }
  const TPreviewRect& GetCropRect() const { return m_crop; }
  void SetCropRect(const TPreviewRect& rect);
  // The frame the next final scan asks for; 0 for the whole bed.
  int GetScanFrame(TScanFrame* frame) const;
  CPreviewWnd* GetPreviewWindow() const { return m_previewWnd; }
  // Resolution advice answered with Reset so far.
  int GetResets() const { return m_advice.Resets(); }
  void SetContinuous(bool on) { m_continuous = on; }

 private:
  void BuildControls();
  // Reads the options and sets the controls up from them.
  void OnInitDialog();
  void SaveOptions();
  void SetDpiText();
  void SetBrightnessText();
  void SetStatus(long stringId);
  void EnableButtons(bool enable);
  void AfterPreview();
  bool CheckBlankPage();
  void ShowPreviewHandle();
  void FreePreview();
  void FreePages(int from);
  void Finish(int result);
  void PostCommand(int id);
  bool PageArrived(TImageHandle page);

  void OnShowWindow(wxShowEvent& event);
  void OnActivate(wxActivateEvent& event);
  void OnSetCursor(wxSetCursorEvent& event);
  void OnButton(wxCommandEvent& event);
  void OnCheck(wxCommandEvent& event);
  void OnHScroll(wxScrollEvent& event);
  void OnMouseDown(wxMouseEvent& event);
  void OnMouseMove(wxMouseEvent& event);
  void OnMouseUp(wxMouseEvent& event);
  wxPoint ClampToPreview(const wxPoint& point) const;
  // The cursor for a point of the preview window.
  void UpdateCursor(const wxPoint& point);
  // Shows the rectangle being dragged over the preview.
  void DrawRubberBand();

  IPropertiesOwner& m_settings;
  uint32_t m_options = 0;
  int m_resolution = 350;
  int m_manualResolution = 350;
  int m_recommended = -1;
  int m_brightness = -25;
  bool m_continuous = false;
  int m_bitDepth = 8;

  std::array<TImageHandle, kScanMaxPages> m_pages{};
  int m_pagesScanned = 0;
  int m_target = 0;
  int m_pagesToScan = 1;

  TImageHandle m_rawPreview = nullptr;
  TImageHandle m_deskewed = nullptr;
  double m_skewAngle = 0;
  bool m_previewPresent = false;
  CResolutionAdvice m_advice;
  int m_lastSpacing = 0;

  TPreviewRect m_crop;
  bool m_dragging = false;
  int m_dragEdges = 0;
  TScanCursor m_cursor = kCursorCross;
  bool m_autoPreviewPending = false;

  CPreviewWnd* m_previewWnd = nullptr;
  wxStaticText* m_status = nullptr;
  wxStaticText* m_dpiText = nullptr;
  wxStaticText* m_brightnessText = nullptr;
  wxScrollBar* m_resolutionBar = nullptr;
  wxScrollBar* m_brightnessBar = nullptr;
  wxCheckBox* m_autoResolution = nullptr;
  wxCheckBox* m_cropping = nullptr;
  wxCheckBox* m_previewCheck = nullptr;
  wxCheckBox* m_deskew = nullptr;
  wxCheckBox* m_invert = nullptr;
};
