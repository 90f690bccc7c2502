// The tool tables of the clicks and the property set-ups, as tables.

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "editing/controller/ClickTools.h"
#include "editing/controller/EditHost.h"
#include "editing/controller/PropertySetups.h"
#include "score/model/Tags.h"
#include "support/SettingsScope.h"

namespace {

// Each row is run through six lookups, so it proves both the code of the one that knows the tool
// and the 0 of the others. A tool that none of them knows, such as 16409, gives 0 throughout.
TEST(ClickTools, DurationsAccessoriesAndArticulations) {
  // Rows are filled by position, so a new field belongs at the end or every row has to be
  // rewritten.
  struct Case {
    int tool;
    int32_t note, rest, accidental, articulation, clef, barline;
  };
  // The rows sit on the edges of the runs. Notes go from 16400, code 1, to 16408, code 9, and
  // 16409 is already outside; rests do the same from 16422 to 16430. Articulation kinds do not
  // follow the tool numbers: 16441 is 14, but 16443 is 5.
  const std::vector<Case> cases = {
      {16400, 1, 0, 0, 0, 0, 0},  {16403, 4, 0, 0, 0, 0, 0},   {16408, 9, 0, 0, 0, 0, 0},
      {16409, 0, 0, 0, 0, 0, 0},  {16422, 0, 1, 0, 0, 0, 0},   {16430, 0, 9, 0, 0, 0, 0},
      {16431, 0, 0, 0, 0, 0, 0},  {16416, 0, 0, 128, 0, 0, 0}, {16417, 0, 0, 192, 0, 0, 0},
      {16418, 0, 0, 32, 0, 0, 0}, {16419, 0, 0, 48, 0, 0, 0},  {16420, 0, 0, 8, 0, 0, 0},
      {16421, 0, 0, 0, 0, 0, 0},  {16434, 0, 0, 0, 1, 0, 0},   {16435, 0, 0, 0, 2, 0, 0},
      {16436, 0, 0, 0, 0, 0, 0},  {16437, 0, 0, 0, 3, 0, 0},   {16438, 0, 0, 0, 4, 0, 0},
      {16439, 0, 0, 0, 0, 0, 0},  {16441, 0, 0, 0, 14, 0, 0},  {16442, 0, 0, 0, 15, 0, 0},
      {16443, 0, 0, 0, 5, 0, 0},  {16446, 0, 0, 0, 8, 0, 0},   {16447, 0, 0, 0, 0, 1, 0},
      {16451, 0, 0, 0, 0, 5, 0},  {16455, 0, 0, 0, 0, 9, 0},   {16456, 0, 0, 0, 0, 0, 1},
      {16461, 0, 0, 0, 0, 0, 6},  {16462, 0, 0, 0, 0, 0, 0},   {16516, 0, 0, 0, 12, 0, 0},
      {16517, 0, 0, 0, 11, 0, 0}, {16548, 0, 0, 0, 13, 0, 0},  {16549, 0, 0, 0, 9, 0, 0},
      {16550, 0, 0, 0, 10, 0, 0},
  };
  for (const Case& k : cases) {
    EXPECT_EQ(TClickTools::NoteCode(k.tool), k.note) << k.tool;
    EXPECT_EQ(TClickTools::RestCode(k.tool), k.rest) << k.tool;
    EXPECT_EQ(TClickTools::AccidentalCode(k.tool), k.accidental) << k.tool;
    EXPECT_EQ(TClickTools::ArticulationKind(k.tool), k.articulation) << k.tool;
    EXPECT_EQ(TClickTools::ClefKind(k.tool), k.clef) << k.tool;
    EXPECT_EQ(TClickTools::BarlineKind(k.tool), k.barline) << k.tool;
  }
  // Deleting an articulation clears the byte its tool sets.
  const std::vector<std::pair<int, int>> bytes = {{16434, 0}, {16437, 1}, {16438, 2}, {16548, 3}, {16435, 4},
                                                  {16441, 5}, {16442, 6}, {16445, 7}, {16550, 8}, {16516, 9},
                                                  {16439, -1}, {16400, -1}};
  // The byte is not the articulation kind: 16548 has kind 13 but byte 3, and 16435 has kind 2 but
  // byte 4. Byte 0 is a real one, that of 16434, so a tool without a byte answers -1.
  for (const auto& [tool, byte] : bytes) EXPECT_EQ(TArticulations::ByteOfTool(tool), byte) << tool;
}

TEST(ClickTools, MeasureSymbolsHaveTheirLabelTagAndKind) {
  const uint32_t dyns = MakeTag("dyns");
  const uint32_t temp = MakeTag("temp");
  struct Case {
    int tool;
    uint32_t label, tag;
    int32_t kind;
  };
  // A kind has meaning only together with its tag: kind 1 stands under both temp and pedl. The
  // label does not identify a tool either, since 16536 and 16545 share 44039 and differ by kinds 0
  // and 9.
  const std::vector<Case> cases = {
      {16554, 44017, dyns, 13}, {16508, 44018, dyns, 3},  {16509, 44019, dyns, 4},  {16510, 44020, dyns, 5},
      {16511, 44021, dyns, 6},  {16558, 44022, dyns, 15}, {16512, 44023, dyns, 7},  {16513, 44024, dyns, 8},
      {16514, 44025, dyns, 9},  {16515, 44026, dyns, 10}, {16555, 44027, dyns, 14}, {16518, 44028, temp, 1},
      {16525, 44035, temp, 8},  {16562, 44185, temp, 9},  {16532, 44036, MakeTag("pedl"), 1},
      {16533, 44037, MakeTag("pedl"), 0},           {16536, 44039, MakeTag("fing"), 0},
      {16545, 44039, MakeTag("fing"), 9},           {16551, 44038, MakeTag("brth"), 0},
  };
  for (const Case& k : cases) {
    const TMeasureSymbolTool* symbol = FindMeasureSymbolTool(k.tool);
    // The checks below read through the pointer, so a tool that is not found has to end the test
    // here.
    ASSERT_NE(symbol, nullptr) << k.tool;
    EXPECT_EQ(symbol->label, k.label) << k.tool;
    EXPECT_EQ(symbol->tag, k.tag) << k.tool;
    EXPECT_EQ(symbol->kind, k.kind) << k.tool;
  }
  // The rows above are only a sample of the table; the count notices an entry added or lost
  // elsewhere in it.
  EXPECT_EQ(MeasureSymbolTools().size(), 33u);
  EXPECT_EQ(FindMeasureSymbolTool(16528), nullptr);  // the metronome mark has its dialog
  // The set drops repeated tools, so the two sizes agree only if no tool has two entries.
  std::set<int> tools;
  for (const TMeasureSymbolTool& s : MeasureSymbolTools()) tools.insert(s.tool);
  EXPECT_EQ(tools.size(), MeasureSymbolTools().size());
}

TEST(ClickTools, JumpTimeAndKeyTools) {
  // Kinds do not run with the tool numbers: 16464 is 2 and 16463 is 3. The last row, 16468, is no
  // jump and answers 0, which leaves eleven jumps, the size expected of the table.
  const std::vector<std::pair<int, int32_t>> jumps = {{16462, 1}, {16464, 2}, {16463, 3}, {16465, 4},
                                                      {16466, 5}, {16467, 6}, {16470, 7}, {16471, 8},
                                                      {16472, 9}, {16559, 11}, {16560, 12}, {16468, 0}};
  for (const auto& [tool, kind] : jumps) EXPECT_EQ(JumpKindOfTool(tool), kind) << tool;
  EXPECT_EQ(JumpTools().size(), 11u);

  struct Time {
    int tool;
    int32_t numerator, denominator;
  };
  // A denominator of 0 is a valid entry: 16475, the tool clicked for cut time in ClickFileTest,
  // holds 2 and 0, while 16476 holds 2 and 2. Code that divides by the denominator must handle
  // these entries first.
  for (const Time& t : std::vector<Time>{{16474, 4, 0}, {16475, 2, 0}, {16476, 2, 2}, {16477, 2, 4},
                                         {16478, 3, 4}, {16479, 4, 4}, {16480, 3, 8}, {16481, 6, 8}}) {
    const TTimeSignatureTool* found = FindTimeSignatureTool(t.tool);
    ASSERT_NE(found, nullptr) << t.tool;
    EXPECT_EQ(found->numerator, t.numerator) << t.tool;
    EXPECT_EQ(found->denominator, t.denominator) << t.tool;
  }
  // 16497 is a time signature tool although it follows directly on the last key tool, 16496; the
  // end of this test checks that the key lookup refuses it.
  EXPECT_NE(FindTimeSignatureTool(16497), nullptr);

  ASSERT_EQ(KeySignatureTools().size(), 15u);
  const TKeySignatureTool* c = FindKeySignatureTool(16482);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->count, 0);
  EXPECT_EQ(c->kind, 0);
  // One tool without accidentals and two runs of seven make the fifteen. The runs are 16483 to
  // 16489 with kind 128 and 16490 to 16496 with kind 32, the same values AccidentalCode gives for
  // 16416 and 16418.
  for (int i = 1; i <= 7; ++i) {
    EXPECT_EQ(FindKeySignatureTool(16482 + i)->count, i);
    EXPECT_EQ(FindKeySignatureTool(16482 + i)->kind, 128);
    EXPECT_EQ(FindKeySignatureTool(16489 + i)->count, i);
    EXPECT_EQ(FindKeySignatureTool(16489 + i)->kind, 32);
  }
  EXPECT_EQ(FindKeySignatureTool(16497), nullptr);
}

