#include "editing/controller/ClickTools.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "score/model/Tags.h"

namespace {

struct TToolValue {
  int tool;
  int32_t value;
};

constexpr TToolValue kAccidentalCodes[] = {
    {16416, 128}, {16417, 192}, {16418, 32}, {16419, 48}, {16420, 8},
};

// Staccato, tenuto, accent, soft accent, the tremolo marks, bowings,
// sforzando and sforzato, turn, mordents.
constexpr TToolValue kArticulationKinds[] = {
    {16434, 1},  {16435, 2},  {16437, 3},  {16438, 4},  {16443, 5},  {16444, 6},  {16445, 7},  {16446, 8},
    {16549, 9},  {16550, 10}, {16517, 11}, {16516, 12}, {16548, 13}, {16441, 14}, {16442, 15},
};

constexpr uint32_t kDyns = MakeTag("dyns");
constexpr uint32_t kTemp = MakeTag("temp");
constexpr uint32_t kPedl = MakeTag("pedl");
constexpr uint32_t kFing = MakeTag("fing");
constexpr uint32_t kBrth = MakeTag("brth");

constexpr TMeasureSymbolTool kMeasureSymbols[] = {
    {16554, 44017, kDyns, 13},  // "Insert 'pppp' dynamics"
    {16508, 44018, kDyns, 3},   // "Insert 'ppp' dynamics"
    {16509, 44019, kDyns, 4},   // "Insert 'pp' dynamics"
    {16510, 44020, kDyns, 5},   // "Insert 'p' dynamics"
    {16511, 44021, kDyns, 6},   // "Insert 'mp' dynamics"
    {16558, 44022, kDyns, 15},  // "Insert 'fp' dynamics"
    {16512, 44023, kDyns, 7},   // "Insert 'mf' dynamics"
    {16513, 44024, kDyns, 8},   // "Insert 'f' dynamics"
    {16514, 44025, kDyns, 9},   // "Insert 'ff' dynamics"
    {16515, 44026, kDyns, 10},  // "Insert 'fff' dynamics"
    {16555, 44027, kDyns, 14},  // "Insert 'ffff' dynamics"
    {16518, 44028, kTemp, 1},   // "Insert 'Lento' tempo"
    {16519, 44029, kTemp, 2},   // "Insert 'Largo' tempo"
    {16520, 44030, kTemp, 3},   // "Insert 'Adagio' tempo"
    {16521, 44031, kTemp, 4},   // "Insert 'Andante' tempo"
    {16522, 44032, kTemp, 5},   // "Insert 'Allegro' tempo"
    {16523, 44033, kTemp, 6},   // "Insert 'Allegretto' tempo"
    {16524, 44034, kTemp, 7},   // "Insert 'Presto' tempo"
    {16525, 44035, kTemp, 8},   // "Insert 'Prestissimo' tempo"
    {16562, 44185, kTemp, 9},   // "Insert 'a tempo' tempo"
    {16532, 44036, kPedl, 1},   // "Insert pedal down 'Ped' mark"
    {16533, 44037, kPedl, 0},   // "Insert pedal down '*' mark"
    {16536, 44039, kFing, 0},   // "Insert rehearsal number"
    {16537, 44039, kFing, 1},
    {16538, 44039, kFing, 2},
    {16539, 44039, kFing, 3},
    {16540, 44039, kFing, 4},
    {16541, 44039, kFing, 5},
    {16542, 44039, kFing, 6},
    {16543, 44039, kFing, 7},
    {16544, 44039, kFing, 8},
    {16545, 44039, kFing, 9},
    {16551, 44038, kBrth, 0},  // "Insert breath mark"
};

constexpr TJumpTool kJumps[] = {
    {16462, 1},  // Da Capo al Coda
    {16464, 2},  // Dal Segno al Coda
    {16463, 3},  // Da Capo Al Fine
    {16465, 4},  // Da Capo Al Segno
    {16466, 5},  // Fine
    {16467, 6},  // Segno
    {16470, 7},  // Dal Segno al Fine
    {16471, 8},  // Coda
    {16472, 9},  // To Coda
    {16559, 11}, // Da Capo
    {16560, 12}, // Dal Segno
};

constexpr TTimeSignatureTool kTimeSignatures[] = {
    {16474, 4, 0}, {16475, 2, 0}, {16476, 2, 2}, {16477, 2, 4}, {16478, 3, 4},
    {16479, 4, 4}, {16480, 3, 8}, {16481, 6, 8}, {16497, 0, 0},
};

constexpr TKeySignatureTool kKeySignatures[] = {
    {16482, 0, 0},                                                    // C major
    {16483, 1, 128}, {16484, 2, 128}, {16485, 3, 128}, {16486, 4, 128},  // G, D, A, E
    {16487, 5, 128}, {16488, 6, 128}, {16489, 7, 128},                // B, F sharp, C sharp
    {16490, 1, 32},  {16491, 2, 32},  {16492, 3, 32},  {16493, 4, 32},   // F, B flat, E flat, A flat
    {16494, 5, 32},  {16495, 6, 32},  {16496, 7, 32},                 // D flat, G flat, C flat
};

// Ranges of the tools that delete the touched object whole: dynamics, tempo
// words and the metronome mark, decel., pedal marks, breath, rehearsal
// marks, legato, hairpins and crescendo lines, octave lines, jumps, time and
// key signatures, clefs, tuplets, trill, arpeggio, text, a tempo.
constexpr std::pair<int, int> kSymbolDeleteRanges[] = {
    {16508, 16515}, {16554, 16555}, {16558, 16558}, {16518, 16528}, {16552, 16552}, {16532, 16535},
    {16551, 16551}, {16536, 16545}, {16436, 16436}, {16504, 16507}, {16546, 16547}, {16462, 16467},
    {16470, 16472}, {16559, 16560}, {16474, 16481}, {16497, 16497}, {16482, 16496}, {16447, 16455},
    {16498, 16503}, {16561, 16561}, {16440, 16440}, {16556, 16556}, {16529, 16529}, {16562, 16562},
};

int32_t Lookup(std::span<const TToolValue> table, int tool, int32_t none) {
  const auto it = std::find_if(table.begin(), table.end(), [tool](const TToolValue& e) { return e.tool == tool; });
  return it == table.end() ? none : it->value;
}

template <typename Entry>
const Entry* FindTool(std::span<const Entry> table, int tool) {
  const auto it = std::find_if(table.begin(), table.end(), [tool](const Entry& e) { return e.tool == tool; });
  return it == table.end() ? nullptr : &*it;
}

}  // namespace

