# What fwstore.exe meets at the store's place that only the Unix side can
# make under Wine: a link to nothing, a named pipe, a socket, a device; and
# where a new store cannot be made: a name ending in a separator, a folder
# name too long, a path too long for SQLite. Each is refused naming what it
# is, by every command, and no store is made of it. Run with cmake -P;
# WINE_LOADER, WINEPREFIX, FWSTORE_EXE, WORK (a scratch folder).
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
include(${CMAKE_CURRENT_LIST_DIR}/../../../../cmake/WineEnvironment.cmake)
quorvex_set_wine_env(${WINEPREFIX})
set(ENV{LC_ALL} C.UTF-8)

set(failures "")

# fwstore.exe with the store at `path` (a Windows path) must exit 1 with
# `message` (a regular expression) and print nothing: for a reading and a
# changing command, or for every command where ALL_COMMANDS is set.
function(expect_refusal path message)
  set(ENV{FWSTORE_PATH} "${path}")
  # One command a list item, its arguments joined by "|".
  set(commands "list" "add|Name=new")
  if(ALL_COMMANDS)
    set(commands "list" "profiles" "profiles|4" "add|Name=new" "remove|x")
  endif()
  foreach(joined IN LISTS commands)
    string(REPLACE "|" ";" command "${joined}")
    execute_process(COMMAND ${WINE_LOADER} ${FWSTORE_EXE} ${command}
                    RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(NOT result EQUAL 1 OR NOT out STREQUAL "" OR NOT err MATCHES "^fwstore: ${message}\n$")
      string(APPEND failures "${path}, ${command}: exit ${result}, out '${out}', err '${err}'\n")
    endif()
  endforeach()
  set(failures "${failures}" PARENT_SCOPE)
endfunction()

function(expect_missing path)
  if(EXISTS ${path} OR IS_SYMLINK ${path})
    string(APPEND failures "${path} was made\n")
  endif()
  set(failures "${failures}" PARENT_SCOPE)
endfunction()

set(quote "The firewall rule store \"Z:")

# A link to nothing is neither an empty store nor a place to make one.
file(CREATE_LINK ${WORK}/nowhere.db ${WORK}/dangling.db SYMBOLIC)
set(ALL_COMMANDS TRUE)
expect_refusal("Z:${WORK}/dangling.db"
  "${quote}${WORK}/dangling.db\" is a symbolic link to a file that does not exist; a store is neither read nor created through such a link\\.")
set(ALL_COMMANDS FALSE)
expect_missing(${WORK}/nowhere.db)
if(NOT IS_SYMLINK ${WORK}/dangling.db)
  string(APPEND failures "the link to nothing was replaced\n")
endif()

execute_process(COMMAND mkfifo ${WORK}/pipe.db RESULT_VARIABLE made)
if(made EQUAL 0)
  expect_refusal("Z:${WORK}/pipe.db" "${quote}${WORK}/pipe.db\" is a named pipe, not a rule store\\.")
endif()
execute_process(COMMAND python3 -c "import socket,sys; socket.socket(socket.AF_UNIX).bind(sys.argv[1])" ${WORK}/socket.db
                RESULT_VARIABLE made)
if(made EQUAL 0)
  expect_refusal("Z:${WORK}/socket.db"
    "${quote}${WORK}/socket.db\" is a socket \\(or a device without a driver\\), not a rule store\\.")
endif()
file(CREATE_LINK /dev/null ${WORK}/device.db SYMBOLIC)
expect_refusal("Z:${WORK}/device.db" "${quote}${WORK}/device.db\" is a device, not a rule store\\.")

# A name ending in a separator names a folder.
expect_refusal("Z:${WORK}/folder\\"
  "${quote}${WORK}/folder\\\\\" ends in a separator, so it names a folder, not a rule store\\.")
expect_missing(${WORK}/folder)

# A folder name longer than a name may be: the folders made before it go again.
string(REPEAT "n" 256 long_name)
set(ENV{FWSTORE_PATH} "Z:${WORK}/made/${long_name}/rules.db")
execute_process(COMMAND ${WINE_LOADER} ${FWSTORE_EXE} add Name=new RESULT_VARIABLE result ERROR_VARIABLE err)
if(NOT result EQUAL 1 OR NOT err MATCHES "/rules.db\" has a name too long for this system\\.\n$")
  string(APPEND failures "a folder name too long: exit ${result}, err '${err}'\n")
endif()
expect_missing(${WORK}/made)

# Longer than SQLite opens (1040 bytes with its journal's 8 on Windows).
string(REPEAT "p" 200 part)
set(deep "${WORK}/deep/${part}/${part}/${part}/${part}/${part}/rules.db")
set(ENV{FWSTORE_PATH} "Z:${deep}")
execute_process(COMMAND ${WINE_LOADER} ${FWSTORE_EXE} add Name=new RESULT_VARIABLE result ERROR_VARIABLE err)
if(NOT result EQUAL 1 OR NOT err MATCHES "The filename or extension is too long\\. SQLite opens a file whose full path is at most 1032 bytes long")
  string(APPEND failures "a path too long for SQLite: exit ${result}, err '${err}'\n")
endif()
# Its folders were made before SQLite refused the path; no store is there.
expect_missing(${deep})

if(NOT failures STREQUAL "")
  message(FATAL_ERROR "${failures}")
endif()
file(REMOVE_RECURSE ${WORK})
