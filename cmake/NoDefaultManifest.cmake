# Some MinGW-w64 distributions (MSYS2, for one) link a default manifest,
# default-manifest.o, into every program. Quorvex.exe carries its own, and a
# second manifest resource must not sit beside it. GCC takes that object from
# the first of its startfile directories that holds one, and -B directories
# come first: an empty object of that name in a -B directory of ours stands
# in for the distribution's. Where there is no default manifest (Debian), the
# empty object changes nothing.
set(no_default_manifest_dir ${CMAKE_BINARY_DIR}/mingw-no-default-manifest)
set(no_default_manifest_obj ${no_default_manifest_dir}/default-manifest.o)
if(NOT EXISTS ${no_default_manifest_obj})
  file(WRITE ${no_default_manifest_dir}/empty.c "")
  execute_process(
    COMMAND ${CMAKE_C_COMPILER} -c ${no_default_manifest_dir}/empty.c -o ${no_default_manifest_obj}
    RESULT_VARIABLE result ERROR_VARIABLE errors)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "cannot compile the empty default-manifest.o: ${errors}")
  endif()
endif()
add_link_options(-B${no_default_manifest_dir}/)
