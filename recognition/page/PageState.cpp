#include "recognition/page/PageState.h"

#include "recognition/localise/LocPage.h"
#include "recognition/page/StaveTable.h"
#include "recognition/staves/StaveCandidate.h"

TPageState::TPageState() = default;
TPageState::~TPageState() = default;
