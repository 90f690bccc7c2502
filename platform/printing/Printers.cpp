/*
 * Lists print queues through CUPS and prints a document by drawing it into a temporary PDF. Create
 * checks the queue name and reserves the file, the constructor wraps the surface in a device
 * context, and EndDoc closes the PDF and submits it. EndDoc and the destructor share Finish, and a
 * null m_surface marks a closed document. GetDC must not be called after EndDoc, because Finish
 * releases the context.
 */
#include "platform/printing/Printers.h"

#include <cairo-pdf.h>
#include <cairo.h>
#include <cups/cups.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/gfx/DeviceContext.h"

void UsePrintServer(const std::string& server) {
  // Also closes the connection to the server asked before.
  cupsSetServer(server.empty() ? nullptr : server.c_str());
}

std::vector<std::string> EnumLocalPrinters() {
  cups_dest_t* dests = nullptr;
  const int count = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
  std::vector<std::string> names;
  for (int i = 0; i < count; ++i) {
    // Instances are the same queue under saved options: the queue counts once.
    if (dests[i].instance) continue;
    names.emplace_back(dests[i].name);
  }
  // This frees the strings inside dests as well, which is why the names were copied first.
  cupsFreeDests(count, dests);
  return names;
}

std::unique_ptr<CPrinterDC> CPrinterDC::Create(const std::string& printer, double widthPoints, double heightPoints) {
  const std::vector<std::string> printers = EnumLocalPrinters();
  if (printer.empty() || std::find(printers.begin(), printers.end(), printer) == printers.end()) return nullptr;
  std::error_code error;
  const std::filesystem::path folder = std::filesystem::temp_directory_path(error);
  if (error) return nullptr;
  std::string pattern = (folder / "varentolio-print-XXXXXX.pdf").string();
  // The 4 is the length of ".pdf", which follows the X's. The call creates the file and writes its
  // real name into pattern; the descriptor is not needed, as cairo opens the file by name.
  const int fd = mkstemps(pattern.data(), 4);
  if (fd < 0) return nullptr;
  ::close(fd);
  cairo_surface_t* surface = cairo_pdf_surface_create(pattern.c_str(), widthPoints, heightPoints);
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    std::filesystem::remove(pattern, error);
    return nullptr;
  }
  return std::unique_ptr<CPrinterDC>(new CPrinterDC(printer, pattern, surface));
}

CPrinterDC::CPrinterDC(std::string printer, std::string path, cairo_surface_t* surface)
    : m_printer(std::move(printer)), m_path(std::move(path)), m_surface(surface) {
  cairo_t* cr = cairo_create(surface);
  m_dc = std::make_unique<CDeviceContext>(cr);
  cairo_destroy(cr);  // the device context keeps its own reference
}

CPrinterDC::~CPrinterDC() {
  Finish();
  std::error_code error;
  std::filesystem::remove(m_path, error);  // nothing to do when it is gone already
}

void CPrinterDC::Finish() {
  if (!m_surface) return;
  m_dc.reset();
  // Finishing writes out the rest of the PDF, so it must come before cupsPrintFile2 reads the
  // file.
  cairo_surface_finish(m_surface);
  cairo_surface_destroy(m_surface);
  m_surface = nullptr;
}

void CPrinterDC::EndPage() {
  if (m_surface) cairo_surface_show_page(m_surface);
}

int CPrinterDC::EndDoc(const std::string& title) {
  if (!m_surface) return 0;
  // Asked before Finish, which destroys the surface and clears the pointer.
  const bool written = cairo_surface_status(m_surface) == CAIRO_STATUS_SUCCESS;
  Finish();
  if (!written) return 0;
  return cupsPrintFile2(CUPS_HTTP_DEFAULT, m_printer.c_str(), m_path.c_str(), title.c_str(), 0, nullptr);
}
