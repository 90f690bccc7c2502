#pragma once
// Named tablature tunings: a read-only set beside the program and the
// user's own set in the per-user folder, both "tab_templates.dat", one
// template a line: the name as one word (spaces written as underscores), the
// string count and the key of every string, separated by blanks.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// The tuning the custom tablature dialog edits: string 1 is its first row.
struct TTabTuning {
  static constexpr int32_t kMaxStrings = 20;
  static constexpr int32_t kMinKey = 0;
  static constexpr int32_t kMaxKey = 127;

  // Six guitar strings, the unused ones at 64.
  TTabTuning();

  int32_t keys[kMaxStrings];
  int32_t count;
};

struct TTabTemplate {
  // Every space written as an underscore.
  std::string name;
  int32_t count = 0;
  std::vector<int32_t> keys;
  // 1 when read from the program folder's file, which is never written.
  int32_t builtIn = 0;
};

// Keyed by the name with every underscore turned into a space.
using TTabTemplateMap = std::map<std::string, TTabTemplate>;

constexpr const char* kTabTemplatesFile = "tab_templates.dat";
// A file larger than this is not a template file and is not read.
constexpr std::size_t kMaxTabTemplatesFileSize = 1u << 20;

std::string TemplateNameToKey(const std::string& name);
std::string TemplateKeyToName(const std::string& key);

// Adds the templates of the text to the map, replacing those of the same
// key. Reading stops at the end of the text and at the first template that
// cannot be read whole: a count outside 1 to 20, fewer keys than the count,
// or a key outside 0 to 127; the templates before it are kept.
void ParseTabTemplates(TTabTemplateMap& map, const std::string& text, int32_t builtIn);
// As ParseTabTemplates on the file; a missing or unreadable file adds nothing.
void ReadTabTemplates(TTabTemplateMap& map, const std::string& path, int32_t builtIn);
// Empties the map, then reads the program folder's file and the user's,
// whose templates win over built-in ones of the same key.
void LoadTabTemplates(TTabTemplateMap& map);
// The lines of the templates that are not built in, in map order.
std::string FormatTabTemplates(const TTabTemplateMap& map);
// Replaces the user's file whole; false (the old file kept) when it could not
// be written.
bool WriteTabTemplates(const TTabTemplateMap& map);

// The key of the first template, in map order, with the tuning's count and
// keys; empty when none matches.
std::string FindTabTemplateName(const TTabTemplateMap& map, const TTabTuning& tuning);
// The template as the user saves it under the typed name.
TTabTemplate MakeTabTemplate(const std::string& typedName, const TTabTuning& tuning);
// Count and the keys of the strings it has; the other strings keep theirs.
void ApplyTabTemplate(const TTabTemplate& tabTemplate, TTabTuning& tuning);
// A count typed into the dialog, kept to 1..20.
int32_t ClampStringCount(int64_t count);
