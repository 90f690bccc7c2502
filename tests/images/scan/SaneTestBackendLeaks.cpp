// The scanner library's test backend loses its reader thread's buffer when a
// scan ends before the thread does (see support/SaneTestDevice.h); the leak
// check of this test program leaves that backend's allocations aside.
extern "C" const char* __lsan_default_suppressions() { return "leak:libsane-test.so\n"; }
