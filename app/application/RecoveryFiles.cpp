/*
 * Finds recovery files left in the autosave folder and leads the user through opening or dropping
 * them. A search goes through the folder, skips files claimed by documents of this run and picks
 * the lowest name; the offer then asks, opens the file and removes it or keeps it. The claims are
 * a set shared by the whole process under one lock. The user's answer lives in a program global,
 * so later offers in the same run follow it without asking.
 */
#include "app/application/RecoveryFiles.h"

#include <fnmatch.h>
#include <errno.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <mutex>
#include <set>

#include "app/application/ProgramGlobals.h"
#include "app/application/Varentolio4App.h"
#include "platform/paths/Paths.h"
#include "platform/strings/StringTable.h"

namespace {

constexpr long kStringRecoveryQuestion = 36;
constexpr long kStringRecoveryNotOpened = 37;
// RecoveryFileName must keep producing names that this pattern matches, or saved files would not
// be found again.
constexpr char kRecoveryNamePattern[] = "recover[0-9][0-9][0-9][0-9].zid";
constexpr mode_t kPrivateFolder = 0700;

// The folder exists as a real folder of this user's, private to the user.
bool MakePrivateFolder(const std::string& folder) {
  // An existing folder is the normal case after the first run. EEXIST also comes back for a link
  // or a plain file of that name, so the checks below decide.
  if (::mkdir(folder.c_str(), kPrivateFolder) != 0 && errno != EEXIST) return false;
  struct stat status {};
  // lstat does not follow a link, so a link in the folder's place fails the S_ISDIR test.
  if (::lstat(folder.c_str(), &status) != 0 || !S_ISDIR(status.st_mode) || status.st_uid != ::geteuid()) return false;
  // The umask may have cut the mode given to mkdir, and an older folder may have another one, so
  // the mode is set when it differs.
  if ((status.st_mode & 0777) != kPrivateFolder && ::chmod(folder.c_str(), kPrivateFolder) != 0) return false;
  return true;
}

bool IsRecoveryName(const std::string& name) { return ::fnmatch(kRecoveryNamePattern, name.c_str(), 0) == 0; }

// Not a link, a folder or a device: a plain file.
bool IsPlainFile(const std::filesystem::path& path) {
  std::error_code ec;
  return std::filesystem::symlink_status(path, ec).type() == std::filesystem::file_type::regular;
}

std::mutex& ClaimsLock() {
  static std::mutex lock;
  return lock;
}

// Use the set only while holding ClaimsLock.
std::set<std::string>& Claims() {
  static std::set<std::string> claims;
  return claims;
}

bool IsClaimed(const std::string& path) {
  std::lock_guard guard(ClaimsLock());
  return Claims().count(path) != 0;
}

std::string RecoveryQuestion() {
  std::string text = LoadString(kStringRecoveryQuestion);
  const size_t at = text.find("%s");
  if (at != std::string::npos) text.replace(at, 2, kApplicationName);
  return text;
}

std::string NotOpenedText(const std::string& path) {
  std::string text = LoadString(kStringRecoveryNotOpened);
  const size_t at = text.find("%1");
  if (at != std::string::npos) text.replace(at, 2, path);
  return text;
}

}  // namespace

std::string GetAutosaveFolder() {
  const std::string state = GetUserStateFolder();
  // The state folder may be shared with other programs; only ours is made private.
  if (!CreateFolderPath(state)) return std::string();
  const std::string folder = state + "Autosave";
  if (!MakePrivateFolder(folder)) return std::string();
  return folder + "/";
}

std::string GetAutosaveSearchPattern() {
  const std::string folder = GetAutosaveFolder();
  return folder.empty() ? std::string() : folder + kRecoveryNamePattern;
}

std::string RecoveryFileName(int number) {
  char name[32];
  // The number is brought into 0 to 9999, also when negative: 12345 gives recover2345.zid and -1
  // gives recover9999.zid. Numbers 10000 apart share a name.
  std::snprintf(name, sizeof name, "recover%04d.zid", ((number % 10000) + 10000) % 10000);
  return name;
}

std::string FindRecoveryFile() {
  const std::string folder = GetAutosaveFolder();
  if (folder.empty()) return std::string();
  // A directory is read in no particular order; the sorted set makes the first entry the lowest
  // name. If reading fails midway, the files found so far still count.
  std::set<std::string> found;
  std::error_code ec;
  std::filesystem::directory_iterator it(folder, ec);
  for (; !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
    const std::string name = it->path().filename().string();
    const std::string path = it->path().string();
    if (IsRecoveryName(name) && IsPlainFile(it->path()) && !IsClaimed(path)) found.insert(path);
  }
  return found.empty() ? std::string() : *found.begin();
}

// Paths are compared as text, so a claim must spell the path as FindRecoveryFile builds it: the
// result of GetAutosaveFolder followed by the name. Claims are not counted; one release undoes
// repeated claims.
void ClaimRecoveryFile(const std::string& path, bool claimed) {
  std::lock_guard guard(ClaimsLock());
  if (claimed) {
    Claims().insert(path);
  } else {
    Claims().erase(path);
  }
}

bool RecoveryFileExists() { return !FindRecoveryFile().empty(); }

void OfferRecovery(const TRecoveryHandler& handler) {
  const std::string path = FindRecoveryFile();
  if (path.empty()) return;
  g_strRecoveryPath = path;
  if (!g_pRecoveryAnswer) {
    // Without an ask function the answer is no.
    const bool yes = handler.ask && handler.ask(RecoveryQuestion());
    g_pRecoveryAnswer = std::make_unique<uint8_t>(yes ? 1 : 0);
  }
  if (*g_pRecoveryAnswer == 1) {
    const ERecoveryOpen opened = handler.open ? handler.open(path) : ERecoveryOpen::kNotOpened;
    // Removing the file would lose the only copy of the work.
    if (opened == ERecoveryOpen::kNotKept) return;
    if (opened == ERecoveryOpen::kNotOpened) {
      // Still the only copy of the work: it stays for the next start, and
      // is passed over for the rest of this run.
      ClaimRecoveryFile(path, true);
      if (handler.tell) handler.tell(NotOpenedText(path));
      OfferNextRecovery();
      return;
    }
  }
  // Looked at afresh, because the file may have changed while the question was open or the
  // document was loading.
  if (IsPlainFile(path)) {
    std::error_code ec;
    // A file that cannot be removed is offered again at the next start.
    (void)std::filesystem::remove(path, ec);
  }
}

CProgramHook<RecoveryOfferPoster>& RecoveryOfferPosterHook() {
  static CProgramHook<RecoveryOfferPoster> poster;
  return poster;
}

void OfferNextRecovery() {
  if (RecoveryOfferPoster poster = RecoveryOfferPosterHook().Get()) poster();
}
