/*
 * Runs the scan dialog: a low-resolution preview, the crop, skew and resolution derived from it,
 * and the final scan of one or more pages. OnPreview acquires a page, AcceptPreview checks it and
 * AfterPreview measures it; OnFinalScan then queues the settings, acquires into the next free slot
 * of m_pages and lets AcceptPage decide what follows. Steps that lead to another command post a
 * button event instead of calling its handler. The dialog owns its pages until TakePages moves
 * them out, which has to happen before it is destroyed.
 */
#include "images/ui/ScanDlg.h"

#include <wx/button.h>
#include <wx/utils.h>
#include <wx/checkbox.h>
#include <wx/msgdlg.h>
#include <wx/scrolbar.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include <algorithm>
#include <cmath>

#include "app/settings/PropertiesOwner.h"
#include "images/gear/GearHandle.h"
#include "images/library/ImageConvert.h"
#include "images/scan/ScanAcquire.h"
#include "images/scan/ScanEntry.h"
#include "images/scan/SkewEstimate.h"
#include "images/ui/PreviewWnd.h"
#include "images/ui/ScanCompanionDlgs.h"
#include "platform/strings/StringTable.h"

namespace {

constexpr int32_t kOptionFlags = 208;
constexpr int32_t kOptionResolution = 209;
constexpr int32_t kOptionBrightness = 210;
constexpr int32_t kOptionBitDepth = 216;
constexpr long kStringInitializing = 24624;
constexpr long kStringPrescanning = 24635;
constexpr long kStringScanning = 24632;
constexpr long kStringScanningPage = 24631;
constexpr long kStringDeskewing = 24685;
constexpr long kStringNotReady = 24633;
constexpr long kStringAdvice = 306;
constexpr long kStringAdviceCaption = 333;
constexpr long kStringReset = 24748;
constexpr long kStringIgnore = 24600;
constexpr int kDefaultResolution = 350;
constexpr int kDefaultBrightness = -25;
constexpr int kBrightnessLimit = 100;
// Factor between the dialog's brightness and the queued value: -25 is sent as -250, and the limits
// of 100 as 1000 either way.
constexpr int kBrightnessToDevice = 10;
// Right and bottom edge of the frame that is requested when nothing narrows the scan.
constexpr double kWholeBed = 32767;
const wxSize kPreviewSize(255, 330);

wxString Text(long id) { return wxString::FromUTF8(LoadString(id)); }

// Stands for the application's checked message box (Reset / Ignore); true
// for Reset.
bool AskWithButtons(wxWindow* parent, const wxString& text, const wxString& caption, const wxString& yes,
                    const wxString& no) {
  wxMessageDialog box(parent, text, caption, wxYES_NO | wxICON_QUESTION);
  // A platform without custom labels shows its own Yes and No.
  (void)box.SetYesNoLabels(yes, no);
  return box.ShowModal() == wxID_YES;
}

// Thumb tracking, and whatever else is not listed, falls through to kScrollThumb, the case in
// which the position sent with the event matters.
TScrollAction ActionOf(wxEventType type) {
  if (type == wxEVT_SCROLL_LINEUP) return kScrollLineLeft;
  if (type == wxEVT_SCROLL_LINEDOWN) return kScrollLineRight;
  if (type == wxEVT_SCROLL_PAGEUP) return kScrollPageLeft;
  if (type == wxEVT_SCROLL_PAGEDOWN) return kScrollPageRight;
  if (type == wxEVT_SCROLL_TOP) return kScrollLeftEnd;
  if (type == wxEVT_SCROLL_BOTTOM) return kScrollRightEnd;
  return kScrollThumb;
}

wxStockCursor StockCursor(TScanCursor cursor) {
  switch (cursor) {
    case kCursorWestEast: return wxCURSOR_SIZEWE;
    case kCursorNorthSouth: return wxCURSOR_SIZENS;
    case kCursorNwSe: return wxCURSOR_SIZENWSE;
    case kCursorNeSw: return wxCURSOR_SIZENESW;
    case kCursorCross: break;
  }
  return wxCURSOR_CROSS;
}

// Accepts a null handle. The record still belongs to the handle and must not be used once that is
// freed.
TImageRec* RecordOf(TImageHandle handle) { return handle ? handle->get() : nullptr; }

// Takes the handle by reference and nulls it, so freeing the same variable again does nothing.
// Copies of the handle held elsewhere are not cleared.
void FreeHandle(TImageHandle& handle) {
  if (handle) (void)GearFree(&handle);  // the handle was checked, so the free cannot fail
  handle = nullptr;
}

}  // namespace

