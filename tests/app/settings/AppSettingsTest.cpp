/*
 * Reads an option through the installed store, which gives -1 without a store or item; the
 * previous store is put back before the local one is destroyed.
 */
#include "app/settings/AppSettings.h"

#include <gtest/gtest.h>

#include "app/settings/PropertiesOwner.h"

TEST(AppSettings, OptionsReadThroughTheInstalledStore) {
  EXPECT_EQ(GetAppPropInt(50), -1);
  IPropertiesOwner app;
  app.CreatePropertySet(false);
  app.DeclareInt(50, false, 1);
  IPropertiesOwner* before = SetAppSettings(&app);
  EXPECT_EQ(GetAppPropInt(50), 1);
  EXPECT_EQ(GetAppPropInt(51), -1);
  SetAppSettings(before);
  EXPECT_EQ(GetAppPropInt(50), -1);
}
