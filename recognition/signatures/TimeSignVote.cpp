/*
 * Settles one time signature for a system by tallying its staves' codes. Upper and lower numbers
 * are voted on separately, so the winning pair may be one that no stave read. Symbols have their
 * own tally, which competes with both. Two independent helpers test how many staves still carry a
 * code and grow a rectangle within the page.
 */
#include "recognition/signatures/TimeSignVote.h"

#include <algorithm>
#include <array>

namespace {

// A slot for every number of one or two figures: beats up to 99, notes up
// to the 64th.
constexpr int kVoteSlots = 100;
using TTimeVoteTally = std::array<int, kVoteSlots>;

void CountTimeVote(TTimeVoteTally& tally, int value) {
  if (value >= 1 && value < kVoteSlots) ++tally[static_cast<size_t>(value)];
}

// The slot of most votes, a later slot winning a tie; the last slot when
// none has a vote.
int VoteWinner(const TTimeVoteTally& tally) {
  // With no votes the returned slot's tally is 0, so callers must test the count, not the slot.
  int best = kVoteSlots - 1;
  int votes = 0;
  for (int slot = 1; slot < kVoteSlots; ++slot) {
    if (tally[static_cast<size_t>(slot)] > 0 && tally[static_cast<size_t>(slot)] >= votes) {
      best = slot;
      votes = tally[static_cast<size_t>(slot)];
    }
  }
  return best;
}

// An 8 or a 9 is often a misread 3: as many votes for 3 give 3.
int PreferThree(const TTimeVoteTally& tally, int winner) {
  if ((winner == 8 || winner == 9) && tally[3] == tally[static_cast<size_t>(winner)]) return 3;
  return winner;
}

}  // namespace

TSystemTimeVote VoteSystemTimeSignature(std::span<const int> codes) {
  TTimeVoteTally numerators{}, denominators{}, symbols{};
  for (const int code : codes) {
    if (code >= 256) {
      CountTimeVote(numerators, code >> 8);
      CountTimeVote(denominators, code & 0xFF);
    } else if (code >= 1) {
      CountTimeVote(symbols, code);
    }
  }
  const int numerator = PreferThree(numerators, VoteWinner(numerators));
  const int denominator = PreferThree(denominators, VoteWinner(denominators));
  const int symbol = VoteWinner(symbols);
  const int numeratorVotes = numerators[static_cast<size_t>(numerator)];
  const int denominatorVotes = denominators[static_cast<size_t>(denominator)];
  const int symbolVotes = symbols[static_cast<size_t>(symbol)];
  const int staves = static_cast<int>(codes.size());
  TSystemTimeVote vote;
  vote.symbol = symbolVotes > numeratorVotes || symbolVotes > denominatorVotes;
  if (vote.symbol) {
    // A symbol short of half the staves, rounded up (3 of 5), leaves code 0; the digits are not
    // tried instead.
    if (symbolVotes > 0 && symbolVotes >= (staves + 1) / 2) vote.code = symbol;
    return vote;
  }
  if (numeratorVotes == 0 || denominatorVotes == 0) return vote;
  // Both counts are at least 1 here, so an upper 8 is dropped only when each number has a single
  // vote among two or more staves; a lone stave keeps its 8.
  if (numerator == 8 && numeratorVotes + denominatorVotes <= std::min(std::max(staves, 1), 2)) return vote;
  vote.code = numerator * 256 + denominator;
  return vote;
}

bool KeepsSystemTimeSignature(std::span<const int> codes) {
  const auto kept = std::count_if(codes.begin(), codes.end(), [](int code) { return code != 0; });
  // Multiplying avoids a rounded-down quarter: of 5 staves, 1 is too few (4 < 5) and 2 suffice.
  return 4 * kept >= static_cast<long>(codes.size());
}

TRleRect GrowRect16(const TRleRect& rect, int dx, int dy, int pageWidth, int pageHeight) {
  TRleRect grown;
  grown.Set(std::max(rect.left - dx, 0), std::max(rect.top - dy, 0), std::min(rect.right + dx, pageWidth),
            std::min(rect.bottom + dy, pageHeight));
  return grown;
}