int32_t TClickTools::AccidentalCode(int tool) { return Lookup(kAccidentalCodes, tool, 0); }
int32_t TClickTools::ArticulationKind(int tool) { return Lookup(kArticulationKinds, tool, 0); }

bool TClickTools::IsSymbolDeleteTool(int tool) {
  return std::any_of(std::begin(kSymbolDeleteRanges), std::end(kSymbolDeleteRanges),
                     [tool](const auto& range) { return tool >= range.first && tool <= range.second; });
}

std::span<const TMeasureSymbolTool> MeasureSymbolTools() { return kMeasureSymbols; }
const TMeasureSymbolTool* FindMeasureSymbolTool(int tool) { return FindTool(MeasureSymbolTools(), tool); }

std::span<const TJumpTool> JumpTools() { return kJumps; }
int32_t JumpKindOfTool(int tool) {
  const TJumpTool* jump = FindTool(JumpTools(), tool);
  return jump ? jump->kind : 0;
}

std::span<const TTimeSignatureTool> TimeSignatureTools() { return kTimeSignatures; }
const TTimeSignatureTool* FindTimeSignatureTool(int tool) { return FindTool(TimeSignatureTools(), tool); }

std::span<const TKeySignatureTool> KeySignatureTools() { return kKeySignatures; }
const TKeySignatureTool* FindKeySignatureTool(int tool) { return FindTool(KeySignatureTools(), tool); }
