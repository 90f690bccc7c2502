#pragma once
// Named sets of percussion maps in the user's "drumset_templates.dat": a
// header of three numbers (0, the 5 maps of a template, the 25 bytes of a
// map), then every template as its name in one word (spaces written as
// underscores) followed by its 125 map bytes, each a blank and one raw
// character.

#include <map>
#include <string>

#include "score/model/PercussionMaps.h"

struct TDrumSetTemplate {
  // Every space written as an underscore.
  std::string name;
  TPercussionMaps maps;
};

// Keyed by the name with every underscore turned into a space.
using TDrumSetTemplateMap = std::map<std::string, TDrumSetTemplate>;

constexpr const char* kDrumSetTemplatesFile = "drumset_templates.dat";
constexpr std::size_t kMaxDrumSetTemplatesFileSize = 1u << 20;
// "<default>"
constexpr long kDefaultDrumSetStringId = 50069;

// Adds the templates of the text. A header of other sizes, or a template cut
// off by the end of the text, adds the template "<default>" with the preset
// maps besides those read before it. False in those cases.
bool ParseDrumSetTemplates(TDrumSetTemplateMap& map, const std::string& text);
// As ParseDrumSetTemplates on the file; a missing or unreadable file is a
// failure.
bool ReadDrumSetTemplates(TDrumSetTemplateMap& map, const std::string& path);
// Empties the map and reads the user's file; with no file it holds only
// "<default>".
void LoadDrumSetTemplates(TDrumSetTemplateMap& map);
std::string FormatDrumSetTemplates(const TDrumSetTemplateMap& map);
// Replaces the user's file whole; false (the old file kept) when it could not
// be written.
bool WriteDrumSetTemplates(const TDrumSetTemplateMap& map);
// The key of the first template, in map order, whose five maps equal the
// given ones byte for byte; empty when none.
std::string FindDrumSetTemplateName(const TDrumSetTemplateMap& map, const TPercussionMaps& maps);
