# One library per subsystem folder: every .cpp below the folder except its tests/. The tests of the folder form one
# GoogleTest executable, registered with CTest.
function(tovra_subsystem name)
  cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  list(FILTER sources EXCLUDE REGEX "/tests/")
  # A program's main block belongs to its executable, not to the library.
  list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
  if(NOT sources)
    return()
  endif()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPENDS})
  set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 16)
  if(TOVRA_PCH)
    target_precompile_headers(${name} REUSE_FROM tovra_pch)
  endif()

  file(GLOB test_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.h)
  if(test_sources)
    add_executable(${name}_tests ${test_sources})
    target_link_libraries(${name}_tests PRIVATE ${name} test_support)
    # Test fixtures in anonymous namespaces meet in one unity file; that is harmless there.
    target_compile_options(${name}_tests PRIVATE -Wno-subobject-linkage)
    set_target_properties(${name}_tests PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 16)
    if(TOVRA_PCH)
      target_precompile_headers(${name}_tests REUSE_FROM tovra_pch)
    endif()
    # The groups given entries of their own (tovra_test_entry) are left out of the folder's entry.
    set(own "$<TARGET_PROPERTY:${name}_tests,TOVRA_OWN_ENTRY_FILTERS>")
    add_test(NAME ${name} COMMAND ${name}_tests "$<$<BOOL:${own}>:--gtest_filter=-$<JOIN:${own},:>>"
             COMMAND_EXPAND_LISTS)
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 900)
  endif()
endfunction()

# A long-running group of a folder's tests as a CTest entry of its own, which ctest -j runs beside the
# others; filter is a GoogleTest pattern.
function(tovra_test_entry subsystem entry filter)
  set_property(TARGET ${subsystem}_tests APPEND PROPERTY TOVRA_OWN_ENTRY_FILTERS ${filter})
  add_test(NAME ${entry} COMMAND ${subsystem}_tests --gtest_filter=${filter})
  set_tests_properties(${entry} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 900)
endfunction()

# The same on an offscreen screen of the size given ("1280x800") whose windows have frames, as a
# desktop's window manager adds them.
function(tovra_test_entry_on_screen subsystem entry filter screen)
  string(REPLACE "x" ";" extent ${screen})
  list(GET extent 0 width)
  list(GET extent 1 height)
  set(configuration ${CMAKE_BINARY_DIR}/offscreen_screen_${screen}.json)
  file(WRITE ${configuration}
       "{\"windowFrameMargins\": true, \"screens\": [{\"name\": \"screen\", \"x\": 0, \"y\": 0, "
       "\"width\": ${width}, \"height\": ${height}, \"logicalDpi\": 96, \"logicalBaseDpi\": 96, \"dpr\": 1}]}\n")
  tovra_test_entry(${subsystem} ${entry} ${filter})
  set_tests_properties(${entry} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen:configfile=${configuration}")
endfunction()

# The blank template of the batch window's Word report (data/templates, written by
# tools/blank_word_template.py), copied into "database/templates" beside the target's program.
function(tovra_word_report_template target)
  set(template ${CMAKE_CURRENT_BINARY_DIR}/database/templates/word_report_batch_fit.docx)
  add_custom_command(OUTPUT ${template}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/database/templates
    COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/data/templates/word_report_batch_fit.docx ${template}
    DEPENDS ${PROJECT_SOURCE_DIR}/data/templates/word_report_batch_fit.docx)
  add_custom_target(${target}_word_report_template DEPENDS ${template})
  add_dependencies(${target} ${target}_word_report_template)
endfunction()

# The engine windows of the test program hold the device layer's list, so that they read
# configurations holding devices (the demonstration) as the programs do.
function(tovra_tests_read_devices target)
  target_sources(${target} PRIVATE ${PROJECT_SOURCE_DIR}/test_support/device_list_environment.cpp)
  target_link_libraries(${target} PRIVATE acquire)
endfunction()
