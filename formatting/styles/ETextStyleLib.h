#pragma once
// The user's style library, kept in the file "Varentol.tsl": loaded when the
// library object is made (from the per-user folder, else from the program
// folder) and written back to the per-user folder when it is destroyed.

#include <string>

#include "formatting/styles/ETextStyleMgr.h"

class CETextStyleLib : public CETextStyleMgr {
 public:
  // An empty library, then Load.
  CETextStyleLib();
  // Save, except when the user's library exists but could not be read: a
  // file this program cannot read is never replaced by what little it read.
  ~CETextStyleLib() override;
  CETextStyleLib(const CETextStyleLib&) = delete;
  CETextStyleLib& operator=(const CETextStyleLib&) = delete;

  static std::string GetLibraryPath();
  static std::string GetProgramLibraryPath();

  // Appends the records of the user's library file, else of the program
  // folder's. False when neither opens, when the header is not a library's, or
  // when the file ends inside a record (the whole records before it stay).
  [[nodiscard]] bool Load();
  // Writes the header and every style to the user's library through a
  // temporary file; a failed save keeps the old file.
  [[nodiscard]] bool Save() const;

  // False when the user's library exists but did not load whole: changes are
  // then not written, and the dialogs say so instead of making them.
  bool IsWritable() const { return !m_userFileUnread; }

  // First style whose name equals name byte for byte; -1 when none.
  int FindByName(const std::string& name) const;

 private:
  enum class LoadResult { kDone, kCannotOpen, kFailed };
  LoadResult LoadFrom(const std::string& path);

  // Set when the user's library exists but did not load whole.
  bool m_userFileUnread = false;
};
