/*
 * Defines the page state's constructor and destructor here, with its parts' headers included.
 */
#include "recognition/pipeline/PageState.h"

#include "recognition/localise/LocPage.h"
#include "recognition/pipeline/StaveCandidate.h"
#include "recognition/pipeline/StaveTable.h"

TPageState::TPageState() = default;
TPageState::~TPageState() = default;
