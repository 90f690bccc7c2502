#pragma once
// The recovery files that autosave writes ("recoverNNNN.zid" in the autosave
// folder) and the offer, at start-up, to open those a run which ended
// abnormally left behind.

#include <functional>
#include <string>

#include "platform/hooks/ProgramHook.h"

// The autosave folder with a trailing '/': "Autosave" in the program's
// folder of the per-user state ($XDG_STATE_HOME, else ~/.local/state). It is
// created private to the user (mode 0700), and a folder of someone else's,
// or a link in its place, is refused: then the answer is empty and nothing
// is saved or offered.
std::string GetAutosaveFolder();
// The autosave folder joined with the pattern of a recovery file's name
// ("recover", four digits, ".zid"), as fnmatch reads it.
std::string GetAutosaveSearchPattern();
// The name a recovery file of that number has.
std::string RecoveryFileName(int number);
// A recovery file that a document of this run keeps is its own, never one
// left behind: it is not offered while claimed.
void ClaimRecoveryFile(const std::string& path, bool claimed);
// The first recovery file of the autosave folder in name order: a regular
// file (never a link or a folder) named as the pattern says, and not
// claimed. Empty when there is none.
std::string FindRecoveryFile();
// True when the autosave folder holds a recovery file. Changes nothing.
bool RecoveryFileExists();

// How opening a recovery file went.
enum class ERecoveryOpen {
  // The file did not open: the next one is offered.
  kNotOpened,
  // The document keeps itself in a recovery file of its own.
  kKept,
  // The document is open but could not keep itself: the file it came from
  // stays for the next start.
  kNotKept,
};

// What the application does for the recovery offer.
struct TRecoveryHandler {
  // Asks the question; true for yes. Asked once a run at most.
  std::function<bool(const std::string& question)> ask;
  // Opens the recovery file as an untitled, modified document and has it
  // keep itself in a recovery file of its own.
  std::function<ERecoveryOpen(const std::string& path)> open;
  // Tells the user why a file is kept.
  std::function<void(const std::string& text)> tell;
};

// The offer of the first recovery file: asked once a run (the answer holds
// for the rest of it); on yes the file is opened. The file is deleted when
// the answer is no or when the document opened from it keeps itself in a
// file of its own. A file that does not open is kept, the user is told so,
// and the next one is offered.
void OfferRecovery(const TRecoveryHandler& handler);
// Asks the application to make the recovery offer when it next handles its
// events (a program message to its main window); nothing without a poster.
void OfferNextRecovery();
// Installed by the application: posts the offer's message.
using RecoveryOfferPoster = std::function<void()>;
CProgramHook<RecoveryOfferPoster>& RecoveryOfferPosterHook();
