/*
 * Builds a document's option pages by pairing each option id and its default with the control that
 * shows it. COptionLines keeps the position on the page and tells through FromRegistry whether
 * options start from stored settings. The score pages do so, for a document or any other owner
 * passed to DeclareScoreOptionPages, while text symbols and playback start from fixed defaults.
 * Everything on one line is placed before Skip moves down.
 */
#include "app/document/DocumentOptions.h"

#include <memory>
#include <string>

#include "app/document/Varentolio4Doc.h"
#include "app/settings/OptionLines.h"
#include "app/settings/PropertiesOwner.h"
#include "platform/strings/StringTable.h"

namespace {

constexpr char kDefaultTextFace[] = "Times New Roman";
constexpr char kMeasureNumberFace[] = "Arial";

// One row of the text-symbol table: its label and the id of its face option;
// bold, italic, underline and size follow the face's id in that order.
struct TTextSymbolRow {
  int32_t label;
  int32_t face;
  const char* defaultFace;
  bool bold;
  bool italic;
};

// The face ids are at least six apart, which leaves room for a row's five options: 8256 is the
// face, 8257 bold, 8258 italic, 8259 underline and 8260 size. The last row starts at 8293, past
// the button's command at 8292.
constexpr TTextSymbolRow kTextSymbolRows[] = {
    {54006, 8256, kDefaultTextFace, true, true},  {54007, 8262, kDefaultTextFace, true, true},
    {54008, 8268, kDefaultTextFace, true, true},  {54009, 8274, kDefaultTextFace, true, true},
    {54010, 8280, kDefaultTextFace, true, true},  {54018, 8286, kDefaultTextFace, false, true},
    {53010, 8293, kMeasureNumberFace, false, false},
};

// Columns of the text-symbol table: label, face, bold, italic, underline, size.
constexpr int32_t kFaceLeft = 110;
constexpr int32_t kBoldLeft = 250;
constexpr int32_t kItalicLeft = 295;
constexpr int32_t kUnderlineLeft = 340;
constexpr int32_t kSizeLeft = 400;
constexpr int32_t kRowHeight = 28;
constexpr int32_t kTextSizeMin = 10;
constexpr int32_t kTextSizeMax = 300;

// A font face chosen from the installed faces: a string option with its list.
void FaceLine(COptionLines& lines, int32_t id, const char* defaultFace, int32_t left, int32_t right) {
  // Calls no Skip, so a row's label, check boxes and size field can go beside the list.
  IPropertiesOwner& owner = lines.Owner();
  owner.DeclareString(id, lines.FromRegistry(), defaultFace, false);
  // The dialog fills the list with the installed faces when it opens.
  owner.AddDropDownList({}, lines.LineRect(left, right, 120), kMainControl, true);
}

void DeclareTextSymbolPage(IPropertiesOwner& owner) {
  // False here and in the declarations below keeps these options off the stored settings, so a
  // document starts from the defaults in the table.
  COptionLines lines(owner, false);
  owner.BeginPage(54005);
  lines.Group(54005, {0, 0, 500, 260});
  bool headings = false;
  for (const TTextSymbolRow& row : kTextSymbolRows) {
    FaceLine(lines, row.face, row.defaultFace, kFaceLeft, kBoldLeft - 10);
    if (!headings) {
      // The column headings stand above the first row, declared with its face.
      const int32_t top = lines.Top();
      owner.AddStaticTextId(54011, {kFaceLeft, top - 20, kBoldLeft, top}, kDecoration);
      owner.AddStaticTextId(54012, {kBoldLeft, top - 20, kItalicLeft, top}, kDecoration);
      owner.AddStaticTextId(54013, {kItalicLeft, top - 20, kUnderlineLeft, top}, kDecoration);
      owner.AddStaticTextId(54014, {kUnderlineLeft, top - 20, kSizeLeft, top}, kDecoration);
      owner.AddStaticTextId(54015, {kSizeLeft, top - 20, COptionLines::kWidth, top}, kDecoration);
      headings = true;
    }
    lines.Label(row.label, 0, kFaceLeft - 10);
    // No row is underlined by default, so the table has no field for it. The order bold, italic,
    // underline must match both lefts and the ids face + 1 to face + 3.
    const bool styles[] = {row.bold, row.italic, false};
    const int32_t lefts[] = {kBoldLeft, kItalicLeft, kUnderlineLeft};
    for (int k = 0; k < 3; ++k) {
      owner.DeclareBool(row.face + 1 + k, false, styles[k]);
      owner.AddCheckBox(0, lines.LineRect(lefts[k], lefts[k] + 20, 20), kMainControl);
    }
    owner.DeclareInt(row.face + 4, false, 100);
    lines.Number(kTextSizeMin, kTextSizeMax, true, kSizeLeft, kSizeLeft + 70);
    lines.Skip(kRowHeight);
  }
  owner.DeclareCommand(8292, 33212);
  owner.AddButton(46033, lines.LineRect(0, 120, 24), kMainControl);
}

// List defaults count from 0, so 5 chooses the last of six entries and 2 the last of three. Ids
// 8240 and 8243 are kPartNames and kMeasureNumbers in the header; a change here must be made there
// too.
void DeclareSystemsPage(COptionLines& lines) {
  lines.Owner().BeginPage(53002);
  lines.Group(53003, {0, 0, 500, 50});
  lines.ListThenLabel(8240, 5, {53005, 53006, 53009, 53026, 53007, 53008}, 53004);
  lines.Group(53010, {0, 55, 250, 155});
  lines.Check(8241, true, 53011);
  lines.LabelThenNumber(8242, 1, 53012, 0, 100, false);
  lines.LabelThenList(8243, 2, {53013, 53014, 53015}, 53016);
  lines.Group(53022, {255, 55, 500, 105});
  lines.LabelThenList(8254, 0, {53024, 53025}, 53023);
  lines.Group(54033, {0, 160, 250, 210});
  lines.LabelThenList(8247, 0, {54035, 54036}, 54034);
  lines.Group(54037, {255, 160, 500, 210});
  lines.LabelThenList(8248, 0, {54039, 54049}, 54038);
  lines.Group(54053, {0, 270, 500, 365});
  lines.Check(8251, true, 54054);
  lines.Check(8252, true, 54066);
  lines.Check(8253, true, 54068);
}

void DeclareScoreSymbolsPage(COptionLines& lines) {
  IPropertiesOwner& owner = lines.Owner();
  owner.BeginPage(53001);
  lines.Group(54001, {0, 0, 250, 80});
  lines.ListThenLabel(8208, 0, {55008, 55009, 55010, 55011}, 55012);
  lines.Check(8209, false, 55024);
  lines.Group(54070, {0, 90, 250, 160});
  owner.DeclareString(8213, lines.FromRegistry(), kDefaultTextFace, false);
  lines.Label(54011, 0, 100);
  owner.AddDropDownList({}, lines.LineRect(110, 240, 120), kMainControl, true);
  lines.Skip(COptionLines::kFieldLine);
  lines.LabelThenNumber(8214, 100, 54015, kTextSizeMin, kTextSizeMax, true);
  lines.Group(54003, {260, 0, 500, 50});
  lines.Check(8225, true, 54004);
  lines.Group(54002, {260, 60, 500, 110});
  // The choice is kept as its place in the list: ApplyRehearsalMarkStyle tests this option,
  // kRehearsalMarks, for 1, the second entry. Swapping the entries would turn the style round.
  lines.ListThenLabel(8224, 0, {55013, 55014}, 55015);
}

void DeclarePageNumbersPage(COptionLines& lines) {
  lines.Owner().BeginPage(54019);
  lines.Group(54019, {0, 0, 350, 140});
  lines.ListThenLabel(8244, 2, {54020, 54021, 54022}, 54032);
  lines.ListThenLabel(8245, 2, {54024, 54025, 54023, 54026, 54027}, 54029);
  lines.ListThenLabel(8246, 1, {54030, 54031}, 54028);
  IPropertiesOwner& owner = lines.Owner();
  owner.DeclareInt(8300, lines.FromRegistry(), 1);
  lines.Number(1, 10000, true, COptionLines::kFieldLeft, COptionLines::kFieldLeft + 80);
  lines.Label(55025, 0, COptionLines::kLabelRight);
}

// A slider from 1 to 50 that shows its value beside it.
void SliderLine(COptionLines& lines, int32_t id, int32_t defaultValue, int32_t label) {
  IPropertiesOwner& owner = lines.Owner();
  owner.DeclareInt(id, lines.FromRegistry(), defaultValue);
  // The value stands from 440 to the line's right end, clear of the slider, which ends at 430.
  // Both defaults passed, 5 and 15, lie within the slider's 1 to 50.
  const TControlRect valueRect = lines.LineRect(440, COptionLines::kWidth, 20);
  owner.AddSlider(lines.LineRect(COptionLines::kFieldLeft, 430, 24), 1, 50, kMainControl, true, &valueRect, "%d");
  lines.Label(label, 0, COptionLines::kLabelRight);
  lines.Skip(COptionLines::kFieldLine);
}

void DeclarePlaybackPage(IPropertiesOwner& owner) {
  COptionLines lines(owner, false);
  owner.BeginPage(53017);
  lines.Group(53018, {0, 0, 500, 50});
  lines.ListThenLabel(doc_option::kGraceNotes, 1, {53019, 53020}, 53021);
  lines.Group(61607, {0, 55, 500, 105});
  lines.ListThenLabel(8321, 0, {61605, 61606}, 61604);
  lines.Group(61610, {0, 110, 500, 160});
  lines.Check(8322, false, 61611);
  lines.Group(61612, {0, 165, 500, 260});
  lines.Check(8323, false, 61613);
  SliderLine(lines, 8324, 5, 61614);
  SliderLine(lines, 8326, 15, 61615);
}

}  // namespace

