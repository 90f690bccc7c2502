#pragma once
// Starting the recognition of page files into a new score: the one call by
// which the scan command hands over the file it saved. The program's own
// way is the Recognize command's (a new score document that recognises the
// pages); tests replace it through the hook.

#include <functional>
#include <string>
#include <vector>

#include "platform/hooks/ProgramHook.h"

using TRecognizePageFiles = std::function<void(const std::vector<std::string>& pageFiles)>;
CProgramHook<TRecognizePageFiles>& RecognizePageFilesHook();

// Recognises the pages of the files, in order, into a new score document.
void RecognizePageFiles(const std::vector<std::string>& pageFiles);
