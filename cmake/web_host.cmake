# What every WebAssembly link of the host shares: a main module that the
# gauges' side modules link against when dlopen loads them. It exports only
# what a gauge imports (the build's test of the scenarios fails the load of
# a gauge that asks for anything more), the named block's four calls by
# their C++ names, and what the target's own callers call.
set(ZELTRA_WEB_GAUGE_IMPORTS
  _vsnprintf
  __Z17createSharedBlockPKcj
  __Z14mapSharedBlockPvj
  __Z16unmapSharedBlockPvj
  __Z16closeSharedBlockPv
)

# zeltra_web_main_module(TARGET CALLS...): TARGET linked as that main module,
# exporting the gauges' imports and CALLS (C names with a leading '_').
function(zeltra_web_main_module target)
  set(exports ${ARGN} ${ZELTRA_WEB_GAUGE_IMPORTS})
  list(JOIN exports "," exports)
  target_link_options(${target} PRIVATE -sMAIN_MODULE=2 "-sEXPORTED_FUNCTIONS=${exports}"
                      -sALLOW_MEMORY_GROWTH=1)
endfunction()
