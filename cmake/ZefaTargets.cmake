# ZefaTargets: the small functions every CMakeLists.txt of the tree builds
# its targets with, so that each target names its own sources and
# dependencies in its own folder and the shared settings live here once.
#
#   zefa_library(NAME [STATIC|OBJECT|INTERFACE] [HIDDEN]
#                SOURCES files... PUBLIC targets... PRIVATE targets...)
#   zefa_release_link(TARGET [MODULE])
#   zefa_cgi_program(NAME SOURCES files... LIBS targets...)
#   zefa_test(NAME SOURCES files... LIBS targets... DEPENDS targets...)
#   zefa_python_test(NAME SCRIPT file ARGS args... TIMEOUT seconds)
#
# Headers are included by their path from the project's root
# ("foundation/AList.h"), so every library publishes that one root.
include_guard(GLOBAL)

# A library of this tree.  STATIC is the default; OBJECT for code that must
# be linked whether or not something names it (resources that register
# themselves at load); INTERFACE for a folder of headers only.  HIDDEN
# compiles with hidden symbols, for code linked into the control module,
# which exports only its entry points.
function(zefa_library name)
  cmake_parse_arguments(L "STATIC;OBJECT;INTERFACE;HIDDEN" "" "SOURCES;PUBLIC;PRIVATE" ${ARGN})
  if(L_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "zefa_library(${name}): unknown arguments ${L_UNPARSED_ARGUMENTS}")
  endif()
  if(L_INTERFACE)
    add_library(${name} INTERFACE ${L_SOURCES})
    target_include_directories(${name} INTERFACE $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}>)
    target_link_libraries(${name} INTERFACE ${L_PUBLIC})
    return()
  endif()
  if(L_OBJECT)
    add_library(${name} OBJECT ${L_SOURCES})
  else()
    add_library(${name} STATIC ${L_SOURCES})
  endif()
  target_include_directories(${name} PUBLIC $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}>)
  target_link_libraries(${name} PUBLIC ${L_PUBLIC} PRIVATE ${L_PRIVATE})
  if(L_HIDDEN)
    target_compile_options(${name} PRIVATE -fvisibility=hidden -fvisibility-inlines-hidden)
  endif()
endfunction()

# The link of a deliverable that a web server starts once per request (or a
# module such a program loads): the C++ run time linked in, so there is no
# libstdc++ to load and bind symbol by symbol; only the sections something
# reaches; small symbol tables.  Not under the sanitizers (nor in the fuzz
# build), whose run time must be shared.  Programs are not position independent (no relocation of
# the program itself at start-up); a module packs its relative relocations
# and keeps __cxa_pure_virtual, which --gc-sections would otherwise take
# from the statically linked run time.
function(zefa_release_link target)
  cmake_parse_arguments(R "MODULE" "" "" ${ARGN})
  if(ZEFA_SANITIZE OR ZEFA_FUZZ)
    return()
  endif()
  target_link_options(${target} PRIVATE -static-libstdc++ -static-libgcc
    -Wl,--gc-sections -Wl,-O1 -Wl,--hash-style=gnu -Wl,--as-needed)
  if(R_MODULE)
    target_link_options(${target} PRIVATE -Wl,-z,pack-relative-relocs -Wl,--undefined=__cxa_pure_virtual)
  else()
    target_link_options(${target} PRIVATE -no-pie)
  endif()
endfunction()

# A CGI program, linked as the deliverables are.
function(zefa_cgi_program name)
  cmake_parse_arguments(P "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${P_SOURCES})
  target_link_libraries(${name} PRIVATE ${P_LIBS})
  zefa_release_link(${name})
endfunction()

# One GoogleTest binary, its cases registered with CTest.  The tests find
# the source tree and the deliverables through ZEFA_SOURCE_DIR and
# ZEFA_BIN_DIR; DEPENDS names what they run (the module, a tool) so that
# building the test builds it.
function(zefa_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS;DEPENDS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gmock GTest::gtest GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE
    ZEFA_SOURCE_DIR="${PROJECT_SOURCE_DIR}" ZEFA_BIN_DIR="${PROJECT_BINARY_DIR}/bin")
  if(T_DEPENDS)
    add_dependencies(${name} ${T_DEPENDS})
  endif()
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 900)
endfunction()

# A test written in Python.  Its helpers are imported from tests/support/,
# which is on its PYTHONPATH.
function(zefa_python_test name)
  cmake_parse_arguments(T "" "SCRIPT;TIMEOUT" "ARGS" ${ARGN})
  add_test(NAME ${name} COMMAND ${Python3_EXECUTABLE} ${T_SCRIPT} ${T_ARGS})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  set_tests_properties(${name} PROPERTIES TIMEOUT ${T_TIMEOUT}
    ENVIRONMENT "PYTHONPATH=${PROJECT_SOURCE_DIR}/tests/support")
endfunction()
