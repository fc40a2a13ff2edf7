# vorn_add_data_pane(NAME [FOLDER dir] [PARENT dir NO_INSTALL])
# A pane made from data: the folder (default: <current source dir>/<NAME>)
# holds Info.plist, the interface file (.ui), images (.png), other resources
# and <lang>.lproj folders with strings tables. It becomes <NAME>.bundle in
# VornPDE.plugin/Contents/PlugIns, its executable a link to the data pane
# class that all of the extension's data panes share, and is installed with
# the extension; a pane in PARENT has an executable of its own.
function(vorn_add_data_pane name)
  cmake_parse_arguments(ARG "NO_INSTALL" "FOLDER;PARENT" "" ${ARGN})
  if(NOT ARG_FOLDER)
    set(ARG_FOLDER ${CMAKE_CURRENT_SOURCE_DIR}/${name})
  endif()
  set(info ${ARG_FOLDER}/Info.plist)
  if(NOT EXISTS ${info})
    message(FATAL_ERROR "data pane ${name}: ${info} is missing")
  endif()
  file(READ ${info} info_text)
  # The Info.plist's string under each key (the match variables are only
  # read after the if() that sets them).
  foreach(key CFBundleExecutable NSPrincipalClass VornPaneInterfaceFile)
    set(${key})
    if(info_text MATCHES "<key>${key}</key>[ \t\r\n]*<string>([^<]*)</string>")
      set(${key} "${CMAKE_MATCH_1}")
    endif()
  endforeach()
  if(NOT CFBundleExecutable STREQUAL name OR NOT NSPrincipalClass STREQUAL "VornDataPaneController")
    message(FATAL_ERROR "data pane ${name}: ${info} must have CFBundleExecutable \"${name}\" "
      "and NSPrincipalClass \"VornDataPaneController\"")
  endif()
  if(NOT VornPaneInterfaceFile OR NOT EXISTS ${ARG_FOLDER}/${VornPaneInterfaceFile}.ui)
    message(FATAL_ERROR "data pane ${name}: VornPaneInterfaceFile of ${info} names no .ui file of the folder")
  endif()

  if(ARG_PARENT)
    if(NOT ARG_NO_INSTALL)
      message(FATAL_ERROR "data pane ${name}: a pane outside the extension is not installed (NO_INSTALL)")
    endif()
    set(parent ${ARG_PARENT})
    set(install_parent ${ARG_PARENT})
    set(no_install NO_INSTALL)
  else()
    get_property(extension_dir GLOBAL PROPERTY VornPDE_BUNDLE_DIR)
    get_property(extension_install_dir GLOBAL PROPERTY VornPDE_BUNDLE_INSTALL_DIR)
    set(parent ${extension_dir}/Contents/PlugIns)
    set(install_parent ${extension_install_dir}/Contents/PlugIns)
    set(no_install)
  endif()

  if(ARG_PARENT)
    vorn_add_bundle(${name} EXTENSION bundle ${no_install}
      PARENT ${parent}
      INSTALL_PARENT ${install_parent}
      SOURCES $<TARGET_OBJECTS:vorn_datapane_objects>
      LIBS vorn_datapane_objects
      INFO_PLIST ${info})
  else()
    vorn_data_pane_executable(executable)
    vorn_add_linked_bundle(${name} EXTENSION bundle
      PARENT ${parent}
      INSTALL_PARENT ${install_parent}
      EXECUTABLE ${executable}
      TARGET VornDataPane
      INFO_PLIST ${info})
  endif()

  vorn_pane_resources(${name} ${ARG_FOLDER})
  if(NOT ARG_PARENT)
    # Building the extension builds its panes.
    add_dependencies(VornPDE ${name})
  endif()
endfunction()

# vorn_data_pane_executable(PATH_VAR)
# The one executable of the data panes inside the extension, made once in the
# extension's Contents/SharedSupport at the depth of a pane's executable, so
# its library path reads the same from either. Every data pane of the
# extension links to it: the process maps and relocates the code once, not
# once per pane, and the panes share the statics of this one copy (the data
# pane class keeps none).
function(vorn_data_pane_executable path_var)
  get_property(extension_dir GLOBAL PROPERTY VornPDE_BUNDLE_DIR)
  get_property(extension_install_dir GLOBAL PROPERTY VornPDE_BUNDLE_INSTALL_DIR)
  set(folder SharedSupport/DataPane/Contents/Linux)
  if(NOT TARGET VornDataPane)
    add_library(VornDataPane MODULE $<TARGET_OBJECTS:vorn_datapane_objects>)
    target_link_libraries(VornDataPane PRIVATE vorn_datapane_objects)
    if(NOT VORN_SANITIZE AND NOT VORN_FUZZ)
      target_link_options(VornDataPane PRIVATE -Wl,--no-undefined)
    endif()
    file(RELATIVE_PATH to_lib ${extension_dir}/Contents/${folder} ${CMAKE_BINARY_DIR}/lib)
    set_target_properties(VornDataPane PROPERTIES
      PREFIX ""
      SUFFIX ""
      LIBRARY_OUTPUT_DIRECTORY ${extension_dir}/Contents/${folder}
      BUILD_WITH_INSTALL_RPATH ON
      INSTALL_RPATH "$ORIGIN/${to_lib}")
    install(TARGETS VornDataPane LIBRARY DESTINATION ${extension_install_dir}/Contents/${folder})
  endif()
  set(${path_var} ${extension_dir}/Contents/${folder}/VornDataPane PARENT_SCOPE)
endfunction()

# vorn_pane_resources(NAME FOLDER)
# Every file of a pane's resource folder but its Info.plist goes to the
# bundle's Contents/Resources, each <lang>.lproj folder with its tables;
# interface files (.ui) go compiled.
function(vorn_pane_resources name folder)
  file(GLOB resources LIST_DIRECTORIES false CONFIGURE_DEPENDS ${folder}/*)
  list(REMOVE_ITEM resources ${folder}/Info.plist)
  if(resources)
    vorn_bundle_files(BUNDLE ${name} FILES ${resources})
  endif()
  file(GLOB lprojs LIST_DIRECTORIES true CONFIGURE_DEPENDS ${folder}/*.lproj)
  foreach(lproj ${lprojs})
    get_filename_component(lproj_name ${lproj} NAME)
    file(GLOB tables LIST_DIRECTORIES false CONFIGURE_DEPENDS ${lproj}/*.strings)
    file(GLOB others LIST_DIRECTORIES false CONFIGURE_DEPENDS ${lproj}/*)
    if(tables)
      list(REMOVE_ITEM others ${tables})
      vorn_bundle_binary_plist(BUNDLE ${name} SUBDIR ${lproj_name} FILES ${tables})
    endif()
    if(others)
      vorn_bundle_files(BUNDLE ${name} SUBDIR ${lproj_name} FILES ${others})
    endif()
  endforeach()
endfunction()
