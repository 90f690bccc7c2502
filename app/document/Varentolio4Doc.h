#pragma once
// The score document, headless: what the model reaches through it. The
// application's document window class grows from this one.

#include <cstdint>

class CVarentolio4Doc {
 public:
  CVarentolio4Doc() = default;
  CVarentolio4Doc(const CVarentolio4Doc&) = delete;
  CVarentolio4Doc& operator=(const CVarentolio4Doc&) = delete;
  virtual ~CVarentolio4Doc() = default;

  // The object-id counter shared by every object of the document: incremented
  // first, the new value is the id.
  uint32_t* GetIdCounter() { return &m_objectIdCounter; }
  uint32_t NewObjectId() { return ++m_objectIdCounter; }

 private:
  uint32_t m_objectIdCounter = 0;
};
