# cmake -DPROGRAM=<kvshow> [-DLIBS=<names>] -P CheckViewerLinks.cmake
# Kvshow takes from Kalvero's layers only the thumbnail browser and what it
# calls: none of the libraries of the editor's other parts (image import,
# disc writing, the video player, the keyring, FTP, script packages) may
# be among those it needs, so a slide-show disc carries no more than it uses.
# With LIBS, those are the names a binary must not need (Kalvero's
# delay-loaded libraries). With NO_STUBS, the binary may not open a library
# at a first call either (platform/DelayLoad.h): a disc's runtime holds only
# what the loader lists.
execute_process(COMMAND readelf -d ${PROGRAM} OUTPUT_VARIABLE dynamic RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "readelf failed on ${PROGRAM}")
endif()
if(NOT LIBS)
  set(LIBS libIL libILU libisofs libburn libQt6Multimedia libQt6PrintSupport libsecret libcurl libzip)
endif()
foreach(lib IN LISTS LIBS)
  if(dynamic MATCHES "NEEDED[^\n]*\\[${lib}\\.so")
    message(FATAL_ERROR "${PROGRAM} needs ${lib}:\n${dynamic}")
  endif()
endforeach()
if(NO_STUBS)
  execute_process(COMMAND nm ${PROGRAM} OUTPUT_VARIABLE symbols RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "nm failed on ${PROGRAM}")
  endif()
  string(REGEX MATCHALL "kxdl_lib_[A-Za-z0-9_]+" stubs "${symbols}")
  if(stubs)
    message(FATAL_ERROR "${PROGRAM} opens libraries at their first call: ${stubs}")
  endif()
endif()
