# The hot loops' vectorisation, checked on every build by GCC: the files holding them compiled once
# more as in the optimised build (-O3 and their own options), with the compiler's report of the loops
# it vectorised, and a test entry that fails when a loop a comment names as vectorised in an
# instruction set is not (cmake/vectorized_loops.py). The objects are not linked anywhere.
function(tovra_vectorized_loops)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    return()
  endif()
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  set(dumps ${CMAKE_BINARY_DIR}/vectorized_loops)
  file(MAKE_DIRECTORY ${dumps})
  set(sources)
  set(dump_files)
  foreach(relative ${ARGN})
    set(source ${PROJECT_SOURCE_DIR}/${relative})
    # The subsystem folder whose build holds the file (its first component).
    string(REGEX REPLACE "/.*" "" subsystem ${relative})
    set(folder ${PROJECT_SOURCE_DIR}/${subsystem})
    get_filename_component(name ${source} NAME)
    # The file's own options in its subsystem's build, and its report.
    get_source_file_property(own ${source} DIRECTORY ${folder} COMPILE_OPTIONS)
    if(NOT own)
      set(own)
    endif()
    set_source_files_properties(${source} PROPERTIES COMPILE_OPTIONS
                                "${own};-fdump-tree-vect-optimized=${dumps}/${name}.vect")
    list(APPEND sources ${source})
  endforeach()
  add_library(vectorized_loops OBJECT ${sources})
  # Usage requirements only (include folders, definitions): the objects are never linked.
  target_link_libraries(vectorized_loops PRIVATE materials layers spectra)
  # The optimised build's options after the build's own; no sanitizers, whose checks keep loops
  # from vectorising, and no compiler cache, which would give the object without the report.
  target_compile_options(vectorized_loops PRIVATE -O3 -DNDEBUG -g0 -fno-sanitize=all)
  set_target_properties(vectorized_loops PROPERTIES AUTOMOC OFF UNITY_BUILD OFF DISABLE_PRECOMPILE_HEADERS ON
                                                    CXX_COMPILER_LAUNCHER "")
  add_test(NAME vectorized_loops COMMAND Python3::Interpreter ${PROJECT_SOURCE_DIR}/cmake/vectorized_loops.py ${dumps}
                                         ${PROJECT_SOURCE_DIR} ${ARGN})
endfunction()
