# Delay-loaded libraries (DelayLoad.h): a target calls a library's functions
# through stubs that open it at the first call, instead of linking it.

# The name the dynamic loader knows a library file by.
function(kalvero_soname out library)
  execute_process(COMMAND ${CMAKE_OBJDUMP} -p ${library} OUTPUT_VARIABLE dump RESULT_VARIABLE rc)
  string(REGEX MATCH "SONAME +([^ \n]+)" found "${dump}")
  if(NOT rc EQUAL 0 OR NOT CMAKE_MATCH_1)
    message(FATAL_ERROR "No SONAME in ${library}: the -dev package of this library is needed")
  endif()
  set(${out} ${CMAKE_MATCH_1} PARENT_SCOPE)
endfunction()

# Writes a generated file only when its text changes, so a new configure
# rebuilds nothing.
function(kalvero_write_if_changed path text)
  file(WRITE ${path}.new "${text}")
  file(COPY_FILE ${path}.new ${path} ONLY_IF_DIFFERENT)
  file(REMOVE ${path}.new)
endfunction()

# The stub library of one library file: every function it exports in its
# default version, one slot each, resolved on the first call.
function(kalvero_delay_stubs out library)
  kalvero_soname(soname ${library})
  string(MAKE_C_IDENTIFIER ${soname} id)
  set(${out} kalvero_delay_${id} PARENT_SCOPE)
  if(TARGET kalvero_delay_${id})
    return()
  endif()
  execute_process(COMMAND ${CMAKE_NM} -D --defined-only --format=posix ${library}
                  OUTPUT_VARIABLE dump RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "Cannot list the functions of ${library}")
  endif()
  string(REPLACE "\n" ";" lines "${dump}")
  set(stubs "        .text\n")
  set(entries "")
  set(slots "")
  set(names "")
  set(index 0)
  foreach(line IN LISTS lines)
    if(NOT line MATCHES "^([A-Za-z_][A-Za-z0-9_]*)(@@[A-Za-z0-9_.]+)? [Ti] ")
      continue()
    endif()
    set(name ${CMAKE_MATCH_1})
    math(EXPR offset "${index} * 8")
    string(APPEND stubs "        .p2align 3\n        .globl ${name}\n        .hidden ${name}\n"
                        "        .type ${name}, @function\n${name}:\n"
                        "        jmp *kxdl_slots_${id}+${offset}(%rip)\n        .size ${name}, .-${name}\n")
    string(APPEND entries ".Lentry_${index}:\n        pushq $${index}\n        jmp .Lenter\n")
    string(APPEND slots "        .quad .Lentry_${index}\n")
    string(APPEND names "  \"${name}\",\n")
    math(EXPR index "${index} + 1")
  endforeach()
  if(index EQUAL 0)
    message(FATAL_ERROR "${library} exports no functions")
  endif()
  set(dir ${CMAKE_BINARY_DIR}/delayload)
  kalvero_write_if_changed(${dir}/${id}.S
"// Generated from ${library}: ${index} functions of ${soname}.
${stubs}${entries}.Lenter:
        leaq kxdl_lib_${id}(%rip), %r11
        jmp kx_delay_trampoline
        .data
        .p2align 3
        .globl kxdl_slots_${id}
        .hidden kxdl_slots_${id}
kxdl_slots_${id}:
${slots}        .section .note.GNU-stack,\"\",@progbits
")
  kalvero_write_if_changed(${dir}/${id}.cpp
"// Generated from ${library}.
#include \"platform/DelayLoad.h\"

namespace {
const char* const kNames[] = {
${names}};
}  // namespace

extern \"C\" {
__attribute__((visibility(\"hidden\"))) extern void* kxdl_slots_${id}[];
__attribute__((visibility(\"hidden\"))) KxDelayLibrary kxdl_lib_${id} = {\"${soname}\", kNames, kxdl_slots_${id}, ${index}, {}, nullptr};
}
")
  add_library(kalvero_delay_${id} STATIC ${dir}/${id}.S ${dir}/${id}.cpp)
  target_include_directories(kalvero_delay_${id} PRIVATE ${CMAKE_SOURCE_DIR})
  target_link_libraries(kalvero_delay_${id} PUBLIC platform_delayload)
endfunction()

# kalvero_delay_load(<target> <library>...): each library is a pkg-config or
# imported target, or a library file. Its headers and compile flags go to the
# target; its library files are delay-loaded, except those matching KEEP,
# which are linked as usual, like flags and names without a path. Stubs the
# target never calls are left out of the link. A binary with the property
# KALVERO_LINK_DIRECTLY links the libraries themselves instead (Kvshow, whose
# disc runtime holds what the loader lists). Off x86-64 everything is linked.
function(kalvero_delay_load target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "KEEP" "")
  foreach(library IN LISTS arg_UNPARSED_ARGUMENTS)
    if(NOT CMAKE_SYSTEM_PROCESSOR STREQUAL "x86_64")
      target_link_libraries(${target} PRIVATE ${library})
      continue()
    endif()
    set(files ${library})
    if(TARGET ${library})
      target_include_directories(${target} PRIVATE $<TARGET_PROPERTY:${library},INTERFACE_INCLUDE_DIRECTORIES>)
      target_compile_definitions(${target} PRIVATE $<TARGET_PROPERTY:${library},INTERFACE_COMPILE_DEFINITIONS>)
      target_compile_options(${target} PRIVATE $<TARGET_PROPERTY:${library},INTERFACE_COMPILE_OPTIONS>)
      get_target_property(imported ${library} IMPORTED_LOCATION_RELEASE)
      if(NOT imported)
        get_target_property(imported ${library} IMPORTED_LOCATION)
      endif()
      if(imported)
        set(files ${imported})
      else()
        get_target_property(files ${library} INTERFACE_LINK_LIBRARIES)
      endif()
    endif()
    foreach(file IN LISTS files)
      if(arg_KEEP AND file MATCHES "${arg_KEEP}")
        target_link_libraries(${target} PRIVATE ${file})
      elseif(file MATCHES "^/.*\\.so" AND NOT file MATCHES "/lib(c|m|dl|pthread|rt)\\.so$")
        kalvero_delay_stubs(stubs ${file})
        # Evaluated for the binary being linked.
        target_link_libraries(${target} PRIVATE "$<IF:$<BOOL:$<TARGET_PROPERTY:KALVERO_LINK_DIRECTLY>>,${file},${stubs}>")
      else()
        target_link_libraries(${target} PRIVATE ${file})
      endif()
    endforeach()
  endforeach()
endfunction()
