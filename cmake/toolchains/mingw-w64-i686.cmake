# 32-bit Windows: the ASPI managers' own architecture, where the request block has
# the classic offsets.
set(CMAKE_SYSTEM_PROCESSOR x86)
set(ONDREL_MINGW_TRIPLE i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
