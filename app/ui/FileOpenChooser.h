#pragma once
// The File Open dialog's question to the user: the files to open, chosen
// with a filter list and a starting folder. The program asks through a hook
// so that tests answer it.

#include <functional>
#include <string>
#include <vector>

#include "platform/hooks/ProgramHook.h"

struct TFileOpenRequest {
  // "name|patterns|name|patterns...", as the dialog takes it.
  std::string wildcard;
  // 0-based.
  int filterIndex = 0;
  std::string folder;
};

// True with the chosen paths; false when the user cancelled.
using FileOpenChooser = std::function<bool(const TFileOpenRequest&, std::vector<std::string>&)>;
CProgramHook<FileOpenChooser>& FileOpenChooserHook();
// The dialog itself: what the hook holds unless a test replaced it.
bool ShowFileOpenDialog(const TFileOpenRequest& request, std::vector<std::string>& paths);

// The six filters of the File Open dialog; setting 177 holds the 1-based
// index of the one last used.
std::string FileOpenWildcard();
inline constexpr int kFilterCount = 6;
// The raw data resource that holds them.
inline constexpr unsigned kFileOpenFilters = 64;
inline constexpr int kFilterAllReadable = 6;
inline constexpr int kFilterImages = 3;
inline constexpr int kFilterMidi = 2;
