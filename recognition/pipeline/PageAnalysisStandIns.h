#pragma once
// The symbol sequence hands the page, once its symbols are emitted and
// before the localiser page is cleared, to a function the caller installs
// (tools and tests look at what the page holds); its answer 0 fails the page.
// Stave detection is real; a function installed for it replaces it and fills
// the stave table itself (and may report a skew). Each setter returns the
// function it replaces; none is to be changed while pages are recognised.

#include <functional>
#include <string_view>

struct TPageState;
struct TRecogJob;
struct TStaveTable;

using StaveDetectionFunction = std::function<int(TPageState& page, TStaveTable& staves)>;
StaveDetectionFunction SetStaveDetection(StaveDetectionFunction detect);

using SymbolSequenceFunction = std::function<int(TPageState& page, TRecogJob& job)>;
SymbolSequenceFunction SetSymbolSequence(SymbolSequenceFunction recognise);

// Test seam: a function called with each stage's name as the stage begins,
// inside the stage's timing, so that a test can make any one stage fail as a
// fault inside it would, or end the page before the stage by cancelling the
// page's job.
using SymbolStepSeam = std::function<void(std::string_view step, TPageState& page)>;
SymbolStepSeam SetSymbolStepSeam(SymbolStepSeam seam);
