#pragma once
// Writes out the performed order of a part's bar columns: repeated sections
// pass by pass (with their endings), and Da Capo, Dal Segno, Fine and Coda
// instructions followed. Everything it reads sits on the barlines between the
// columns; it changes nothing in the score.

#include <array>
#include <cstdint>
#include <vector>

class CBarlineChunk;
class CPart;
class CSystemManager;
class TPlayOrder;

// The passes of a repeated section in which one of its columns is played.
struct TPassMask {
  // Bit k: the column plays in pass k+1. Every bit until an ending is met.
  static constexpr uint32_t kEveryPass = 0xffffffffu;
  // Masks are 32 bits wide, so no section has more passes than this.
  static constexpr int32_t kMaxPasses = 32;

  uint32_t Mask = kEveryPass;
  // The passes of a repeat nested inside an ending of the section, and its
  // repeat count; 0 when there is none.
  uint32_t InnerMask = 0;
  int32_t InnerCount = 0;

  // By pass: how often the repeat nested in that pass plays.
  using TNestedCounts = std::array<int32_t, kMaxPasses>;

  // Spreads the passes out: a pass that holds a nested repeat (a bit of
  // innerUnion) becomes as many passes as that repeat plays, the first with
  // this column's own choice and the rest only where the column belongs to
  // the nested repeat. Every column of a section is given the same counts,
  // so that their passes stay aligned. Passes beyond the mask's width are
  // dropped.
  void Expand(uint32_t innerUnion, int32_t passes, const TNestedCounts& nestedCounts);
};

class CRepeatUnroller {
 public:
  explicit CRepeatUnroller(const CPart* part);

  void Run(TPlayOrder& order);

 private:
  static constexpr int kJumpKinds = 13;
  // What a section returns when a jump out of it ended the whole walk.
  static constexpr int32_t kStopped = 0x7fffffff;

  void ScanJumps();
  void Play(TPlayOrder& order, int32_t first, int32_t last);
  int32_t PlayRepeat(TPlayOrder& order, int32_t start, int32_t end);
  // The column of the section's last pass after a jump inside it, or -1 when
  // the walk leaves the section for good.
  int32_t FollowJumpsAtLastPass(TPlayOrder& order, int32_t g, const CBarlineChunk* right, int32_t start,
                                int32_t closing, bool& stopped);
  // The first column (from 0) whose left (atLeft) or right barline holds the
  // kind; a final barline that holds it, with atLeft, gives the column count;
  // -1 when none holds it.
  int32_t FindJumpColumn(int32_t kind, bool atLeft) const;
  bool StartsInsideRepeat() const;
  // A To Coda waits until the part's al-Coda jump has been followed.
  bool CodaAllowed() const;

  int32_t FollowDaCapoAlCoda(TPlayOrder& order);
  int32_t FollowDalSegnoAlCoda(TPlayOrder& order);
  void FollowDaCapoAlFine(TPlayOrder& order);
  void FollowDaCapoAlSegno(TPlayOrder& order);
  void FollowDalSegnoAlFine(TPlayOrder& order);
  void FollowDalSegno(TPlayOrder& order);
  void FollowToCoda(TPlayOrder& order);

  // True the first time; marks the kind taken.
  bool Take(int32_t kind);
  bool NotTaken(const CBarlineChunk* barline, int32_t kind) const;
  const CBarlineChunk* LeftOf(int32_t column) const;
  const CBarlineChunk* RightOf(int32_t column) const;
  void Write(TPlayOrder& order, int32_t column);

  const CPart* Part = nullptr;
  const CSystemManager* Grid = nullptr;
  int32_t m_count = 0;
  std::vector<int32_t> PlayCounts;
  std::array<bool, kJumpKinds> Taken{};
  std::array<bool, kJumpKinds> Present{};
  bool StopAtCoda = false;
  bool StopAtFine = false;
  bool StopAtDaCapo = false;
  bool JumpsOnRepeatOnly = false;
};
