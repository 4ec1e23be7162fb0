# cmake -DPROGRAM=<file> -DHOLDERS=<files> -P CheckLinks.cmake
# PROGRAM, linked to librastel only, must load no Qt Gui or Widgets library;
# none of HOLDERS (programs and librastel_ui) may hold its own copy of the
# platform code, which lives in librastel alone.
execute_process(COMMAND ldd ${PROGRAM} OUTPUT_VARIABLE deps RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "ldd failed on ${PROGRAM}")
endif()
if(NOT deps MATCHES "librastel\\.so")
  message(FATAL_ERROR "${PROGRAM} does not load librastel:\n${deps}")
endif()
if(deps MATCHES "libQt6(Gui|Widgets)")
  message(FATAL_ERROR "${PROGRAM} loads Qt Gui or Widgets:\n${deps}")
endif()
foreach(holder ${HOLDERS})
  execute_process(COMMAND nm -C --defined-only ${holder} OUTPUT_VARIABLE syms RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "nm failed on ${holder}")
  endif()
  if(syms MATCHES " T plat::CreateSection\\(")
    message(FATAL_ERROR "${holder} holds a copy of the platform code")
  endif()
endforeach()
