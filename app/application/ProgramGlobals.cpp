#include "app/application/ProgramGlobals.h"

namespace {

// Reports its name when destroyed, to whoever watches the order.
class CDestructionMark {
 public:
  explicit CDestructionMark(const char* name) : m_name(name) {}
  CDestructionMark(const CDestructionMark&) = delete;
  CDestructionMark& operator=(const CDestructionMark&) = delete;
  ~CDestructionMark() {
    if (GlobalDestroyedFn told = GlobalDestroyedHook().Get()) told(m_name);
  }

 private:
  const char* m_name;
};

}  // namespace

CProgramHook<GlobalDestroyedFn>& GlobalDestroyedHook() {
  // Never destroyed: it must outlast every mark below.
  static auto* hook = new CProgramHook<GlobalDestroyedFn>();
  return *hook;
}

// In the order of construction. Each mark comes right before its object and
// so is destroyed right after it: it reports the object gone.
static CDestructionMark g_appMark("application");
CVarentolio4App* g_pApp = nullptr;
static CDestructionMark g_programFolderMark("program folder");
std::string g_strProgramFolder;
static CDestructionMark g_musicFontMark("music font face");
std::string g_strMusicFontFace;
static CDestructionMark g_recoveryAnswerMark("recovery answer");
std::unique_ptr<uint8_t> g_pRecoveryAnswer;
static CDestructionMark g_recoveryPathMark("recovery path");
std::string g_strRecoveryPath;
static CDestructionMark g_lastScanMark("last scan file");
std::string g_strLastScanFile;
static CDestructionMark g_engineFolderMark("engine data folder");
std::unique_ptr<std::string> g_pEngineDataFolder;
