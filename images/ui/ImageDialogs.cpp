/*
 * Builds and runs the modal dialogs of image pages. Each constructor creates its controls under
 * fixed ids, wxWidgets calls TransferDataToWindow once the dialog is about to show, and the answer
 * goes back into public fields before the dialog ends. Callers therefore set the fields or use the
 * setters before ShowModal and read results after it. The information dialog also keeps its unit
 * in the program settings, so the next one opens with it. Two free functions wrap a dialog for
 * callers that have only a grey level or a file path.
 */
#include "images/ui/ImageDialogs.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <fstream>

#include "app/application/Varentolio4App.h"
#include "app/ui/VarentolioApp.h"
#include "images/library/ImageConvert.h"
#include "images/library/ImageFiles.h"
#include "images/library/ImageList.h"
#include "images/library/ImageRec.h"
#include "images/library/ImageRegion.h"
#include "images/library/ThresholdAsk.h"
#include "images/ui/PreviewWnd.h"
#include "platform/strings/StringTable.h"
#include "platform/ui/NumberField.h"

namespace {

// Null when the running application is not a CVarentolioApp. Callers then open with pixels and
// store no unit, so the dialog still works without settings.
CVarentolio4App* InfoSettings() {
  auto* app = dynamic_cast<CVarentolioApp*>(wxTheApp);
  return app ? app->GetSettingsApp() : nullptr;
}

// Fills one row of the three-column grid: label, value, unit. Value and unit start empty and are
// later found again by id through SetText. The fixed widths reserve room for texts that are not
// known yet.
wxStaticText* AddLabelled(wxWindow* parent, wxFlexGridSizer* grid, const wxString& label, int id, int unitId) {
  grid->Add(new wxStaticText(parent, wxID_ANY, label), 0, wxALIGN_CENTER_VERTICAL);
  auto* value = new wxStaticText(parent, id, wxString(), wxDefaultPosition, wxSize(80, -1));
  grid->Add(value, 0, wxALIGN_CENTER_VERTICAL);
  // A row without a unit still needs its third cell. Without the spacer the next label would slide
  // into the unit column and shift each row after it.
  if (unitId != 0)
    grid->Add(new wxStaticText(parent, unitId, wxString(), wxDefaultPosition, wxSize(50, -1)), 0,
              wxALIGN_CENTER_VERTICAL);
  else
    grid->AddSpacer(1);
  return value;
}

// Takes UTF-8 text. An id that is missing, or that belongs to another kind of control, is passed
// over silently.
void SetText(wxWindow* dialog, int id, const std::string& text) {
  if (auto* control = dynamic_cast<wxStaticText*>(dialog->FindWindow(id))) control->SetLabel(wxString::FromUTF8(text));
}

}  // namespace

// ---- image information ----

CImageInfoDlg::CImageInfoDlg(wxWindow* parent) : wxDialog(parent, 136, "Image Info") {
  auto* top = new wxBoxSizer(wxHORIZONTAL);
  m_preview = new CPreviewWnd(this, kIdPreview, wxSize(160, 200));
  top->Add(m_preview, 0, wxALL, 8);
  auto* grid = new wxFlexGridSizer(3, 4, 8);
  AddLabelled(this, grid, "Title:", kIdTitle, 0);
  AddLabelled(this, grid, "Page:", kIdPage, 0);
  AddLabelled(this, grid, "Type:", kIdType, 0);
  AddLabelled(this, grid, "Folder:", kIdFolder, 0);
  AddLabelled(this, grid, "Bits Per Pixel:", kIdBits, 0);
  AddLabelled(this, grid, "Width:", kIdWidth, kIdWidthUnit);
  AddLabelled(this, grid, "Height:", kIdHeight, kIdHeightUnit);
  AddLabelled(this, grid, "Horizontal Resolution:", kIdHorizontal, kIdHorizontalUnit);
  AddLabelled(this, grid, "Vertical Resolution:", kIdVertical, kIdVerticalUnit);
  auto* right = new wxBoxSizer(wxVERTICAL);
  right->Add(grid, 0, wxALL, 8);
  auto* units = new wxStaticBoxSizer(wxHORIZONTAL, this, "Unit");
  // The group style on the first button makes the three exclude each other. Their ids run on from
  // kIdPixel in the order of the unit numbers, so GetUnit can turn a button into a unit by its
  // offset: 0 pixel, 1 inch, 2 millimetre.
  units->Add(new wxRadioButton(this, kIdPixel, "Pixel", wxDefaultPosition, wxDefaultSize, wxRB_GROUP), 0, wxALL, 4);
  units->Add(new wxRadioButton(this, kIdPixel + 1, "Inch"), 0, wxALL, 4);
  units->Add(new wxRadioButton(this, kIdPixel + 2, "Milimeter"), 0, wxALL, 4);
  right->Add(units, 0, wxALL, 8);
  right->Add(new wxButton(this, wxID_OK, "OK"), 0, wxALIGN_RIGHT | wxALL, 8);
  top->Add(right, 1);
  SetSizerAndFit(top);
  // One handler covers the whole id range; a click on any of the three units recalculates the
  // figures.
  Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { FillValues(); }, kIdPixel, kIdPixel + 2);
  Bind(wxEVT_BUTTON, &CImageInfoDlg::OnOk, this, wxID_OK);
}

