#pragma once
// The printers of the machine, as the print system (CUPS) lists them to this
// user: their names, and documents printed on one of them.

#include <memory>
#include <string>
#include <vector>

class CDeviceContext;
typedef struct _cairo_surface cairo_surface_t;

// The print system this process asks from now on: a server's address or
// socket path; empty for the system's own.
void UsePrintServer(const std::string& server);

// The names of the local printers, in the order the print system gives them;
// empty when there is none or no print system answers.
std::vector<std::string> EnumLocalPrinters();

// A document for one printer: its pages are drawn into a PDF file of its own
// in the temporary folder, and that file goes to the printer's queue when the
// document ends. Sizes are in points (1/72 inch); a page is drawn in device
// pixels of 1/72 inch as well.
class CPrinterDC {
 public:
  // Null when the printer is unknown or the file cannot be made.
  static std::unique_ptr<CPrinterDC> Create(const std::string& printer, double widthPoints = 612.0,
                                            double heightPoints = 792.0);
  ~CPrinterDC();
  CPrinterDC(const CPrinterDC&) = delete;
  CPrinterDC& operator=(const CPrinterDC&) = delete;

  const std::string& GetPrinterName() const { return m_printer; }
  // Draws on the current page.
  CDeviceContext& GetDC() { return *m_dc; }
  // The current page is done; drawing goes on on a new one.
  void EndPage();
  // Ends the last page and hands the file to the printer's queue under the
  // title: the print job's id, or 0 when the queue refused it. The document
  // takes no more pages afterwards.
  [[nodiscard]] int EndDoc(const std::string& title);

 private:
  CPrinterDC(std::string printer, std::string path, cairo_surface_t* surface);
  void Finish();

  std::string m_printer;
  std::string m_path;
  cairo_surface_t* m_surface;
  std::unique_ptr<CDeviceContext> m_dc;
};
