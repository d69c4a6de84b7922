# One place for the warning flags, applied to every target of ours through ostiv_warnings().
function(ostiv_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic)
  if(OSTIV_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