TEST(ClickTools, SymbolToolsThatDeleteWholeObjects) {
  // This set cannot be derived from the measure symbol table: 16528 belongs here, yet
  // FindMeasureSymbolTool answers null for it.
  for (int tool : {16508, 16515, 16554, 16558, 16518, 16528, 16552, 16532, 16535, 16551, 16536, 16436, 16504,
                   16546, 16462, 16472, 16559, 16474, 16497, 16482, 16496, 16447, 16498, 16561, 16440, 16556, 16529,
                   16562}) {
    EXPECT_TRUE(TClickTools::IsSymbolDeleteTool(tool)) << tool;
  }
  // Several of these lie in gaps between tools that do qualify: 16473 between 16472 and 16474,
  // 16530 and 16531 between 16529 and 16532. A plain range test over the numbers would wrongly
  // take them in.
  for (int tool : {0, 16400, 16409, 16416, 16422, 16432, 16434, 16456, 16468, 16473, 16530, 16531, 16563}) {
    EXPECT_FALSE(TClickTools::IsSymbolDeleteTool(tool)) << tool;
  }
}

TEST(PropertySetups, EachSetUpAsTabled) {
  struct Case {
    EPropertySetup setup;
    uint32_t caption, label0, label1, question;
    int32_t minimum, maximum;
    int32_t setting0, setting1, default0, default1;
    bool applyToAll;
  };
  // The two hairpins share settings 1025 and 1026 in swapped order, so the start of one is the end
  // of the other, and their defaults 40 and 110 swap likewise. The decrescendo line has a pair of
  // its own. A label1 of 0 marks a set-up with a single value, and just those three rows have
  // applyToAll. Dynamics letters and tempo words carry setting 0 here because their settings
  // depend on the kind, as the next test shows.
  const std::vector<Case> cases = {
      {EPropertySetup::kHairpinCrescendo, 61450, 61448, 61449, 61447, 10, 127, 1025, 1026, 40, 110, false},
      {EPropertySetup::kHairpinDecrescendo, 61450, 61448, 61449, 61447, 10, 127, 1026, 1025, 110, 40, false},
      {EPropertySetup::kCrescendoLine, 61453, 61448, 61449, 61451, 10, 127, 1028, 1029, 40, 110, false},
      {EPropertySetup::kDecrescendoLine, 61454, 61448, 61449, 61452, 10, 127, 1024, 1023, 90, 40, false},
      {EPropertySetup::kSlur, 61482, 61479, 0, 61483, 10, 50, 1027, 0, 25, 0, true},
      {EPropertySetup::kDynamicsLetter, 61459, 61461, 0, 61460, 10, 127, 0, 0, 85, 0, true},
      {EPropertySetup::kTempoWord, 61456, 61455, 0, 61458, 20, 400, 0, 0, 120, 0, true},
      {EPropertySetup::kAccelerando, 61463, 61466, 61465, 61462, 100, 400, 1047, 1048, 100, 150, false},
      {EPropertySetup::kDescelerando, 61464, 61466, 61465, 61462, 15, 100, 1049, 1050, 100, 35, false},
      {EPropertySetup::kRitenuto, 63009, 61466, 61465, 61462, 15, 100, 1051, 1052, 100, 50, false},
  };
  for (const Case& k : cases) {
    const TPropertySetup& s = GetPropertySetup(k.setup);
    // A scoped enum does not stream into a failure message, so its number is printed.
    const int n = static_cast<int>(k.setup);
    EXPECT_EQ(s.caption, k.caption) << n;
    EXPECT_EQ(s.labels[0], k.label0) << n;
    EXPECT_EQ(s.labels[1], k.label1) << n;
    EXPECT_EQ(s.question, k.question) << n;
    EXPECT_EQ(s.minimum, k.minimum) << n;
    EXPECT_EQ(s.maximum, k.maximum) << n;
    EXPECT_EQ(s.settings[0], k.setting0) << n;
    EXPECT_EQ(s.settings[1], k.setting1) << n;
    EXPECT_EQ(s.defaults[0], k.default0) << n;
    EXPECT_EQ(s.defaults[1], k.default1) << n;
    EXPECT_EQ(s.applyToAll, k.applyToAll) << n;
    // A new dialog for each set-up keeps values of the previous one from satisfying the checks.
    CDynaChunkPropDlg dialog;
    LoadPropertySetup(s, dialog);
    // The second label decides the number of values: the slur has none and asks for one, a hairpin
    // asks for two.
    EXPECT_EQ(dialog.valueCount, k.label1 != 0 ? 2 : 1) << n;
    EXPECT_EQ(dialog.defaults[0], k.default0) << n;
  }
}

