// The options dialog of the program: every option the user edits, with the
// pages, group boxes and controls that show it.

#include <cstdio>
#include <string>
#include <vector>

#include "app/application/Varentolio4App.h"
#include "app/document/DocumentOptions.h"
#include "app/settings/OptionLines.h"
#include "instruments/templates/InstrumentTemplates.h"
#include "platform/strings/StringTable.h"
#include "score/file/Autosave.h"

namespace {

// Packs red into the low byte, green into the second and blue into the third, so Rgb(255, 170,
// 255) gives 0xFFAAFF and Rgb(204, 0, 0) gives 0x0000CC. Nothing is masked: a component above 255
// would run into the bits of the next one.
constexpr uint32_t Rgb(uint32_t r, uint32_t g, uint32_t b) { return r | (g << 8) | (b << 16); }

constexpr int32_t kChangeButton = 52004;
constexpr int32_t kColourLabelRight = 250;
// The height of a colour row. The nineteen rows of kScoreColours take 19 * 16 = 304 units against
// the 308 of their group, so another colour needs a taller group.
constexpr int32_t kColourLine = 16;

struct TColourOption {
  int32_t id;
  uint32_t colour;
  int32_t label;
};

// The order here is the order of the rows on the page, not that of the ids: 1569 and 1570 follow
// 1558, and 1561 comes last.
constexpr TColourOption kScoreColours[] = {
    {1552, Rgb(0, 0, 0), 52005},         {1553, Rgb(255, 170, 255), 52006}, {1554, Rgb(0, 0, 0), 52007},
    {1555, Rgb(204, 0, 0), 52008},       {1556, Rgb(0, 204, 0), 52009},     {1557, Rgb(0, 0, 204), 52010},
    {1558, Rgb(153, 153, 153), 52011},   {1569, Rgb(128, 128, 128), 52033}, {1570, Rgb(0, 64, 128), 64224},
    {1559, Rgb(153, 153, 153), 52012},   {1560, Rgb(255, 153, 153), 52013}, {1562, Rgb(153, 255, 153), 52014},
    {1563, Rgb(153, 153, 255), 52015},   {1564, Rgb(128, 128, 64), 52016},  {1568, Rgb(215, 237, 249), 52031},
    {1565, Rgb(255, 255, 0), 52017},     {1567, Rgb(57, 214, 255), 52027},  {1566, Rgb(255, 255, 255), 52018},
    {1561, Rgb(255, 255, 192), 52028},
};

constexpr int32_t kFirstChannelColour = 1284;
constexpr uint32_t kChannelColours[16] = {
    Rgb(0, 0, 0),     Rgb(255, 0, 0),   Rgb(0, 255, 0),   Rgb(0, 0, 255),     Rgb(0, 255, 255), Rgb(255, 0, 255),
    Rgb(255, 255, 0), Rgb(255, 128, 0), Rgb(128, 128, 128), Rgb(128, 0, 0),  Rgb(0, 128, 0),   Rgb(0, 0, 128),
    Rgb(0, 128, 128), Rgb(128, 0, 128), Rgb(128, 128, 0), Rgb(192, 192, 192),
};

// The instrument of each staff of a new score, by parts a system: option id
// and template index, top staff first.
struct TInstrumentDefault {
  int32_t id;
  int32_t instrument;
};
// The outer index gives the row and its label, the inner one the column. The instrument is a
// position in the list of CInstrumentTemplates, so reordering the templates changes what these
// defaults mean.
const std::vector<std::vector<TInstrumentDefault>> kInstrumentGrid = {
    {{1872, 9}},
    {{1873, 0}, {1874, 1}},
    {{1875, 21}, {1876, 0}, {1877, 1}},
    {{1878, 66}, {1879, 67}, {1880, 0}, {1881, 1}},
};
constexpr int32_t kGridColumn = 100;
constexpr int32_t kGridRow = 25;

// Group boxes have fixed coordinates on the page, so another check box in a group means a taller
// box and new positions for the boxes below it.
void DeclareUserInterfacePage(COptionLines& lines) {
  lines.Owner().BeginPage(50002);
  lines.Group(51003, {0, 0, 500, 70});
  lines.Check(64, true, 52019);
  lines.Check(68, true, 52044);
  lines.Group(53017, {0, 80, 500, 130});
  lines.Check(83, true, 64219);
  lines.Group(52029, {0, 140, 500, 230});
  lines.Check(65, false, 52030);
  lines.Check(66, false, 52032);
  lines.Group(52035, {0, 240, 500, 310});
  lines.Check(67, true, 52036);
  lines.Group(54050, {0, 320, 500, 430});
  lines.Check(8249, false, 54052);
  lines.Check(530, false, 54067);
}

void DeclarePageTypePage(COptionLines& lines) {
  lines.Owner().BeginPage(50028);
  lines.Group(50029, {0, 0, 500, 80});
  lines.ListThenLabel(50, 0, {46008, 46007, 46009}, 52040);
  lines.ListThenLabel(51, 0, {46005, 46006}, 52041);
}

void DeclareUnitsPage(COptionLines& lines) {
  IPropertiesOwner& owner = lines.Owner();
  owner.BeginPage(50000);
  lines.Group(51000, {0, 0, 500, 50});
  lines.ListThenLabel(48, 0, {52000, 52001}, 52002);
  lines.Group(51001, {0, 50, 500, 160});
  // The option comes before its controls. The control calls carry no option id, so the order of
  // the calls is what ties a control to its option.
  owner.DeclareDouble(49, lines.FromRegistry(), 4.3);
  // The line the user measures on the screen.
  owner.AddStaticText("", lines.LineRect(0, 460, 3), kDecoration, true, Rgb(0, 0, 0));
  lines.Skip(10);
  owner.AddStaticTextId(52003, lines.LineRect(0, COptionLines::kWidth, 40), kDecoration);
  lines.Skip(44);
  lines.Number(0, 100, false, 0, 100);
}

void DeclareTablaturePage(COptionLines& lines) {
  IPropertiesOwner& owner = lines.Owner();
  owner.BeginPage(52046);
  lines.Group(52046, {0, 0, 500, 70});
  lines.Check(72, true, 52047);
  owner.DeclareInt(70, lines.FromRegistry(), 4);
  lines.Number(0, 60, true, 0, 80);
  lines.Label(52048, 90, COptionLines::kWidth);
}

// A colour option: its label, the button that changes it, the field that shows it.
void ColourRow(COptionLines& lines, const TColourOption& option) {
  IPropertiesOwner& owner = lines.Owner();
  owner.DeclareDword(option.id, lines.FromRegistry(), option.colour);
  // The label, the button and the field share a line, at 0 to 250, 260 to 330 and 340 to 400; the
  // Skip at the end moves on to the next row.
  lines.Label(option.label, 0, kColourLabelRight);
  owner.AddButton(kChangeButton, lines.LineRect(260, 330, kColourLine - 1), kMainControl);
  owner.AddStaticText("", lines.LineRect(340, 400, kColourLine - 1), kValueDisplay);
  lines.Skip(kColourLine);
}

void DeclareColourPage(COptionLines& lines) {
  lines.Owner().BeginPage(50001);
  lines.Group(51002, {0, 0, 500, 308});
  for (const TColourOption& option : kScoreColours) ColourRow(lines, option);
  lines.Group(52042, {0, 320, 500, 370});
  lines.Check(1539, false, 52043);
}

// Builds a stepped grid: row 0 offers one staff, row 3 four. The template names are read once, and
// every drop-down list gets the same names in template order.
void DeclareInstrumentGrid(COptionLines& lines) {
  IPropertiesOwner& owner = lines.Owner();
  std::vector<std::string> names;
  const CInstrumentTemplates templates;
  for (int i = 0; i < templates.GetCount(); ++i) names.push_back(templates.GetName(i));
  // Leaves a free line for the column headings, which are added later at Top() - kGridRow.
  lines.Skip(kGridRow);
  for (size_t row = 0; row < kInstrumentGrid.size(); ++row) {
    const std::vector<TInstrumentDefault>& staves = kInstrumentGrid[row];
    for (size_t staff = 0; staff < staves.size(); ++staff) {
      owner.DeclareInt(staves[staff].id, lines.FromRegistry(), staves[staff].instrument);
      // Column 0 belongs to the row labels, so staff 0 starts at 100 and staff 3 at 400. Each list
      // is 95 wide, which leaves a gap of 5.
      const int32_t left = kGridColumn * static_cast<int32_t>(staff + 1);
      owner.AddDropDownList(names, lines.LineRect(left, left + kGridColumn - 5, 200), kMainControl, false);
      // The rest is done once a row, with the top staff. Headings use strings 12002 to 12006 and
      // row labels 12007 to 12010, so these ids must stay consecutive.
      if (staff > 0) continue;
      lines.Label(12007 + static_cast<int32_t>(row), 0, kGridColumn - 1);
      if (row > 0) continue;
      // The column headings stand above the first row.
      const int32_t top = lines.Top() - kGridRow;
      for (int32_t column = 0; column < 5; ++column) {
        owner.AddStaticTextId(12002 + column, {kGridColumn * column, top, kGridColumn * (column + 1) - 1, top + 20},
                              kDecoration);
      }
    }
    lines.Skip(kGridRow);
  }
}

void DeclareMidiPage(COptionLines& lines) {
  IPropertiesOwner& owner = lines.Owner();
  owner.BeginPage(50005);
  lines.Group(12001, {0, 0, 500, 150});
  DeclareInstrumentGrid(lines);
  lines.Group(51005, {0, 160, 500, 392});
  const std::string format = LoadString(51006);
  for (int32_t k = 0; k < 16; ++k) {
    owner.DeclareDword(kFirstChannelColour + k, lines.FromRegistry(), kChannelColours[k]);
    char label[64];
    // String 51006 is the format and must hold no more than one conversion, one that takes an
    // unsigned int. Channels are shown from 1, so k = 0 gives 1 and k = 15 gives 16; a label
    // longer than 63 characters is cut.
    std::snprintf(label, sizeof label, format.c_str(), static_cast<unsigned>(k + 1));
    owner.AddStaticText(label, lines.LineRect(0, 150, 13), kDecoration);
    owner.AddStaticText("", lines.LineRect(160, 220, 13), kValueDisplay);
    owner.AddButton(kChangeButton, lines.LineRect(230, 300, 13), kMainControl);
    lines.Skip(14);
  }
}

void DeclareNotificationsPage(COptionLines& lines) {
  IPropertiesOwner& owner = lines.Owner();
  owner.BeginPage(50004);
  lines.Group(51004, {0, 0, 500, 70});
  lines.ListThenLabel(769, 0, {52020, 52021, 52022}, 52023);
  lines.Check(770, true, 52024);
  // Kept with the page, changed only by the code that asks the question.
  owner.DeclareBool(539, lines.FromRegistry(), true);
  lines.Group(50003, {0, 80, 500, 190});
  lines.Check(80, true, 52025);
  lines.Check(1061, true, 52026);
  lines.Check(1063, true, 50006);
  lines.Group(50007, {0, 200, 500, 270});
  lines.ListThenLabel(1442, 1, {50010, 50011}, 50008);
  lines.Check(1443, true, 50009);
  lines.Group(50027, {0, 280, 500, 330});
  lines.Check(81, true, 52034);
}

// A button that starts a command: the id is declared with a command number where other options
// have a default value. The scanning page and the PDF page both use it.
void CommandButton(COptionLines& lines, int32_t id, uint32_t command, int32_t label) {
  lines.Owner().DeclareCommand(id, command);
  lines.Owner().AddButton(label, lines.LineRect(0, 300, 24), kMainControl);
  lines.Skip(COptionLines::kFieldLine);
}

void DeclareScanningPage(COptionLines& lines) {
  lines.Owner().BeginPage(50037);
  lines.Group(50037, {0, 0, 500, 70});
  CommandButton(lines, 217, 32868, 50068);
}

}  // namespace

