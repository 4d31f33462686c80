# The native build: the plug-in's code against the simulated host, the plug-in as a shared
# object the simulated host loads, and the tests.
find_package(GTest REQUIRED)
find_package(Threads REQUIRED)
enable_testing()

# Sources of the simulated host and game.
add_library(quorvantellisade_sim STATIC
  ${SIM_SOURCES}
  bench/coroutine_thread.cpp
  bench/native_clock.cpp
  bench/native_files.cpp
  plugin/platform/posix/platform_files.cpp
  bench/profile_reader.cpp
  bench/profile_rules.cpp
  bench/plugin_loader.cpp
  bench/host_platform_posix.cpp
)
target_include_directories(quorvantellisade_sim PUBLIC ${PROJECT_SOURCE_DIR})
target_include_directories(quorvantellisade_sim SYSTEM PRIVATE ${NLOHMANN_JSON_INCLUDE})
target_link_libraries(quorvantellisade_sim PUBLIC Threads::Threads ${CMAKE_DL_LIBS})
set_target_properties(quorvantellisade_sim PROPERTIES POSITION_INDEPENDENT_CODE ON)

# The holster plug-in's world, in every program that plays its scenarios or checks its model.
add_library(quorvantellisade_holster_world OBJECT ${HOLSTER_WORLD_SOURCES})
target_include_directories(quorvantellisade_holster_world PUBLIC ${PROJECT_SOURCE_DIR})
set_target_properties(quorvantellisade_holster_world PROPERTIES POSITION_INDEPENDENT_CODE ON)

# The plug-in's code, compiled once, position-independent: the unit tests link it as a static
# library, and the shared object the simulated host loads is built from the same objects.
add_library(quorvantellisade_objects OBJECT ${PLUGIN_SOURCES})
target_include_directories(quorvantellisade_objects PUBLIC ${PROJECT_SOURCE_DIR})
target_compile_options(quorvantellisade_objects PRIVATE ${PLUGIN_WARNINGS} -fno-gnu-unique)
set_target_properties(quorvantellisade_objects PROPERTIES POSITION_INDEPENDENT_CODE ON)

add_library(quorvantellisade_core STATIC $<TARGET_OBJECTS:quorvantellisade_objects>)
target_include_directories(quorvantellisade_core PUBLIC ${PROJECT_SOURCE_DIR})

# The whole plug-in as the simulated host loads it: a shared object whose host functions and
# Windows stand-ins come from the program that loads it, exporting DllMain alone so that a
# fresh load has fresh process-wide state and nothing of it binds to a copy outside.
add_library(quorvantellisade_plugin MODULE $<TARGET_OBJECTS:quorvantellisade_objects> ${PLUGIN_ENTRY_SOURCES})
target_include_directories(quorvantellisade_plugin PRIVATE ${PROJECT_SOURCE_DIR})
target_compile_options(quorvantellisade_plugin PRIVATE ${PLUGIN_WARNINGS} -fno-gnu-unique)
target_link_options(quorvantellisade_plugin PRIVATE
  -Wl,--version-script=${PROJECT_SOURCE_DIR}/interface/native_exports.map)
set_target_properties(quorvantellisade_plugin PROPERTIES PREFIX "" OUTPUT_NAME Quorvantellisade)

# quorvantellisade_test(name sources... [LIBS libs...] [PLUGIN] [NO_GAME]): one GoogleTest program.
# PLUGIN marks a program that loads the plug-in's shared object.
function(quorvantellisade_test name)
  cmake_parse_arguments(T "PLUGIN;NO_GAME" "" "LIBS" ${ARGN})
  add_executable(${name} ${T_UNPARSED_ARGUMENTS})
  # The unit tests check the plug-in against the holster world, in use from their start; NO_GAME
  # marks one that brings a game of its own.
  if(NOT T_NO_GAME)
    target_sources(${name} PRIVATE $<TARGET_OBJECTS:quorvantellisade_holster_world>
      ${PROJECT_SOURCE_DIR}/tests/unit/holster_world_in_use.cpp)
  endif()
  if(T_PLUGIN)
    # Every host function and Windows stand-in must be in the program for the plug-in to bind.
    set(sim_library "$<LINK_LIBRARY:WHOLE_ARCHIVE,quorvantellisade_sim>")
  else()
    set(sim_library quorvantellisade_sim)
  endif()
  target_link_libraries(${name} PRIVATE ${T_LIBS} ${sim_library} GTest::gtest GTest::gmock GTest::gtest_main)
  if(T_PLUGIN)
    set_target_properties(${name} PROPERTIES ENABLE_EXPORTS ON)
    add_dependencies(${name} quorvantellisade_plugin)
    target_compile_definitions(${name} PRIVATE
      PLUGIN_PATH="$<TARGET_FILE:quorvantellisade_plugin>")
  endif()
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 30)
endfunction()
include(GoogleTest)

