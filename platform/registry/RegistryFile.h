#pragma once
// The per-user settings file: sections of named values kept in an INI-style
// text file. Numbers are stored as decimal text, strings as text, byte blocks
// as hexadecimal digits.
//
// Every write goes to the file at once. The file is first read again, so values
// that another store wrote to the same file in the meantime are kept, and then
// replaced as a whole (temporary file, then rename): a crash never leaves a
// half-written file behind.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/io/LoadResult.h"
#include "platform/registry/IniText.h"

class CRegistryFile {
 public:
  // Reads the file when it exists; a missing file is an empty store.
  explicit CRegistryFile(std::filesystem::path path);
  CRegistryFile(const CRegistryFile&) = delete;
  CRegistryFile& operator=(const CRegistryFile&) = delete;

  const std::filesystem::path& GetPath() const { return m_path; }

  // Reads the file again. A failure (the store unchanged) when the file exists
  // but cannot be read, saying why.
  TLoadResult Reload();
  // How the last reading of the file ended (the constructor's included).
  const TLoadResult& GetLoadResult() const { return m_loadResult; }

  std::optional<std::string> GetString(const std::string& section, const std::string& name) const;
  // Numbers anywhere from INT32_MIN to UINT32_MAX; the 32 bits are returned in
  // either reading. A missing or unreadable value gives the fallback.
  int32_t GetInt(const std::string& section, const std::string& name, int32_t fallback) const;
  uint32_t GetDword(const std::string& section, const std::string& name, uint32_t fallback) const;
  // False, with bytes untouched, when the value is missing or not hex digits.
  bool GetBinary(const std::string& section, const std::string& name, std::vector<uint8_t>& bytes) const;

  // False when the names cannot be stored or the file could not be written; the
  // value is then not kept in the store either.
  [[nodiscard]] bool WriteString(const std::string& section, const std::string& name, const std::string& value);
  [[nodiscard]] bool WriteInt(const std::string& section, const std::string& name, int32_t value);
  [[nodiscard]] bool WriteDword(const std::string& section, const std::string& name, uint32_t value);
  [[nodiscard]] bool WriteBinary(const std::string& section, const std::string& name, const void* bytes, size_t n);

  // Between the outermost BeginUpdate and its EndUpdate, writes only change the
  // store; EndUpdate writes the file once. Returns false when that write failed.
  void BeginUpdate();
  [[nodiscard]] bool EndUpdate();

 private:
  [[nodiscard]] bool Write(const std::string& section, const std::string& name, const std::string& text);
  // Reads the file into sections; nullopt when it exists but cannot be read,
  // and why into the result.
  std::optional<TIniSections> ReadFile(TLoadResult& result) const;
  [[nodiscard]] bool SaveFile() const;
  const std::string* Find(const std::string& section, const std::string& name) const;

  std::filesystem::path m_path;
  TIniSections m_sections;
  TLoadResult m_loadResult;
  int m_updateDepth = 0;
  bool m_updatePending = false;
  bool m_updateReadable = true;
  // What the store held when the update began, restored when it cannot be saved.
  TIniSections m_beforeUpdate;
};
