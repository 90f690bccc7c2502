#include "app/application/Varentolio4App.h"

#include <cctype>

#include "app/settings/AppSettings.h"

CVarentolio4App::CVarentolio4App(CRegistryFile* registry) : IPropertiesOwner(registry) {}

CVarentolio4App::~CVarentolio4App() {
  if (GetAppSettings() == this) SetAppSettings(nullptr);
}

void CVarentolio4App::InitSettings() {
  DeclareOptions();
  DeclareSettings();
  SetAppSettings(this);
}

void CVarentolio4App::SetPdfPrinterPresent(EPdfPrinter printer, bool present) {
  // The first byte stands for no printer and stays 0.
  if (printer > kPdfNone && printer <= kPdfCreator) m_pdfPrinters[printer] = present ? 1 : 0;
}

bool CVarentolio4App::IsPdfPrinterPresent(EPdfPrinter printer) const {
  return printer > kPdfNone && printer <= kPdfCreator && m_pdfPrinters[printer] != 0;
}

uint16_t KeyCodeOfCharacter(char c) {
  constexpr uint16_t kCommaKey = 0xBC;
  constexpr uint16_t kShift = 0x100;
  constexpr uint16_t kNoKey = 0xFFFF;
  const unsigned char u = static_cast<unsigned char>(c);
  // Letters and digits: the key is the upper-case letter or the digit itself.
  if (std::islower(u)) return static_cast<uint16_t>(std::toupper(u));
  if (std::isupper(u)) return static_cast<uint16_t>(kShift | u);
  if (std::isdigit(u) || c == ' ') return u;
  if (c == ',') return kCommaKey;
  return kNoKey;
}
