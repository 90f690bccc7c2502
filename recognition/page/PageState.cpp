#include "recognition/page/PageState.h"

#include "recognition/localise/LocPage.h"
#include "recognition/page/StaveTable.h"
#include "recognition/pipeline/StaveCandidate.h"

TPageState::TPageState() = default;
TPageState::~TPageState() = default;
