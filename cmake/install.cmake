# Installing: `cmake --install build [--prefix DIR]` lays the program out
# under FHS paths, each relative to the prefix, and panelhost finds every part
# from its own location (host/base/paths.h), so any prefix works:
#
#   bin/panelhost
#   lib/vortane-panel/libvortane_winapi.so (host and modules share it)
#   lib/vortane-panel/modules/<deliverable>.so and <deliverable>/<id>.bmp
#   share/vortane-panel/panels/    default panel, states/, flights/, flightgear/
#   share/doc/vortane-panel/       README, CHANGELOG, LICENSE, docs/
#   share/man/man1/panelhost.1
#   lib/systemd/system/vortane-panel.service, the service's settings in
#   /etc/default/vortane-panel (PREFIX/etc/... unless the prefix is /usr;
#   cmake/install_service.cmake; VORTANE_INSTALL_SERVICE)
#
# The page the live server sends is built into the program.

include(GNUInstallDirs)

option(VORTANE_INSTALL_SERVICE "Install the systemd unit and its settings file" ON)

set(VORTANE_INSTALL_MODULEDIR lib/vortane-panel/modules)
set(VORTANE_INSTALL_DATADIR ${CMAKE_INSTALL_DATADIR}/vortane-panel)
set(VORTANE_INSTALL_DOCDIR ${CMAKE_INSTALL_DATADIR}/doc/vortane-panel)

# A build tree reads the project's panels where an installation has its own:
# build/share/vortane-panel/panels is a link to them.
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/share/vortane-panel)
file(CREATE_LINK ${PROJECT_SOURCE_DIR}/panels ${CMAKE_BINARY_DIR}/share/vortane-panel/panels SYMBOLIC)

# The host and the modules share the native PlaySoundA/wsprintfA stand-in,
# a library of the program's own beside the modules' folder.
install(TARGETS panelhost RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS vortane_winapi LIBRARY DESTINATION lib/vortane-panel NAMELINK_SKIP)
install(TARGETS ${VORTANE_GAUGES} LIBRARY DESTINATION ${VORTANE_INSTALL_MODULEDIR})
set_target_properties(panelhost PROPERTIES INSTALL_RPATH "$ORIGIN/../lib/vortane-panel")
set_target_properties(${VORTANE_GAUGES} PROPERTIES INSTALL_RPATH "$ORIGIN/..")
foreach(gauge ${VORTANE_GAUGES})
  install(DIRECTORY ${VORTANE_MODULE_DIR}/${gauge} DESTINATION ${VORTANE_INSTALL_MODULEDIR}
    FILES_MATCHING PATTERN "*.bmp")
endforeach()

install(DIRECTORY ${PROJECT_SOURCE_DIR}/panels DESTINATION ${VORTANE_INSTALL_DATADIR}
  FILES_MATCHING PATTERN "*.ini" PATTERN "*.json" PATTERN "*.csv" PATTERN "*.xml")

install(FILES README.md CHANGELOG.md LICENSE DESTINATION ${VORTANE_INSTALL_DOCDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/docs DESTINATION ${VORTANE_INSTALL_DOCDIR}
  FILES_MATCHING PATTERN "*.md" PATTERN "*.png")
configure_file(packaging/panelhost.1.in ${CMAKE_BINARY_DIR}/packaging/panelhost.1 @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/packaging/panelhost.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

if(VORTANE_INSTALL_SERVICE)
  install(CODE "set(VORTANE_SOURCE_DIR \"${PROJECT_SOURCE_DIR}\")
    set(VORTANE_BINARY_DIR \"${CMAKE_BINARY_DIR}\")
    include(\"${PROJECT_SOURCE_DIR}/cmake/install_service.cmake\")")
endif()
