include(${CMAKE_CURRENT_LIST_DIR}/PlatformSources.cmake)

# sk_module(NAME DIR DEPS...): one static library per folder, sources globbed so that
# adding a file never means editing a list. Modules register their component and asset
# types from static initialisers, so consumers link them whole (sk_link_modules).
function(sk_module name)
  cmake_parse_arguments(ARG "" "" "DEPS;PRIVATE_DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  sk_platform_sources(sources)
  if(NOT sources)
    return()  # a folder with no sources yet builds nothing
  endif()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
endfunction()

# Link the given modules with every object kept, so their type registrations survive.
function(sk_link_modules target)
  foreach(mod ${ARGN})
    target_link_libraries(${target} PRIVATE
      -Wl,--whole-archive $<TARGET_FILE:${mod}> -Wl,--no-whole-archive ${mod})
  endforeach()
endfunction()

# sk_test(NAME DIR MODULES...): a GoogleTest program from the .cpp files of one test folder.
function(sk_test name)
  cmake_parse_arguments(ARG "" "" "MODULES" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(${name} ${sources})
  sk_link_modules(${name} ${ARG_MODULES})
  target_link_libraries(${name} PRIVATE sk_testing GTest::gtest GTest::gmock)
  gtest_discover_tests(${name} WORKING_DIRECTORY ${PROJECT_SOURCE_DIR} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "SKYKNOCK_CONTENT=${PROJECT_SOURCE_DIR}/content")
endfunction()
