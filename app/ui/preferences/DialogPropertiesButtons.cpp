// What the property-grid dialog's buttons do: OK, Apply, Cancel, Restore
// default, and the buttons of the items (colours, fonts, file paths, the PDF
// printer, commands), with the spins, sliders and lists that act at once.

#include <wx/app.h>
#include <wx/filedlg.h>
#include <wx/fontdlg.h>
#include <wx/slider.h>
#include <wx/spinbutt.h>
#include <wx/textctrl.h>

#include "app/settings/PropertyItemKinds.h"
#include "app/settings/PropertySet.h"
#include "app/ui/dialogs/RVColorDlg.h"
#include "app/ui/preferences/DialogPropertiesManager.h"
#include "app/ui/preferences/ScoreOptionsUpdate.h"
#include "app/ui/preferences/SelectPdfPrinterDlg.h"
#include "app/ui/preferences/SpinArrows.h"
#include "platform/strings/StringTable.h"
#include "platform/ui/NumberField.h"

namespace {

constexpr int kStringPluginFilter = 30508;
constexpr int32_t kPdfDriverItem = 8336;
constexpr int32_t kPdfPrinterItem = 8337;
constexpr int32_t kGridPdfOther = 4;
// The command items that install a PDF printer: the driver option follows.
constexpr int32_t kFirstInstallItem = 8339;
constexpr int32_t kLastInstallItem = 8341;

wxFont GridFont(const TFontRecord& record) {
  const int32_t height = record.GetHeight();
  wxFontInfo info(wxSize(0, height < 0 ? -height : (height > 0 ? height : 12)));
  info.FaceName(wxString::FromUTF8(record.GetFaceName()))
      .Italic(record.IsItalic())
      .Underlined(record.IsUnderline())
      .Weight(record.GetWeight() > 0 ? record.GetWeight() : wxFONTWEIGHT_NORMAL);
  return wxFont(info);
}

TFontRecord GridFontRecord(const wxFont& font, TFontRecord record) {
  record.SetFaceName(font.GetFaceName().utf8_string());
  // A negative height is the character height in pixels.
  record.SetNumber(TFontRecord::kHeight, -font.GetPixelSize().y);
  record.SetNumber(TFontRecord::kWeight, font.GetNumericWeight());
  record.SetByte(TFontRecord::kItalic, font.GetStyle() != wxFONTSTYLE_NORMAL ? 1 : 0);
  record.SetByte(TFontRecord::kUnderline, font.GetUnderlined() ? 1 : 0);
  return record;
}

}  // namespace

bool CDialogPropertiesManager::CheckPageNumbers() {
  for (size_t page = 0; page < m_pageWindows.size(); ++page) {
    for (wxWindow* window : m_pageWindows[page]) {
      CNumberValidator* checker = GetNumberValidator(window);
      if (!checker || checker->Read()) continue;
      // The field's page comes up so that the field the message names shows.
      if (static_cast<int>(page) != GetSelectedPage()) SelectPage(static_cast<int>(page));
      return checker->Validate(this);
    }
  }
  return true;
}

bool CDialogPropertiesManager::Apply() {
  RefreshValueDisplays();
  // Nothing is taken while a number field of any page holds no number in
  // its range.
  if (!CheckPageNumbers()) return false;
  const bool read = ExchangeData(true);
  m_set.SyncEditCopies(true);
  // A settings file that cannot be written keeps the values for this session.
  (void)m_set.SaveAll();
  UpdateActiveScoreAfterOptions();
  if (wxWindow* main = wxTheApp ? wxTheApp->GetTopWindow() : nullptr) main->Refresh();
  return read;
}

void CDialogPropertiesManager::RestoreDefaults() {
  m_set.ResetEditCopies();
  // A document falls back to what the program keeps under the same ids.
  if (m_documentFlag) m_set.Reload(true);
  RefreshValueDisplays();
  (void)ExchangeData(false);
}

void CDialogPropertiesManager::OnButton(wxCommandEvent& event) { OnButtonId(event.GetId()); }

void CDialogPropertiesManager::OnButtonId(int id) {
  switch (id) {
    case wxID_OK:
      // A field without a number keeps the dialog open.
      if (Apply()) EndModal(wxID_OK);
      return;
    case wxID_CANCEL: EndModal(wxID_CANCEL); return;
    case wxID_APPLY: (void)Apply(); return;
    case kIdRestoreDefault: RestoreDefaults(); return;
    default: break;
  }
  CPropertyItem* item = m_set.GetItem(id);
  if (!item) item = m_set.GetItem(id - 1);
  if (!item) return;
  OnItemButton(*item, id);
  RefreshValueDisplays();
  Refresh();
}

