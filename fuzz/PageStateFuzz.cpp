// A saved page state as `zidtool --page-state IN.state` takes it: read, and
// what reads is written again and must read back to the same bytes; then the
// stages after the saved one run on it, as they do on a state a test or a
// user kept. Pages of more than a strip of a letter page are only read: the
// stages' time grows with the page and the fuzzer wants many inputs a second.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "QuietImageReports.h"
#include "recognition/pipeline/PageRecognizer.h"
#include "recognition/pipeline/PageStateFile.h"
#include "recognition/pipeline/SavedPageJob.h"

namespace {

constexpr int64_t kLargestResumedPixels = 2500 * 1000;

void CheckRoundTrip(const TSavedPageState& state) {
  const std::vector<uint8_t> bytes = WritePageState(state);
  TSavedPageState again;
  std::string error;
  if (!ReadPageState(bytes, again, error)) FuzzFinding("a state as written does not read again");
  if (WritePageState(again) != bytes) FuzzFinding("a state read again writes other bytes");
}

void Resume(const TSavedPageState& state) {
  if (int64_t{state.bitmap.width} * state.bitmap.height > kLargestResumedPixels) return;
  CSavedPageJob job(state);
  if (!job.IsMade()) return;
  CPageRecognizer recogniser;
  const EPageResult result = recogniser.ResumePage(job.Job(), state, nullptr);
  if (result != EPageResult::kRecognised && recogniser.GetFailure().empty()) {
    FuzzFinding("a page failed without a reason");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  QuietImageReports();
  TSavedPageState state;
  std::string error;
  if (!ReadPageState(std::span<const uint8_t>(data, size), state, error)) {
    if (error.empty()) FuzzFinding("a state refused without a reason");
    return 0;
  }
  CheckRoundTrip(state);
  Resume(state);
  return 0;
}
