/*
 * Makes the application object the settings store that the rest of the program reads, and keeps
 * which known PDF printers are present.
 */
#include "app/application/Varentolio4App.h"

#include <chrono>

#include "app/progress/WorkerRequests.h"
#include "app/settings/AppSettings.h"

namespace {

// Steady, so that setting the system clock cannot disturb elapsed times; only differences between
// two readings mean anything.
uint64_t SteadyMilliseconds() {
  return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                   std::chrono::steady_clock::now().time_since_epoch())
                                   .count());
}

}  // namespace

CVarentolio4App::CVarentolio4App(CRegistryFile* registry)
    : IPropertiesOwner(registry), m_nStartTick(SteadyMilliseconds()) {}

CVarentolio4App::~CVarentolio4App() {
  // Another store may have been set since; clearing it unasked would take that one away.
  if (GetAppSettings() == this) SetAppSettings(nullptr);
}

void CVarentolio4App::InitSettings() {
  DeclareOptions();
  DeclareSettings();
  // Comes last, so that readers find the options already declared.
  SetAppSettings(this);
}

void CVarentolio4App::SetPdfPrinterPresent(EPdfPrinter printer, bool present) {
  // The first byte stands for no printer and stays 0.
  if (printer > kPdfNone && printer <= kPdfCreator) m_pdfPrinters[printer] = present ? 1 : 0;
}

bool CVarentolio4App::IsPdfPrinterPresent(EPdfPrinter printer) const {
  return printer > kPdfNone && printer <= kPdfCreator && m_pdfPrinters[printer] != 0;
}

int CVarentolio4App::AskFromWorker(const std::string& text, const std::string& caption) {
  return WorkerMessageBox(text, caption);
}
