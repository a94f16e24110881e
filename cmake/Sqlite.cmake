# SQLite for the rule store, as the target SQLite::SQLite3.
#
# POSIX, and a native Windows build (vcpkg's or MSYS2's sqlite3 package): the
# installed library, found the ordinary way. The windows cross build has no
# such package on Debian: it compiles SQLite's amalgamation (sqlite3.c and
# sqlite3.h, unmodified) from QUORVEX_SQLITE_AMALGAMATION_DIR, which the
# windows preset points at build/deps/sqlite, where cmake/fetch-sqlite.sh
# (run by test.sh) unpacks it.
set(QUORVEX_SQLITE_AMALGAMATION_DIR "" CACHE PATH
    "folder holding SQLite's amalgamation (sqlite3.c, sqlite3.h) to compile; empty: find an installed SQLite")

if(QUORVEX_SQLITE_AMALGAMATION_DIR)
  set(amalgamation ${QUORVEX_SQLITE_AMALGAMATION_DIR})
  if(NOT EXISTS ${amalgamation}/sqlite3.c OR NOT EXISTS ${amalgamation}/sqlite3.h)
    message(FATAL_ERROR
      "No SQLite amalgamation in ${amalgamation}: run cmake/fetch-sqlite.sh (test.sh does), "
      "or configure with -DQUORVEX_SQLITE_AMALGAMATION_DIR= to use an installed SQLite.")
  endif()
  add_library(sqlite3_amalgamation STATIC ${amalgamation}/sqlite3.c)
  target_include_directories(sqlite3_amalgamation SYSTEM PUBLIC ${amalgamation})
  # Nothing here loads extensions; without that SQLite needs no dlopen.
  target_compile_definitions(sqlite3_amalgamation PRIVATE SQLITE_OMIT_LOAD_EXTENSION)
  # Not our code: its warnings are SQLite's to judge.
  target_compile_options(sqlite3_amalgamation PRIVATE $<$<C_COMPILER_ID:GNU,Clang>:-w>)
  add_library(SQLite::SQLite3 ALIAS sqlite3_amalgamation)
else()
  find_package(SQLite3 REQUIRED)
endif()