CScanDlg::CScanDlg(wxWindow* parent, IPropertiesOwner& settings)
    : wxDialog(parent, wxID_ANY, "Scan"), m_settings(settings) {
  // The controls come first because OnInitDialog writes the stored options into them.
  BuildControls();
  OnInitDialog();
  Bind(wxEVT_SHOW, &CScanDlg::OnShowWindow, this);
  Bind(wxEVT_ACTIVATE, &CScanDlg::OnActivate, this);
  Bind(wxEVT_BUTTON, &CScanDlg::OnButton, this);
  Bind(wxEVT_CHECKBOX, &CScanDlg::OnCheck, this);
  Bind(wxEVT_SCROLL_LINEUP, &CScanDlg::OnHScroll, this);
  Bind(wxEVT_SCROLL_LINEDOWN, &CScanDlg::OnHScroll, this);
  Bind(wxEVT_SCROLL_PAGEUP, &CScanDlg::OnHScroll, this);
  Bind(wxEVT_SCROLL_PAGEDOWN, &CScanDlg::OnHScroll, this);
  Bind(wxEVT_SCROLL_TOP, &CScanDlg::OnHScroll, this);
  Bind(wxEVT_SCROLL_BOTTOM, &CScanDlg::OnHScroll, this);
  Bind(wxEVT_SCROLL_THUMBTRACK, &CScanDlg::OnHScroll, this);
  // Bound on the preview window, not the dialog, so the positions in these events are in the
  // preview window's own coordinates.
  m_previewWnd->Bind(wxEVT_LEFT_DOWN, &CScanDlg::OnMouseDown, this);
  m_previewWnd->Bind(wxEVT_MOTION, &CScanDlg::OnMouseMove, this);
  m_previewWnd->Bind(wxEVT_LEFT_UP, &CScanDlg::OnMouseUp, this);
  m_previewWnd->Bind(wxEVT_SET_CURSOR, &CScanDlg::OnSetCursor, this);
}

// Frees whatever TakePages has not moved out.
CScanDlg::~CScanDlg() {
  FreePreview();
  FreePages(0);
}

void CScanDlg::BuildControls() {
  auto* top = new wxBoxSizer(wxHORIZONTAL);
  m_previewWnd = new CPreviewWnd(this, kIdPreviewWindow, kPreviewSize);
  auto* left = new wxBoxSizer(wxVERTICAL);
  left->Add(m_previewWnd, 1, wxEXPAND | wxALL, 6);
  // A fixed width without automatic resizing keeps the layout still while status texts of
  // different lengths come and go.
  m_status = new wxStaticText(this, kIdStatus, "", wxDefaultPosition, wxSize(kPreviewSize.x, -1),
                              wxST_NO_AUTORESIZE);
  left->Add(m_status, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 6);
  top->Add(left, 0, wxEXPAND);

  auto* right = new wxBoxSizer(wxVERTICAL);
  auto* scanner = new wxStaticBoxSizer(wxVERTICAL, this, "Scanner");
  for (const auto& [id, label] : {std::pair<int, const char*>{kIdPreview, "&Preview"}, {kIdFinalScan, "Final &Scan"},
                                  {kIdResetDefaults, "Reset to &Default"}, {wxID_CANCEL, "Cancel"},
                                  {kIdSelectScanner, "Select Scanner"}}) {
    scanner->Add(new wxButton(scanner->GetStaticBox(), id, label), 0, wxEXPAND | wxALL, 2);
  }
  right->Add(scanner, 0, wxEXPAND | wxALL, 4);

  auto* automatic = new wxStaticBoxSizer(wxVERTICAL, this, "Automatic");
  m_autoResolution = new wxCheckBox(automatic->GetStaticBox(), kIdAutoResolution, "&Resolution");
  m_previewCheck = new wxCheckBox(automatic->GetStaticBox(), kIdPreviewCheck, "&Preview");
  automatic->Add(m_autoResolution, 0, wxALL, 2);
  automatic->Add(m_previewCheck, 0, wxALL, 2);
  right->Add(automatic, 0, wxEXPAND | wxALL, 4);

  auto* processing = new wxStaticBoxSizer(wxVERTICAL, this, "Image processing");
  m_cropping = new wxCheckBox(processing->GetStaticBox(), kIdCropping, "&Cropping");
  m_deskew = new wxCheckBox(processing->GetStaticBox(), kIdDeskew, "&Deskew");
  m_invert = new wxCheckBox(processing->GetStaticBox(), kIdInvert, "&Invert");
  for (wxCheckBox* box : {m_cropping, m_deskew, m_invert}) processing->Add(box, 0, wxALL, 2);
  right->Add(processing, 0, wxEXPAND | wxALL, 4);

  // Builds one labelled scroll bar with its value text and hands both back through the pointer
  // references, which fill the members passed in.
  const auto bar = [&](const char* label, int barId, int textId, wxScrollBar*& scroll, wxStaticText*& text) {
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxStaticText(this, wxID_ANY, label), 1, wxALIGN_CENTER_VERTICAL);
    text = new wxStaticText(this, textId, "", wxDefaultPosition, wxSize(70, -1), wxALIGN_RIGHT | wxST_NO_AUTORESIZE);
    row->Add(text, 0, wxALIGN_CENTER_VERTICAL);
    right->Add(row, 0, wxEXPAND | wxLEFT | wxRIGHT, 6);
    scroll = new wxScrollBar(this, barId, wxDefaultPosition, wxSize(180, -1), wxSB_HORIZONTAL);
    right->Add(scroll, 0, wxEXPAND | wxALL, 6);
  };
  bar("Resolution", kIdResolutionBar, kIdDpiText, m_resolutionBar, m_dpiText);
  bar("Brightness", kIdBrightnessBar, kIdBrightnessText, m_brightnessBar, m_brightnessText);
  top->Add(right, 0, wxEXPAND);
  SetSizerAndFit(top);
  CentreOnParent();
}

