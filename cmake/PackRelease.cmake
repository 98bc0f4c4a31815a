# Packs the release archive from a clean copy of the program folder: only what the build ships
# (the list the build writes, see zrx_ship), never what a run left beside it (ZRX.ini, App*.ini).
#   cmake -DMANIFEST=<shipped.txt> -DFROM=<program folder> -DSTAGE=<empty staging folder>
#         -DZIP=<archive.zip> -P PackRelease.cmake
foreach(var MANIFEST FROM STAGE ZIP)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "PackRelease.cmake: ${var} is not set")
  endif()
endforeach()

file(REMOVE_RECURSE ${STAGE})
file(MAKE_DIRECTORY ${STAGE})
file(STRINGS ${MANIFEST} lines)
foreach(line ${lines})
  if(NOT line MATCHES "^(file|tree|folder)\t(.+)$")
    message(FATAL_ERROR "PackRelease.cmake: bad line in ${MANIFEST}: ${line}")
  endif()
  set(kind ${CMAKE_MATCH_1})
  set(path ${CMAKE_MATCH_2})
  if(kind STREQUAL "folder")
    file(MAKE_DIRECTORY ${STAGE}/${path})
    continue()
  endif()
  if(NOT EXISTS ${FROM}/${path})
    message(FATAL_ERROR "PackRelease.cmake: ${FROM}/${path} is shipped but was not built")
  endif()
  # A tree (a folder) is copied with everything below it.
  get_filename_component(parent ${STAGE}/${path} DIRECTORY)
  file(COPY ${FROM}/${path} DESTINATION ${parent})
endforeach()

# Entries without a "./" in front, as an unpacked folder shows them.
file(GLOB entries RELATIVE ${STAGE} ${STAGE}/*)
list(SORT entries)
file(REMOVE ${ZIP})
execute_process(COMMAND ${CMAKE_COMMAND} -E tar cf ${ZIP} --format=zip -- ${entries}
  WORKING_DIRECTORY ${STAGE} RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "PackRelease.cmake: packing ${ZIP} failed")
endif()
