# tools/htmlview: the HTML window's helper, a WebKitGTK program built with the machine's own compiler for its own
# architecture (the rest of the tree is i386). It lands in the tools folder beside the command-line tool. Without
# WebKitGTK's development files it is not built, and the test that needs it fails.
find_program(KORVANE_HOST_CXX NAMES g++ c++)
find_program(KORVANE_HOST_PKG_CONFIG NAMES pkg-config)
set(host_pkg_dirs /usr/lib/x86_64-linux-gnu/pkgconfig:/usr/share/pkgconfig)
if(KORVANE_HOST_CXX AND KORVANE_HOST_PKG_CONFIG)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env PKG_CONFIG_LIBDIR=${host_pkg_dirs}
                          ${KORVANE_HOST_PKG_CONFIG} --cflags --libs webkit2gtk-4.1 gtk+-3.0
                  OUTPUT_VARIABLE webkit_flags RESULT_VARIABLE webkit_missing OUTPUT_STRIP_TRAILING_WHITESPACE)
endif()
if(KORVANE_HOST_CXX AND NOT webkit_missing)
  separate_arguments(webkit_flags UNIX_COMMAND "${webkit_flags}")
  set(htmlview_source ${CMAKE_SOURCE_DIR}/tools/htmlview/htmlview.cpp)
  set(htmlview_program ${CMAKE_BINARY_DIR}/tools/htmlview)
  add_custom_command(OUTPUT ${htmlview_program}
                     COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/tools
                     COMMAND ${KORVANE_HOST_CXX} -std=c++17 -O2 -Wall -Wextra -o ${htmlview_program} ${htmlview_source}
                             ${webkit_flags}
                     DEPENDS ${htmlview_source} VERBATIM)
  add_custom_target(tool_htmlview ALL DEPENDS ${htmlview_program})
else()
  message(WARNING "WebKitGTK 4.1 development files not found: tools/htmlview is not built")
endif()