// One set of lines serves all three pages; each page function calls BeginPage before adding its
// groups.
void DeclareScoreOptionPages(IPropertiesOwner& owner) {
  COptionLines lines(owner, true);
  DeclareSystemsPage(lines);
  DeclareScoreSymbolsPage(lines);
  DeclarePageNumbersPage(lines);
}

// Reuses the owner when DeclareDocumentSettings has already made it, as both fill the same
// m_properties. The property set is created before the pages, since their options are declared
// into it. ApplyRehearsalMarkStyle tests m_properties for null, so it may run before either.
void CVarentolio4Doc::DeclareDocumentOptions() {
  if (!m_properties) m_properties = std::make_unique<IPropertiesOwner>();
  IPropertiesOwner& owner = *m_properties;
  owner.CreatePropertySet(false);
  owner.SetTitle(LoadString(54016));
  DeclareTextSymbolPage(owner);
  DeclareScoreOptionPages(owner);
  DeclarePlaybackPage(owner);
}

// Puts kMeasureNumbersRestored into the settings set instead of the property set; no control is
// added for it. Its default, 2, equals that of kMeasureNumbers.
void CVarentolio4Doc::DeclareDocumentSettings() {
  if (!m_properties) m_properties = std::make_unique<IPropertiesOwner>();
  IPropertiesOwner& owner = *m_properties;
  owner.CreateSettingsSet(false);
  owner.DeclareInt(doc_option::kMeasureNumbersRestored, false, 2);
}
