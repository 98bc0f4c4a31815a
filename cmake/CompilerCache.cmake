# Compiles through ccache when it is there (ZRX_CCACHE, on by default), also when a launcher
# "ccache" is given on the command line. The settings ride on the launcher, so every build of this
# tree is cached the same way, whoever starts it:
#  - base_dir is the source folder: paths below it are hashed relative, so clones in other
#    folders share the cache;
#  - hash_dir off: -g would otherwise put the build folder into every hash;
#  - pch_defines,time_macros: without them ccache never caches a compile that uses a precompiled
#    header (it cannot see the macros inside the header). -fpch-preprocess goes with them;
#  - inode_cache: a hit hashes every include file, the 100+ MB precompiled header too; remembering
#    the hashes of unchanged files makes a hit cost 0.03 s instead of 0.8 s;
#  - fresh-pch.sh deletes a precompiled header before it is remade, so the remade one is a hit.
# The cache itself is ccache's own ($CCACHE_DIR, by default ~/.cache/ccache), so it outlives clones.
option(ZRX_CCACHE "Compile through ccache when it is installed" ON)

set(zrx_launcher "${CMAKE_CXX_COMPILER_LAUNCHER}")
if(NOT zrx_launcher AND ZRX_CCACHE)
  find_program(ZRX_CCACHE_PROGRAM ccache)
  if(ZRX_CCACHE_PROGRAM)
    set(zrx_launcher ${ZRX_CCACHE_PROGRAM})
  endif()
endif()
set(ZRX_USES_CCACHE OFF)
if(zrx_launcher)
  list(GET zrx_launcher -1 zrx_last)
  if(zrx_last MATCHES "(^|/)ccache$")
    find_program(ZRX_ENV_PROGRAM env REQUIRED)
    set(zrx_launcher /bin/sh ${CMAKE_SOURCE_DIR}/cmake/fresh-pch.sh ${ZRX_ENV_PROGRAM}
      CCACHE_BASEDIR=${CMAKE_SOURCE_DIR} CCACHE_NOHASHDIR=1 CCACHE_INODECACHE=1
      CCACHE_SLOPPINESS=pch_defines,time_macros
      ${zrx_launcher})
    set(ZRX_USES_CCACHE ON)
  endif()
  # A normal variable over the cache entry: targets take their launcher from it.
  set(CMAKE_C_COMPILER_LAUNCHER ${zrx_launcher})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${zrx_launcher})
endif()
message(STATUS "Compiler launcher: ${CMAKE_CXX_COMPILER_LAUNCHER}")
