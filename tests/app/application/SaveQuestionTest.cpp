// The save question names a document so that the user can tell which window
// it asks about when several windows share a name.

#include "app/application/SaveQuestion.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(SaveQuestion, ANameSharedByWindowsTellsWhichOneIsMeant) {
  struct TCase {
    const char* name;
    std::vector<TOpenDocumentName> open;
    // Counts from 0 over all open windows, while the window number in the answer counts from 1
    // over those that share both name and path.
    size_t index;
    std::string expected;
  };
  // Name and path are the same in all three, so only the position in the list can tell them apart.
  const std::vector<TOpenDocumentName> threeCopies = {
      {"Chorale.zid", "/s/Chorale.zid"}, {"Chorale.zid", "/s/Chorale.zid"}, {"Chorale.zid", "/s/Chorale.zid"}};
  // A name that stands alone is left bare, and a folder is added only when it tells something.
  // With /a, /b, /a and index 2, the folder leaves two candidates and the third window is the
  // second of them: "in /a (window 2 of 2 with this name)". An index past the end gives an empty
  // name.
  const TCase cases[] = {
      {"alone", {{"Chorale.zid", "/s/Chorale.zid"}, {"Song.zid", "/s/Song.zid"}}, 0, "Chorale.zid"},
      {"one file in three windows, the second", threeCopies, 1, "Chorale.zid (window 2 of 3 with this name)"},
      {"one file in three windows, the third", threeCopies, 2, "Chorale.zid (window 3 of 3 with this name)"},
      {"two folders", {{"Chorale.zid", "/a/Chorale.zid"}, {"Chorale.zid", "/b/Chorale.zid"}}, 1,
       "Chorale.zid in /b"},
      {"two in one folder and one elsewhere",
       {{"Chorale.zid", "/a/Chorale.zid"}, {"Chorale.zid", "/b/Chorale.zid"}, {"Chorale.zid", "/a/Chorale.zid"}}, 2,
       "Chorale.zid in /a (window 2 of 2 with this name)"},
      {"new scores of one title", {{"Menuet", ""}, {"Song.zid", "/s/Song.zid"}, {"Menuet", ""}}, 2,
       "Menuet (window 2 of 2 with this name)"},
      {"a new score beside a saved one of its name", {{"Menuet", "/s/Menuet"}, {"Menuet", ""}}, 1,
       "Menuet (not saved yet)"},
      {"past the end", {{"Song.zid", "/s/Song.zid"}}, 3, ""},
  };
  for (const TCase& c : cases) EXPECT_EQ(SaveQuestionName(c.open, c.index), c.expected) << c.name;
}
