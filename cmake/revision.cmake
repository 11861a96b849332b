# Writes the checkout's revision (git describe) into DESTINO, and rewrites it only when it
# changed, so that a build after a commit says the new one and nothing else is rebuilt.
# Outside a checkout, or without git, the revision is empty.
execute_process(COMMAND git describe --always --dirty --abbrev=10
                WORKING_DIRECTORY "${FUENTE}"
                OUTPUT_VARIABLE revision OUTPUT_STRIP_TRAILING_WHITESPACE
                ERROR_QUIET RESULT_VARIABLE resultado)
if(NOT resultado EQUAL 0 OR NOT EXISTS "${FUENTE}/.git")
  set(revision "")
endif()
set(contenido "#pragma once\n// Written by cmake/revision.cmake on every build.\n#define COMANDAS_REVISION \"${revision}\"\n")
set(antes "")
if(EXISTS "${DESTINO}")
  file(READ "${DESTINO}" antes)
endif()
if(NOT antes STREQUAL contenido)
  file(WRITE "${DESTINO}" "${contenido}")
endif()
