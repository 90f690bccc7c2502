#pragma once
// The "PDF Printer" dialog: the user picks, or types, the printer that
// "Save as PDF" prints through.

#include <wx/dialog.h>

#include <string>

class wxComboBox;

// Adds the name of every local printer to the list, in the print system's order.
void FillPrinterList(wxComboBox& list);

class CSelectPDFPrinterDlg : public wxDialog {
 public:
  static constexpr int kIdPrinter = 2036;

  CSelectPDFPrinterDlg(wxWindow* parent, const std::string& printer);
  // The name chosen or typed; read after OK.
  const std::string& GetPrinterName() const { return m_printer; }
  wxComboBox& GetList() const { return *m_list; }

  bool TransferDataFromWindow() override;

 private:
  wxComboBox* m_list;
  std::string m_printer;
};
