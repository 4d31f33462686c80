# The Windows test programs, run under Wine by scripts/test: none of them ships.
# The stand-in ScriptHookRDR2.dll: the simulated host and game, exporting the eight host
# functions under their decorated names, and the scenario runner that loads the real .asi
# beside it. Run under Wine by the scenario suite.
add_library(sim_win32_objects OBJECT
  ${SIM_SOURCES}
  bench/coroutine_fiber.cpp
  bench/scenario_export.cpp
  bench/host_platform_win32.cpp
  bench/plugin_loader_win32.cpp
  bench/import_table_win32.cpp
  bench/game_session_win32.cpp
  bench/file_faults_win32.cpp
  ${HOLSTER_WORLD_SOURCES}
)
target_include_directories(sim_win32_objects PRIVATE ${PROJECT_SOURCE_DIR})
target_include_directories(sim_win32_objects SYSTEM PRIVATE ${NLOHMANN_JSON_INCLUDE})
target_compile_definitions(sim_win32_objects PRIVATE __USE_MINGW_ANSI_STDIO=1 SCRIPT_HOOK_HOST_IMPL)
add_library(ScriptHookRDR2 SHARED $<TARGET_OBJECTS:sim_win32_objects> ${CMAKE_BINARY_DIR}/ScriptHookRDR2_exports.def)
target_link_options(ScriptHookRDR2 PRIVATE -static -static-libgcc -static-libstdc++)
set_target_properties(ScriptHookRDR2 PROPERTIES PREFIX "")

# The stand-in the bench package ships: the same library without the holster world, which
# is this project's test of its own plug-in, not a part of the bench. The programs take
# either, by its name, from their own folder.
add_library(ScriptHookRDR2-bench SHARED
  "$<FILTER:$<TARGET_OBJECTS:sim_win32_objects>,EXCLUDE,holster_world/>" ${CMAKE_BINARY_DIR}/ScriptHookRDR2_exports.def)
target_link_options(ScriptHookRDR2-bench PRIVATE -static -static-libgcc -static-libstdc++)
set_target_properties(ScriptHookRDR2-bench PROPERTIES PREFIX "" OUTPUT_NAME ScriptHookRDR2
  RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench-package ARCHIVE_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench-package)

add_executable(quorvantellisade-sim bench/runner_main_win32.cpp)
target_link_libraries(quorvantellisade-sim PRIVATE ScriptHookRDR2)
target_link_options(quorvantellisade-sim PRIVATE -static -static-libgcc -static-libstdc++)
# GCC 12 misreads mingw's inline GetCurrentFiber (a gs-relative read) as an out-of-bounds access.
set_source_files_properties(bench/coroutine_fiber.cpp recorder/recorder_win32.cpp PROPERTIES COMPILE_OPTIONS -Wno-array-bounds)

# The differential tests against Windows' own INI reader and text mode, run under Wine.
add_executable(quorvantellisade-differential tests/windows/windows_differential.cpp
  plugin/state/number_line.cpp plugin/state/file_update.cpp plugin/platform/win32/platform_files.cpp bench/profile_rules.cpp)
target_include_directories(quorvantellisade-differential PRIVATE ${PROJECT_SOURCE_DIR})
target_link_options(quorvantellisade-differential PRIVATE -static -static-libgcc -static-libstdc++)

# The kill harness: TerminateProcess on the scenario runner while the real .asi toggles.
add_executable(quorvantellisade-killtest tests/windows/kill_harness.cpp)
target_link_options(quorvantellisade-killtest PRIVATE -static -static-libgcc -static-libstdc++)

# The least DLL, loaded by scripts/bench beside the .asi for the load time it compares with.
add_library(quorvantellisade-minimal SHARED tests/windows/minimal_dll.cpp)
target_link_options(quorvantellisade-minimal PRIVATE -static -static-libgcc -s)
set_target_properties(quorvantellisade-minimal PROPERTIES PREFIX "")

# The stand-in game, copied into a test game folder as RDR2.exe beside a loader's dinput8.dll:
# it imports dinput8.dll (Windows' own import library) and plays a scenario against whatever
# plug-ins the loader loaded, through the stand-in ScriptHookRDR2.dll it finds beside it.
add_executable(quorvantellisade-game bench/game_main_win32.cpp)
target_link_libraries(quorvantellisade-game PRIVATE dinput8 winmm dsound psapi)
target_include_directories(quorvantellisade-game PRIVATE ${PROJECT_SOURCE_DIR})
target_link_options(quorvantellisade-game PRIVATE -static -static-libgcc -static-libstdc++)

