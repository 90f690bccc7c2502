#pragma once
// Until the page analysis stands, a page's outcome comes from here: a function
// that says whether the page is recognised, and may report a skew on a first
// attempt by setting the job's skew request. Without one every page succeeds.
// A recognised page is set up and finished in its worker's page builder, as
// the page analysis will do.

#include <functional>

class CProgressTask;
struct TRecogJob;

using PageOutcomeFunction = std::function<int(TRecogJob& job, CProgressTask* progress)>;

// Installs the function for the pages recognised from now on (an empty one
// removes it); returns the one it replaces. Not to be changed while pages are
// being recognised.
PageOutcomeFunction SetPageOutcome(PageOutcomeFunction outcome);
