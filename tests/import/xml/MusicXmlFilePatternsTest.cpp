// The file dialogs' filters and the extensions the MusicXML reader takes:
// a file the reader opens is one the filter shows.

#include <gtest/gtest.h>

#include <string>

#include "import/ScoreDocumentImport.h"

namespace {

struct TPatternCase {
  const char* filters;
  const char* expected;
};

TEST(MusicXmlFilePatterns, EveryXmlPatternGainsTheLongExtension) {
  const TPatternCase cases[] = {
      {"Music XML|*.xml", "Music XML|*.xml;*.musicxml"},
      {"Varentolio Files|*.zid|Music XML|*.xml|All Readable Files|*.zid;*.nif;*.xml",
       "Varentolio Files|*.zid|Music XML|*.xml;*.musicxml|All Readable Files|*.zid;*.nif;*.xml;*.musicxml"},
      // In the middle of a list, in capitals.
      {"Scores|*.XML;*.zid", "Scores|*.XML;*.musicxml;*.zid"},
      // Already there: nothing doubles.
      {"Music XML|*.xml;*.musicxml", "Music XML|*.xml;*.musicxml"},
      // Names are not patterns; other filters stay as they are.
      {"*.xml files|*.zid|All files (*.*)|*.*", "*.xml files|*.zid|All files (*.*)|*.*"},
      // The end of the list the resource may carry stays.
      {"Music XML|*.xml||", "Music XML|*.xml;*.musicxml||"},
      {"", ""},
  };
  for (const TPatternCase& c : cases) EXPECT_EQ(WithMusicXmlPatterns(c.filters), c.expected) << c.filters;
}

}  // namespace
