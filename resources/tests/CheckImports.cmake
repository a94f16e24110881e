# Fails unless every DLL that EXECUTABLE imports is a part of Windows itself:
# the program must run from its folder with nothing installed beside it.
# cmake -DOBJDUMP=<objdump> -DEXECUTABLE=<exe> [-DALLOWED=<dll;...>] -P CheckImports.cmake
cmake_minimum_required(VERSION 3.25)

if(NOT DEFINED ALLOWED)
  set(ALLOWED
      kernel32.dll user32.dll gdi32.dll comctl32.dll comdlg32.dll shell32.dll shlwapi.dll
      ole32.dll oleaut32.dll advapi32.dll version.dll uxtheme.dll dwmapi.dll shcore.dll
      msvcrt.dll ucrtbase.dll ntdll.dll ws2_32.dll bcrypt.dll crypt32.dll rpcrt4.dll
      imm32.dll winmm.dll)
endif()

execute_process(COMMAND ${OBJDUMP} -p ${EXECUTABLE}
                OUTPUT_VARIABLE dump ERROR_VARIABLE errors RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${OBJDUMP} -p ${EXECUTABLE} failed (${result}): ${errors}")
endif()

string(REGEX MATCHALL "DLL Name: [^\r\n]+" lines "${dump}")
if(NOT lines)
  message(FATAL_ERROR "no import table in ${EXECUTABLE}")
endif()
set(foreign)
foreach(line IN LISTS lines)
  string(REGEX REPLACE "^DLL Name: " "" dll "${line}")
  string(STRIP "${dll}" dll)
  string(TOLOWER "${dll}" dll)
  message(STATUS "imports ${dll}")
  # The API sets are forwarders into the system's own DLLs.
  if(NOT dll IN_LIST ALLOWED AND NOT dll MATCHES "^(api|ext)-ms-win-.*\\.dll$")
    message(STATUS "not a system DLL: ${dll}")
    list(APPEND foreign ${dll})
  endif()
endforeach()
if(foreign)
  list(JOIN foreign ", " foreign)
  message(FATAL_ERROR "${EXECUTABLE} imports what is not a system DLL: ${foreign}")
endif()
