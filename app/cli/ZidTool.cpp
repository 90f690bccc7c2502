// zidtool: the score document's jobs from the command line, headless, as they
// run inside the application.
//
//   zidtool FILE.zid
//   zidtool --new OUT.zid [--title TEXT] [--composer TEXT] [--staves N] [--columns N]
//   zidtool --import-xml IN.xml OUT.zid [--notes LOG]
//   zidtool --import-midi IN.mid OUT.zid [--tuplets] [--voices N] [--check-reopen] [--check-play] [--played LOG]
//   zidtool --dump IN
//   zidtool --render IN OUT [--pages A-B] [--dpi N] [--pdf]

#include <cstdio>
#include <string>
#include <vector>

#include "app/application/Varentolio4App.h"
#include "app/cli/ZidToolCommands.h"
#include "editing/controller/SurfaceTextMeasure.h"
#include "platform/memory/HeapPages.h"
#include "platform/registry/RegistryFile.h"
#include "platform/registry/RegistryLocation.h"

namespace zidtool {

int Usage() {
  std::fprintf(stderr,
               "usage: zidtool FILE.zid\n"
               "       zidtool --new OUT.zid [--title TEXT] [--composer TEXT] [--staves N] [--columns N]\n"
               "       zidtool --import-xml IN.xml OUT.zid [--notes LOG]\n"
               "       zidtool --import-midi IN.mid OUT.zid [--tuplets] [--voices N] [--check-reopen] [--check-play] [--played LOG]\n"
               "       zidtool --import-niff IN.nif OUT.zid\n"
               "       zidtool --dump IN\n"
               "       zidtool --render IN OUT [--pages A-B] [--dpi N] [--pdf]\n"
               "       zidtool --play IN [OUT.wav] [--from BAR] [--to BAR]\n"
               "       zidtool --page IN.bmp|IN.tif [--stages]\n"
               "       zidtool --page-state IN.bmp|IN.tif STAGE OUT.state | --page-state IN.state\n"
               "       zidtool --recognise OUT.zid IN.bmp|IN.tif...\n"
               "       zidtool --templates [SysTempl.dat]\n"
               "       zidtool --pdf-to-tiff IN.pdf [OUT.tif] [--replace]\n"
               "       zidtool --scan OUT.tif [--device NAME] [--dpi N] [--bw] [--frame L,T,R,B] | --scan --list\n"
               "       zidtool --edit IN OUT [--bar N] [--row N] [--tool ID]... [--step S] [--at P] [--answer NAME=V]... ACTION\n"
               "       zidtool --edit IN OUT [--bar N] [--at P] --to Q --tempo T drag-tempo\n"
               "       zidtool --paste-bars IN FIRST[-LAST] INTO AT OUT.zid [--replace]\n"
               "       zidtool --classify IN.bmp|IN.tif LEFT,TOP,WIDTH,HEIGHT [--text | --digit] [--page N]\n"
               "       zidtool --midi-note IN OUT.zid BAR KEY [--key K] [--at TICK] [--length TICKS]\n");
  return kExitUsage;
}

namespace {

// A command's option and what runs it on the arguments after the option.
struct TCommand {
  const char* option;
  int (*run)(const std::vector<std::string>& args);
};

constexpr TCommand kCommands[] = {
    {"--new", WriteNewScore},
    {"--import-xml", ImportMusicXml},
    {"--import-midi", ImportMidi},
    {"--play-as-filed", PlayAsFiled},
    {"--import-niff", ImportNiff},
    {"--dump", DumpScoreFile},
    {"--render", RenderPages},
    {"--play", Play},
    {"--page", DescribePageFile},
    {"--page-state", SaveOrRunPageState},
    {"--recognise", RecognisePages},
    {"--templates", ListSystemTemplates},
    {"--pdf-to-tiff", ConvertPdfFile},
    {"--scan", ScanPage},
    {"--edit", EditScore},
    {"--paste-bars", PasteBars},
    {"--classify", ClassifyPageRectangle},
    {"--midi-note", EditMidiNote},
};

}  // namespace
}  // namespace zidtool

int main(int argc, char** argv) {
  using namespace zidtool;
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty()) return Usage();
  // Imports and large scores make their objects by the hundred thousand.
  ReserveHeapForLargePages(size_t{256} << 20);
  // The program's options, as the application declares them: new scores
  // take their page and score defaults from there.
  CRegistryFile registry(GetRegistryFilePath(kCompanyName, kApplicationName));
  CVarentolio4App app(&registry);
  app.InitSettings();
  // Imported and opened scores lay out their lyrics at the widths the pages draw.
  (void)TextMeasureMakerHook().Exchange(OwnSurfaceTextMeasureMaker());  // the program had none before
  for (const TCommand& command : kCommands) {
    if (args[0] == command.option) return command.run(std::vector<std::string>(args.begin() + 1, args.end()));
  }
  if (args.size() != 1 || args[0].starts_with("--")) return Usage();
  return Summarise(args[0]);
}
