// The accuracy of reading key changes right of a barline on degraded drawn
// pages: the naturals before the new key, and the new key.

#include <gtest/gtest.h>

#include "recognition/signatures/KeyAndTimeChangeTally.h"

namespace {

TEST(KeyAndTimeChangeAccuracy, NaturalsAndTheNewKeyAreReadOnDegradedPages) {
  TChangeTally sum;
  const TTruthDegradation degradations[] = {{1, 0, 0, 0, 3}, {-1, 0, 0, 0, 4}, {0, 300, 0.3, 0, 5}};
  unsigned seed = 20;
  for (const TTruthDegradation& d : degradations) {
    CTruthPage truth(300, seed++, 6, 630, ETruthContent::kKeyTimeChanges);
    truth.Degrade(d);
    const TChangeTally t = ReadChanges(truth);
    sum.staves += t.staves, sum.naturals += t.naturals, sum.keys += t.keys;
  }
  EXPECT_GE(sum.naturals * 100, sum.staves * 87) << sum.naturals << " of " << sum.staves;
  EXPECT_GE(sum.keys * 100, sum.staves * 87) << sum.keys << " of " << sum.staves;
}

}  // namespace
