/*
 * Builds a dialog around an editable combo box filled with the local printers, and copies the
 * box's text into a string when the dialog is accepted. The caller passes in the current name and
 * reads the result back afterwards.
 */
#include "app/ui/preferences/SelectPdfPrinterDlg.h"

#include <wx/combobox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "platform/printing/Printers.h"
#include "platform/strings/StringTable.h"

namespace {

constexpr int kPrinterStringTitle = 36001;
constexpr int kPrinterStringPrompt = 36002;

}  // namespace

void FillPrinterList(wxComboBox& list) {
  for (const std::string& name : EnumLocalPrinters()) list.Append(wxString::FromUTF8(name));
}

CSelectPDFPrinterDlg::CSelectPDFPrinterDlg(wxWindow* parent, const std::string& printer)
    : wxDialog(parent, wxID_ANY, wxString::FromUTF8(LoadString(kPrinterStringTitle))), m_printer(printer) {
  auto* column = new wxBoxSizer(wxVERTICAL);
  column->Add(new wxStaticText(this, wxID_ANY, wxString::FromUTF8(LoadString(kPrinterStringPrompt))), 0, wxALL, 10);
  m_list = new wxComboBox(this, kIdPrinter, wxString(), wxDefaultPosition, wxSize(320, -1));
  FillPrinterList(*m_list);
  // The box isn't read-only, so a name that matches no listed printer is still shown and kept.
  m_list->SetValue(wxString::FromUTF8(printer));
  column->Add(m_list, 0, wxLEFT | wxRIGHT | wxEXPAND, 10);
  column->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxALL | wxEXPAND, 10);
  SetSizerAndFit(column);
  CentreOnParent();
}

// Cancel doesn't come through here, so the constructor's name then stands.
bool CSelectPDFPrinterDlg::TransferDataFromWindow() {
  m_printer = m_list->GetValue().utf8_string();
  return true;
}
