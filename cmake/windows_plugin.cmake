# The shipped build: Quorvantellisade.asi, a 64-bit DLL that exports nothing and imports the
# eight host functions from ScriptHookRDR2.dll by their decorated names, with the C and C++
# runtimes linked in.
enable_language(RC)

# script_hook_import_library(TARGET DEF LIBRARY): the import library LIBRARY of
# ScriptHookRDR2.dll that dlltool makes from the import description DEF, and a target TARGET
# that builds it. dlltool's own temporary files go to the build folder, not /tmp.
function(script_hook_import_library target def library)
  add_custom_command(OUTPUT ${library}
    COMMAND ${CMAKE_COMMAND} -E env TMPDIR=${CMAKE_BINARY_DIR}
      ${MINGW_DLLTOOL} -d ${def} -l ${library} -D ScriptHookRDR2.dll
    DEPENDS ${def}
    COMMENT "Import library ${library} for ScriptHookRDR2.dll")
  add_custom_target(${target} ${ARGN} DEPENDS ${library})
endfunction()

# Every import and export description of ScriptHookRDR2.dll is made from the one list of the
# host functions, when the build is configured: host_def(KIND NAME [EXTRA-EXPORT...]) writes
# the build folder's NAME.
set(HOST_FUNCTIONS ${PROJECT_SOURCE_DIR}/interface/host_functions.txt)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${HOST_FUNCTIONS}
  ${PROJECT_SOURCE_DIR}/interface/make_def.py)
function(host_def kind name)
  execute_process(COMMAND python3 ${PROJECT_SOURCE_DIR}/interface/make_def.py ${HOST_FUNCTIONS} ${kind}
      ${CMAKE_BINARY_DIR}/${name} ${ARGN}
    COMMAND_ERROR_IS_FATAL ANY)
endfunction()
host_def(import-eight ScriptHookRDR2.def)
host_def(import-all ScriptHookRDR2_all.def)
host_def(export ScriptHookRDR2_exports.def benchScenarioMain benchGameMain)
host_def(export ScriptHookRDR2_recorder.def)
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/generated/recorder)
host_def(names generated/recorder/host_function_names.h)

set(SCRIPT_HOOK_DEF ${CMAKE_BINARY_DIR}/ScriptHookRDR2.def)
set(SCRIPT_HOOK_IMPLIB ${CMAKE_BINARY_DIR}/libScriptHookRDR2.a)
script_hook_import_library(script_hook_implib ${SCRIPT_HOOK_DEF} ${SCRIPT_HOOK_IMPLIB})

configure_file(plugin/entry/version.rc.in ${CMAKE_BINARY_DIR}/version.rc @ONLY)

add_library(Quorvantellisade MODULE ${PLUGIN_SOURCES} ${PLUGIN_ENTRY_SOURCES}
  plugin/platform/win32/platform_files.cpp ${CMAKE_BINARY_DIR}/version.rc)
target_compile_options(Quorvantellisade PRIVATE ${PLUGIN_WARNINGS})
target_include_directories(Quorvantellisade PRIVATE ${PROJECT_SOURCE_DIR})
add_dependencies(Quorvantellisade script_hook_implib)
target_link_libraries(Quorvantellisade PRIVATE ${SCRIPT_HOOK_IMPLIB})
# Nothing is exported (mingw would export every symbol otherwise), and no runtime DLL beyond
# Windows' own is needed.
target_link_options(Quorvantellisade PRIVATE -static -static-libgcc -static-libstdc++
  -Wl,--exclude-all-symbols -s)
set_target_properties(Quorvantellisade PROPERTIES PREFIX "" SUFFIX ".asi")

# The install checker, Quorvantellisade-check.exe: a console program shipped beside the .asi,
# built from the plug-in's own reader, writer rules and key setting, and the Win32 file calls.
add_executable(Quorvantellisade-check checker/main.cpp checker/verdicts.cpp checker/key_names.cpp
  checker/folder_checks.cpp checker/setting_checks.cpp checker/state_checks.cpp
  checker/write_facts.cpp checker/plugin_place.cpp checker/loader_view.cpp checker/log_checks.cpp
  checker/near_misses.cpp
  checker/folder_listing.cpp checker/image_facts.cpp
  plugin/input/hotkey_setting.cpp plugin/input/key_events.cpp plugin/state/number_line.cpp plugin/state/file_update.cpp
  plugin/platform/win32/platform_files.cpp)
