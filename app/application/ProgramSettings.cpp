// The options the program keeps for itself: counters, last folders, dialog
// defaults, editing and playback defaults. None has a place in the options
// dialog.

#include <string>

#include "app/application/Varentolio4App.h"
#include "notation/DynamicsLevels.h"
#include "platform/keyboard/KeyCodes.h"
#include "platform/paths/Paths.h"
#include "platform/strings/StringTable.h"

namespace {

constexpr bool R = true;   // taken from the settings file
constexpr bool N = false;  // starts at its default at every start

// Selects which of the owner's Declare calls a table row goes to.
enum class EKind { kInt, kBool, kDword };

// One row of the tables below. The value is 64 bits wide so that a negative int such as -25 and
// the full range of an unsigned double word both fit; Declare narrows it to the type the kind asks
// for.
struct TSetting {
  int32_t id;
  EKind kind;
  int64_t value;
  bool fromRegistry;
};

// Declared in this order.
constexpr TSetting kCounters[] = {
    {144, EKind::kInt, 0, R},
    {145, EKind::kInt, 0, R},
    {146, EKind::kInt, 0, R},
};

// The kind must agree with the way a setting is read: the run statistics read 178 with
// GetSettingDword, so it is a kDword here. Rows marked N are the ones that do not come back from
// the settings file.
constexpr TSetting kDialogDefaults[] = {
    {160, EKind::kDword, 3, R},      {176, EKind::kDword, 4194560, R}, {177, EKind::kInt, 0, R},
    {178, EKind::kDword, 0, R},      {96, EKind::kBool, 1, R},         {224, EKind::kInt, 0, R},
    {225, EKind::kInt, 2, R},        {226, EKind::kInt, 3, R},         {230, EKind::kInt, 4, R},
    {227, EKind::kInt, 317, R},      {228, EKind::kInt, 400, R},       {229, EKind::kInt, 50, R},
    {193, EKind::kInt, 0, R},        {194, EKind::kInt, 1, R},         {195, EKind::kInt, 1, R},
    {197, EKind::kDword, 0, R},      {196, EKind::kDword, 13369376, R}, {208, EKind::kDword, 0x196, R},
    {209, EKind::kInt, 350, R},      {210, EKind::kInt, -25, R},       {213, EKind::kInt, 0, R},
    {214, EKind::kBool, 1, R},       {215, EKind::kBool, 1, R},        {216, EKind::kInt, 8, R},
    {513, EKind::kInt, 0, N},        {525, EKind::kInt, 1, N},         {515, EKind::kBool, 0, N},
    {544, EKind::kBool, 0, R},       {545, EKind::kBool, 1, R},        {546, EKind::kBool, 0, R},
    {82, EKind::kBool, 1, R},        {517, EKind::kBool, 1, N},        {533, EKind::kBool, 1, N},
    {522, EKind::kBool, 1, N},       {547, EKind::kBool, 0, N},        {519, EKind::kBool, 0, R},
    {520, EKind::kBool, 0, N},       {523, EKind::kBool, 0, N},        {529, EKind::kBool, 0, N},
    {524, EKind::kInt, 0, N},        {1025, EKind::kInt, 40, R},       {1026, EKind::kInt, 110, R},
    {1027, EKind::kInt, 25, R},      {1028, EKind::kInt, 40, R},       {1029, EKind::kInt, 110, R},
    {1023, EKind::kInt, 40, R},      {1024, EKind::kInt, 90, R},       {1047, EKind::kInt, 100, R},
    {1048, EKind::kInt, 150, R},     {1049, EKind::kInt, 100, R},      {1050, EKind::kInt, 35, R},
    {1030, EKind::kInt, 8, R},
};

constexpr TSetting kEditingDefaults[] = {
    {1051, EKind::kInt, 100, R}, {1052, EKind::kInt, 50, R},
};

constexpr TSetting kArticulationDefaults[] = {
    {1067, EKind::kInt, 0, R},  {1062, EKind::kInt, 32, R},  {1068, EKind::kInt, 50, R},  {1064, EKind::kInt, 30, R},
    {1065, EKind::kInt, 25, R}, {1066, EKind::kInt, 50, R},  {1280, EKind::kInt, 100, R}, {1281, EKind::kInt, 100, R},
    {1282, EKind::kInt, 0, R},  {1283, EKind::kInt, 1, R},
};

constexpr TSetting kPlaybackDefaults[] = {
    {1429, EKind::kBool, 1, R}, {1430, EKind::kBool, 0, R}, {1431, EKind::kBool, 1, R}, {1432, EKind::kBool, 1, R},
    {1433, EKind::kBool, 1, R}, {1434, EKind::kInt, 42, R}, {1435, EKind::kInt, 42, R}, {1436, EKind::kInt, 120, R},
    {1437, EKind::kInt, 90, R}, {1438, EKind::kInt, 0, R},  {1439, EKind::kInt, 9, R},  {1440, EKind::kBool, 0, R},
    {1441, EKind::kInt, 2, R},  {1444, EKind::kBool, 0, R}, {784, EKind::kInt, 6, R},   {785, EKind::kInt, 1, R},
    {786, EKind::kInt, 2, R},   {787, EKind::kInt, 0, R},   {788, EKind::kInt, 0, R},   {789, EKind::kInt, 1, R},
    {1536, EKind::kInt, 0, R},  {1537, EKind::kInt, 0, R},
};

// MIDI volume of the dynamics levels 0 to 15.
constexpr int32_t kFirstDynamicsVolume = 1031;

// Eight settings, 1053 to 1060.
constexpr int32_t kFirstDurationDefault = 1053;
// "a tempo" stands for the score's default tempo unless set.
constexpr int32_t kATempoDefault = 1067;

// The computer keyboard's drum keys: MIDI note and the character of its key.
struct TDrumKey {
  int32_t note;
  char character;
};
// Each note stands here once. A note without a row has no key at the start.
constexpr TDrumKey kDrumKeys[] = {
    {35, 'z'}, {36, 'x'}, {38, 'c'}, {40, 'v'}, {41, 'a'}, {42, 'n'}, {44, 'm'}, {45, 's'},
    {46, ','}, {48, 'd'}, {49, 'j'}, {51, 'h'}, {54, 'b'}, {63, 'g'}, {64, 'f'}, {81, 'k'},
};
// The setting of a note is 1301 plus its MIDI number, so the 128 notes take 1301 to 1428. The
// playback settings go on at 1429, which leaves no room for more.
constexpr int32_t kFirstNoteKey = 1301;

// Passes a row on with its value converted to the declared type; for a bool, any value but 0
// counts as true.
void Declare(IPropertiesOwner& owner, const TSetting& setting) {
  switch (setting.kind) {
    case EKind::kInt: owner.DeclareInt(setting.id, setting.fromRegistry, static_cast<int32_t>(setting.value)); break;
    case EKind::kBool: owner.DeclareBool(setting.id, setting.fromRegistry, setting.value != 0); break;
    case EKind::kDword: owner.DeclareDword(setting.id, setting.fromRegistry, static_cast<uint32_t>(setting.value)); break;
  }
}

// Takes the array by reference so that its length comes from the type, and a row added to a table
// needs no count changed elsewhere.
template <size_t n>
void DeclareAll(IPropertiesOwner& owner, const TSetting (&settings)[n]) {
  for (const TSetting& setting : settings) Declare(owner, setting);
}

// The key code for a note, or 0 when kDrumKeys has none. Note 36 gives the code of 'x', which
// DeclareSettings stores as the default of setting 1301 + 36 = 1337.
uint32_t NoteKey(int32_t note) {
  for (const TDrumKey& key : kDrumKeys) {
    if (key.note == note) return KeyCodeOfCharacter(key.character);
  }
  return 0;
}

}  // namespace

