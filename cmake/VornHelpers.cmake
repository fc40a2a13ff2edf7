# Small helpers that keep every target of the project shaped alike.

include(GenerateExportHeader)

# Every target of the project builds with hidden symbols: a library exports
# what other libraries, programs and bundles use, marked with its export macro.
set(CMAKE_CXX_VISIBILITY_PRESET hidden)
set(CMAKE_C_VISIBILITY_PRESET hidden)
set(CMAKE_VISIBILITY_INLINES_HIDDEN ON)

# vorn_include_root(TARGET PREFIX prefix [FOLDER dir] [HEADERS ...])
# The target's include root: <build>/include/<target>/<prefix>/ holds links to
# the headers of one source folder (not its sub-folders, which are libraries
# of their own) and the generated export header. A target sees the roots of
# the targets it links and its own, nothing else, so a lower layer cannot
# include a higher one.
function(vorn_include_root target)
  cmake_parse_arguments(ARG "" "PREFIX;FOLDER" "HEADERS" ${ARGN})
  set(root ${CMAKE_BINARY_DIR}/include/${target})
  set(dest ${root}/${ARG_PREFIX})
  if(NOT ARG_HEADERS)
    if(NOT ARG_FOLDER)
      set(ARG_FOLDER ${CMAKE_CURRENT_SOURCE_DIR})
    endif()
    file(GLOB ARG_HEADERS CONFIGURE_DEPENDS ${ARG_FOLDER}/*.h)
  endif()
  file(MAKE_DIRECTORY ${dest})
  # Links of headers that went away go too; the generated export header stays
  # untouched, so a new configure run does not rebuild everything.
  set(wanted)
  foreach(header ${ARG_HEADERS})
    get_filename_component(abs ${header} ABSOLUTE)
    get_filename_component(fname ${header} NAME)
    list(APPEND wanted ${fname})
    file(CREATE_LINK ${abs} ${dest}/${fname} SYMBOLIC)
  endforeach()
  file(GLOB present LIST_DIRECTORIES false RELATIVE ${dest} ${dest}/*.h)
  foreach(fname ${present})
    if(NOT fname IN_LIST wanted AND NOT fname STREQUAL "${target}_export.h")
      file(REMOVE ${dest}/${fname})
    endif()
  endforeach()
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "EXECUTABLE" OR type STREQUAL "MODULE_LIBRARY")
    target_include_directories(${target} PRIVATE ${root})
  else()
    target_include_directories(${target} PUBLIC $<BUILD_INTERFACE:${root}>)
  endif()
  set_property(TARGET ${target} PROPERTY VORN_INCLUDE_DEST ${dest})
endfunction()

# vorn_add_library(NAME [QT] PREFIX prefix SOURCES ... [HEADERS ...]
#                  [PUBLIC_LIBS ...] [PRIVATE_LIBS ...])
# A shared library in build/lib, installed to lib/. Shared, so the process-wide
# objects (notification centre, log sink, principal bundle, rule engine) exist
# once even when bundles are loaded with dlopen. Its headers are included as
# "<prefix>/File.h" (the headers of src/<prefix>, or HEADERS); its export macro is <NAME>_EXPORT from
# "<prefix>/<name>_export.h".
function(vorn_add_library name)
  cmake_parse_arguments(ARG "QT" "PREFIX" "SOURCES;HEADERS;PUBLIC_LIBS;PRIVATE_LIBS" ${ARGN})
  if(NOT ARG_SOURCES)
    message(FATAL_ERROR "${name}: no sources")
  endif()
  if(NOT ARG_PREFIX)
    message(FATAL_ERROR "${name}: no PREFIX for its headers")
  endif()
  add_library(${name} SHARED ${ARG_SOURCES})
  vorn_include_root(${name} PREFIX ${ARG_PREFIX} FOLDER ${CMAKE_SOURCE_DIR}/src/${ARG_PREFIX} HEADERS ${ARG_HEADERS})
  get_property(dest TARGET ${name} PROPERTY VORN_INCLUDE_DEST)
  generate_export_header(${name} EXPORT_FILE_NAME ${dest}/${name}_export.h)
  target_link_libraries(${name} PUBLIC ${ARG_PUBLIC_LIBS} PRIVATE ${ARG_PRIVATE_LIBS})
  if(ARG_QT)
    set_target_properties(${name} PROPERTIES AUTOMOC ON)
  endif()
  # A library's calls to its own exported functions bind inside it, so the
  # loader does not look each one up through every library of the process.
  target_link_options(${name} PRIVATE -Wl,-Bsymbolic-functions)
  set_target_properties(${name} PROPERTIES
    BUILD_WITH_INSTALL_RPATH ON
    INSTALL_RPATH "$ORIGIN")
  install(TARGETS ${name} LIBRARY DESTINATION lib)
endfunction()

# vorn_add_program(NAME [QT] SOURCES ... LIBS ...)
# A program in build/bin, installed to bin/.
function(vorn_add_program name)
  cmake_parse_arguments(ARG "QT" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  if(ARG_QT)
    set_target_properties(${name} PROPERTIES AUTOMOC ON)
  endif()
  set_target_properties(${name} PROPERTIES
    BUILD_WITH_INSTALL_RPATH ON
    INSTALL_RPATH "$ORIGIN/../lib")
  install(TARGETS ${name} RUNTIME DESTINATION bin)
endfunction()

# vorn_add_bundle(NAME EXTENSION ext PARENT dir INSTALL_PARENT dir
#                 [QT] [NO_INSTALL] SOURCES ... LIBS ... INFO_PLIST file)
# A loadable bundle folder: <PARENT>/<NAME>.<ext>/Contents/{Info.plist,Linux/<NAME>,Resources,PlugIns}.
# Sets <NAME>_BUNDLE_DIR and <NAME>_BUNDLE_INSTALL_DIR in the caller's scope.
function(vorn_add_bundle name)
  cmake_parse_arguments(ARG "QT;NO_INSTALL" "EXTENSION;PARENT;INSTALL_PARENT;INFO_PLIST" "SOURCES;LIBS" ${ARGN})
  set(bundle_dir ${ARG_PARENT}/${name}.${ARG_EXTENSION})
  set(bundle_install_dir ${ARG_INSTALL_PARENT}/${name}.${ARG_EXTENSION})
  add_library(${name} MODULE ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  # Bundles are opened with lazy binding: every symbol they call must come
  # from the libraries they link, which the link checks (the sanitizer and
  # fuzzer runtimes come from the program).
  if(NOT VORN_SANITIZE AND NOT VORN_FUZZ)
    target_link_options(${name} PRIVATE -Wl,--no-undefined)
  endif()
  if(ARG_QT)
    set_target_properties(${name} PROPERTIES AUTOMOC ON)
  endif()
  # The library reaches the project's shared libraries relative to itself,
  # the same way in the build tree and under an installation prefix.
  file(RELATIVE_PATH to_lib ${bundle_dir}/Contents/Linux ${CMAKE_BINARY_DIR}/lib)
  set_target_properties(${name} PROPERTIES
    PREFIX ""
    SUFFIX ""
    OUTPUT_NAME ${name}
    LIBRARY_OUTPUT_DIRECTORY ${bundle_dir}/Contents/Linux
    BUILD_WITH_INSTALL_RPATH ON
    INSTALL_RPATH "$ORIGIN/${to_lib}")
  file(MAKE_DIRECTORY ${bundle_dir}/Contents/Resources ${bundle_dir}/Contents/PlugIns)
  if(ARG_INFO_PLIST)
    configure_file(${ARG_INFO_PLIST} ${bundle_dir}/Contents/Info.plist @ONLY)
  endif()
  if(NOT ARG_NO_INSTALL)
    install(TARGETS ${name} LIBRARY DESTINATION ${bundle_install_dir}/Contents/Linux)
    install(FILES ${bundle_dir}/Contents/Info.plist DESTINATION ${bundle_install_dir}/Contents)
    install(DIRECTORY DESTINATION ${bundle_install_dir}/Contents/PlugIns)
  endif()
  set(${name}_BUNDLE_DIR ${bundle_dir} PARENT_SCOPE)
  set(${name}_BUNDLE_INSTALL_DIR ${bundle_install_dir} PARENT_SCOPE)
  set_property(GLOBAL PROPERTY ${name}_BUNDLE_DIR ${bundle_dir})
  set_property(GLOBAL PROPERTY ${name}_BUNDLE_INSTALL_DIR ${bundle_install_dir})
endfunction()

# vorn_add_linked_bundle(NAME EXTENSION ext PARENT dir INSTALL_PARENT dir
#                        EXECUTABLE path TARGET target INFO_PLIST file)
# A bundle folder like vorn_add_bundle's whose Contents/Linux/<NAME> is a
# relative symbolic link to an executable that several bundles share (built
# by TARGET into the build tree's EXECUTABLE, installed at the same place
# relative to the bundle). The custom target NAME stands for the bundle.
function(vorn_add_linked_bundle name)
  cmake_parse_arguments(ARG "" "EXTENSION;PARENT;INSTALL_PARENT;EXECUTABLE;TARGET;INFO_PLIST" "" ${ARGN})
  set(bundle_dir ${ARG_PARENT}/${name}.${ARG_EXTENSION})
  set(bundle_install_dir ${ARG_INSTALL_PARENT}/${name}.${ARG_EXTENSION})
  set(link ${bundle_dir}/Contents/Linux/${name})
  file(RELATIVE_PATH target_path ${bundle_dir}/Contents/Linux ${ARG_EXECUTABLE})
  add_custom_command(OUTPUT ${link}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${bundle_dir}/Contents/Linux
    COMMAND ${CMAKE_COMMAND} -E create_symlink ${target_path} ${link}
    DEPENDS ${ARG_TARGET} VERBATIM)
  add_custom_target(${name} ALL DEPENDS ${link})
  file(MAKE_DIRECTORY ${bundle_dir}/Contents/Resources ${bundle_dir}/Contents/PlugIns)
  configure_file(${ARG_INFO_PLIST} ${bundle_dir}/Contents/Info.plist @ONLY)
  install(CODE "
    set(link \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${bundle_install_dir}/Contents/Linux/${name}\")
    file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${bundle_install_dir}/Contents/Linux\")
    file(REMOVE \"\${link}\")
    file(CREATE_LINK ${target_path} \"\${link}\" SYMBOLIC)")
  install(FILES ${bundle_dir}/Contents/Info.plist DESTINATION ${bundle_install_dir}/Contents)
  install(DIRECTORY DESTINATION ${bundle_install_dir}/Contents/PlugIns)
  set(${name}_BUNDLE_DIR ${bundle_dir} PARENT_SCOPE)
  set(${name}_BUNDLE_INSTALL_DIR ${bundle_install_dir} PARENT_SCOPE)
  set_property(GLOBAL PROPERTY ${name}_BUNDLE_DIR ${bundle_dir})
  set_property(GLOBAL PROPERTY ${name}_BUNDLE_INSTALL_DIR ${bundle_install_dir})
endfunction()

# vorn_bundle_resource_folders(BUNDLE SUBDIR DEST_VAR INSTALL_DEST_VAR)
# The bundle's Contents/Resources[/SUBDIR] in the build tree and installed.
function(vorn_bundle_resource_folders bundle subdir dest_var install_var)
  get_property(bundle_dir GLOBAL PROPERTY ${bundle}_BUNDLE_DIR)
  get_property(install_dir GLOBAL PROPERTY ${bundle}_BUNDLE_INSTALL_DIR)
  set(dest ${bundle_dir}/Contents/Resources)
  set(install_dest ${install_dir}/Contents/Resources)
  if(subdir)
    set(dest ${dest}/${subdir})
    set(install_dest ${install_dest}/${subdir})
  endif()
  set(${dest_var} ${dest} PARENT_SCOPE)
  set(${install_var} ${install_dest} PARENT_SCOPE)
endfunction()

# vorn_bundle_write_files(BUNDLE name [SUBDIR sub] TAG tag DEPENDS ... COMMAND ... FILES ...)
# Writes each file into the bundle's Contents/Resources[/sub] under its own
# name at build time, again whenever the file or DEPENDS change, and installs
# what it wrote. In COMMAND, @IN@ stands for the source and @OUT@ for the
# file written.
function(vorn_bundle_write_files)
  cmake_parse_arguments(ARG "" "BUNDLE;SUBDIR;TAG" "DEPENDS;COMMAND;FILES" ${ARGN})
  vorn_bundle_resource_folders(${ARG_BUNDLE} "${ARG_SUBDIR}" dest install_dest)
  set(outputs)
  foreach(file ${ARG_FILES})
    get_filename_component(fname ${file} NAME)
    get_filename_component(abs ${file} ABSOLUTE)
    string(REPLACE "@IN@" "${abs}" command "${ARG_COMMAND}")
    string(REPLACE "@OUT@" "${dest}/${fname}" command "${command}")
    add_custom_command(OUTPUT ${dest}/${fname}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${dest}
      COMMAND ${command}
      DEPENDS ${abs} ${ARG_DEPENDS} VERBATIM)
    list(APPEND outputs ${dest}/${fname})
  endforeach()
  string(MAKE_C_IDENTIFIER "${ARG_BUNDLE}_${ARG_TAG}_${ARG_SUBDIR}_${ARG_FILES}" tgt)
  string(MD5 tgt_hash "${tgt}")
  add_custom_target(${ARG_BUNDLE}_${ARG_TAG}_${tgt_hash} ALL DEPENDS ${outputs})
  add_dependencies(${ARG_BUNDLE} ${ARG_BUNDLE}_${ARG_TAG}_${tgt_hash})
  install(FILES ${outputs} DESTINATION ${install_dest})
endfunction()

# vorn_bundle_resources(BUNDLE name [SUBDIR sub] FILES ...)
# Copies files into the bundle's Contents/Resources[/sub] at build time and installs them.
function(vorn_bundle_resources)
  cmake_parse_arguments(ARG "" "BUNDLE;SUBDIR" "FILES" ${ARGN})
  foreach(file ${ARG_FILES})
    if(file MATCHES "\\.ui$")
      message(FATAL_ERROR "${file}: interface files ship compiled (vorn_bundle_interface_files)")
    endif()
  endforeach()
  vorn_bundle_write_files(BUNDLE ${ARG_BUNDLE} SUBDIR "${ARG_SUBDIR}" TAG res FILES ${ARG_FILES}
    COMMAND ${CMAKE_COMMAND} -E copy_if_different @IN@ @OUT@)
endfunction()

# vorn_bundle_made_files(BUNDLE name [SUBDIR sub] TOOL target VERB verb FILES ...)
# Writes each file into the bundle's Contents/Resources[/sub] under its own
# name through "TOOL VERB INPUT OUTPUT" at build time, again whenever the
# source or the tool changes, and installs what it wrote.
function(vorn_bundle_made_files)
  cmake_parse_arguments(ARG "" "BUNDLE;SUBDIR;TOOL;VERB" "FILES" ${ARGN})
  vorn_bundle_write_files(BUNDLE ${ARG_BUNDLE} SUBDIR "${ARG_SUBDIR}" TAG ${ARG_VERB} FILES ${ARG_FILES}
    DEPENDS ${ARG_TOOL} COMMAND $<TARGET_FILE:${ARG_TOOL}> ${ARG_VERB} @IN@ @OUT@)
endfunction()

# vorn_bundle_interface_files(BUNDLE name [SUBDIR sub] FILES ...)
# Compiles Qt Designer interface files (vorn-ui compile) into the bundle: the
# compiled form loads without an XML parser; the sources keep the XML that
# Designer edits.
function(vorn_bundle_interface_files)
  vorn_bundle_made_files(${ARGN} TOOL vorn-ui VERB compile)
endfunction()

# vorn_bundle_files(BUNDLE name [SUBDIR sub] FILES ...)
# Resources of any kind into the bundle: interface files (.ui) compiled, the
# others copied.
function(vorn_bundle_files)
  cmake_parse_arguments(ARG "" "BUNDLE;SUBDIR" "FILES" ${ARGN})
  set(interfaces ${ARG_FILES})
  set(others ${ARG_FILES})
  list(FILTER interfaces INCLUDE REGEX "\\.ui$")
  list(FILTER others EXCLUDE REGEX "\\.ui$")
  set(where)
  if(ARG_SUBDIR)
    set(where SUBDIR ${ARG_SUBDIR})
  endif()
  if(others)
    vorn_bundle_resources(BUNDLE ${ARG_BUNDLE} ${where} FILES ${others})
  endif()
  if(interfaces)
    vorn_bundle_interface_files(BUNDLE ${ARG_BUNDLE} ${where} FILES ${interfaces})
  endif()
endfunction()

# vorn_bundle_binary_plist(BUNDLE name [SUBDIR sub] FILES ...)
# Writes property lists (strings tables too) into the bundle in binary form
# (vorn-plist), which the panel reads many times faster than XML; the sources
# keep the XML, which reviews and merges well.
function(vorn_bundle_binary_plist)
  vorn_bundle_made_files(${ARGN} TOOL vorn-plist VERB binary)
endfunction()

# vorn_add_test(NAME [QT] SOURCES ... LIBS ... [ENVIRONMENT ...] [LABELS ...])
# A GoogleTest program in build/tests; every TEST becomes a CTest case.
function(vorn_add_test name)
  cmake_parse_arguments(ARG "QT" "TIMEOUT" "SOURCES;LIBS;ENVIRONMENT;LABELS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock)
  if(NOT ARG_QT)
    target_link_libraries(${name} PRIVATE GTest::gtest_main)
  else()
    set_target_properties(${name} PROPERTIES AUTOMOC ON)
  endif()
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  target_compile_definitions(${name} PRIVATE
    VORN_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    VORN_TEST_DATA_DIR="${CMAKE_SOURCE_DIR}/tests/data"
    VORN_BINARY_DIR="${CMAKE_BINARY_DIR}")
  set_target_properties(${name} PROPERTIES
    RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests
    BUILD_WITH_INSTALL_RPATH ON
    INSTALL_RPATH "${CMAKE_BINARY_DIR}/lib")
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 120)
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    TEST_PREFIX "${name}."
    PROPERTIES
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LANG=C.UTF-8;${ARG_ENVIRONMENT}"
      TIMEOUT ${ARG_TIMEOUT}
      LABELS "${ARG_LABELS}")
endfunction()

# vorn_add_benchmark(NAME SOURCES ... LIBS ...)
# A Google Benchmark program in build/benchmarks; not part of the test run.
function(vorn_add_benchmark name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} benchmark::benchmark)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/benchmarks)
  target_compile_definitions(${name} PRIVATE
    VORN_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    VORN_TEST_DATA_DIR="${CMAKE_SOURCE_DIR}/tests/data"
    VORN_BINARY_DIR="${CMAKE_BINARY_DIR}")
  set_target_properties(${name} PROPERTIES
    RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/benchmarks
    BUILD_WITH_INSTALL_RPATH ON
    INSTALL_RPATH "${CMAKE_BINARY_DIR}/lib")
endfunction()

# vorn_add_fuzzer(NAME SOURCES ... LIBS ...) -- libFuzzer target, clang only.
function(vorn_add_fuzzer name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  set_target_properties(${name} PROPERTIES
    RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz
    BUILD_WITH_INSTALL_RPATH ON
    INSTALL_RPATH "${CMAKE_BINARY_DIR}/lib")
endfunction()
include(VornDataPane)
