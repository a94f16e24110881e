# The same sources give the same executables, byte for byte, whichever
# folder the tree and the build tree are in and whenever they are built:
# anyone can rebuild a released Quorvex.exe from its commit and compare.
#
# - The linker writes no time stamp into the PE header (nor into the export
#   and resource tables); the header's checksum is then a function of the
#   contents alone.
# - Paths of the source and build trees that the compiler would write into
#   objects (__FILE__, debug information) are written relative to their
#   tree. The build tree may lie inside the source tree: whichever of the two
#   maps the compiler applies to a file there, no absolute path is left.
# GCC and clang alike (MinGW-w64); the options are theirs, not Microsoft's.
if(NOT CMAKE_C_COMPILER_ID MATCHES "^(GNU|Clang)$" OR NOT CMAKE_CXX_COMPILER_ID MATCHES "^(GNU|Clang)$")
  return()
endif()
add_link_options(-Wl,--no-insert-timestamp)
add_compile_options(
  "$<$<COMPILE_LANGUAGE:C,CXX>:-ffile-prefix-map=${CMAKE_SOURCE_DIR}/=>"
  "$<$<COMPILE_LANGUAGE:C,CXX>:-ffile-prefix-map=${CMAKE_BINARY_DIR}/=>")
