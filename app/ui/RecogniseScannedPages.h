#pragma once
// Starting the recognition of page files into a new score: the one call by
// which the scan command hands over the file it saved. The program's own
// way is the Recognize command's (a new score document that recognises the
// pages); tests replace it through the hook.

#include <functional>
#include <string>
#include <vector>

#include "platform/hooks/ProgramHook.h"

using TRecogniseScannedPages = std::function<void(const std::vector<std::string>& pageFiles)>;
CProgramHook<TRecogniseScannedPages>& RecogniseScannedPagesHook();

// Recognises the pages of the files, in order, into a new score document.
void RecogniseScannedPages(const std::vector<std::string>& pageFiles);
