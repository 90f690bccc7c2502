#pragma once
// Broken preconditions inside the localisers and recognisers of one page: an
// index out of range, a missing parameter record, no free slot, an empty
// rectangle. Thrown by value and caught by the loop that works through stems,
// notes or candidates, which drops the current element and goes on; a step
// that cannot drop one element notes the fault on the localiser page, or lets
// it fly, and the page fails in that step. The text is for diagnostics.

#include <string>
#include <utility>

struct CLocExc {
  virtual ~CLocExc() = default;
  virtual std::string GetText() const;
};

struct CLocExc_BadNum : CLocExc {
  explicit CLocExc_BadNum(int n) : number(n) {}
  std::string GetText() const override;
  int number = 0;
};

struct CLocExc_BadNumStave : CLocExc_BadNum {
  using CLocExc_BadNum::CLocExc_BadNum;
  std::string GetText() const override;
};

struct CLocExc_BadNumStem : CLocExc_BadNum {
  using CLocExc_BadNum::CLocExc_BadNum;
  std::string GetText() const override;
};

struct CLocExc_BadNumNote : CLocExc_BadNum {
  using CLocExc_BadNum::CLocExc_BadNum;
  std::string GetText() const override;
};

struct CLocExc_BadStaveParamsTrBufNum : CLocExc_BadNum {
  using CLocExc_BadNum::CLocExc_BadNum;
  std::string GetText() const override;
};

struct CLocExc_BadRect : CLocExc {
  CLocExc_BadRect(int l, int t, int r, int b) : left(l), top(t), right(r), bottom(b) {}
  std::string GetText() const override;
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
};

struct CLocExc_NoEmptyStem : CLocExc {
  std::string GetText() const override;
};

struct CLocExc_NoStemsInBeam : CLocExc {
  std::string GetText() const override;
};

struct CLocExc_NoMemory : CLocExc {
  std::string GetText() const override;
};

struct CLocExc_NoEmptyNote : CLocExc {
  std::string GetText() const override;
};

struct CLocExc_NoTakenNote : CLocExc {
  std::string GetText() const override;
};

struct CLocExc_NoEmptyNoteTry : CLocExc {
  std::string GetText() const override;
};

struct CLocExc_NotRecognizedBeam : CLocExc {
  std::string GetText() const override;
};

struct CLocExc_BadStaveParams : CLocExc {
  std::string GetText() const override;
};

struct CLocExc_BadStaveParamsTrBuf : CLocExc {
  std::string GetText() const override;
};

struct CLocExc_BadStaveParamsCut : CLocExc {
  std::string GetText() const override;
};

// A fault that a step caught, noted on the localiser page and could not work
// around: raised once the step returns, so that the page fails in that step.
struct CLocExc_StepFault : CLocExc {
  explicit CLocExc_StepFault(std::string why) : reason(std::move(why)) {}
  std::string GetText() const override;
  std::string reason;
};

// An array of the signs pass that cannot be allocated; outside the CLocExc
// family, so no localiser handler catches it.
struct CLocLostLocalizerAllocateError {};

// A loop that drops its current element for a fault counts the drop here,
// on the thread that recognises the page: the runner takes the count after
// every stage, so that a stage that went on without some elements says how
// many and for which faults (zidtool --page --stages and --recognise print
// it) instead of looking whole.
void NoteDroppedElement(const CLocExc& fault);

struct TDroppedElements {
  int count = 0;
  // Each fault's name with its drops, in the order first met: "CLocExc_NoEmptyNote 3, CLocExc_BadRect 1".
  std::string faults;
};
// The drops counted on this thread since the last call.
TDroppedElements TakeDroppedElements();
