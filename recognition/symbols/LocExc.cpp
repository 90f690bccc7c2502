/*
 * Turns localiser faults into diagnostic text and keeps a tally, per thread, of the elements
 * dropped because of them. NoteDroppedElement reduces a fault's text to its bare name, so that
 * faults of one kind at different places share one entry. TakeDroppedElements joins the entries
 * into one string and resets the tally, so it has to run on the same thread that noted the drops.
 */
#include "recognition/symbols/LocExc.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

std::string Numbered(const char* name, int number) {
  return std::string(name) + "(" + std::to_string(number) + ")";
}

}  // namespace

std::string CLocExc::GetText() const { return "CLocExc - unknown"; }
std::string CLocExc_BadNum::GetText() const { return Numbered("CLocExc_BadNum", number); }
std::string CLocExc_BadNumStave::GetText() const { return Numbered("CLocExc_BadNumStave", number); }
std::string CLocExc_BadNumStem::GetText() const { return Numbered("CLocExc_BadNumStem", number); }
std::string CLocExc_BadNumNote::GetText() const { return Numbered("CLocExc_BadNumNote", number); }

std::string CLocExc_BadStaveParamsTrBufNum::GetText() const {
  return Numbered("CLocExc_BadStaveParamsTrBufNum", number);
}

std::string CLocExc_BadRect::GetText() const {
  return "CLocExc_BadRect(" + std::to_string(left) + "," + std::to_string(top) + "," +
         std::to_string(right) + "," + std::to_string(bottom) + ")";
}

std::string CLocExc_NoEmptyStem::GetText() const { return "CLocExc_NoEmptyStem"; }
std::string CLocExc_NoStemsInBeam::GetText() const { return "CLocExc_NoStemsInBeam"; }
std::string CLocExc_NoMemory::GetText() const { return "CLocExc_NoMemory"; }
std::string CLocExc_NoEmptyNote::GetText() const { return "CLocExc_NoEmptyNote"; }
std::string CLocExc_NoTakenNote::GetText() const { return "CLocExc_NoTakenNote"; }
std::string CLocExc_NoEmptyNoteTry::GetText() const { return "CLocExc_NoEmptyNoteTry"; }
std::string CLocExc_NotRecognizedBeam::GetText() const { return "CLocExc_NotRecognizedBeam"; }
std::string CLocExc_BadStaveParams::GetText() const { return "CLocExc_BadStaveParams"; }
std::string CLocExc_BadStaveParamsTrBuf::GetText() const { return "CLocExc_BadStaveParamsTrBuf"; }
std::string CLocExc_BadStaveParamsCut::GetText() const { return "CLocExc_BadStaveParamsCut"; }
// The text is the reason alone, without the type's name, so such a fault would be tallied under
// its reason, up to the first parenthesis.
std::string CLocExc_StepFault::GetText() const { return reason; }

namespace {

// Each worker recognises one page at a time on its own thread.
thread_local int t_droppedElements = 0;
// A list searched from the front, not a sorted map, because the report gives the kinds in the
// order first met.
thread_local std::vector<std::pair<std::string, int>> t_droppedFaults;

}  // namespace

void NoteDroppedElement(const CLocExc& fault) {
  ++t_droppedElements;
  // The fault's name without the numbers that say where.
  std::string name = fault.GetText();
  // "CLocExc_BadNumStem(7)" becomes "CLocExc_BadNumStem". Without a parenthesis find returns npos,
  // and substr then keeps the whole text.
  name = name.substr(0, name.find('('));
  const auto known = std::find_if(t_droppedFaults.begin(), t_droppedFaults.end(),
                                  [&name](const auto& kind) { return kind.first == name; });
  if (known != t_droppedFaults.end()) {
    ++known->second;
  } else {
    t_droppedFaults.emplace_back(std::move(name), 1);
  }
}

TDroppedElements TakeDroppedElements() {
  // The count is read and set to zero in one step; the list of kinds is cleared only after its
  // text is built.
  TDroppedElements taken{std::exchange(t_droppedElements, 0), {}};
  for (const auto& [name, count] : t_droppedFaults) {
    if (!taken.faults.empty()) taken.faults += ", ";
    taken.faults += name + " " + std::to_string(count);
  }
  t_droppedFaults.clear();
  return taken;
}
