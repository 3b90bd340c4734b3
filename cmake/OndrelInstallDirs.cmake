# Where an installation keeps the program's pieces, relative to the prefix: the
# launcher on the PATH, the programs it starts in a folder of their own, and the
# ASPI managers in the program's "system directory" (the emulated one below it,
# since both are called wnaspi32.so).
include(GNUInstallDirs)
set(ONDREL_INSTALL_PROGRAM_DIR "${CMAKE_INSTALL_LIBEXECDIR}/zeb-ondrel")
set(ONDREL_INSTALL_MANAGER_DIR "${CMAKE_INSTALL_LIBDIR}/zeb-ondrel")
set(ONDREL_INSTALL_DEMO_MANAGER_DIR "${ONDREL_INSTALL_MANAGER_DIR}/demo")
