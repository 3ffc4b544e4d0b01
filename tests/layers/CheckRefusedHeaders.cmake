# Compiles, with one layer's include path, a file that includes each header the layer may not use,
# and fails unless every one is refused by its poison header. A header the layer may use must
# compile with the same command, so a refusal cannot come from a broken command line.
# Run as: cmake -DCOMPILER=c++ -DLAYER=name -DINCLUDES=dir;dir -DREFUSED=h;h -DALLOWED=h
#               -DWORK=dir -P CheckRefusedHeaders.cmake
set(flags -std=c++20 -fsyntax-only -x c++)
foreach(dir ${INCLUDES})
  list(APPEND flags -I${dir})
endforeach()
file(MAKE_DIRECTORY ${WORK})

function(compile header result output)
  string(MAKE_C_IDENTIFIER ${header} name)
  set(probe ${WORK}/${name}.cpp)
  file(WRITE ${probe} "// A ${LAYER} file that includes <${header}>.\n#include <${header}>\n")
  execute_process(COMMAND ${COMPILER} ${flags} ${probe} RESULT_VARIABLE status
                  OUTPUT_VARIABLE out ERROR_VARIABLE out)
  set(${result} ${status} PARENT_SCOPE)
  set(${output} "${out}" PARENT_SCOPE)
endfunction()

compile(${ALLOWED} status out)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${LAYER}: even <${ALLOWED}> does not compile:\n${out}")
endif()
set(failures 0)
foreach(header ${REFUSED})
  compile(${header} status out)
  if(status EQUAL 0)
    message(SEND_ERROR "${LAYER}: <${header}> compiles, but the layer may not include it")
    math(EXPR failures "${failures} + 1")
  elseif(NOT out MATCHES "velunor layers: ")
    message(SEND_ERROR "${LAYER}: <${header}> fails, but not by its poison header:\n${out}")
    math(EXPR failures "${failures} + 1")
  else()
    message(STATUS "${LAYER}: <${header}> refused")
  endif()
endforeach()
if(failures GREATER 0)
  message(FATAL_ERROR "${LAYER}: ${failures} header(s) got through")
endif()
