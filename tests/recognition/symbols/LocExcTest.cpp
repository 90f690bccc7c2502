/*
 * Checks the text each localiser exception gives of itself, that copies keep their values, and
 * which errors a handler for the common base catches. The table test raises each class through a
 * stored callable and reads the text through the base reference. The last test uses nested
 * handlers to show that one allocation error passes the base handler by.
 */
#include <gtest/gtest.h>

#include <functional>

#include "recognition/symbols/LocExc.h"

TEST(LocExc, EachClassDescribesItselfWithItsValues) {
  struct Case {
    std::function<void()> raise;
    const char* text;
  };
  const Case cases[] = {
      {[] { throw CLocExc(); }, "CLocExc - unknown"},
      {[] { throw CLocExc_BadNum(-3); }, "CLocExc_BadNum(-3)"},
      {[] { throw CLocExc_BadNumStave(64); }, "CLocExc_BadNumStave(64)"},
      {[] { throw CLocExc_BadNumStem(256); }, "CLocExc_BadNumStem(256)"},
      {[] { throw CLocExc_BadNumNote(16); }, "CLocExc_BadNumNote(16)"},
      {[] { throw CLocExc_BadStaveParamsTrBufNum(11); }, "CLocExc_BadStaveParamsTrBufNum(11)"},
      {[] { throw CLocExc_BadRect(0, 5, 0, 9); }, "CLocExc_BadRect(0,5,0,9)"},
      {[] { throw CLocExc_NoEmptyStem(); }, "CLocExc_NoEmptyStem"},
      {[] { throw CLocExc_NoStemsInBeam(); }, "CLocExc_NoStemsInBeam"},
      {[] { throw CLocExc_NoMemory(); }, "CLocExc_NoMemory"},
      {[] { throw CLocExc_NoEmptyNote(); }, "CLocExc_NoEmptyNote"},
      {[] { throw CLocExc_NoTakenNote(); }, "CLocExc_NoTakenNote"},
      {[] { throw CLocExc_NoEmptyNoteTry(); }, "CLocExc_NoEmptyNoteTry"},
      {[] { throw CLocExc_NotRecognizedBeam(); }, "CLocExc_NotRecognizedBeam"},
      {[] { throw CLocExc_BadStaveParams(); }, "CLocExc_BadStaveParams"},
      {[] { throw CLocExc_BadStaveParamsTrBuf(); }, "CLocExc_BadStaveParamsTrBuf"},
      {[] { throw CLocExc_BadStaveParamsCut(); }, "CLocExc_BadStaveParamsCut"},
  };
  for (const Case& c : cases) {
    std::string text;
    try {
      // Should nothing be thrown, the text stays empty and the comparison below fails, so a silent
      // case cannot pass.
      c.raise();
    } catch (const CLocExc& e) {  // every one is caught by a base handler
      // The handler holds a reference, so the object is not sliced and the derived class's text is
      // what comes back through the base.
      text = e.GetText();
    }
    EXPECT_EQ(text, c.text);
  }
}

TEST(LocExc, CopiesKeepTheirValues) {
  // Four different values, so a copy that swapped or dropped a coordinate would show in the text.
  const CLocExc_BadRect rect(1, 2, 3, 4);
  const CLocExc_BadRect copy(rect);
  EXPECT_EQ(copy.GetText(), "CLocExc_BadRect(1,2,3,4)");
  const CLocExc_BadNumStave stave(7);
  const CLocExc_BadNumStave staveCopy = stave;
  EXPECT_EQ(staveCopy.number, 7);
  EXPECT_EQ(staveCopy.GetText(), "CLocExc_BadNumStave(7)");
}

TEST(LocExc, AllocationFailureOfTheSignsPassIsOutsideTheFamily) {
  // If the error derived from the base, the inner handler would take it and the outer one would
  // never run. Code that catches only the base therefore lets this error through.
  bool caughtAsLocExc = false;
  bool caughtOwn = false;
  try {
    try {
      throw CLocLostLocalizerAllocateError();
    } catch (const CLocExc&) {
      caughtAsLocExc = true;
    }
  } catch (const CLocLostLocalizerAllocateError&) {
    caughtOwn = true;
  }
  EXPECT_FALSE(caughtAsLocExc);
  EXPECT_TRUE(caughtOwn);
}
