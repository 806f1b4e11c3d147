# Windows libraries whose DLL loads at the first call of one of its functions rather than at the
# program's start. Under Wine, comctl32 and comdlg32 take tens of milliseconds to load (their
# window classes, the DLLs they bring), and the console needs them only for the file, print and
# font dialogs and the help window's search field.
#   qv_delay_import(name)  makes the link library `name`_delayed from cmake/delay/`name`.def,
#                          which lists the functions called; a function missing there is
#                          linked from the ordinary import library and loads the DLL at start.
function(qv_delay_import name)
  set(def ${CMAKE_SOURCE_DIR}/cmake/delay/${name}.def)
  set(lib ${CMAKE_BINARY_DIR}/delay/lib${name}_delayed.a)
  file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/delay)
  # Made again only when its list changed: a library made anew at each configure would relink
  # every program that uses it.
  if(${def} IS_NEWER_THAN ${lib})
    execute_process(COMMAND ${CMAKE_DLLTOOL} --input-def ${def} --dllname ${name}.dll --output-delaylib ${lib}
                    RESULT_VARIABLE failed)
    if(failed)
      file(REMOVE ${lib})
      message(FATAL_ERROR "${CMAKE_DLLTOOL} could not make ${lib}")
    endif()
  endif()
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${def})
  add_library(${name}_delayed STATIC IMPORTED GLOBAL)
  set_target_properties(${name}_delayed PROPERTIES IMPORTED_LOCATION ${lib})
endfunction()
