#pragma once
// The application object, headless: its settings store with every
// program-wide option declared. The application's window class grows from
// this one; command-line tools create it too, so that every option read
// anywhere gets its declared value.

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "app/settings/PropertiesOwner.h"

class CPrinterDC;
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
  // Marks each PDF printer known by name present exactly when a local
  // printer of that name (compared exactly) exists.
  void DetectPdfPrinters();
  // A document on the PDF printer that option 8336 chooses (4: the name in
  // option 8337); null when that printer does not exist.
  std::unique_ptr<CPrinterDC> CreatePdfPrinterDC() const;
  // The printer name of each PDF printer known by name; empty for others.
  static std::string PdfPrinterName(EPdfPrinter printer);
  static constexpr int32_t kPdfDriverOption = 8336;
  static constexpr int32_t kPdfOtherPrinterOption = 8337;
  static constexpr int32_t kPdfDriverOther = 4;
  // The plug-in the sound host found, which starts the plug-in chain.
  void SetDefaultPluginPath(std::string path) { m_defaultPluginPath = std::move(path); }

  // Requests that the next new document reads when it is created.
  static constexpr uint32_t kRequestRecognize = 0x1;
  static constexpr uint32_t kRequestConvertMidi = 0x2;
  static constexpr uint32_t kRequestScanEnabled = 0x1000;
  static constexpr uint32_t kRequestRecovery = 0x10000;
  static constexpr uint32_t kRequestNewMidi = 0x20000;
  uint32_t m_nDocRequestFlags = 0;
  // Milliseconds of the steady clock when the object was made.
  const uint64_t m_nStartTick;

  // The music font file of the program's resources: 1 when it is there to
  // be read, else 0. Sets the face name either way.
  int CheckMusicFont();
  // Copies each sample page image that the user's sample folder lacks from
  // the program's resources. A file already there, even one that cannot be
  // read, is never replaced; a failed copy leaves nothing behind.
  void InstallSampleImages();
  // The sample folder in the user's documents, with a trailing '/'; empty
  // when the documents folder cannot be had.
  static std::string GetSampleImagesFolder();
  // Counts this start in setting 146; answers the new count.
  int32_t CountLaunch();
  // An OK/Cancel box asked by a worker thread, shown on the user-interface
  // thread while the worker waits: 1 OK, 2 Cancel; 0 at once without a
  // main window.
  static int AskFromWorker(const std::string& text, const std::string& caption);
  // Hands a file, web address or "mailto:" address to the desktop's opener
  // and returns without waiting; false when the opener could not start.
  // The caller shows the wait cursor while it runs.
  static bool OpenWithShell(const std::string& target);

 private:
  std::array<uint8_t, 4> m_pdfPrinters{};
  std::string m_defaultPluginPath;
};

// The five sample page images, in the order they are installed.
inline constexpr const char* kSampleImageNames[] = {"Chorale.tif", "Fandango.tif", "Brevane.tif", "Guitar.tif",
                                                    "Songbook.tif"};
// Where the program keeps them, below its folder.
inline constexpr char kSampleResourceFolder[] = "resources/samples/";
// Where the music font file lives, below the program's folder.
inline constexpr char kMusicFontResource[] = "resources/fonts/bravura.otf";
// The congratulation shown at each thousandth start; empty for other counts.
std::string LaunchMilestoneText(int32_t count);