void CScanDlg::OnInitDialog() {
  m_options = m_settings.GetSettingDword(kOptionFlags);
  // Stored values are brought into range, as the scroll bar positions below are computed from
  // them.
  m_manualResolution = std::clamp(static_cast<int>(m_settings.GetSettingInt(kOptionResolution)), kScanMinDpi, kScanMaxDpi);
  m_brightness = std::clamp(static_cast<int>(m_settings.GetSettingInt(kOptionBrightness)), -kBrightnessLimit,
                            kBrightnessLimit);
  // A stored value other than 1 counts as 8, so the dialog works with just these two depths.
  m_bitDepth = m_settings.GetSettingInt(kOptionBitDepth) == 1 ? 1 : 8;
  m_resolution = m_manualResolution;
  m_deskew->SetValue(m_options & kScanDeskew);
  m_previewCheck->SetValue(m_options & kScanPreview);
  m_cropping->SetValue(m_options & kScanCropping);
  m_invert->SetValue(m_options & kScanInvert);
  m_autoResolution->SetValue(m_options & kScanAutoResolution);
  m_continuous = (m_options & kScanContinuous) != 0;
  m_pagesToScan = 1;
  // Scroll positions start at 0, so the brightness is shifted by 100: -25 sits at 75. With a thumb
  // of 1 the range of 201 gives the positions 0 to 200.
  m_brightnessBar->SetScrollbar(m_brightness + kBrightnessLimit, 1, 2 * kBrightnessLimit + 1, 10);
  SetBrightnessText();
  m_crop = {};
  // Cropping needs a preview to find the printed area in; AfterPreview enables the box.
  m_cropping->Enable(false);
  // Chooses the resolution in force and also sets up its bar and text, so it has to follow the
  // reading of the manual value and the checkbox.
  OnAutoResolution();
}

// Called when scanning ends with pages to keep; cancelling stores none of these values. The manual
// resolution is written rather than m_resolution, so a recommended value does not replace the
// user's own.
void CScanDlg::SaveOptions() {
  m_options = ScanOptionFlags(m_options, m_deskew->GetValue(), m_previewCheck->GetValue(), m_cropping->GetValue(),
                              m_invert->GetValue(), m_autoResolution->GetValue());
  // Options that cannot be written stay as they were; the scan itself is done.
  (void)m_settings.SetSettingInt(kOptionResolution, m_manualResolution);
  (void)m_settings.SetSettingInt(kOptionBrightness, m_brightness);
  (void)m_settings.SetSettingDword(kOptionFlags, m_options);
}

void CScanDlg::SetDpiText() {
  // The bar counts from 0 at kScanMinDpi, and OnHScroll adds the same offset back when it reads a
  // position.
  m_resolutionBar->SetScrollbar(m_resolution - kScanMinDpi, 1, kScanMaxDpi - kScanMinDpi + 1, 25);
  m_dpiText->SetLabel(DpiText(m_resolution));
}

void CScanDlg::SetBrightnessText() {
  m_brightnessBar->SetThumbPosition(m_brightness + kBrightnessLimit);
  m_brightnessText->SetLabel(BrightnessText(m_brightness));
}

