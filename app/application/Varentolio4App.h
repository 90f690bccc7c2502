#pragma once
// The application object, headless: its settings store with every
// program-wide option declared. The application's window class grows from
// this one; command-line tools create it too, so that every option read
// anywhere gets its declared value.

#include <array>
#include <cstdint>
#include <string>

#include "app/settings/PropertiesOwner.h"

class CRegistryFile;

// Where the per-user settings file lives: the maker's folder, then the
// program's file name.
inline constexpr char kCompanyName[] = "Dravoni";
inline constexpr char kApplicationName[] = "Varentolio";

class CVarentolio4App : public IPropertiesOwner {
 public:
  // The printers that "Save as PDF" knows by name; index 0 stands for none.
  enum EPdfPrinter { kPdfNone = 0, kCutePdf = 1, kPdf995 = 2, kPdfCreator = 3 };

  // registry: the per-user settings file, or null for a store that neither
  // reads nor writes one. It must outlive the application object.
  explicit CVarentolio4App(CRegistryFile* registry);
  // Stops being the program's settings store when it still is.
  ~CVarentolio4App() override;

  // Start-up's settings steps: the PDF printers are taken as they are set,
  // then both sets are declared and the object becomes the store that the
  // rest of the program reads.
  void InitSettings();

  // The options dialog's set, with its pages, groups and controls, then the
  // score-level pages whose values start every new score.
  void DeclareOptions();
  // The options the program keeps for itself.
  void DeclareSettings();

  // Found at start-up; the default of the PDF driver option depends on them.
  void SetPdfPrinterPresent(EPdfPrinter printer, bool present);
  bool IsPdfPrinterPresent(EPdfPrinter printer) const;
  // The plug-in the sound host found, which starts the plug-in chain.
  void SetDefaultPluginPath(std::string path) { m_defaultPluginPath = std::move(path); }

 private:
  std::array<uint8_t, 4> m_pdfPrinters{};
  std::string m_defaultPluginPath;
};
