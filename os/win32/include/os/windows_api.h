// <windows.h>, without the macros that would rename the os::System members that
// share their names with Win32 functions (DeleteFile, LoadLibrary, ...). Every
// file of the Windows layer includes this instead of <windows.h>.
#pragma once

#include <windows.h>

#undef DeleteFile
#undef GetCurrentDirectory
#undef GetSystemDirectory
#undef LoadLibrary