void CScanDlg::SetStatus(long stringId) { m_status->SetLabel(stringId ? Text(stringId) : wxString()); }

// Locks the commands while a page is being acquired, so that a second one cannot start in the
// middle. Every path after an acquisition has to enable them again.
void CScanDlg::EnableButtons(bool enable) {
  for (int id : {static_cast<int>(kIdPreview), static_cast<int>(kIdFinalScan), static_cast<int>(kIdResetDefaults),
                 static_cast<int>(wxID_CANCEL), static_cast<int>(kIdSelectScanner)}) {
    if (wxWindow* button = FindWindow(id)) button->Enable(enable);
  }
}

// Queues a button event as if the button had been pressed. It runs after the current handler has
// returned, which lets that handler finish freeing its images first.
void CScanDlg::PostCommand(int id) {
  wxCommandEvent event(wxEVT_BUTTON, id);
  event.SetEventObject(this);
  GetEventHandler()->AddPendingEvent(event);
}

void CScanDlg::OnShowWindow(wxShowEvent& event) {
  event.Skip();
  if (!event.IsShown() || m_autoPreviewPending || !m_previewCheck->GetValue()) return;
  // Set before posting and left set, so showing the dialog again does not start another automatic
  // preview.
  m_autoPreviewPending = true;
  PostCommand(kIdPreview);
}

void CScanDlg::OnButton(wxCommandEvent& event) {
  switch (event.GetId()) {
    case kIdPreview: OnPreview(); break;
    case kIdFinalScan: OnFinalScan(); break;
    case kIdResetDefaults: OnResetDefaults(); break;
    case wxID_CANCEL: OnCancel(); break;
    case kIdSelectScanner: (void)SelectScanner(m_settings, this); break;  // always 0
    default: event.Skip(); break;
  }
}

void CScanDlg::OnCheck(wxCommandEvent& event) {
  switch (event.GetId()) {
    case kIdAutoResolution: OnAutoResolution(); break;
    case kIdCropping: OnCropping(); break;
    case kIdDeskew: OnDeskew(); break;
    case kIdInvert: OnInvert(); break;
    default: event.Skip(); break;
  }
}

void CScanDlg::OnHScroll(wxScrollEvent& event) {
  const TScrollAction action = ActionOf(event.GetEventType());
  if (event.GetEventObject() == m_resolutionBar) {
    m_resolution = ScrollResolution(m_resolution, action, event.GetPosition() + kScanMinDpi);
    // Scrolling is a choice by hand, so the manual value follows and is still there after the
    // automatic resolution has been switched on and off.
    m_manualResolution = m_resolution;
    SetDpiText();
  } else if (event.GetEventObject() == m_brightnessBar) {
    m_brightness = ScrollBrightness(m_brightness, action, event.GetPosition() - kBrightnessLimit);
    SetBrightnessText();
  }
}

// Drops both forms of the preview and the flag that crop, frame and mouse code test. The skew
// angle is kept.
void CScanDlg::FreePreview() {
  FreeHandle(m_rawPreview);
  FreeHandle(m_deskewed);
  m_previewPresent = false;
}

void CScanDlg::FreePages(int from) {
  // Walks all slots and not just the counted ones, because a page being acquired already has a
  // handle while m_pagesScanned does not yet include it.
  for (int i = kScanMaxPages - 1; i >= from; --i) FreeHandle(m_pages[static_cast<size_t>(i)]);
  // The minimum keeps the count from growing: with 3 pages, FreePages(1) leaves 1, while
  // FreePages(5) leaves 3.
  m_pagesScanned = std::min(m_pagesScanned, from);
}

// EndModal is valid only in a modal run; otherwise the result is stored as the return code and the
// window hidden.
void CScanDlg::Finish(int result) {
  if (IsModal()) {
    EndModal(result);
  } else {
    SetReturnCode(result);
    Hide();
  }
}

std::vector<TImageRecPtr> CScanDlg::TakePages() {
  std::vector<TImageRecPtr> pages;
  for (int i = 0; i < m_pagesScanned; ++i) {
    TImageHandle& cell = m_pages[static_cast<size_t>(i)];
    // The record moves to the caller, after which the emptied handle is freed. Slots without an
    // image are left out, so the result can be shorter than the count.
    if (cell && *cell) pages.push_back(std::move(*cell));
    FreeHandle(cell);
  }
  // With the count at 0 a second call returns an empty list.
  m_pagesScanned = 0;
  return pages;
}

