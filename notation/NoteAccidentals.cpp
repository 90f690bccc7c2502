/*
 * Maps an accidental code to its pitch change, its extent and its palette command, each through a
 * switch on AccidentalKind, so parentheses affect only the extent.
 */
#include "editing/undo/CommandIds.h"
#include "notation/NoteAccidentals.h"

int32_t AccidentalAlteration(int32_t code) {
  // Code 36, a flat in parentheses, reduces to 32 and gives -1. Code 40 stays 40, matches no case
  // and gives 0.
  switch (AccidentalKind(code)) {
    case kAccidentalCodeFlat: return -1;
    case kAccidentalCodeDoubleFlat: return -2;
    case kAccidentalCodeSharp: return 1;
    case kAccidentalCodeDoubleSharp: return 2;
    default: return 0;
  }
}

TAccidentalExtent AccidentalExtent(int32_t code) {
  const bool parens = HasParentheses(code);
  switch (AccidentalKind(code)) {
    case kAccidentalCodeNatural: return {3, 3, parens ? 6 : 3};
    // Parentheses also lengthen the lower reach here: code 32 gives {4, 2, 3}, code 36 gives {4,
    // 3, 6}.
    case kAccidentalCodeFlat: return {4, parens ? 3 : 2, parens ? 6 : 3};
    case kAccidentalCodeDoubleFlat: return {4, parens ? 3 : 2, parens ? 8 : 6};
    case kAccidentalCodeSharp: return {3, 3, parens ? 6 : 4};
    case kAccidentalCodeDoubleSharp: return {1, 1, parens ? 6 : 4};
    default: return {};
  }
}

uint32_t AccidentalTool(int32_t code) {
  switch (AccidentalKind(code)) {
    case kAccidentalCodeNatural: return cmd::kToolNatural;
    case kAccidentalCodeFlat: return cmd::kToolFlat;
    case kAccidentalCodeDoubleFlat: return cmd::kToolDoubleFlat;
    case kAccidentalCodeSharp: return cmd::kToolSharp;
    case kAccidentalCodeDoubleSharp: return cmd::kToolDoubleSharp;
    default: return 0;
  }
}