void CDialogPropertiesManager::OnItemButton(CPropertyItem& item, int id) {
  if (id == item.GetId()) {
    switch (item.GetKind()) {
      case CPropertyItem_font::kKind: ChooseFont(item); return;
      case CPropertyItem_dword::kKind: ChooseColour(item); return;
      case CPropertyItem_string::kKind:
        if (item.GetId() == kPdfPrinterItem) ChoosePdfPrinter(item);
        return;
      case CPropertyItem_command::kKind: RunCommandItem(item); return;
      default: return;
    }
  }
  if (item.GetKind() == CPropertyItem_filepath::kKind) ChooseFilePath(item);
}

void CDialogPropertiesManager::ChooseFont(CPropertyItem& item) {
  auto& font = static_cast<CPropertyItem_font&>(item);
  wxFontData data;
  data.SetInitialFont(GridFont(font.GetEditCopy()));
  wxFontDialog dialog(this, data);
  if (dialog.ShowModal() == wxID_OK)
    font.SetEditCopy(GridFontRecord(dialog.GetFontData().GetChosenFont(), font.GetEditCopy()));
}

void CDialogPropertiesManager::ChooseColour(CPropertyItem& item) {
  auto& colour = static_cast<CPropertyItem_dword&>(item);
  CRVColorDlg dialog(colour.GetEditCopy(), 0, this);
  if (dialog.ShowModal() == wxID_OK) colour.SetEditCopy(dialog.GetColor());
}

void CDialogPropertiesManager::ChoosePdfPrinter(CPropertyItem& item) {
  auto& printer = static_cast<CPropertyItem_string&>(item);
  CSelectPDFPrinterDlg dialog(this, printer.GetEditCopy());
  if (dialog.ShowModal() != wxID_OK || dialog.GetPrinterName().empty()) return;
  printer.SetEditCopy(dialog.GetPrinterName());
  if (auto* driver = dynamic_cast<CPropertyItem_int*>(m_set.GetItem(kPdfDriverItem))) {
    driver->SetEditCopy(kGridPdfOther);
  }
  (void)ExchangeData(false);
}

void CDialogPropertiesManager::ChooseFilePath(CPropertyItem& item) {
  auto& path = static_cast<CPropertyItem_string&>(item);
  wxFileDialog dialog(this, wxFileSelectorPromptStr, wxString(), wxString::FromUTF8(path.GetEditCopy()),
                      wxString::FromUTF8(LoadString(kStringPluginFilter)), wxFD_OPEN | wxFD_FILE_MUST_EXIST);
  if (dialog.ShowModal() != wxID_OK) return;
  path.SetEditCopy(dialog.GetPath().utf8_string());
  (void)ExchangeData(false);
}

void CDialogPropertiesManager::RunCommandItem(CPropertyItem& item) {
  (void)ExchangeData(true);  // what was read before a faulty field still counts
  const auto command = static_cast<int>(static_cast<CPropertyItem_command&>(item).GetCommand());
  wxCommandEvent event(wxEVT_MENU, command);
  wxEvtHandler* target = m_target ? m_target : (wxTheApp ? wxTheApp->GetTopWindow() : nullptr);
  if (target) {
    event.SetEventObject(target);
    target->ProcessEvent(event);
  }
  if (item.GetId() < kFirstInstallItem || item.GetId() > kLastInstallItem) return;
  // An installed printer may change the driver the options hold.
  if (auto* driver = dynamic_cast<CPropertyItem_int*>(m_set.GetItem(kPdfDriverItem))) driver->SyncEditCopy(false);
  (void)ExchangeData(false);
  ShowSelectedPage();
}

void CDialogPropertiesManager::OnSpin(wxSpinEvent& event) { OnSpinMoved(event.GetId(), event.GetPosition()); }

void CDialogPropertiesManager::OnSpinMoved(int spinId, int position) {
  if (auto* field = dynamic_cast<wxTextCtrl*>(FindWindow(spinId - 1)))
    field->ChangeValue(wxString::Format("%d", position));
  OnButtonId(spinId - 1);
}

void CDialogPropertiesManager::OnSlider(wxCommandEvent& event) {
  if (CPropertyItem* item = m_set.GetItem(event.GetId())) UpdateSliderText(*item);
}

void CDialogPropertiesManager::OnChoice(wxCommandEvent& event) {
  event.Skip();
  if (event.GetId() == CDPMExceptionalBehavior::kUnitList) m_behavior->Run(false);
}