// Must run before GearAcquire, which is where the queued values are meant to count. Preview and
// final scan differ in resolution and frame but share brightness and bit depth.
void CScanDlg::QueueSettings(int dpi, const TScanFrame& frame) {
  // Queuing always succeeds; a setting the device refuses stays at its own value.
  (void)AddScanCapability(kScanContrast, 0);
  (void)AddScanCapability(kScanBrightness, m_brightness * kBrightnessToDevice);
  (void)AddScanCapability(kScanXResolution, dpi);
  (void)AddScanCapability(kScanYResolution, dpi);
  (void)AddScanCapability(kScanBitDepth, m_bitDepth);
  (void)SetScanFrame(frame.left, frame.top, frame.right, frame.bottom);
}

void CScanDlg::OnPreview() {
  FreePreview();
  m_previewWnd->Clear();
  // The angle belongs to the previous preview and would otherwise turn pages scanned after a
  // preview that failed.
  m_skewAngle = 0;
  SetStatus(kStringInitializing);
  QueueSettings(kPreviewDpi, {0, 0, kWholeBed, kWholeBed});
  SetStatus(kStringPrescanning);
  EnableButtons(false);
  TImageHandle cell = nullptr;
  const int result = GearAcquire(false, &cell, m_bitDepth == 8);
  if (!cell) FreePages(0);
  if (result == 0 && GearHasImage(cell)) {
    // The handle now belongs to the dialog as m_rawPreview, so it is not freed here.
    AcceptPreview(cell);
    return;
  }
  FreeHandle(cell);
  SetStatus(0);
  // No message after a cancelled scan, since the user ended it.
  if (!ScanWasCancelled()) wxMessageBox(Text(kStringNotReady), "Scan", wxOK | wxICON_INFORMATION, this);
  EnableButtons(true);
}

void CScanDlg::AcceptPreview(TImageHandle preview) {
  FreePreview();
  m_rawPreview = preview;
  SetStatus(0);
  // Enabled before the blank-page question, as the commands posted from there should find the
  // dialog usable again.
  EnableButtons(true);
  // A true result means the preview has already been freed, so nothing below may touch it.
  if (CheckBlankPage()) return;
  // A grey preview is made bilevel in the page-image convention (paper = set bits).
  if (ImageGetBitCount(RecordOf(m_rawPreview)) != 1 &&
      GearImageToBilevel(m_rawPreview, ImageAutoThreshold(RecordOf(m_rawPreview))) != 0) {
    FreePreview();
    return;
  }
  AfterPreview();
}

// Returns true when the page was blank: the preview is then gone and the user's answer is waiting
// as a posted command. False leaves the preview untouched.
bool CScanDlg::CheckBlankPage() {
  if (!GearIsBlank(m_rawPreview)) return false;
  CScanBlankPageDlg blank(this);
  const int answer = blank.ShowModal();
  if (answer == wxID_OK) {
    // Only the choice of a scanner is started; a new preview is left to the user.
    PostCommand(kIdSelectScanner);
  } else if (answer == kAnswerScanBilevel) {
    m_bitDepth = 1;
    (void)m_settings.SetSettingInt(kOptionBitDepth, 1);  // this dialog scans in B/W either way
    PostCommand(kIdPreview);
  } else {
    PostCommand(wxID_CANCEL);
  }
  FreePreview();
  return true;
}

void CScanDlg::AfterPreview() {
  TBitmapInfoHeader* header = nullptr;
  // The raw preview is kept as it came and a copy is made for turning, which lets the Deskew box
  // switch between the two. Without a copy the raw preview serves for everything.
  if (GearGetHeader(m_rawPreview, &header) != 0 || GearNew(0, 0, header, &m_deskewed) != 0) m_deskewed = nullptr;
  const TImageHandle measured = m_deskewed ? m_deskewed : m_rawPreview;
  int spacing = 0;
  // Measured before the copy is turned, as the angle found here drives that rotation and later the
  // one of the final pages.
  m_skewAngle = EstimateSkew(measured, 1, &spacing, kPreviewDpi);
  m_recommended = RecommendedResolution(spacing);
  if (m_recommended > 0) {
    m_autoResolution->Enable(true);
  } else {
    // Without a usable line spacing there is nothing to recommend, so the box is cleared and
    // locked and the manual resolution applies.
    m_autoResolution->Enable(false);
    m_autoResolution->SetValue(false);
  }
  // Called directly because setting a checkbox from code sends no event.
  OnAutoResolution();
  // A copy that cannot be turned is dropped, and ShowPreviewHandle then falls back to the raw
  // preview.
  if (m_skewAngle != 0 && m_deskewed && GearRotate(m_deskewed, m_skewAngle, 0) != 0) FreeHandle(m_deskewed);
  // Must precede the next calls: ShowPreviewHandle would clear the window and OnCropping would
  // skip the detection while this is false.
  m_previewPresent = true;
  ShowPreviewHandle();
  m_crop = {};
  m_cropping->Enable(true);
  OnCropping();
}

