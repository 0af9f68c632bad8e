# Run by `cmake --install`: the service's unit and settings file, naming the
# program and the default panel under the prefix of this installation (given
# at install time too: cmake --install build --prefix DIR). Prefix /usr keeps
# its settings in /etc, any other prefix in PREFIX/etc.
set(prefix "${CMAKE_INSTALL_PREFIX}")
if(prefix STREQUAL "/usr")
  set(etc /etc)
else()
  set(etc "${prefix}/etc")
endif()
set(VORTANE_PANELHOST "${prefix}/bin/panelhost")
set(VORTANE_DEFAULT_PANEL "${prefix}/share/vortane-panel/panels/default.ini")
set(VORTANE_SETTINGS "${etc}/default/vortane-panel")
configure_file("${VORTANE_SOURCE_DIR}/packaging/vortane-panel.service.in" "${VORTANE_BINARY_DIR}/packaging/vortane-panel.service" @ONLY)
configure_file("${VORTANE_SOURCE_DIR}/packaging/vortane-panel.default.in" "${VORTANE_BINARY_DIR}/packaging/vortane-panel" @ONLY)
file(INSTALL "${VORTANE_BINARY_DIR}/packaging/vortane-panel.service" DESTINATION "${prefix}/lib/systemd/system")
file(INSTALL "${VORTANE_BINARY_DIR}/packaging/vortane-panel" DESTINATION "${etc}/default")
