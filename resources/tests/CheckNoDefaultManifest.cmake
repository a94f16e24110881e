# Fails unless a program linked with the project's specs file leaves out a
# default-manifest.o that GCC's startfile folders hold, as MSYS2's do (see
# cmake/NoDefaultManifest.cmake): one of our own, which defines a marker,
# is put in a -B folder, and the linked program must not have the marker.
# cmake -DCOMPILER=<gcc> -DSPECS=<specs file> -DNM=<nm> -DFOLDER=<scratch folder>
#       -P CheckNoDefaultManifest.cmake
cmake_minimum_required(VERSION 3.25)

file(REMOVE_RECURSE "${FOLDER}")
file(MAKE_DIRECTORY "${FOLDER}/startfiles")
file(WRITE "${FOLDER}/marker.c" "int quorvex_default_manifest_marker = 1;\n")
file(WRITE "${FOLDER}/program.c" "int main(void) { return 0; }\n")

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${ARGN} failed (${result}): ${out}${err}")
  endif()
  set(output "${out}" PARENT_SCOPE)
endfunction()

run("${COMPILER}" -c "${FOLDER}/marker.c" -o "${FOLDER}/startfiles/default-manifest.o")
run("${COMPILER}" "-B${FOLDER}/startfiles/" "-specs=${SPECS}" "${FOLDER}/program.c" -o "${FOLDER}/program.exe")
run("${NM}" "${FOLDER}/program.exe")
if(output MATCHES "quorvex_default_manifest_marker")
  message(FATAL_ERROR "the program holds the default-manifest.o of its startfile folder")
endif()
message(STATUS "the default-manifest.o of the startfile folder was left out")
