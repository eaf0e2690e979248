# The configuration templates that come with the programs: the demonstration for the engine
# (keldo/template_overview.kq2) and its coating-design copy (zuna/template_overview.mvd), in the
# folder "templates" of the binary folder given, made before the target.
function(tovra_ship_templates target folder)
  set(templates ${folder}/templates)
  add_custom_command(OUTPUT ${templates}/keldo/template_overview.kq2 ${templates}/zuna/template_overview.mvd
    COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/data/start.kq2 ${templates}/keldo/template_overview.kq2
    COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/data/templates/zuna/template_overview.mvd
            ${templates}/zuna/template_overview.mvd
    DEPENDS ${PROJECT_SOURCE_DIR}/data/start.kq2 ${PROJECT_SOURCE_DIR}/data/templates/zuna/template_overview.mvd)
  add_custom_target(${target}_templates DEPENDS ${templates}/keldo/template_overview.kq2
                                                ${templates}/zuna/template_overview.mvd)
  add_dependencies(${target} ${target}_templates)
endfunction()