void CScanDlg::ShowPreviewHandle() {
  // The turned copy is shown only when Deskew is ticked and a copy exists.
  const TImageHandle shown = m_deskew->GetValue() && m_deskewed ? m_deskewed : m_rawPreview;
  if (!m_previewPresent || !RecordOf(shown)) {
    m_previewWnd->Clear();
    return;
  }
  // The window clears itself when the page cannot be shown.
  (void)m_previewWnd->ShowImageRecord(RecordOf(shown), true);
  m_previewWnd->SetSelection(m_crop);
}

// Fills the frame in every case. With a preview, the crop in preview pixels is converted with the
// preview's size and reduction factor, after its edges have been put in order; without one, the
// whole bed is requested.
int CScanDlg::GetScanFrame(TScanFrame* frame) const {
  if (!m_previewPresent) {
    *frame = {0, 0, kWholeBed, kWholeBed};
    return 0;
  }
  return ScanFrameForCrop(m_previewWnd->GetPreviewWidth(), m_previewWnd->GetPreviewHeight(), m_previewWnd->GetFactor(),
                          NormaliseRect(m_crop), frame);
}

void CScanDlg::OnFinalScan() {
  // The slot array is full; going on would index past its end.
  if (m_pagesScanned >= kScanMaxPages) return;
  SetStatus(kStringInitializing);
  TScanFrame frame;
  // The frame is always filled: the whole bed when nothing is cropped.
  (void)GetScanFrame(&frame);
  QueueSettings(m_resolution, frame);
  SetStatus(0);
  EnableButtons(false);
  // The page number this run leads up to, capped at the number of slots. With 1 page scanned and 1
  // to go it is 2, and the status names page 2 of 2; a single first page gives 1 and the plain
  // text.
  m_target = std::min(kScanMaxPages, m_pagesScanned + m_pagesToScan);
  if (m_target < 2) {
    SetStatus(kStringScanning);
  } else {
    m_status->SetLabel(wxString::Format(Text(kStringScanningPage), m_pagesScanned + 1, m_target));
  }
  // A reference into the array, so the page is acquired in place and AcceptPage can free or keep
  // it there. The count rises only once the page is accepted.
  TImageHandle& slot = m_pages[static_cast<size_t>(m_pagesScanned)];
  FreeHandle(slot);
  const int result = GearAcquire(false, &slot, m_bitDepth == 8);
  if (result != 0) FreeHandle(slot);
  AcceptPage(slot);
}

// Prepares an arrived page and measures its line spacing for the resolution advice. On false the
// page still belongs to the caller, which frees it.
bool CScanDlg::PageArrived(TImageHandle page) {
  if (!GearHasImage(page)) return false;
  // The advice measures a bilevel copy; the page itself stays grey, inverted.
  TBitmapInfoHeader* header = nullptr;
  TImageHandle copy = nullptr;
  if (GearGetHeader(page, &header) != 0 || GearNew(0, 0, header, &copy) != 0) return false;
  const bool grey = ImageGetBitCount(RecordOf(page)) != 1;
  if (grey && GearImageToBilevel(copy, ImageAutoThreshold(RecordOf(copy))) != 0) {
    FreeHandle(copy);
    return false;
  }
  // Without the automatic resolution the value just scanned with becomes the manual one. This is
  // how a resolution taken over from the advice comes to be stored.
  if (!m_autoResolution->GetValue()) m_manualResolution = m_resolution;
  // Runs after the copy was made, so the measurement sees the page as it was scanned. A bilevel
  // page is not inverted here.
  if (grey && GearImageInvert(page) != 0) {
    FreeHandle(copy);
    return false;
  }
  int spacing = 0;
  // Only the line spacing is wanted here; it stays 0 when none is found.
  (void)EstimateSkew(copy, 1, &spacing, m_resolution);
  FreeHandle(copy);
  m_lastSpacing = spacing;
  return true;
}

