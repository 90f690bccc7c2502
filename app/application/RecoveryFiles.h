#pragma once
// The test at start-up for a job that a run which ended abnormally left
// behind: recovery files "recoverNNNN.zid" in the autosave folder.

#include <string>

// The autosave folder with a trailing '/', created when missing: "Autosave"
// in $TMPDIR when that is set to an absolute path, else in the per-user data
// folder.
std::string GetAutosaveFolder();
// True when the autosave folder holds a plain file named as a recovery file
// ("recover", four digits, ".zid"); folders are skipped. Changes nothing.
bool RecoveryFileExists();
// The name a recovery file of that number has.
std::string RecoveryFileName(int number);
