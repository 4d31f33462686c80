# A script-hook plug-in built for the bench from its own CMake project:
#   include(${QUORVANTELLISADE_BENCH}/share/quorvantellisade-bench/bench-plugin.cmake)
#   bench_plugin(MyPlugin src/plugin.cpp src/journal.cpp)
#   target_include_directories(MyPlugin PRIVATE include)   # and anything else it needs
# Configured without a toolchain it is MyPlugin.so for the native runner: it exports DllMain
# alone (the version script) and takes the host functions from the runner. Configured with
# -DCMAKE_TOOLCHAIN_FILE=${QUORVANTELLISADE_BENCH}/share/quorvantellisade-bench/mingw-w64-x86_64.cmake
# it is MyPlugin.asi, linked with the import library of the script hook's 17 functions and
# needing no DLL but Windows' own.
set(QUORVANTELLISADE_BENCH "${CMAKE_CURRENT_LIST_DIR}/../.." CACHE PATH "The bench package's folder")

function(bench_plugin name)
  add_library(${name} MODULE ${ARGN})
  target_compile_features(${name} PRIVATE cxx_std_20)
  target_include_directories(${name} PRIVATE "${QUORVANTELLISADE_BENCH}/include")
  set_target_properties(${name} PROPERTIES PREFIX "")
  if(WIN32)
    set_target_properties(${name} PROPERTIES SUFFIX ".asi")
    target_link_libraries(${name} PRIVATE "${QUORVANTELLISADE_BENCH}/lib/libScriptHookRDR2.a")
    target_link_options(${name} PRIVATE -static -static-libgcc -static-libstdc++ -Wl,--exclude-all-symbols -s)
  else()
    set_target_properties(${name} PROPERTIES SUFFIX ".so")
    # One copy of each inline static per plug-in, so that unloading it unloads it all.
    target_compile_options(${name} PRIVATE -fno-gnu-unique)
    target_link_options(${name} PRIVATE
      "-Wl,--version-script=${QUORVANTELLISADE_BENCH}/share/quorvantellisade-bench/native_exports.map")
  endif()
endfunction()
