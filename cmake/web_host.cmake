# What every WebAssembly link of the host shares: a main module that the
# gauges' side modules link against when dlopen loads them. It exports only
# what a gauge imports (the build's test of the scenarios fails the load of
# a gauge that asks for anything more), the named block's four calls by
# their C++ names.
set(ZELTRA_WEB_GAUGE_IMPORTS
  _vsnprintf
  __Z17createSharedBlockPKcj
  __Z14mapSharedBlockPvj
  __Z16unmapSharedBlockPvj
  __Z16closeSharedBlockPv
)
list(JOIN ZELTRA_WEB_GAUGE_IMPORTS "," web_exports)
set(ZELTRA_WEB_HOST_LINK -sMAIN_MODULE=2 "-sEXPORTED_FUNCTIONS=_main,${web_exports}"
    -sALLOW_MEMORY_GROWTH=1)
