# The programs users run carry no debug information: after each link it moves to NAME.debug
# beside the program, which keeps a debug link to it, so a debugger and a crash's stack still
# find the symbols while the program maps only its code. The tests run these same programs.
#   qv_split_debug(target)  call before any POST_BUILD step that copies the program
function(qv_split_debug target)
  if(NOT CMAKE_OBJCOPY)
    message(FATAL_ERROR "no objcopy to split the debug information of ${target}")
  endif()
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_OBJCOPY} --only-keep-debug $<TARGET_FILE:${target}> $<TARGET_FILE:${target}>.debug
    COMMAND ${CMAKE_OBJCOPY} --strip-debug --add-gnu-debuglink=$<TARGET_FILE:${target}>.debug
            $<TARGET_FILE:${target}>
    VERBATIM)
endfunction()
