// The PDF printers of "Save as PDF": which of those known by name exist, and
// a document on the one the options choose.

#include <vector>

#include "app/application/Varentolio4App.h"
#include "platform/printing/Printers.h"

std::string CVarentolio4App::PdfPrinterName(EPdfPrinter printer) {
  switch (printer) {
    case kCutePdf: return "CutePDF Writer";
    case kPdf995: return "PDF995";
    case kPdfCreator: return "PDFCreator";
    default: return {};
  }
}

void CVarentolio4App::DetectPdfPrinters() {
  m_pdfPrinters.fill(0);
  for (const std::string& name : EnumLocalPrinters()) {
    for (EPdfPrinter printer : {kCutePdf, kPdf995, kPdfCreator}) {
      if (name == PdfPrinterName(printer)) SetPdfPrinterPresent(printer, true);
    }
  }
}

std::unique_ptr<CPrinterDC> CVarentolio4App::CreatePdfPrinterDC() const {
  const int32_t driver = GetPropInt(kPdfDriverOption);
  std::string name;
  if (driver == kPdfDriverOther)
    name = GetPropString(kPdfOtherPrinterOption);
  else if (driver >= kCutePdf && driver <= kPdfCreator)
    name = PdfPrinterName(static_cast<EPdfPrinter>(driver));
  // Create looks the name up among the local printers itself.
  return name.empty() ? nullptr : CPrinterDC::Create(name);
}