void CImageInfoDlg::SetSource(TImageRec* record) { m_record = record; }

// The page number is shown as given, so callers pass the zero-based index plus one.
void CImageInfoDlg::SetPath(const std::string& path, int pageNumber) {
  m_parts = SplitImagePath(path);
  m_pageNumber = pageNumber;
}

int CImageInfoDlg::GetUnit() const {
  for (int unit = 0; unit < 3; ++unit) {
    auto* button = dynamic_cast<wxRadioButton*>(FindWindow(kIdPixel + unit));
    if (button && button->GetValue()) return unit;
  }
  return kImageUnitPixel;
}

// The file's title, page, type and folder are filled even without a record; the preview and the
// measurements need one.
bool CImageInfoDlg::TransferDataToWindow() {
  SetText(this, kIdTitle, m_parts.title);
  SetText(this, kIdPage, std::to_string(m_pageNumber));
  SetText(this, kIdType, m_parts.type);
  SetText(this, kIdFolder, m_parts.folder);
  if (!m_record) return true;
  (void)m_preview->ShowImage(m_record);
  const CVarentolio4App* settings = InfoSettings();
  const int unit = settings ? settings->GetSettingInt(kOptionImageInfoUnit) : 0;
  // A stored unit outside 0 to 2 falls back to pixels: 7 would select kIdPixel + 0. Without that
  // check the id could belong to no button or to a different one.
  if (auto* button = dynamic_cast<wxRadioButton*>(FindWindow(kIdPixel + (unit >= 0 && unit <= 2 ? unit : 0))))
    button->SetValue(true);
  // Setting a radio button from code raises no event, so the first figures must be filled in by
  // hand.
  FillValues();
  return true;
}

// Works out the texts for the unit now selected and may be called again at each change. The record
// can be a one-bit copy of the page, so m_bits carries the depth of the original separately.
void CImageInfoDlg::FillValues() {
  if (!m_record || !m_record->header) return;
  TImageInfoHeader header;
  header.width = ImageGetWidth(m_record);
  header.height = ImageGetHeight(m_record);
  header.bitsPerPixel = ImageBitCountOf(m_record);
  header.xppm = m_record->header->biXPelsPerMeter;
  header.yppm = m_record->header->biYPelsPerMeter;
  // The leading :: is needed: inside the class the plain name means this method, which takes no
  // arguments.
  const TImageInfoValues values = ::FillValues(header, m_bits, GetUnit());
  SetText(this, kIdBits, values.bitsPerPixel);
  SetText(this, kIdWidth, values.width);
  SetText(this, kIdHeight, values.height);
  SetText(this, kIdHorizontal, values.horizontal);
  SetText(this, kIdVertical, values.vertical);
  // The unit labels come back as string table ids, one for both sizes and one for both
  // resolutions.
  for (const int id : {kIdWidthUnit, kIdHeightUnit}) SetText(this, id, LoadString(values.sizeLabel));
  for (const int id : {kIdHorizontalUnit, kIdVerticalUnit}) SetText(this, id, LoadString(values.resolutionLabel));
  Layout();
}

// Called from OnOk only, so closing the dialog in another way leaves the stored unit as it was.
void CImageInfoDlg::StoreUnit() {
  if (CVarentolio4App* settings = InfoSettings()) (void)settings->SetSettingInt(kOptionImageInfoUnit, GetUnit());
}

void CImageInfoDlg::OnOk(wxCommandEvent& event) {
  (void)event;
  StoreUnit();
  EndModal(wxID_OK);
}