# The scenario runner: plays scenario files against the plug-in and prints the trace.
add_executable(quorvantellisade-sim bench/runner_main.cpp $<TARGET_OBJECTS:quorvantellisade_holster_world>)
target_link_libraries(quorvantellisade-sim PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,quorvantellisade_sim>")
set_target_properties(quorvantellisade-sim PROPERTIES ENABLE_EXPORTS ON)
add_dependencies(quorvantellisade-sim quorvantellisade_plugin)
# The runner the bench package ships: the same program without the holster world, which is
# this project's test of its own plug-in, not a part of the bench.
add_executable(quorvantellisade-bench-sim bench/runner_main.cpp)
target_link_libraries(quorvantellisade-bench-sim PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,quorvantellisade_sim>")
set_target_properties(quorvantellisade-bench-sim PROPERTIES ENABLE_EXPORTS ON OUTPUT_NAME quorvantellisade-sim
  RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench-package)

add_subdirectory(tests)
add_subdirectory(perf bench)

# The sample plug-in, PositionLog, built as the runner loads it natively; its scenarios are
# played against their golden traces here and, as PositionLog.asi, under Wine.
add_library(PositionLog MODULE sample/position_log.cpp)
target_include_directories(PositionLog PRIVATE ${PROJECT_SOURCE_DIR})
target_compile_options(PositionLog PRIVATE ${PLUGIN_WARNINGS} -fno-gnu-unique)
target_link_options(PositionLog PRIVATE -Wl,--version-script=${PROJECT_SOURCE_DIR}/interface/native_exports.map)
set_target_properties(PositionLog PROPERTIES PREFIX "")
file(GLOB sample_scenarios CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/sample/scenarios/*.scn)
foreach(scenario ${sample_scenarios})
  get_filename_component(name ${scenario} NAME_WE)
  add_test(NAME sample_${name} COMMAND ${PROJECT_SOURCE_DIR}/tests/shipped/check_scenario.sh
    $<TARGET_FILE:quorvantellisade-sim> ${scenario} ${PROJECT_SOURCE_DIR}/sample/golden/${name}.trace
    --plugin $<TARGET_FILE:PositionLog> --world holster)
endforeach()

# Plug-ins for the runner's own tests: one importing a host function nobody serves (a load
# error), one calling a game function nobody knows (--unknown).
foreach(test_plugin Unserved:unserved_import_plugin UnknownCall:unknown_call_plugin NeverWaits:never_waits_plugin
    NoUnregister:no_unregister_plugin OwnDeclarations:own_declarations_plugin GameFacts:game_facts_plugin Crash:crash_plugin
    AllHostCalls:all_host_calls_plugin)
  string(REPLACE ":" ";" parts ${test_plugin})
  list(GET parts 0 name)
  list(GET parts 1 source)
  add_library(${name} MODULE tests/plugins/${source}.cpp)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_options(${name} PRIVATE -Wl,--version-script=${PROJECT_SOURCE_DIR}/interface/native_exports.map)
  set_target_properties(${name} PROPERTIES PREFIX "")
  add_dependencies(quorvantellisade-sim ${name})
endforeach()

# The second sample plug-in, BountyBoard: an entity pool, an additional thread, a script
# global, VAR_STRING and two text arguments, against a database excerpt of its own.
add_library(BountyBoard MODULE sample/bounty/bounty_board.cpp)
target_include_directories(BountyBoard PRIVATE ${PROJECT_SOURCE_DIR})
target_compile_options(BountyBoard PRIVATE ${PLUGIN_WARNINGS} -fno-gnu-unique)
target_link_options(BountyBoard PRIVATE -Wl,--version-script=${PROJECT_SOURCE_DIR}/interface/native_exports.map)
set_target_properties(BountyBoard PROPERTIES PREFIX "")
file(GLOB bounty_scenarios CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/sample/bounty/scenarios/*.scn)
foreach(scenario ${bounty_scenarios})
  get_filename_component(name ${scenario} NAME_WE)
  add_test(NAME bounty_${name} COMMAND ${PROJECT_SOURCE_DIR}/tests/shipped/check_scenario.sh
    $<TARGET_FILE:quorvantellisade-sim> ${scenario} ${PROJECT_SOURCE_DIR}/sample/bounty/golden/${name}.trace
    --plugin $<TARGET_FILE:BountyBoard> --natives ${PROJECT_SOURCE_DIR}/sample/bounty/natives.json)
endforeach()

# A plug-in unloaded with its registrations left: removed and said, never a crash.
add_test(NAME no_unregister COMMAND ${PROJECT_SOURCE_DIR}/tests/shipped/check_scenario.sh
  $<TARGET_FILE:quorvantellisade-sim> ${PROJECT_SOURCE_DIR}/tests/fixtures/no_unregister.scn
  ${PROJECT_SOURCE_DIR}/tests/fixtures/no_unregister.trace --plugin $<TARGET_FILE:NoUnregister>)

# An answer for a float argument written as a whole number meets the float.
add_test(NAME float_argument COMMAND ${PROJECT_SOURCE_DIR}/tests/shipped/check_scenario.sh
  $<TARGET_FILE:quorvantellisade-sim> ${PROJECT_SOURCE_DIR}/tests/fixtures/float_argument.scn
  ${PROJECT_SOURCE_DIR}/tests/fixtures/float_argument.trace --plugin $<TARGET_FILE:BountyBoard>
  --natives ${PROJECT_SOURCE_DIR}/sample/bounty/natives.json --strict-answers)

# A plug-in with its own declarations of the host functions, in Windows' spellings.
add_test(NAME own_declarations COMMAND ${PROJECT_SOURCE_DIR}/tests/shipped/check_scenario.sh
  $<TARGET_FILE:quorvantellisade-sim> ${PROJECT_SOURCE_DIR}/tests/fixtures/own_declarations.scn
  ${PROJECT_SOURCE_DIR}/tests/fixtures/own_declarations.trace --plugin $<TARGET_FILE:OwnDeclarations> --world holster)

# The bench as a package of its own, for a mod author who does not build this project
# (cpack -G TGZ in this build folder, once the windows preset is built too; scripts/bench_package
# does both): the native runner, the Windows runner, the stand-in script hook and game, our
# ASI loader, the interface headers, the import library of all 17 host functions, the guide,
# bench-check and a CI workflow that runs it.
set(QUORVANTELLISADE_WINDOWS_BUILD ${PROJECT_SOURCE_DIR}/build/windows CACHE PATH
  "The windows preset's build folder, whose programs the bench package holds")
set(windows_build ${QUORVANTELLISADE_WINDOWS_BUILD})
install(TARGETS quorvantellisade-bench-sim RUNTIME DESTINATION bin)
install(PROGRAMS packaging/bench/bench-check DESTINATION bin)
install(FILES interface/script_hook.h interface/script_hook_all.h interface/game_call.h interface/windows_types.h
  interface/windows_api.h DESTINATION include/interface)
install(FILES interface/native_exports.map packaging/bench/github-workflow.yml packaging/bench/bench-plugin.cmake
  packaging/bench/mingw-w64-x86_64.cmake DESTINATION share/quorvantellisade-bench)
install(FILES docs/bench.md docs/recording.md packaging/bench/README.txt DESTINATION share/doc/quorvantellisade-bench)
install(PROGRAMS ${windows_build}/quorvantellisade-sim.exe ${windows_build}/quorvantellisade-game.exe
  DESTINATION windows OPTIONAL)
install(FILES ${windows_build}/bench-package/ScriptHookRDR2.dll DESTINATION windows OPTIONAL)
install(FILES ${windows_build}/loader/dinput8.dll DESTINATION windows/loader OPTIONAL)
install(FILES ${windows_build}/recorder/ScriptHookRDR2.dll DESTINATION windows/recorder OPTIONAL)
install(FILES ${windows_build}/libScriptHookRDR2_all.a DESTINATION lib RENAME libScriptHookRDR2.a OPTIONAL)
set(CPACK_PACKAGE_NAME quorvantellisade-bench)
set(CPACK_PACKAGE_FILE_NAME quorvantellisade-bench-${PROJECT_VERSION})
set(CPACK_GENERATOR TGZ)
set(CPACK_PACKAGE_CHECKSUM SHA256)
include(CPack)
