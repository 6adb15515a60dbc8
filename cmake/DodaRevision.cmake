# The source revision a build comes from: DODA_REVISION when set (a packager building from a
# tarball may pass it), else the short commit of the git checkout at SRC, else "unknown" (no git,
# or no checkout: a tarball builds all the same).
function(doda_source_revision src out)
  if(DEFINED DODA_REVISION AND NOT DODA_REVISION STREQUAL "")
    set(${out} "${DODA_REVISION}" PARENT_SCOPE)
    return()
  endif()
  set(rev "unknown")
  find_program(DODA_GIT git)
  if(DODA_GIT)
    # Only a checkout of this source counts: a tarball unpacked inside another repository
    # (a packaging one) must not take that repository's commit.
    execute_process(COMMAND ${DODA_GIT} -C ${src} rev-parse --show-toplevel --short=12 HEAD
                    OUTPUT_VARIABLE git_out OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE git_rc)
    if(git_rc EQUAL 0)
      string(REPLACE "\n" ";" git_lines "${git_out}")
      list(LENGTH git_lines n)
      if(n EQUAL 2)
        list(GET git_lines 0 top)
        list(GET git_lines 1 git_rev)
        file(REAL_PATH "${src}" src_real)
        file(REAL_PATH "${top}" top_real)
        if(src_real STREQUAL top_real AND git_rev MATCHES "^[0-9a-f]+$")
          set(rev "${git_rev}")
        endif()
      endif()
    endif()
  endif()
  set(${out} "${rev}" PARENT_SCOPE)
endfunction()

# Run as a script at every build (cmake -DSRC=... -DOUT=... -DVERSION=... -P DodaRevision.cmake):
# writes the source file that tells the program its version and revision, only when they
# changed, so that an unchanged revision rebuilds nothing.
if(CMAKE_SCRIPT_MODE_FILE AND DEFINED OUT)
  doda_source_revision("${SRC}" rev)
  file(CONFIGURE OUTPUT "${OUT}" CONTENT "// Made by cmake/DodaRevision.cmake at build time.
#include \"game/korvane/BuildValues.h\"

std::string_view BuildValues::Version() { return \"${VERSION}\"; }
std::string_view BuildValues::SourceRevision() { return \"${rev}\"; }
")
endif()