# Our own least ASI loader, built as loader/dinput8.dll so that no other program of the build
# folder loads it by accident.
# It answers to the names the measured loader answers to (dinput8.dll, winmm.dll, dsound.dll,
# version.dll), exporting every function of each: stubs made from mingw-w64's import
# libraries, which go on to Windows' own copy of the DLL it was loaded as.
find_program(MINGW_NM x86_64-w64-mingw32-nm REQUIRED)
set(loader_exports ${CMAKE_BINARY_DIR}/loader_exports.S ${CMAKE_BINARY_DIR}/loader_exports.def)
add_custom_command(OUTPUT ${loader_exports}
  COMMAND python3 ${PROJECT_SOURCE_DIR}/tests/windows/loader_exports.py ${MINGW_NM} ${CMAKE_FIND_ROOT_PATH}/lib
    ${loader_exports}
  DEPENDS ${PROJECT_SOURCE_DIR}/tests/windows/loader_exports.py)
enable_language(ASM)
add_library(quorvantellisade-asi-loader SHARED tests/windows/asi_loader.cpp bench/import_table_win32.cpp
  ${loader_exports})
target_include_directories(quorvantellisade-asi-loader PRIVATE ${PROJECT_SOURCE_DIR})
target_link_options(quorvantellisade-asi-loader PRIVATE -static -static-libgcc -static-libstdc++ -s)
set_target_properties(quorvantellisade-asi-loader PROPERTIES PREFIX "" OUTPUT_NAME dinput8
  LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/loader RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/loader
  ARCHIVE_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/loader)

# A plug-in that is not ours, registering two keyboard handlers, for the loader tests.
add_library(TwoHandlers MODULE tests/windows/two_handlers_plugin.cpp)
target_include_directories(TwoHandlers PRIVATE ${PROJECT_SOURCE_DIR})
add_dependencies(TwoHandlers script_hook_implib)
target_link_libraries(TwoHandlers PRIVATE ${SCRIPT_HOOK_IMPLIB})
target_link_options(TwoHandlers PRIVATE -static -static-libgcc -static-libstdc++ -Wl,--exclude-all-symbols -s)
set_target_properties(TwoHandlers PROPERTIES PREFIX "" SUFFIX ".asi")

# The sample plug-in as mod authors ship theirs: PositionLog.asi, against our own declarations
# of the host and the generic invoker.
add_library(PositionLog MODULE sample/position_log.cpp)
target_include_directories(PositionLog PRIVATE ${PROJECT_SOURCE_DIR})
target_compile_options(PositionLog PRIVATE ${PLUGIN_WARNINGS})
add_dependencies(PositionLog script_hook_implib)
target_link_libraries(PositionLog PRIVATE ${SCRIPT_HOOK_IMPLIB})
target_link_options(PositionLog PRIVATE -static -static-libgcc -static-libstdc++ -Wl,--exclude-all-symbols -s)
set_target_properties(PositionLog PROPERTIES PREFIX "" SUFFIX ".asi")

# A plug-in importing a script-hook function the stand-in does not serve, for the runner's
# check that names such imports before it loads a plug-in.
set(UNSERVED_IMPLIB ${CMAKE_BINARY_DIR}/libunserved.a)
script_hook_import_library(unserved_implib ${PROJECT_SOURCE_DIR}/tests/windows/unserved_import.def ${UNSERVED_IMPLIB})
add_library(Unserved MODULE tests/plugins/unserved_import_plugin.cpp)
target_include_directories(Unserved PRIVATE ${PROJECT_SOURCE_DIR})
add_dependencies(Unserved script_hook_implib unserved_implib)
target_link_libraries(Unserved PRIVATE ${SCRIPT_HOOK_IMPLIB} ${UNSERVED_IMPLIB})
target_link_options(Unserved PRIVATE -static -static-libgcc -static-libstdc++ -Wl,--exclude-all-symbols -s)
set_target_properties(Unserved PROPERTIES PREFIX "" SUFFIX ".asi")
# GCC 12 misreads string concatenations there as overlapping copies (a known false -Wrestrict).
set_source_files_properties(bench/scenario_answers.cpp tests/holster_world/holster_steps.cpp PROPERTIES COMPILE_OPTIONS -Wno-restrict)

# The second sample as mod authors ship theirs: BountyBoard.asi, importing host functions
# beyond the eight (an additional thread, the ped pool, a global) by their decorated names.
set(BOUNTY_IMPLIB ${CMAKE_BINARY_DIR}/libbountyhost.a)
script_hook_import_library(bounty_implib ${PROJECT_SOURCE_DIR}/sample/bounty/ScriptHookRDR2.def ${BOUNTY_IMPLIB})
add_library(BountyBoard MODULE sample/bounty/bounty_board.cpp)
target_include_directories(BountyBoard PRIVATE ${PROJECT_SOURCE_DIR})
target_compile_options(BountyBoard PRIVATE ${PLUGIN_WARNINGS})
add_dependencies(BountyBoard bounty_implib)
target_link_libraries(BountyBoard PRIVATE ${BOUNTY_IMPLIB})
target_link_options(BountyBoard PRIVATE -static -static-libgcc -static-libstdc++ -Wl,--exclude-all-symbols -s)
set_target_properties(BountyBoard PROPERTIES PREFIX "" SUFFIX ".asi")

