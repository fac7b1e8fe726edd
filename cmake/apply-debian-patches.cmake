# Run in the unpacked upstream source: unpack debian/ and apply debian/patches/series in order.
execute_process(COMMAND ${CMAKE_COMMAND} -E tar xf ${DEBIAN_TAR} COMMAND_ERROR_IS_FATAL ANY)
file(STRINGS debian/patches/series patches REGEX "^[^#]")
foreach(p IN LISTS patches)
  execute_process(COMMAND patch -p1 -N -s -i debian/patches/${p} COMMAND_ERROR_IS_FATAL ANY)
endforeach()
