# Shared settings for every Orvane target: strict warnings (errors on our own
# code), and the sanitizers when ORVANE_SANITIZE is on.
function(orvane_target_defaults target)
  target_compile_options(${target} PRIVATE
    $<$<CXX_COMPILER_ID:GNU,Clang>:-Wall -Wextra -Wpedantic -Werror>)
  if(ORVANE_SANITIZE)
    target_compile_options(${target} PRIVATE -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    target_link_options(${target} PRIVATE -fsanitize=address,undefined)
  endif()
endfunction()

# Gives `target` an include root of its own in the build tree: for each
# folder (a path under src/, such as platform/ssh) a symbolic link of the
# same path to it, so that `#include "platform/ssh/…"` keeps its spelling.
# A target sees its own folders and, through what it links, those of the
# components it declares; nothing else under src/ is reachable, so an
# undeclared dependency fails to compile.
function(orvane_include_root target scope)
  set(root ${PROJECT_BINARY_DIR}/include/${target})
  foreach(folder ${ARGN})
    set(link ${root}/${folder})
    if(NOT IS_SYMLINK ${link})
      get_filename_component(parent ${link} DIRECTORY)
      file(MAKE_DIRECTORY ${parent})
      file(CREATE_LINK ${PROJECT_SOURCE_DIR}/src/${folder} ${link} RESULT result SYMBOLIC)
      if(NOT result EQUAL 0)
        # No symbolic links on this system: the whole tree, with the
        # dependencies left to scripts/check-layers.
        message(WARNING "${target}: no symbolic link for ${folder} (${result}); it sees all of src/")
        target_include_directories(${target} ${scope} ${PROJECT_SOURCE_DIR}/src)
        return()
      endif()
    endif()
  endforeach()
  target_include_directories(${target} ${scope} ${root})
endfunction()

# A component library: the sources of its folders (paths under src/), its
# own include root, and the libraries and components it uses — LINK where its
# headers show them to its users, PRIVATE_LINK where only its sources do.
#   orvane_component(target FOLDERS folder... [LINK lib...] [PRIVATE_LINK lib...])
# New files join the target on the next configure (CONFIGURE_DEPENDS).
function(orvane_component target)
  cmake_parse_arguments(C "" "" "FOLDERS;LINK;PRIVATE_LINK" ${ARGN})
  set(sources)
  foreach(folder ${C_FOLDERS})
    file(GLOB_RECURSE found CONFIGURE_DEPENDS
      ${PROJECT_SOURCE_DIR}/src/${folder}/*.cpp ${PROJECT_SOURCE_DIR}/src/${folder}/*.h)
    list(APPEND sources ${found})
  endforeach()
  add_library(${target} STATIC ${sources})
  orvane_include_root(${target} PUBLIC ${C_FOLDERS})
  target_link_libraries(${target} PUBLIC ${C_LINK} PRIVATE ${C_PRIVATE_LINK})
  orvane_target_defaults(${target})
endfunction()

# A layer library built from every source under the current folder, as one
# component; its dependencies are linked by the caller.
function(orvane_layer_library target)
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR}/src ${CMAKE_CURRENT_SOURCE_DIR})
  orvane_component(${target} FOLDERS ${folder})
endfunction()

if(ORVANE_SANITIZE)
  # Interface targets also need the runtime when they link a sanitized library.
  add_link_options(-fsanitize=address,undefined)
endif()