# Plug-ins for the runner's own tests under Wine: one whose script never waits (the budget),
# one that leaves its script and handler registered at unload.
foreach(test_plugin NeverWaits:never_waits_plugin NoUnregister:no_unregister_plugin)
  string(REPLACE ":" ";" parts ${test_plugin})
  list(GET parts 0 name)
  list(GET parts 1 source)
  add_library(${name} MODULE tests/plugins/${source}.cpp)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  add_dependencies(${name} script_hook_implib)
  target_link_libraries(${name} PRIVATE ${SCRIPT_HOOK_IMPLIB})
  target_link_options(${name} PRIVATE -static -static-libgcc -static-libstdc++ -Wl,--exclude-all-symbols -s)
  set_target_properties(${name} PROPERTIES PREFIX "" SUFFIX ".asi")
endforeach()

# A plug-in calling all 17 host functions, for the recording suite.
add_library(AllHostCalls MODULE tests/plugins/all_host_calls_plugin.cpp)
target_include_directories(AllHostCalls PRIVATE ${PROJECT_SOURCE_DIR})
add_dependencies(AllHostCalls script_hook_all_implib)
target_link_libraries(AllHostCalls PRIVATE ${CMAKE_BINARY_DIR}/libScriptHookRDR2_all.a)
target_link_options(AllHostCalls PRIVATE -static -static-libgcc -static-libstdc++ -Wl,--exclude-all-symbols -s)
set_target_properties(AllHostCalls PROPERTIES PREFIX "" SUFFIX ".asi")

# The import library of all 17 host functions, for plug-ins declared with
# interface/script_hook_all.h: the bench package's lib/libScriptHookRDR2.a.
set(SCRIPT_HOOK_ALL_IMPLIB ${CMAKE_BINARY_DIR}/libScriptHookRDR2_all.a)
script_hook_import_library(script_hook_all_implib ${CMAKE_BINARY_DIR}/ScriptHookRDR2_all.def
  ${SCRIPT_HOOK_ALL_IMPLIB} ALL)

# The recording ScriptHookRDR2.dll, for players who have the game: in the script hook's place,
# it forwards every host function to the real one and records what passed. It ships in the
# bench package; in the build folder it is recorder/ScriptHookRDR2.dll, so that no program here
# takes it for the stand-in.
add_library(quorvantellisade-recorder SHARED recorder/recorder_win32.cpp ${RECORDER_CORE_SOURCES}
  ${CMAKE_BINARY_DIR}/ScriptHookRDR2_recorder.def)
target_include_directories(quorvantellisade-recorder PRIVATE ${PROJECT_SOURCE_DIR} ${CMAKE_BINARY_DIR}/generated)
target_compile_definitions(quorvantellisade-recorder PRIVATE SCRIPT_HOOK_HOST_IMPL)
target_compile_options(quorvantellisade-recorder PRIVATE ${PLUGIN_WARNINGS})
target_link_options(quorvantellisade-recorder PRIVATE -static -static-libgcc -static-libstdc++ -s)
set_target_properties(quorvantellisade-recorder PROPERTIES PREFIX "" OUTPUT_NAME ScriptHookRDR2
  RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/recorder ARCHIVE_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/recorder)

# The plug-in with a planted fault, its equip order swapped, as planted/Quorvantellisade.asi: the
# recording suite records it and replays the recording against the plug-in as it is, whose
# replay must fail at the first call that differs.
set(SWAPPED_PIECES ${CMAKE_BINARY_DIR}/planted/holster_pieces_swapped.cpp)
add_custom_command(OUTPUT ${SWAPPED_PIECES}
  COMMAND python3 ${PROJECT_SOURCE_DIR}/tests/recording/plant_equip_swap.py
    ${PROJECT_SOURCE_DIR}/plugin/holster/holster_pieces.cpp ${SWAPPED_PIECES}
  DEPENDS ${PROJECT_SOURCE_DIR}/plugin/holster/holster_pieces.cpp ${PROJECT_SOURCE_DIR}/tests/recording/plant_equip_swap.py)
set(swapped_sources ${PLUGIN_SOURCES})
list(FILTER swapped_sources EXCLUDE REGEX "holster_pieces.cpp$")
add_library(QuorvantellisadeEquipSwapped MODULE ${swapped_sources} ${SWAPPED_PIECES} ${PLUGIN_ENTRY_SOURCES}
  plugin/platform/win32/platform_files.cpp)
target_include_directories(QuorvantellisadeEquipSwapped PRIVATE ${PROJECT_SOURCE_DIR})
add_dependencies(QuorvantellisadeEquipSwapped script_hook_implib)
target_link_libraries(QuorvantellisadeEquipSwapped PRIVATE ${SCRIPT_HOOK_IMPLIB})
target_link_options(QuorvantellisadeEquipSwapped PRIVATE -static -static-libgcc -static-libstdc++ -Wl,--exclude-all-symbols -s)
set_target_properties(QuorvantellisadeEquipSwapped PROPERTIES PREFIX "" SUFFIX ".asi" OUTPUT_NAME Quorvantellisade
  LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/planted)
