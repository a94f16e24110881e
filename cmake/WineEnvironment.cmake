# Wine's environment for a prefix, in one place (the settings themselves are
# in wine.env, beside this file, which the shell scripts read too). Included
# by the toolchain, the build's Wine tests and the scripts run with cmake -P.
include_guard(GLOBAL)

set(QUORVEX_WINE_SETTINGS_FILE ${CMAKE_CURRENT_LIST_DIR}/wine.env)

# NAME=VALUE words for `cmake -E env`, for programs run in `prefix`.
function(quorvex_wine_env out prefix)
  file(STRINGS ${QUORVEX_WINE_SETTINGS_FILE} settings REGEX "^[A-Z_]+=")
  set(${out} WINEPREFIX=${prefix} ${settings} PARENT_SCOPE)
endfunction()

# The same settings in this process's environment, for what a script (cmake
# -P) runs afterwards in `prefix`.
function(quorvex_set_wine_env prefix)
  quorvex_wine_env(settings ${prefix})
  foreach(setting IN LISTS settings)
    string(FIND "${setting}" "=" at)
    string(SUBSTRING "${setting}" 0 ${at} name)
    math(EXPR at "${at} + 1")
    string(SUBSTRING "${setting}" ${at} -1 value)
    set(ENV{${name}} "${value}")
  endforeach()
endfunction()
