#pragma once
// A program-wide value that the program installs once at start (the playback
// engine, the modal progress window, ...) and that tests replace for a while.
// Reads and writes go through a lock, so a worker thread never sees half a
// value; a CHookInstaller puts the previous value back when it goes out of
// scope, even when a test fails before its end.

#include <mutex>
#include <type_traits>
#include <utility>

template <typename T>
class CProgramHook {
 public:
  CProgramHook() = default;
  explicit CProgramHook(T initial) : m_value(std::move(initial)) {}
  CProgramHook(const CProgramHook&) = delete;
  CProgramHook& operator=(const CProgramHook&) = delete;

  T Get() const {
    std::lock_guard lock(m_mutex);
    return m_value;
  }
  // Installs the value; returns the one it replaces.
  T Exchange(T value) {
    std::lock_guard lock(m_mutex);
    std::swap(m_value, value);
    return value;
  }

 private:
  mutable std::mutex m_mutex;
  T m_value{};
};

template <typename T>
class CHookInstaller {
 public:
  // The value's type comes from the hook alone, so that null or a lambda
  // converts to it.
  CHookInstaller(CProgramHook<T>& hook, std::type_identity_t<T> value)
      : m_hook(hook), m_previous(hook.Exchange(std::move(value))) {}
  CHookInstaller(const CHookInstaller&) = delete;
  CHookInstaller& operator=(const CHookInstaller&) = delete;
  ~CHookInstaller() { m_hook.Exchange(std::move(m_previous)); }

 private:
  CProgramHook<T>& m_hook;
  T m_previous;
};
