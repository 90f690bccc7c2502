// The user's text-style library: loaded when the library object is made and
// saved when it goes; what was saved loads again as the same styles.

#include <cstdint>

#include "FuzzSupport.h"
#include "formatting/styles/ETextStyleLib.h"
#include "platform/paths/Paths.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzFolders();
  // A folder that cannot be made shows as a failed load below.
  (void)CreateFolderPath(GetUserDataFolder());
  {
    std::ofstream out(CETextStyleLib::GetLibraryPath(), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  int count = 0;
  {
    CETextStyleLib library;
    count = library.GetSize();
    if (!library.Save()) FuzzFinding("a loaded style library cannot be saved");
  }
  CETextStyleLib again;
  if (again.GetSize() != count) FuzzFinding("a saved style library loads differently");
  return 0;
}
