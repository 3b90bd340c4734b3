// Opened by path in the loader tests.
extern "C" int OsTestAnswer() { return 42; }