// pageIndex counts from zero. An empty path, a file that cannot be opened or decoded, or an index
// past the last page ends without a dialog or a message.
void ShowImageFileInfo(const std::string& path, int pageIndex) {
  if (path.empty()) return;
  if (!std::ifstream(path, std::ios::binary)) return;
  int format = 0;
  TImageRecPtr page;
  {
    TImageListPtr list(LoadImageFile(path.c_str(), &format));
    if (!list || pageIndex < 0 || pageIndex >= list->count) return;
    const TImageRec* source = ImageListGet(list.get(), pageIndex);
    // The list is released at the end of this block. Cropping to the full width and height gives a
    // page of its own that stays valid for the dialog.
    page.reset(ImageCrop(source, 0, 0, ImageGetWidth(source), ImageGetHeight(source)));
  }
  if (!page) return;
  // Read before the conversion below, so an 8-bit page is reported as 8 bits although the preview
  // receives a one-bit copy.
  const int bits = ImageBitCountOf(page.get());
  if (bits > 1) {
    TImageRecPtr bilevel(ImageNew());
    if (!bilevel || ImageThreshold(bilevel.get(), page.get(), ImageAutoThreshold(page.get())) != kImageOk) return;
    page = std::move(bilevel);
  }
  // Declared after the page, the dialog is destroyed first and its plain pointer to the record
  // never outlives the record.
  CImageInfoDlg dialog(wxTheApp->GetTopWindow());
  dialog.SetSource(page.get());
  dialog.SetBitsPerPixel(bits);
  dialog.SetPath(path, pageIndex + 1);
  (void)dialog.ShowModal();
}

// ---- rotation ----

