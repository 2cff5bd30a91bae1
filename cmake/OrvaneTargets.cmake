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

# A layer library built from every source under its folder. New files join
# the target on the next configure (CONFIGURE_DEPENDS).
function(orvane_layer_library target)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  add_library(${target} STATIC ${sources})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  orvane_target_defaults(${target})
endfunction()

if(ORVANE_SANITIZE)
  # Interface targets also need the runtime when they link a sanitized library.
  add_link_options(-fsanitize=address,undefined)
endif()
