#pragma once
// An event list of the plug-in interface whose length is set at run time:
// the list record followed by as many event pointers as it holds.

#include <cstddef>
#include <memory>
#include <vector>

#include "playback/vst/VstInterface.h"

class CVstEventList {
 public:
  // A list of the given events (not owned; they outlive the list).
  explicit CVstEventList(const std::vector<TVstEvent*>& events);
  TVstEvents* Get() { return m_list; }
  int32_t Count() const { return m_list->numEvents; }
  TVstEvent* At(int32_t index) const { return Table()[index]; }

 private:
  TVstEvent** Table() const { return m_list->events; }

  std::unique_ptr<char[]> m_storage;
  TVstEvents* m_list = nullptr;
};
