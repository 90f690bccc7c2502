// Written by tools/training/write_table_sources.py from
// tools/training/symbol_nets.txt; change that table and run the script.

#include "recognition/classifiers/nets/SymbolNetTable.h"

namespace {

// Output i of the net answers entry i, so the order belongs to the trained weights and must not be
// sorted. The ids are 2 to 95 without 8, 93 in all, and 13 stands between 7 and 9: output 68
// answers 13, output 69 answers 9.
constexpr int32_t kAllNetClasses[] = {
    34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 48, 49,
    50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 66, 67, 68, 69, 70, 71,
    72, 73, 74, 75, 76, 77, 78, 79, 80, 81, 82, 83, 84, 85, 86, 87,
    88, 89, 90, 91, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 2, 3,
    4, 5, 6, 7, 13, 9, 10, 11, 12, 14, 15, 16, 27, 28, 29, 30,
    31, 32, 33, 60, 61, 62, 63, 64, 65, 92, 93, 94, 95,
};
// 171 is the last output of every net here but AllNet, MusicalSymbolsNet and NetDigits, so that id
// alone does not tell which net answered.
constexpr int32_t kDotNetClasses[] = {15, 171};
constexpr int32_t kFlagNetClasses[] = {202, 203, 204, 205, 206, 171};
// 113 is left out, which shifts the ids after it: outputs 0 to 16 answer 96 to 112, but output 17
// answers 114. Adding 96 to the output is right only up to 16.
constexpr int32_t kMusicalSymbolsNetClasses[] = {
    96, 97, 98, 99, 100, 101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111,
    112, 114, 115, 116, 117, 118, 119, 120, 121, 122, 123, 124, 125, 126, 127, 128,
    129, 130, 131, 132, 133, 134, 135, 136, 137, 138, 139, 140, 141, 142, 143, 144,
    145, 146, 147, 148, 149, 150, 151, 152, 153, 154, 155, 156, 157, 158, 159, 160,
    161, 162, 163, 164, 165, 166,
};
constexpr int32_t kNoteheadsNetClasses[] = {169, 170, 171};
constexpr int32_t kNetDigitsClasses[] = {17, 18, 19, 20, 21, 22, 23, 24, 25, 26};
// The ids jump from 180 to 183, so output 7 answers 180 and output 8 answers 183.
constexpr int32_t kTimeSignNumbersNetClasses[] = {173, 174, 175, 176, 177, 178, 179, 180, 183, 171};
constexpr int32_t kTrillNetClasses[] = {201, 171};
constexpr int32_t kRestsNetClasses[] = {114, 115, 116, 117, 194, 195, 197, 198, 199, 200, 171};
constexpr int32_t kSemicircleTimeSignNetClasses[] = {125, 126, 171};
constexpr int32_t kShortTieNetClasses[] = {207, 208, 171};
constexpr int32_t kSimileMarkNetClasses[] = {193, 171};
constexpr int32_t kSingleDigitsNetClasses[] = {18, 19, 20, 21, 22, 171};
constexpr int32_t kSolidNoteheadsNetClasses[] = {169, 170, 171};
constexpr int32_t kStemMiddlesNetClasses[] = {191, 171};
constexpr int32_t kStemNotesLinesNetClasses[] = {169, 171};
constexpr int32_t kStemNotesSpacesNetClasses[] = {169, 171};
constexpr int32_t kPedalsNetClasses[] = {158, 159, 171};
constexpr int32_t kWholeNotesOnLineNetClasses[] = {97, 171};
constexpr int32_t kWholeNotesOnSpaceNetClasses[] = {97, 171};
constexpr int32_t kWholeNotesNetClasses[] = {97, 171};

// A row's place is the value of its ENetKind, so moving or inserting a row needs the same change
// there. The weight count is 132830 plus 101 a class: 133032 for 2 classes, 142223 for 93. Names
// do not follow from types: WholeNotesOnLineNet is looked up as wholeNotesOnLinesNet.
constexpr TSymbolNetRow kSymbolNetRows[] = {
    {"AllNet", "all", 93, kAllNetClasses, 142223},
    {"DotNet", "dotNet", 2, kDotNetClasses, 133032},
    {"FlagNet", "flagNet", 6, kFlagNetClasses, 133436},
    {"MusicalSymbolsNet", "musicalSymbolsNet", 70, kMusicalSymbolsNetClasses, 139900},
    {"NoteheadsNet", "noteheadsNet", 3, kNoteheadsNetClasses, 133133},
    {"NetDigits", "digitRecognitionNet", 10, kNetDigitsClasses, 133840},
    {"TimeSignNumbersNet", "timeSignNumbersNet", 10, kTimeSignNumbersNetClasses, 133840},
    {"TrillNet", "TrillNet", 2, kTrillNetClasses, 133032},
    {"RestsNet", "restsNet", 11, kRestsNetClasses, 133941},
    {"SemicircleTimeSignNet", "semicircleTimeSignNet", 3, kSemicircleTimeSignNetClasses, 133133},
    {"ShortTieNet", "shortTieNet", 3, kShortTieNetClasses, 133133},
    {"SimileMarkNet", "SimileMarkNet", 2, kSimileMarkNetClasses, 133032},
    {"SingleDigitsNet", "SingleDigitsNet", 6, kSingleDigitsNetClasses, 133436},
    {"SolidNoteheadsNet", "solidNoteheadsNet", 3, kSolidNoteheadsNetClasses, 133133},
    {"StemMiddlesNet", "stemMiddlesNet", 2, kStemMiddlesNetClasses, 133032},
    {"StemNotesLinesNet", "stemNotesLinesNet", 2, kStemNotesLinesNetClasses, 133032},
    {"StemNotesSpacesNet", "stemNotesSpacesNet", 2, kStemNotesSpacesNetClasses, 133032},
    {"PedalsNet", "pedalsNet", 3, kPedalsNetClasses, 133133},
    {"WholeNotesOnLineNet", "wholeNotesOnLinesNet", 2, kWholeNotesOnLineNetClasses, 133032},
    {"WholeNotesOnSpaceNet", "wholeNotesOnSpacesNet", 2, kWholeNotesOnSpaceNetClasses, 133032},
    {"WholeNotesNet", "wholeNotesNet", 2, kWholeNotesNetClasses, 133032},
};

}  // namespace

// The span views a static array, so a net may keep a reference to its row for as long as the
// program runs.
std::span<const TSymbolNetRow> GetSymbolNetTable() { return kSymbolNetRows; }
