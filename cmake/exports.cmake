# corvane_export_only(TARGET SYMBOL...): the shared library TARGET exports exactly the named symbols
# (a "*" pattern is allowed); everything else, instantiations of standard templates included, stays
# local to it.
function(corvane_export_only target)
  set(map ${CMAKE_CURRENT_BINARY_DIR}/${target}.exports.map)
  list(JOIN ARGN "; " symbols)
  file(WRITE ${map} "{ global: ${symbols}; local: *; };\n")
  target_link_options(${target} PRIVATE -Wl,--version-script=${map})
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${map})
endfunction()
