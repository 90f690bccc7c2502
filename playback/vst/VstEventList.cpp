#include "playback/vst/VstEventList.h"

#include <algorithm>
#include <new>

CVstEventList::CVstEventList(const std::vector<TVstEvent*>& events) {
  const size_t bytes = std::max(sizeof(TVstEvents), offsetof(TVstEvents, events) + events.size() * sizeof(TVstEvent*));
  m_storage = std::make_unique<char[]>(bytes);
  m_list = new (m_storage.get()) TVstEvents;
  m_list->numEvents = static_cast<int32_t>(events.size());
  // Written through a pointer: the table runs past the two entries the record declares.
  TVstEvent** table = m_list->events;
  std::copy(events.begin(), events.end(), table);
}
