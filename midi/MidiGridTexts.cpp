/*
 * Maps MIDI codes and grid columns to string ids and loads the texts. Sparse codes are searched
 * for in tables, while column titles and controller names are reached by adding an offset to a
 * first id, so those ids must stay consecutive and in order.
 */
#include "midi/MidiGridTexts.h"

#include <algorithm>
#include <utility>

#include "platform/strings/StringTable.h"

namespace {

// A code and the string id of its name; the last entry names every other.
template <size_t N>
std::string NameOf(const std::pair<int32_t, long> (&table)[N], int32_t code) {
  // The loop stops short of the last entry, whose code is never compared; it serves as the
  // fallback.
  for (size_t i = 0; i + 1 < N; ++i) {
    if (table[i].first == code) return LoadString(table[i].second);
  }
  return LoadString(table[N - 1].second);
}

constexpr std::pair<int32_t, long> kMetaTypes[] = {
    {0, 24850},  {1, 24851},  {2, 24852},  {3, 24853},  {4, 24854},  {5, 24855},  {6, 24856},
    {7, 24857},  {8, 24858},  {9, 24859},  {32, 24860}, {33, 24861}, {47, 24862}, {81, 24863},
    {84, 24864}, {88, 24865}, {89, 24866}, {127, 24867}, {-1, 24868},
};

constexpr std::pair<int32_t, long> kSystemMessages[] = {
    {240, 24870}, {241, 24871}, {242, 24872}, {243, 24873}, {246, 24874}, {247, 24875}, {248, 24876},
    {250, 24877}, {251, 24878}, {252, 24879}, {254, 24880}, {255, 24881}, {-1, 24882},
};

// Controller 7 loads 24907, so the names take up the ids 24900 to 25027.
constexpr long kFirstControllerName = 24900;

}  // namespace

std::string GridTitle(EMidiGridTitle title) { return LoadString(title); }

std::string BaseColumnTitle(int column, bool voice) {
  if (column < 0 || column > 9) return {};
  if (column == 0) return GridTitle(kTitleStatus);
  if (column == 1) return GridTitle(voice ? kTitleVoice : kTitleChannel);
  // "Time", "Duration", "Pitch", "P1" ... "P5" follow "Voice".
  return LoadString(kTitleVoice + column - 1);
}

std::string StatusName(int32_t status) {
  static constexpr std::pair<int32_t, long> kStatuses[] = {
      {128, 24840}, {144, 24841}, {160, 24842}, {176, 24843}, {192, 24844},
      {208, 24845}, {224, 24846}, {240, 24847}, {247, 24847}, {255, 24848},
  };
  // Codes must match exactly, so 145 finds nothing although 144 is listed: the caller has to strip
  // the channel first.
  for (const auto& [code, id] : kStatuses) {
    if (code == status) return LoadString(id);
  }
  return {};
}

std::string MetaTypeName(int32_t type) { return NameOf(kMetaTypes, type); }

std::string SystemMessageName(int32_t type) { return NameOf(kSystemMessages, type); }

std::string ControllerName(int32_t controller) {
  return LoadString(kFirstControllerName + std::clamp(controller, 0, 127));
}