// Decides what follows a final scan: retry, give up, scan again at the proposed resolution, ask
// for the next page, or finish. The slot refers to the one at m_pagesScanned, so freeing it
// without raising the count makes the next scan reuse it.
void CScanDlg::AcceptPage(TImageHandle& slot) {
  if (!PageArrived(slot)) {
    FreeHandle(slot);
    SetStatus(0);
    EnableButtons(true);
    if (!ScanWasCancelled()) {
      wxMessageDialog retry(this, Text(kStringNotReady), "Scan", wxOK | wxCANCEL | wxICON_INFORMATION);
      // A platform without custom labels shows its own OK and Cancel.
      (void)retry.SetOKCancelLabels("Retry", "Cancel");
      if (retry.ShowModal() == wxID_OK) {
        PostCommand(kIdFinalScan);
        return;
      }
    }
    // Reached after a cancelled scan or a declined retry; the pages scanned earlier are given up
    // too.
    FreePages(0);
    PostCommand(wxID_CANCEL);
    return;
  }
  // A value above 0 is a resolution to suggest for the measured spacing; otherwise the page is
  // taken without a question.
  const int proposal = m_advice.Proposal(m_resolution, m_lastSpacing);
  if (proposal > 0 && AskWithButtons(this, wxString::Format(Text(kStringAdvice), proposal), Text(kStringAdviceCaption),
                                     Text(kStringReset), Text(kStringIgnore))) {
    m_advice.AnsweredReset();
    m_resolution = proposal;
    SetDpiText();
    FreeHandle(slot);  // scanned anew in the same slot
    SetStatus(0);
    EnableButtons(true);
    PostCommand(kIdFinalScan);
    return;
  }
  // The preview images go, but m_skewAngle stays: the rotation below needs it, and so do further
  // pages scanned without a new preview.
  FreePreview();
  m_previewWnd->Clear();
  if (m_deskew->GetValue()) {
    SetStatus(kStringDeskewing);
    if (m_skewAngle != 0) (void)GearRotate(slot, m_skewAngle, 0);  // an unturned page is still a page
  }
  if (m_invert->GetValue()) (void)GearImageInvert(slot);  // an uninverted page is still a page
  // Set after rotation and inversion on the finished record, from the resolution that was
  // requested for the scan.
  ImageSetXPpm(RecordOf(slot), DpiToPpmInt(m_resolution));
  ImageSetYPpm(RecordOf(slot), DpiToPpmInt(m_resolution));
  ++m_pagesScanned;
  // A continuous run does not count down; it ends when the user answers Finish or Cancel.
  if (!m_continuous) --m_pagesToScan;
  SetStatus(0);
  EnableButtons(true);
  if (m_pagesToScan > 0 || m_continuous) {
    CScanNextPage next(this, m_pagesScanned);
    const int answer = next.ShowModal();
    if (answer == wxID_OK) {
      // With Preview unticked nothing is posted, and the dialog waits for the user to press Final
      // Scan.
      if (m_previewCheck->GetValue()) PostCommand(kIdPreview);
    } else if (answer == kAnswerFinish) {
      FreePreview();
      SaveOptions();
      Finish(wxID_OK);
    } else {
      // Cancel here throws away the pages but leaves the dialog open for a new start.
      FreePages(0);
    }
    return;
  }
  FreePreview();
  SaveOptions();
  Finish(wxID_OK);
}

// Changes the dialog's values only; they reach the settings when a scan is finished. Invert,
// Preview and the automatic resolution keep their state.
void CScanDlg::OnResetDefaults() {
  m_resolution = m_manualResolution = kDefaultResolution;
  m_brightness = kDefaultBrightness;
  m_deskew->SetValue(true);
  m_cropping->SetValue(true);
  m_continuous = true;
  SetBrightnessText();
  // Comes last because it may put the recommended resolution in place of the default and refreshes
  // bar and text either way.
  OnAutoResolution();
}

void CScanDlg::OnAutoResolution() {
  // Both the tick and a recommendation are needed. With 350 by hand and 300 recommended, ticking
  // gives 300 and unticking brings back 350.
  const bool automatic = m_autoResolution->GetValue() && m_recommended > 0;
  m_resolution = automatic ? m_recommended : m_manualResolution;
  SetDpiText();
  // Locked by the tick alone, even while no recommendation is known yet.
  m_resolutionBar->Enable(!m_autoResolution->GetValue());
  m_dpiText->Enable(!m_autoResolution->GetValue());
}

void CScanDlg::OnCropping() {
  m_crop = {};
  // A failed or empty detection resets the rectangle, which GetScanFrame and the preview then
  // receive as all zero.
  if (m_previewPresent && m_cropping->GetValue() && m_previewWnd->DetectContentRect(&m_crop) != 1) m_crop = {};
  m_previewWnd->SetSelection(m_crop);
}

