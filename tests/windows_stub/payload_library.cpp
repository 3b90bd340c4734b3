// The library the stub's test program carries in place of the SPTI manager.
extern "C" __declspec(dllexport) int OndrelStubPayload() { return 1234; }
