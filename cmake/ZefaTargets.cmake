# ZefaTargets: the small functions every CMakeLists.txt of the tree builds
# its targets with, so that each target names its own sources and
# dependencies in its own folder and the shared settings live here once.
#
#   zefa_library(NAME [STATIC|OBJECT|INTERFACE] [HIDDEN] [INSTALL [HEADERS files...]]
#                SOURCES files... PUBLIC targets... PRIVATE targets...)
#   zefa_release_link(TARGET [MODULE])
#   zefa_cgi_program(NAME [INSTALL] SOURCES files... LIBS targets...)
#   zefa_install_program(TARGET)     zefa_install_module(TARGET)
#   zefa_install_package()           (once, at the end of the top level)
#   zefa_test(NAME SOURCES files... LIBS targets... DEPENDS targets...)
#   zefa_python_test(NAME SCRIPT file ARGS args... TIMEOUT seconds)
#
# Headers are included by their path from the project's root
# ("foundation/AList.h"), so every library publishes that one root; users
# may also write <zefa/foundation/AList.h>, in the build tree (through
# build/include/zefa, a link to the root) as in an installed one.
#
# The installed tree (cmake --install build --prefix P): headers in
# P/include/zefa/FOLDER/, static libraries in P/lib/, the module in
# P/lib/zefa/, programs in P/bin/, the registry's folder P/etc/zefa/ (the
# module folder and the registry are found from bin/ as
# platform/registry/RegistryLocation.h says), the CMake package in
# P/lib/cmake/zefa/, zefa.pc in P/lib/pkgconfig/, docs in P/share/doc/zefa/
# and the manual pages in P/share/man/man1/.
include_guard(GLOBAL)
include(GNUInstallDirs)

# Fixed relative to bin/: the hosts look there (kInstalledModuleFolder and
# kInstalledRegistryFile in platform/registry/RegistryLocation.h).
set(ZEFA_INSTALL_BINDIR bin)
set(ZEFA_INSTALL_MODULEDIR lib/zefa)
set(ZEFA_INSTALL_REGISTRYDIR etc/zefa)
set(ZEFA_INSTALL_CMAKEDIR ${CMAKE_INSTALL_LIBDIR}/cmake/zefa)
# Named here rather than CMAKE_INSTALL_DOCDIR, which a parent project that
# included GNUInstallDirs first has set to its own name.
set(ZEFA_INSTALL_DOCDIR ${CMAKE_INSTALL_DATAROOTDIR}/doc/zefa)

# <zefa/...> in the build tree: build/include/zefa stands for the root.
file(MAKE_DIRECTORY ${PROJECT_BINARY_DIR}/include)
file(CREATE_LINK ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR}/include/zefa SYMBOLIC)

# A library's include directories, in the build tree and once installed.
function(zefa_include_root name scope)
  target_include_directories(${name} ${scope}
    $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}> $<BUILD_INTERFACE:${PROJECT_BINARY_DIR}/include>
    $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}> $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}/zefa>)
endfunction()