TEST(PropertySetups, DynamicsAndTempoWordDefaultsByKind) {
  // Indexed by kind. Kinds 3 to 10 climb in tens from 45 to 115; the others follow no formula and
  // need the table.
  const int32_t volumes[] = {0, 0, 0, 45, 55, 65, 75, 85, 95, 105, 115, 110, 110, 35, 125, 80};
  for (int32_t kind = 0; kind < 16; ++kind) {
    EXPECT_EQ(GetDynamicsDefaultVolume(kind), volumes[kind]) << kind;
    // The sixteen kinds fill settings 1031 to 1046. The next number, 1047, is already the
    // accelerando's first setting, so a further kind could not simply continue the run.
    EXPECT_EQ(GetDynamicsVolumeSetting(kind), 1031 + kind) << kind;
  }
  // Kinds outside 0 to 15, negative ones included, fall back to 85 and have no setting, which is
  // told by 0.
  for (int32_t kind : {16, 40, -1}) {
    EXPECT_EQ(GetDynamicsDefaultVolume(kind), 85) << kind;
    EXPECT_EQ(GetDynamicsVolumeSetting(kind), 0) << kind;
  }
  // Kinds count from 1, as 1052 itself is the ritenuto's second setting. Kind 3 gives setting 1055
  // and tempo 90.
  for (int32_t kind = 1; kind <= 8; ++kind) {
    EXPECT_EQ(GetTempoWordSetting(kind), 1052 + kind);
    EXPECT_EQ(GetTempoWordBuiltIn(kind), 30 * kind);
  }
  // Kind 9 breaks the run: its setting is 1067, not 1061, and its built-in tempo is 0, not 270.
  EXPECT_EQ(GetTempoWordSetting(9), 1067);
  EXPECT_EQ(GetTempoWordBuiltIn(9), 0);
  EXPECT_EQ(GetTempoWordSetting(10), 0);
  EXPECT_EQ(GetTempoWordBuiltIn(10), 120);

  // 1055 is the setting of kind 3, so the stored 77 wins over its built-in 90. 1067 is that of
  // kind 9, written and read back below.
  SettingsScope settings{{1055, 77}, {1067, 0}};
  EXPECT_EQ(GetTempoWordDefault(3), 77);
  EXPECT_EQ(GetTempoWordDefault(4), 120);  // undeclared: the built-in one
  EXPECT_EQ(GetTempoWordDefault(12), 120);
  SetTempoWordDefault(9, 88);
  EXPECT_EQ(GetTempoWordDefault(9), 88);
  SetTempoWordDefault(12, 99);  // keeps nothing
  EXPECT_EQ(GetTempoWordDefault(12), 120);
}

}  // namespace
