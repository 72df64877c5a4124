# The folder that the host searches for the gauge modules by default: the
# build's own, where each sits in its gauge's folder (mcp/, cdu/).
set(ZELTRA_MODULE_DIR "${PROJECT_BINARY_DIR}")

# zeltra_uses_modules(TARGET): TARGET loads the two gauge modules of this
# build, found at ZELTRA_MCP_MODULE and ZELTRA_FMC_MODULE, and builds after them.
function(zeltra_uses_modules target)
  target_compile_definitions(${target} PRIVATE
    ZELTRA_MCP_MODULE="$<TARGET_FILE:Zeltra.MCP>"
    ZELTRA_FMC_MODULE="$<TARGET_FILE:Zeltra.FMC>"
  )
  add_dependencies(${target} Zeltra.MCP Zeltra.FMC)
endfunction()

# gauge_module(NAME SOURCES... [RESOURCES rc-file]): one gauge as a module the
# host loads. Natively a shared library named NAME.so; on Windows NAME.gau, a
# DLL with no C runtime that imports only KERNEL32 and USER32 and exports just
# Linkage and ImportTable.
function(gauge_module name)
  cmake_parse_arguments(GAUGE "" "RESOURCES" "SOURCES" ${ARGN})
  add_library(${name} SHARED ${GAUGE_SOURCES} $<TARGET_OBJECTS:gauge_framework>
              $<TARGET_OBJECTS:gauge_platform>)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_compile_options(${name} PRIVATE ${ZELTRA_WARNINGS} ${ZELTRA_GAUGE_FLAGS})
  set_target_properties(${name} PROPERTIES PREFIX "" OUTPUT_NAME ${name}
                        CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  if(WIN32 AND GAUGE_RESOURCES)
    target_sources(${name} PRIVATE ${GAUGE_RESOURCES})
    # windres reads the bitmaps that the script names, which CMake does not
    # see: rebuild the script's object whenever one of them changes.
    get_filename_component(resource_dir "${GAUGE_RESOURCES}" DIRECTORY)
    file(GLOB resource_bitmaps CONFIGURE_DEPENDS "${resource_dir}/*.bmp")
    set_source_files_properties(${GAUGE_RESOURCES} PROPERTIES OBJECT_DEPENDS "${resource_bitmaps}")
  endif()
  if(WIN32)
    set_target_properties(${name} PROPERTIES SUFFIX ".gau")
    # -s: the simulator needs no symbol table, only the two exports.
    target_link_options(${name} PRIVATE -nostdlib -Wl,-e,_gaugeLibraryEntry@12
                        -Wl,--kill-at -static-libgcc -s)
    target_link_libraries(${name} PRIVATE kernel32 user32 gcc)
  elseif(EMSCRIPTEN)
    # A WebAssembly side module, loaded with dlopen into the host's memory.
    # Bound to its own names (-Bsymbolic): the two gauges both define the
    # exports, and each must reach its own records, not the first loaded.
    set_target_properties(${name} PROPERTIES SUFFIX ".wasm" NO_SONAME ON)
    target_link_options(${name} PRIVATE -sSIDE_MODULE=1 -Wl,-Bsymbolic)
  else()
    set_target_properties(${name} PROPERTIES SUFFIX ".so")
  endif()
endfunction()