target_include_directories(Quorvantellisade-check PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(Quorvantellisade-check PRIVATE version)
target_link_options(Quorvantellisade-check PRIVATE -static -static-libgcc -static-libstdc++ -s)

# The release zip, extracted by players into the game folder beside ScriptHookRDR2.dll: the
# plug-in, its two files, the install checker and the texts; the stand-in host is for tests.
# Text files get CR LF line ends so that Notepad shows them as written, and are made anew
# whenever their source changes.
function(quorvantellisade_text_file source destination)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source})
  file(READ ${source} text)
  string(CONFIGURE "${text}" text @ONLY)
  string(REPLACE "\n" "\r\n" text "${text}")
  file(WRITE ${destination} "${text}")
endfunction()
set(QUORVANTELLISADE_DOWNLOAD "the project's release page"
  CACHE STRING "Where players download the release zip, as the README names it")
set(PACKAGE_STAGE ${CMAKE_BINARY_DIR}/package)
quorvantellisade_text_file(${PROJECT_SOURCE_DIR}/packaging/Quorvantellisade.ini
  ${PACKAGE_STAGE}/Quorvantellisade.ini)
quorvantellisade_text_file(${PROJECT_SOURCE_DIR}/packaging/README.txt
  ${PACKAGE_STAGE}/README.txt)
# The plug-in never creates the state file, so the package brings it, unequipped.
file(WRITE ${PACKAGE_STAGE}/Quorvantellisade.dat "0\r\n")
quorvantellisade_text_file(${PROJECT_SOURCE_DIR}/LICENSE ${PACKAGE_STAGE}/LICENSE)

# The .asi and the checker link parts of the compiler's runtime statically (the C runtime's
# start-up code, libgcc, libstdc++; the win32 thread model links no winpthreads); their notices
# travel with them, taken whole from the copyright files of the Debian packages they were
# built from.
set(RUNTIME_COPYRIGHTS
  /usr/share/doc/mingw-w64-x86-64-dev/copyright
  /usr/share/doc/gcc-mingw-w64-base/copyright)
set(notices "Third-party notices for Quorvantellisade.asi\n\nQuorvantellisade.asi is linked with parts of the runtime libraries of its compiler,\nmingw-w64 and GCC. Their copyright and licence texts follow, as Debian ships them.\n")
foreach(copyright ${RUNTIME_COPYRIGHTS})
  if(NOT EXISTS ${copyright})
    message(FATAL_ERROR "${copyright} is missing: run scripts/setup")
  endif()
  file(READ ${copyright} text)
  string(APPEND notices "\n==============================================================================\n${copyright}\n==============================================================================\n\n${text}")
endforeach()
string(REPLACE "\n" "\r\n" notices "${notices}")
file(WRITE ${PACKAGE_STAGE}/THIRD-PARTY-NOTICES.txt "${notices}")

install(FILES $<TARGET_FILE:Quorvantellisade> $<TARGET_FILE:Quorvantellisade-check> DESTINATION .)
install(FILES ${PACKAGE_STAGE}/Quorvantellisade.ini ${PACKAGE_STAGE}/Quorvantellisade.dat
  DESTINATION Quorvantellisade)
install(FILES ${PACKAGE_STAGE}/README.txt DESTINATION . RENAME Quorvantellisade-README.txt)
install(FILES ${PACKAGE_STAGE}/LICENSE ${PACKAGE_STAGE}/THIRD-PARTY-NOTICES.txt DESTINATION .)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_FILE_NAME Quorvantellisade-${PROJECT_VERSION})
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
set(CPACK_ARCHIVE_COMPONENT_INSTALL OFF)
include(CPack)