// Creates the settings set first, since the declarations after it go into that set.
// m_defaultPluginPath must have its value before this runs, because it is read here for the
// default of setting 1824.
void CVarentolio4App::DeclareSettings() {
  CreateSettingsSet(true);
  DeclareAll(*this, kCounters);
  DeclareString(147, R, "", false);
  DeclareAll(*this, kDialogDefaults);
  // Levels 0 to 15 take the ids 1031 to 1046, right before 1047 in kDialogDefaults; a further
  // level would collide with that row.
  for (int32_t level = 0; level < 16; ++level) {
    DeclareInt(kFirstDynamicsVolume + level, R, DeclaredDynamicsVolume(level));
  }
  DeclareAll(*this, kEditingDefaults);
  // The defaults rise in steps of 30, from 30 for setting 1053 to 240 for setting 1060.
  for (int32_t k = 0; k < 8; ++k) DeclareInt(kFirstDurationDefault + k, R, 30 * (k + 1));
  DeclareInt(kATempoDefault, R, 0);
  DeclareAll(*this, kArticulationDefaults);
  for (int32_t note = 0; note < 128; ++note) DeclareDword(kFirstNoteKey + note, R, NoteKey(note));
  DeclareAll(*this, kPlaybackDefaults);

  const std::string documents = GetDocumentsFolder();
  DeclareString(265, R, "", false);
  for (int32_t id : {266, 267, 268}) DeclareString(id, R, documents, false);
  // The folder and the string are joined as they stand, with no separator put between them.
  DeclareString(269, R, documents + LoadString(63539), false);
  DeclareBool(1809, R, true);
  std::string chain = m_defaultPluginPath;
  // A chain that is not empty ends in a line feed: "a" becomes "a\n", "a\n" stays as it is, and an
  // empty path stays empty.
  if (!chain.empty() && chain.back() != '\n') chain += '\n';
  DeclareString(1824, R, chain, false);
  DeclareBool(1825, R, false);
  DeclareBool(1827, R, true);
}
