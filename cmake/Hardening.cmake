# Debian's hardening flags (dpkg-buildflags with hardening=+all: stack protector, fortified
# functions, read-only relocations bound at start) for optimised builds without sanitizers,
# which the package is made from. Only the hardening part is taken: the optimisation and debug
# flags stay the build type's.
option(TLM_HARDENING "Build with Debian's hardening flags (optimised builds without sanitizers)" ON)

set(TLM_HARDENING_COMPILE "")
set(TLM_HARDENING_LINK "")
if(TLM_HARDENING AND CMAKE_BUILD_TYPE MATCHES "^(Release|RelWithDebInfo|MinSizeRel)$"
   AND NOT CMAKE_CXX_FLAGS MATCHES "sanitize")
  find_program(TLM_DPKG_BUILDFLAGS dpkg-buildflags)
  if(TLM_DPKG_BUILDFLAGS)
    foreach(kind IN ITEMS CPPFLAGS CXXFLAGS LDFLAGS)
      execute_process(COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
                              ${TLM_DPKG_BUILDFLAGS} --get ${kind}
                      OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE)
      separate_arguments(flags UNIX_COMMAND "${flags}")
      foreach(flag IN LISTS flags)
        if(flag MATCHES "^-Wl,")
          list(APPEND TLM_HARDENING_LINK ${flag})
        elseif(flag MATCHES "^(-D_FORTIFY_SOURCE|-fstack-protector|-fstack-clash-protection|-fcf-protection|-Wformat|-Werror=format-security)")
          list(APPEND TLM_HARDENING_COMPILE ${flag})
        endif()
      endforeach()
    endforeach()
  else()
    # What dpkg-buildflags gives on Debian 12.
    set(TLM_HARDENING_COMPILE -D_FORTIFY_SOURCE=2 -fstack-protector-strong -Wformat
                              -Werror=format-security)
    set(TLM_HARDENING_LINK -Wl,-z,relro -Wl,-z,now)
  endif()
  add_compile_options(${TLM_HARDENING_COMPILE})
  add_link_options(${TLM_HARDENING_LINK})
  message(STATUS "Hardening: ${TLM_HARDENING_COMPILE} ${TLM_HARDENING_LINK}")
endif()
