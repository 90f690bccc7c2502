#pragma once
// The application's settings store, as the model reaches it. The application
// object installs its store at start-up; tests install their own. Without one,
// every option reads as undeclared.

class IPropertiesOwner;

IPropertiesOwner* GetAppSettings();
// Installs the store (null removes it); returns the one it replaces.
IPropertiesOwner* SetAppSettings(IPropertiesOwner* owner);

// Typed reads of an application option that also work without a store:
// -1 / false when there is none or the option is undeclared.
int GetAppPropInt(int id);
bool GetAppPropBool(int id);
int GetAppSettingInt(int id);