CRotateDlg::CRotateDlg(wxWindow* parent) : wxDialog(parent, 11006, "Rotate") {
  auto* top = new wxBoxSizer(wxVERTICAL);
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  row->Add(new wxStaticText(this, wxID_ANY, "Angle:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
  // A turn either way; the document cuts it to whole degrees.
  m_angle = MakeNumberField(new wxTextCtrl(this, kIdAngle, wxString(), wxDefaultPosition, wxSize(80, -1)), "Angle",
                            -360, 360, 1);
  row->Add(m_angle, 0);
  top->Add(row, 0, wxALL, 8);
  top->Add(new wxRadioButton(this, kIdClip, "&Clip image", wxDefaultPosition, wxDefaultSize, wxRB_GROUP), 0,
           wxLEFT | wxRIGHT, 8);
  top->Add(new wxRadioButton(this, kIdExpand, "E&xpand image"), 0, wxALL, 8);
  top->Add(CreateButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 8);
  SetSizerAndFit(top);
  // Agrees with the initial mode of 1. TransferDataToWindow writes only the angle, so the choice
  // of button is made here.
  dynamic_cast<wxRadioButton*>(FindWindow(kIdExpand))->SetValue(true);
}

bool CRotateDlg::TransferDataToWindow() {
  m_angle->ChangeValue(wxString::FromCDouble(angle, 1));
  return true;
}

// wxDialog calls this on OK before it reads the fields; a false result keeps the dialog open and
// leaves angle and mode unchanged.
bool CRotateDlg::Validate() { return CheckNumberFields(*this); }

bool CRotateDlg::TransferDataFromWindow() {
  angle = NumberFieldDouble(*m_angle, angle);
  // Mode 0 clips the image, 1 expands it.
  mode = dynamic_cast<wxRadioButton*>(FindWindow(kIdClip))->GetValue() ? 0 : 1;
  return true;
}

// ---- threshold ----

CThresholdDlg::CThresholdDlg(wxWindow* parent) : wxDialog(parent, 300, "Thresholding") {
  auto* top = new wxBoxSizer(wxVERTICAL);
  top->Add(new wxStaticText(this, kIdExplanation,
                            "This image was scanned and saved as a gray image and need to be converted to black and "
                            "white.",
                            wxDefaultPosition, wxSize(320, -1)),
           0, wxALL, 8);
  top->Add(new wxStaticText(this, wxID_ANY, "Please select threshold level:"), 0, wxLEFT | wxRIGHT, 8);
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  row->Add(new wxStaticText(this, wxID_ANY, "Darkest"), 0, wxALIGN_CENTER_VERTICAL);
  // The 0 here is only a start; TransferDataToWindow sets the real level before the dialog shows.
  m_slider = new wxSlider(this, kIdSlider, 0, 0, 255, wxDefaultPosition, wxSize(200, -1));
  row->Add(m_slider, 1, wxLEFT | wxRIGHT, 4);
  row->Add(new wxStaticText(this, wxID_ANY, "Lightest"), 0, wxALIGN_CENTER_VERTICAL);
  row->Add(new wxStaticText(this, kIdPercent, "100%", wxDefaultPosition, wxSize(50, -1)), 0,
           wxALIGN_CENTER_VERTICAL | wxLEFT, 8);
  top->Add(row, 0, wxEXPAND | wxALL, 8);
  m_allPages = new wxCheckBox(this, kIdAllPages, "Apply to all pages");
  top->Add(m_allPages, 0, wxLEFT | wxRIGHT, 8);
  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  buttons->Add(new wxButton(this, kIdPreview, "Preview"), 0, wxRIGHT, 8);
  buttons->Add(new wxButton(this, wxID_OK, "OK"), 0, wxRIGHT, 8);
  buttons->Add(new wxButton(this, wxID_CANCEL, "Cancel"), 0);
  top->Add(buttons, 0, wxALIGN_RIGHT | wxALL, 8);
  SetSizerAndFit(top);
  m_slider->Bind(wxEVT_SLIDER, &CThresholdDlg::OnScroll, this);
  Bind(wxEVT_BUTTON, &CThresholdDlg::OnPreview, this, kIdPreview);
  Bind(wxEVT_BUTTON, &CThresholdDlg::OnOk, this, wxID_OK);
}

bool CThresholdDlg::TransferDataToWindow() {
  // Hidden controls take no room in a sizer, but only after a new layout, which both branches
  // below provide.
  if (!m_showExplanation) FindWindow(kIdExplanation)->Hide();
  if (!showAllPages) m_allPages->Hide();
  m_slider->SetValue(std::clamp(threshold, 0, 255));
  m_allPages->SetValue(allPages);
  ShowPercent(threshold);
  // A default rectangle has width 0, which marks a first showing; OnPreview stores a real one.
  if (placement.width > 0) {
    // Back from a preview, where the user left it.
    SetSize(placement);
    Layout();
  } else {
    // Asked while a page file is read, the main window may not be on the
    // screen yet for the window manager to place the dialog over it: the
    // dialog places itself, fitted to the parts it shows, over the main
    // window, or over the middle of the screen, where the main window will
    // stand, while that has no size of its own yet.
    SetMinSize(wxDefaultSize);
    // The constructor fitted the dialog with all its parts and made that size the minimum. With
    // the minimum cleared, this shrinks it to the parts still visible.
    GetSizer()->SetSizeHints(this);
    const wxWindow* parent = GetParent();
    const wxSize own = GetSize();
    if (parent && parent->IsShown() && parent->GetSize().x > own.x && parent->GetSize().y > own.y) {
      CentreOnParent();
    } else {
      CentreOnScreen();
    }
    // A page read while the about box of the start-up waits for its answer
    // asks from inside the box's loop; the box brings itself to the front
    // once shown, and this question, which must be answered first, comes
    // after it.
    CallAfter([this] { Raise(); });
  }
  return true;
}

bool CThresholdDlg::TransferDataFromWindow() {
  threshold = m_slider->GetValue();
  allPages = m_allPages->GetValue();
  return true;
}

void CThresholdDlg::ShowPercent(int level) {
  SetText(this, kIdPercent, ThresholdPercentText(level));
}

// Only the percentage follows the slider; the threshold field changes when Preview or OK is
// pressed.
void CThresholdDlg::OnScroll(wxCommandEvent& event) { ShowPercent(event.GetInt()); }

void CThresholdDlg::OnPreview(wxCommandEvent& event) {
  (void)event;
  (void)TransferDataFromWindow();
  // Taken while the window is still open, so that the next dialog can reopen at the place and size
  // the user left.
  placement = GetRect();
  EndModal(kIdPreview);
}

void CThresholdDlg::OnOk(wxCommandEvent& event) {
  (void)event;
  (void)TransferDataFromWindow();
  EndModal(wxID_OK);
}

int AskThreshold(int initialLevel) {
  CThresholdDlg dialog(wxTheApp->GetTopWindow());
  dialog.threshold = initialLevel;
  dialog.showAllPages = false;
  // Preview has already copied the slider into the threshold field, so the answer code has to
  // decide, not the field.
  return dialog.ShowModal() == wxID_OK ? dialog.threshold : initialLevel;
}
