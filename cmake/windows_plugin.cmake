# The shipped build: Quorvantellisade.asi, a 64-bit DLL that exports nothing and imports the
# eight host functions from ScriptHookRDR2.dll by their decorated names, with the C and C++
# runtimes linked in.
enable_language(RC)

set(SCRIPT_HOOK_DEF ${PROJECT_SOURCE_DIR}/host/ScriptHookRDR2.def)
set(SCRIPT_HOOK_IMPLIB ${CMAKE_BINARY_DIR}/libScriptHookRDR2.a)
add_custom_command(
  OUTPUT ${SCRIPT_HOOK_IMPLIB}
  COMMAND ${MINGW_DLLTOOL} -d ${SCRIPT_HOOK_DEF} -l ${SCRIPT_HOOK_IMPLIB} -D ScriptHookRDR2.dll
  DEPENDS ${SCRIPT_HOOK_DEF}
  COMMENT "Import library for ScriptHookRDR2.dll")
add_custom_target(script_hook_implib DEPENDS ${SCRIPT_HOOK_IMPLIB})

configure_file(host/version.rc.in ${CMAKE_BINARY_DIR}/version.rc @ONLY)

add_library(Quorvantellisade MODULE ${PLUGIN_SOURCES} ${PLUGIN_ENTRY_SOURCES}
  ${CMAKE_BINARY_DIR}/version.rc)
target_include_directories(Quorvantellisade PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/host/win32)
add_dependencies(Quorvantellisade script_hook_implib)
target_link_libraries(Quorvantellisade PRIVATE ${SCRIPT_HOOK_IMPLIB})
# Nothing is exported (mingw would export every symbol otherwise), and no runtime DLL beyond
# Windows' own is needed.
target_link_options(Quorvantellisade PRIVATE -static -static-libgcc -static-libstdc++
  -Wl,--exclude-all-symbols -s)
set_target_properties(Quorvantellisade PROPERTIES PREFIX "" SUFFIX ".asi")
