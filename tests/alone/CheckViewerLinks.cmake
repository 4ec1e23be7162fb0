# cmake -DPROGRAM=<kvshow> -P CheckViewerLinks.cmake
# Kvshow takes from Kalvero's layers only the thumbnail browser and what it
# calls: none of the libraries of the editor's other parts (image import,
# disc writing, the video player, the keyring, FTP, script packages) may
# be among those it needs, so a slide-show disc carries no more than it uses.
execute_process(COMMAND readelf -d ${PROGRAM} OUTPUT_VARIABLE dynamic RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "readelf failed on ${PROGRAM}")
endif()
foreach(lib libIL libILU libisofs libburn libQt6Multimedia libQt6PrintSupport libsecret libcurl libzip)
  if(dynamic MATCHES "NEEDED[^\n]*\\[${lib}\\.so")
    message(FATAL_ERROR "${PROGRAM} needs ${lib}:\n${dynamic}")
  endif()
endforeach()
