#pragma once
// The kinds of system the New Score dialog offers, in the order of its combo
// box, which is the order of the templates in "SysTempl.dat". Each entry is
// coded: a plus sign when the kind is offered for new parts (a minus sign
// otherwise), two digits for its staves, "T" for tablature, "P" for
// percussion, then the name.

#include <array>
#include <string>
#include <string_view>

struct TSystemTypeEntry {
  std::string name;
  bool forParts = false;
  int staves = 0;
  bool tablature = false;
  bool percussion = false;
};

inline constexpr int kSystemTypeCount = 18;
// "Custom": its staves, systems, bars and spacings are the user's own.
inline constexpr int kCustomSystemType = 17;
// Only the first eight kinds can be a new part.
inline constexpr int kPartSystemTypeRange = 8;

const std::array<std::string_view, kSystemTypeCount>& SystemTypeCodes();

// A code shorter than its five leading characters gives its name as empty
// and a staff count that is not two digits gives 0.
TSystemTypeEntry ParseSystemTypeCode(std::string_view code);
