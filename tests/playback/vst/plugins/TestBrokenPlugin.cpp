// Libraries that are not usable plug-ins, one for each value of
// TEST_PLUGIN_FAULT: 1 exports no entry point, 2 has an entry point that
// gives no record, 3 gives a record without the interface's magic.

#include "TestPluginSupport.h"

#if TEST_PLUGIN_FAULT == 1

TEST_PLUGIN_EXPORT int PluginEntryIsElsewhere() { return 0; }

#else

namespace {
TVstEffectRecord g_record;
}

TEST_PLUGIN_EXPORT TVstEffectRecord* VSTPluginMain(TVstHostCallback) {
#if TEST_PLUGIN_FAULT == 2
  return nullptr;
#else
  g_record.magic = ('P' << 24) | ('t' << 16) | ('s' << 8) | 'V';
  g_record.numOutputs = 2;
  return &g_record;
#endif
}

#endif
