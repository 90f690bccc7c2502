#pragma once
// The expressions the expression dialog offers, read from the text file
// "expressions.dat" of the program's resources: under a language header
// ("@italian", "@german", "@french", "@english", in any case) one line a term,
// its name and its definition parted by a vertical bar.

#include <cstdint>
#include <list>
#include <string>
#include <string_view>

struct TExpressionEntry {
  // 0 Italian, 1 German, 2 French, 3 English.
  int language = 0;
  std::string name;
  std::string definition;
};

// Where the names of one language go: the dialog's combo box.
class IExpressionCombo {
 public:
  virtual ~IExpressionCombo() = default;
  virtual void Clear() = 0;
  virtual void Append(const std::string& name) = 0;
};

class CExpressionList {
 public:
  static constexpr int kItalian = 0;
  static constexpr int kGerman = 1;
  static constexpr int kFrench = 2;
  static constexpr int kEnglish = 3;
  static constexpr int kLanguageCount = 4;
  // The longest line kept; the rest of a longer line is dropped.
  static constexpr size_t kMaxLine = 1023;
  static constexpr const char* kFileName = "expressions.dat";

  // "expressions.dat" among the program's resources.
  static std::string GetDefaultPath();

  // Appends the entries of the file; false, with nothing added, when it
  // cannot be opened.
  [[nodiscard]] bool Load(const std::string& path);
  // The same for the file's text.
  void ReadText(std::string_view text);

  const std::list<TExpressionEntry>& GetEntries() const { return m_entries; }

  // The names of the language's entries in file order, after emptying the
  // combo box.
  void FillCombo(IExpressionCombo& combo, int language) const;
  // The definition of the first entry whose name equals name ignoring case;
  // empty when none.
  std::string FindDefinition(const std::string& name) const;
  // The language of that entry; 0 when none.
  int FindLanguage(const std::string& name) const;

 private:
  const TExpressionEntry* Find(const std::string& name) const;
  void ReadLine(std::string_view line, int& language);

  std::list<TExpressionEntry> m_entries;
};
