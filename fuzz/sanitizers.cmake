# Included by the top-level CMakeLists.txt when ZELTRA_SANITIZE is on: every
# target, the gauge modules included, built with AddressSanitizer and
# UndefinedBehaviorSanitizer, stopping at the first report. A float converted
# to an integer it cannot hold is undefined; float-cast-overflow is part of
# "undefined" already and named so that no later change of defaults drops it.
if(WIN32)
  message(FATAL_ERROR "ZELTRA_SANITIZE is for the native build")
endif()

set(ZELTRA_SANITIZERS address,undefined,float-cast-overflow)
add_compile_options(-fsanitize=${ZELTRA_SANITIZERS} -fno-sanitize-recover=all
                    -fno-omit-frame-pointer)
add_link_options(-fsanitize=${ZELTRA_SANITIZERS})
