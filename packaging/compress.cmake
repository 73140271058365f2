# SPDX-License-Identifier: GPL-3.0-or-later
include_guard(GLOBAL)
find_program(ZX_GZIP gzip REQUIRED)

# Makes OUT, SOURCE packed the way Debian ships documentation: gzip -9n, so
# that no name or time stamp inside makes two builds differ.
function(zx_gzip source out)
  get_filename_component(unpacked ${out} NAME_WLE)
  get_filename_component(dir ${out} DIRECTORY)
  add_custom_command(
    OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E copy ${source} ${dir}/${unpacked}
    COMMAND ${ZX_GZIP} -9nf ${dir}/${unpacked}
    DEPENDS ${source}
    VERBATIM)
endfunction()
