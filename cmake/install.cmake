# Installing: `cmake --install build [--prefix DIR]` lays the program out
# under FHS paths, each relative to the prefix, and panelhost finds every part
# from its own location (host/base/paths.h), so any prefix works:
#
#   bin/panelhost
#   lib/vortane-panel/modules/<deliverable>.so and <deliverable>/<id>.bmp
#   share/vortane-panel/panels/    default panel, states/, flights/, flightgear/
#   share/doc/vortane-panel/       README, CHANGELOG, LICENSE, docs/
#   share/man/man1/panelhost.1
#   lib/systemd/system/vortane-panel.service, the service's settings in
#   SYSCONFDIR/default/vortane-panel (VORTANE_INSTALL_SERVICE)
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

install(TARGETS panelhost RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS ${VORTANE_GAUGES} LIBRARY DESTINATION ${VORTANE_INSTALL_MODULEDIR})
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
  # The unit names the installed program by its full path.
  set(VORTANE_PANELHOST ${CMAKE_INSTALL_FULL_BINDIR}/panelhost)
  set(VORTANE_DEFAULT_PANEL ${CMAKE_INSTALL_FULL_DATADIR}/vortane-panel/panels/default.ini)
  set(VORTANE_SETTINGS ${CMAKE_INSTALL_FULL_SYSCONFDIR}/default/vortane-panel)
  configure_file(packaging/vortane-panel.service.in ${CMAKE_BINARY_DIR}/packaging/vortane-panel.service @ONLY)
  configure_file(packaging/vortane-panel.default.in ${CMAKE_BINARY_DIR}/packaging/vortane-panel @ONLY)
  install(FILES ${CMAKE_BINARY_DIR}/packaging/vortane-panel.service DESTINATION lib/systemd/system)
  install(FILES ${CMAKE_BINARY_DIR}/packaging/vortane-panel DESTINATION ${CMAKE_INSTALL_SYSCONFDIR}/default)
endif()
