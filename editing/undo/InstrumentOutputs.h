#pragma once
// The port and channel of every instrument of a document as a command found
// them. The automatic channel assignment runs where a command ends, after
// its steps: what it moved joins the command's undo step, an abort puts it
// back, and while an undo or a redo applies a step, the assignment is held,
// so that the history returns to the channels each state had.
//
//   const TInstrumentOutputs before = TakeInstrumentOutputs(document);
//   ...                                  // the command and its flush
//   RecordInstrumentMoves(step, document, before);

#include <cstdint>
#include <vector>

class CMidiInstrumentSet;
class CMultiOperation;
class CVarentolio4Doc;

struct TInstrumentOutput {
  uint32_t id = 0;
  int port = 0;
  int channel = 0;
};
using TInstrumentOutputs = std::vector<TInstrumentOutput>;

// Empty without a document.
TInstrumentOutputs TakeInstrumentOutputs(CVarentolio4Doc* document);
// A move in the step for every instrument still in the set that stands
// elsewhere than before.
void RecordInstrumentMoves(CMultiOperation& step, CVarentolio4Doc* document, const TInstrumentOutputs& before);
// Every instrument still in the set back where it stood before.
void RestoreInstrumentOutputs(CVarentolio4Doc* document, const TInstrumentOutputs& before);

// Holds the channel assignment of the document's instruments while it lives.
class CChannelHold {
 public:
  explicit CChannelHold(CVarentolio4Doc* document);
  CChannelHold(const CChannelHold&) = delete;
  CChannelHold& operator=(const CChannelHold&) = delete;
  ~CChannelHold();

 private:
  CMidiInstrumentSet* m_set = nullptr;
};
