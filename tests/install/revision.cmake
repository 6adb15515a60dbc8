# The revision --version names: the checkout's commit; "unknown" for a source outside git (a
# tarball), also one unpacked inside another repository; a packager's DODA_REVISION as given.
# Run as: cmake -DSOURCE=<project source> -DWORK=<scratch folder> -P revision.cmake
include(${SOURCE}/cmake/DodaRevision.cmake)
function(expect what got want)
  if(NOT got MATCHES "${want}")
    message(FATAL_ERROR "${what}: got '${got}', want ${want}")
  endif()
endfunction()

file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/tarball ${WORK}/packaging/doda-0.1)
doda_source_revision(${WORK}/tarball rev)
expect("a tarball" "${rev}" "^unknown$")

find_program(GIT git)
if(GIT)
  execute_process(COMMAND ${GIT} -C ${WORK}/packaging init -q)
  execute_process(COMMAND ${GIT} -C ${WORK}/packaging -c user.name=t -c user.email=t@t commit -q --allow-empty -m x)
  doda_source_revision(${WORK}/packaging/doda-0.1 rev)
  expect("a tarball inside a packaging repository" "${rev}" "^unknown$")
  doda_source_revision(${WORK}/packaging rev)
  expect("a checkout" "${rev}" "^[0-9a-f]+$")
endif()

set(DODA_REVISION "1a2b3c")
doda_source_revision(${WORK}/tarball rev)
expect("a packager's revision" "${rev}" "^1a2b3c$")
file(REMOVE_RECURSE ${WORK})