// Creates the property set before anything is declared in it, then adds the pages in the order of
// the calls. One COptionLines serves the program's own pages; DeclareScoreOptionPages gets the
// application itself instead.
void CVarentolio4App::DeclareOptions() {
  CreatePropertySet(true);
  SetTitle(LoadString(54017));
  COptionLines lines(*this, true);
  DeclareUserInterfacePage(lines);
  DeclarePageTypePage(lines);
  DeclareUnitsPage(lines);
  DeclareTablaturePage(lines);
  DeclareColourPage(lines);
  DeclareMidiPage(lines);
  DeclareNotificationsPage(lines);
  DeclareScanningPage(lines);

  BeginPage(50049);
  lines.Group(50050, {0, 0, 500, 250});
  // The first printer present, in the order of the list, becomes the default choice: with PDF995
  // and PDFCreator present it is kPdf995, and with none of the three it stays 0. DetectPdfPrinters
  // has to run earlier, since it records which printers are present.
  int32_t pdfDriver = 0;
  for (EPdfPrinter printer : {kCutePdf, kPdf995, kPdfCreator}) {
    if (IsPdfPrinterPresent(printer)) {
      pdfDriver = printer;
      break;
    }
  }
  lines.ListThenLabel(8336, pdfDriver, {50051, 50052, 50053, 50054, 50055}, 50056);
  DeclareString(8337, true, "", false);
  lines.Label(50057, 0, COptionLines::kLabelRight);
  AddStaticText("", lines.LineRect(COptionLines::kFieldLeft, 400, 20), kValueDisplay);
  AddButton(50058, lines.LineRect(410, COptionLines::kWidth, 22), kMainControl);
  lines.Skip(COptionLines::kFieldLine + 10);
  CommandButton(lines, 8339, 33221, 50059);
  CommandButton(lines, 8340, 33222, 50060);
  CommandButton(lines, 8341, 33223, 50061);

  DeclareScoreOptionPages(*this);

  // Whether the overlay stays the score window's view mode, as the Close
  // Overlay question last answered.
  DeclareBool(73, true, false);

  // The autosave rule and the number of edits between two saves of a
  // document's recovery file; a user expects a crash to lose little, so the
  // rule is on and every tenth edit saves.
  DeclareInt(CAutosave::kRuleOption, true, 1);
  DeclareInt(CAutosave::kActionsOption, true, 10);
}