void CScanDlg::SetCropRect(const TPreviewRect& rect) {
  m_crop = NormaliseRect(rect);
  // The preview keeps its own copy of the rectangle, so each change of m_crop has to be passed on.
  m_previewWnd->SetSelection(m_crop);
}

void CScanDlg::OnDeskew() { ShowPreviewHandle(); }

// Affects just the display; AcceptPage inverts the scanned page itself.
void CScanDlg::OnInvert() { m_previewWnd->SetInverted(m_invert->GetValue()); }

void CScanDlg::OnCancel() {
  FreePreview();
  FreePages(0);
  Finish(wxID_CANCEL);
}

// Converts a point of the preview window into preview pixels. The upper bound is the width itself,
// not width - 1, so a right edge can take in the last column: with the origin at 5 and a width of
// 200, x = 300 gives 200.
wxPoint CScanDlg::ClampToPreview(const wxPoint& point) const {
  const wxPoint origin = m_previewWnd->GetOrigin();
  return {std::clamp(point.x - origin.x, 0, m_previewWnd->GetPreviewWidth()),
          std::clamp(point.y - origin.y, 0, m_previewWnd->GetPreviewHeight())};
}

void CScanDlg::OnMouseDown(wxMouseEvent& event) {
  if (!m_previewPresent || m_dragging) return;
  const wxPoint p = ClampToPreview(event.GetPosition());
  m_dragEdges = HitTestCrop(m_crop, p.x, p.y, m_previewWnd->GetPreviewWidth(), m_previewWnd->GetPreviewHeight());
  // The press met no edge of the current crop, so a new rectangle of no size starts at this point,
  // and dragging moves its right and bottom edges.
  if (m_dragEdges == 0) {
    m_crop = {p.x, p.y, p.x, p.y};
    m_dragEdges = kEdgeRight | kEdgeBottom;
  }
  m_dragging = true;
  // Capturing keeps the moves and the release coming when the pointer leaves the window. The
  // checks avoid capturing for a hidden window or twice.
  if (m_previewWnd->IsShownOnScreen() && !m_previewWnd->HasCapture()) m_previewWnd->CaptureMouse();
}

void CScanDlg::OnMouseMove(wxMouseEvent& event) {
  if (!m_dragging) {
    UpdateCursor(event.GetPosition());
    return;
  }
  const wxPoint p = ClampToPreview(event.GetPosition());
  // Edges may cross during the drag: pressing at x = 50 and moving to 20 gives left 50 and right
  // 20. NormaliseRect puts them in order on release.
  if (m_dragEdges & kEdgeLeft) m_crop.left = p.x;
  if (m_dragEdges & kEdgeTop) m_crop.top = p.y;
  if (m_dragEdges & kEdgeRight) m_crop.right = p.x;
  if (m_dragEdges & kEdgeBottom) m_crop.bottom = p.y;
  DrawRubberBand();
}

void CScanDlg::DrawRubberBand() { m_previewWnd->SetSelection(m_crop); }

void CScanDlg::UpdateCursor(const wxPoint& point) {
  const wxPoint p = ClampToPreview(point);
  const int edges =
      m_previewPresent ? HitTestCrop(m_crop, p.x, p.y, m_previewWnd->GetPreviewWidth(), m_previewWnd->GetPreviewHeight()) : 0;
  // Remembered as well as set, since OnSetCursor answers wxWidgets' cursor queries from it.
  m_cursor = CursorForEdges(edges);
  m_previewWnd->SetCursor(wxCursor(StockCursor(m_cursor)));
}

void CScanDlg::OnSetCursor(wxSetCursorEvent& event) { event.SetCursor(wxCursor(StockCursor(m_cursor))); }

void CScanDlg::OnActivate(wxActivateEvent& event) {
  event.Skip();
  // No mouse move need follow an activation, so the pointer position is fetched and converted from
  // screen coordinates.
  if (event.GetActive() && !m_dragging) UpdateCursor(m_previewWnd->ScreenToClient(wxGetMousePosition()));
}

void CScanDlg::OnMouseUp(wxMouseEvent& event) {
  if (!m_dragging) return;
  // Takes in the release position as a last move; this works only while m_dragging is still true.
  OnMouseMove(event);
  m_dragging = false;
  if (m_previewWnd->HasCapture()) m_previewWnd->ReleaseMouse();
  // Stores the rectangle with ordered edges, ready for the next hit test.
  SetCropRect(m_crop);
}