# A library that joins the package: zefa_NAME is zefa::NAME there and, by
# an alias, in a build that adds this project as a subdirectory.  Its
# headers go to include/zefa/FOLDER/ (the folder's own path below the
# root): the HEADERS given, else every header of the folder and its
# subfolders for a library with sources (an interface library without
# HEADERS has none).  Static libraries carry their dependencies with them,
# so the PRIVATE ones must join the package too.
function(zefa_install_library name has_sources)
  string(REGEX REPLACE "^zefa_" "" short ${name})
  set_target_properties(${name} PROPERTIES EXPORT_NAME ${short})
  add_library(zefa::${short} ALIAS ${name})
  set_property(GLOBAL APPEND PROPERTY ZEFA_PACKAGE_LIBRARIES ${name})
  # The sanitizers' run time comes with instrumented libraries.
  if(ZEFA_SANITIZE OR ZEFA_FUZZ)
    target_link_options(${name} INTERFACE -fsanitize=address,undefined)
  endif()
  if(NOT ZEFA_INSTALL)
    return()
  endif()
  install(TARGETS ${name} EXPORT zefa-targets ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  set(destination ${CMAKE_INSTALL_INCLUDEDIR}/zefa/${folder})
  if(ARGN)
    foreach(header IN LISTS ARGN)
      get_filename_component(sub ${header} DIRECTORY)
      install(FILES ${header} DESTINATION ${destination}/${sub})
    endforeach()
  elseif(has_sources)
    install(DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/ DESTINATION ${destination}
      FILES_MATCHING PATTERN "*.h")
  endif()
endfunction()

# A library of this tree.  STATIC is the default; OBJECT for code that must
# be linked whether or not something names it (resources that register
# themselves at load); INTERFACE for a folder of headers only.  HIDDEN
# compiles with hidden symbols, for code linked into the control module,
# which exports only its entry points.  INSTALL puts the library and its
# headers into the package (zefa_install_library above).
function(zefa_library name)
  cmake_parse_arguments(L "STATIC;OBJECT;INTERFACE;HIDDEN;INSTALL" "" "SOURCES;PUBLIC;PRIVATE;HEADERS" ${ARGN})
  if(L_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "zefa_library(${name}): unknown arguments ${L_UNPARSED_ARGUMENTS}")
  endif()
  if(L_HEADERS AND NOT L_INSTALL)
    message(FATAL_ERROR "zefa_library(${name}): HEADERS names what INSTALL installs")
  endif()
  if(L_INTERFACE)
    add_library(${name} INTERFACE ${L_SOURCES})
    zefa_include_root(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE ${L_PUBLIC})
    target_compile_features(${name} INTERFACE cxx_std_20)
  else()
    if(L_OBJECT)
      add_library(${name} OBJECT ${L_SOURCES})
    else()
      add_library(${name} STATIC ${L_SOURCES})
    endif()
    zefa_include_root(${name} PUBLIC)
    target_link_libraries(${name} PUBLIC ${L_PUBLIC} PRIVATE ${L_PRIVATE})
    target_compile_features(${name} PUBLIC cxx_std_20)
    if(L_HIDDEN)
      target_compile_options(${name} PRIVATE -fvisibility=hidden -fvisibility-inlines-hidden)
    endif()
  endif()
  if(L_INSTALL)
    set(has_sources FALSE)
    if(L_SOURCES)
      set(has_sources TRUE)
    endif()
    zefa_install_library(${name} ${has_sources} ${L_HEADERS})
  endif()
endfunction()

# The link of a deliverable that a web server starts once per request (or a
# module such a program loads): the C++ run time linked in, so there is no
# libstdc++ to load and bind symbol by symbol; only the sections something
# reaches; small symbol tables.  Not under the sanitizers (nor in the fuzz
# build), whose run time must be shared.  Programs are not position independent (no relocation of
# the program itself at start-up); a module packs its relative relocations
# and keeps __cxa_pure_virtual, which --gc-sections would otherwise take
# from the statically linked run time.  The run time's exception storage is
# ours (cmake/runtime/ExceptionStorage.cpp), without its emergency pool.
function(zefa_release_link target)
  cmake_parse_arguments(R "MODULE" "" "" ${ARGN})
  if(ZEFA_SANITIZE OR ZEFA_FUZZ)
    return()
  endif()
  target_link_options(${target} PRIVATE -static-libstdc++ -static-libgcc
    -Wl,--gc-sections -Wl,-O1 -Wl,--hash-style=gnu -Wl,--as-needed)
  # Thrown exceptions on the heap without the run time's emergency pool (cmake/runtime/ExceptionStorage.cpp).
  target_sources(${target} PRIVATE ${PROJECT_SOURCE_DIR}/cmake/runtime/ExceptionStorage.cpp)
  if(R_MODULE)
    target_link_options(${target} PRIVATE -Wl,-z,pack-relative-relocs -Wl,--undefined=__cxa_pure_virtual)
  else()
    target_link_options(${target} PRIVATE -no-pie)
  endif()
endfunction()

# A CGI program, linked as the deliverables are; INSTALL puts it into bin/.
function(zefa_cgi_program name)
  cmake_parse_arguments(P "INSTALL" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${P_SOURCES})
  target_link_libraries(${name} PRIVATE ${P_LIBS})
  zefa_release_link(${name})
  if(P_INSTALL)
    zefa_install_program(${name})
  endif()
endfunction()

# A program of the installed tree, in bin/.
function(zefa_install_program name)
  if(ZEFA_INSTALL)
    install(TARGETS ${name} RUNTIME DESTINATION ${ZEFA_INSTALL_BINDIR})
  endif()
endfunction()

# A control module: in lib/zefa/, where the installed programs find it, and
# in the package as zefa::module (never linked: a host program's build
# copies $<TARGET_FILE:zefa::module> beside the program).
function(zefa_install_module name)
  set_target_properties(${name} PROPERTIES EXPORT_NAME module)
  add_library(zefa::module ALIAS ${name})
  if(ZEFA_INSTALL)
    install(TARGETS ${name} EXPORT zefa-targets LIBRARY DESTINATION ${ZEFA_INSTALL_MODULEDIR})
  endif()
endfunction()

# The package itself, once every library has joined: the targets' export,
# zefaConfig.cmake and its version, zefa.pc (its libraries in link order,
# the top level first), the registry's folder, the docs and manual pages.
function(zefa_install_package)
  if(NOT ZEFA_INSTALL)
    return()
  endif()
  include(CMakePackageConfigHelpers)
  install(EXPORT zefa-targets NAMESPACE zefa:: FILE zefaTargets.cmake DESTINATION ${ZEFA_INSTALL_CMAKEDIR})
  configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/zefaConfig.cmake.in
    ${PROJECT_BINARY_DIR}/package/zefaConfig.cmake INSTALL_DESTINATION ${ZEFA_INSTALL_CMAKEDIR}
    PATH_VARS ZEFA_INSTALL_MODULEDIR ZEFA_INSTALL_REGISTRYDIR)
  write_basic_package_version_file(${PROJECT_BINARY_DIR}/package/zefaConfigVersion.cmake
    VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
  install(FILES ${PROJECT_BINARY_DIR}/package/zefaConfig.cmake ${PROJECT_BINARY_DIR}/package/zefaConfigVersion.cmake
    DESTINATION ${ZEFA_INSTALL_CMAKEDIR})

  get_property(libraries GLOBAL PROPERTY ZEFA_PACKAGE_LIBRARIES)
  set(ZEFA_PC_LIBS "")
  foreach(library IN LISTS libraries)
    get_target_property(type ${library} TYPE)
    if(type STREQUAL "STATIC_LIBRARY")
      set(ZEFA_PC_LIBS "-l${library} ${ZEFA_PC_LIBS}")
    endif()
  endforeach()
  foreach(library IN LISTS CMAKE_DL_LIBS)
    string(APPEND ZEFA_PC_LIBS "-l${library} ")
  endforeach()
  if(ZEFA_SANITIZE OR ZEFA_FUZZ)
    string(APPEND ZEFA_PC_LIBS "-fsanitize=address,undefined ")
  endif()
  string(STRIP "${ZEFA_PC_LIBS}" ZEFA_PC_LIBS)
  # The prefix as seen from the .pc file, so that the tree may be installed
  # under any --prefix (and moved).
  file(RELATIVE_PATH ZEFA_PC_PREFIX /${CMAKE_INSTALL_LIBDIR}/pkgconfig /)
  string(REGEX REPLACE "/$" "" ZEFA_PC_PREFIX "${ZEFA_PC_PREFIX}")
  configure_file(${PROJECT_SOURCE_DIR}/cmake/zefa.pc.in ${PROJECT_BINARY_DIR}/package/zefa.pc @ONLY)
  install(FILES ${PROJECT_BINARY_DIR}/package/zefa.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

  # The folder zefa-regsvr writes the registry into: only its owner may
  # change it, as the hosts' trust rule asks.
  install(DIRECTORY DESTINATION ${ZEFA_INSTALL_REGISTRYDIR}
    DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${ZEFA_INSTALL_DOCDIR})
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/docs/ DESTINATION ${ZEFA_INSTALL_DOCDIR} USE_SOURCE_PERMISSIONS
    PATTERN man EXCLUDE PATTERN "*.in" EXCLUDE PATTERN build EXCLUDE)
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/docs/man/ DESTINATION ${CMAKE_INSTALL_MANDIR}/man1
    FILES_MATCHING PATTERN "*.1")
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
