// zidtool --scan: one page from a scanner (the first one listed, or the one
// named) written as a TIFF file, the way the scan dialog's final scan takes
// it; with --list, the scanners the scanner library finds.

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/cli/ZidToolCommands.h"
#include "images/gear/Gear.h"
#include "images/gear/GearHandle.h"
#include "images/library/ImageFiles.h"
#include "images/scan/ScanAcquire.h"
#include "images/scan/ScanEntry.h"
#include "images/scan/TwainSession.h"

namespace zidtool {

namespace {

struct TScanArgs {
  std::string out;
  int dpi = 300;
  bool grey = true;
  bool framed = false;
  TScanFrame frame;
};

bool ParseFrame(const std::string& text, TScanFrame* frame) {
  return std::sscanf(text.c_str(), "%lf,%lf,%lf,%lf", &frame->left, &frame->top, &frame->right, &frame->bottom) == 4 &&
         frame->left >= 0 && frame->top >= 0 && frame->right > frame->left && frame->bottom > frame->top;
}

bool ParseArgs(const std::vector<std::string>& args, TScanArgs* parsed) {
  if (args.empty() || args[0].starts_with("--")) return false;
  parsed->out = args[0];
  for (size_t i = 1; i < args.size(); ++i) {
    const bool hasValue = i + 1 < args.size();
    if (args[i] == "--bw") {
      parsed->grey = false;
    } else if (args[i] == "--dpi" && hasValue) {
      parsed->dpi = std::atoi(args[++i].c_str());
      if (parsed->dpi <= 0 || parsed->dpi > 4800) return false;
    } else if (args[i] == "--device" && hasValue) {
      ScanSelectSource(args[++i]);
    } else if (args[i] == "--frame" && hasValue) {
      if (!ParseFrame(args[++i], &parsed->frame)) return false;
      parsed->framed = true;
    } else {
      return false;
    }
  }
  return true;
}

// An empty list says so: silence would read as a command that did nothing.
int ListScanners() {
  const std::vector<std::string> names = TwainListSources();
  if (names.empty()) std::fprintf(stderr, "No scanner found.\n");
  for (const std::string& name : names) std::printf("%s\n", name.c_str());
  return 0;
}

}  // namespace

int ScanPage(const std::vector<std::string>& args) {
  if (args.size() == 1 && args[0] == "--list") return ListScanners();
  TScanArgs parsed;
  if (!ParseArgs(args, &parsed)) return Usage();
  // Queuing always succeeds; a setting the device refuses stays at its own value.
  (void)AddScanCapability(kScanXResolution, parsed.dpi);
  (void)AddScanCapability(kScanYResolution, parsed.dpi);
  (void)AddScanCapability(kScanBitDepth, parsed.grey ? 8 : 1);
  if (parsed.framed) {
    (void)SetScanFrame(parsed.frame.left, parsed.frame.top, parsed.frame.right, parsed.frame.bottom);
  }
  TImageHandle cell = nullptr;
  const int result = GearAcquire(false, &cell, parsed.grey);
  // Pages are held with their paper as set bits or, grey, inverted, as the
  // scan dialog hands them on; the writer turns them back.
  if (result == 0 && parsed.grey && GearImageInvert(cell) != 0) {
    (void)GearFree(&cell);  // the cell holds the scanned page, so the free cannot fail
    std::fprintf(stderr, "%s: the page could not be converted\n", parsed.out.c_str());
    return kExitFailed;
  }
  CGear page;
  if (cell) {
    page.TakeImage(cell);
    (void)GearFree(&cell);  // the cell was checked, so the free cannot fail
  }
  if (result != 0 || !page.GetImage()) {
    std::fprintf(stderr, "%s: no page was scanned%s\n", parsed.out.c_str(),
                 ScanWasCancelled() ? " (cancelled)" : "");
    return kExitFailed;
  }
  const int format = parsed.grey ? kFormatTiffNone : kFormatTiffGroup4;
  if (page.Save(parsed.out.c_str(), format, 0) != 0) {
    std::fprintf(stderr, "%s: the page could not be written\n", parsed.out.c_str());
    return kExitFailed;
  }
  int width = 0, height = 0, bits = 0;
  // The page was checked above, so its sizes are always given.
  (void)page.GetImageInfo(&width, &height, &bits);
  std::printf("%s: %d x %d pixels, %d bits, %d dpi\n", parsed.out.c_str(), width, height, bits, parsed.dpi);
  return 0;
}

}  // namespace zidtool
