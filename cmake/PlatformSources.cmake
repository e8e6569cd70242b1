# A platform's own side of a seam lives in NAME_desktop.cpp or NAME_web.cpp beside the
# shared sources; each build keeps its own and drops the other's.
function(sk_platform_sources var)
  if(EMSCRIPTEN)
    list(FILTER ${var} EXCLUDE REGEX "_desktop\\.cpp$")
  else()
    list(FILTER ${var} EXCLUDE REGEX "_web\\.cpp$")
  endif()
  set(${var} ${${var}} PARENT_SCOPE)
endfunction()
