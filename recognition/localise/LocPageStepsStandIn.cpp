// Stand-ins for the page steps whose finders are not built yet: each finds
// nothing and leaves the page as it is.

#include "recognition/localise/LocPage.h"

void CLocPage::ReadTextBands() {}
