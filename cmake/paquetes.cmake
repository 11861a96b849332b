# What the two Debian packages install, and how CPack builds them (cpack -G DEB):
#   comandas           the program for waiters and kitchen screens
#   comandas-servicio  the management service, run by systemd as a user of its own
set(COMANDAS_DIR_SYSTEMD /lib/systemd/system CACHE PATH "Where systemd units are installed")
set(PAQUETES ${CMAKE_SOURCE_DIR}/paquetes)

install(TARGETS comandas RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT cliente)
install(TARGETS comandas_campana LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}/comandas COMPONENT cliente)
install(FILES ${PAQUETES}/cliente/comandas.desktop ${PAQUETES}/cliente/comandas-cocina.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT cliente)
install(FILES ${CMAKE_SOURCE_DIR}/src/assets/fuentes/movil.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps RENAME comandas.svg COMPONENT cliente)
install(FILES ${CMAKE_SOURCE_DIR}/src/assets/fuentes/pantalla.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps RENAME comandas-cocina.svg COMPONENT cliente)

install(TARGETS comandas-servicio RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT servicio)
install(FILES ${CMAKE_SOURCE_DIR}/servicio/datos/demo.json
        DESTINATION ${CMAKE_INSTALL_DATADIR}/comandas-servicio COMPONENT servicio)
install(FILES ${PAQUETES}/servicio/comandas-servicio.conf
        DESTINATION ${CMAKE_INSTALL_FULL_SYSCONFDIR}/comandas-servicio COMPONENT servicio)
install(FILES ${PAQUETES}/servicio/comandas-servicio.service ${PAQUETES}/servicio/comandas-servicio-copia.service
              ${PAQUETES}/servicio/comandas-servicio-copia.timer
        DESTINATION ${COMANDAS_DIR_SYSTEMD} COMPONENT servicio)
install(PROGRAMS ${PAQUETES}/servicio/copia-diaria
        DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/comandas-servicio COMPONENT servicio)

# Each package's manual page, copyright and changelog, compressed as Debian expects.
string(TIMESTAMP FECHA "%a, %d %b %Y %H:%M:%S +0000" UTC)
foreach(componente IN ITEMS cliente servicio)
  set(PAQUETE comandas)
  if(componente STREQUAL "servicio")
    set(PAQUETE comandas-servicio)
  endif()
  set(doc ${CMAKE_BINARY_DIR}/paquetes/${PAQUETE})
  configure_file(${PAQUETES}/changelog.in ${doc}/changelog @ONLY)
  configure_file(${PAQUETES}/man/${PAQUETE}.1 ${doc}/${PAQUETE}.1 COPYONLY)
  execute_process(COMMAND gzip -9nf ${doc}/changelog ${doc}/${PAQUETE}.1 COMMAND_ERROR_IS_FATAL ANY)
  install(FILES ${doc}/${PAQUETE}.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT ${componente})
  install(FILES ${PAQUETES}/copyright ${doc}/changelog.gz
          DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${PAQUETE} COMPONENT ${componente})
endforeach()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME comandas)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Equipo de Gestión de comandas <comandas@example.org>")
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL cliente servicio)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries' packages come from what the programs link (dpkg-shlibdeps).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

set(CPACK_DEBIAN_CLIENTE_PACKAGE_NAME comandas)
set(CPACK_DEBIAN_CLIENTE_PACKAGE_DEPENDS fonts-material-design-icons-iconfont)
set(CPACK_COMPONENT_CLIENTE_DESCRIPTION "Gestión de comandas: camareros y pantallas de cocina
Programa para los camareros de un restaurante (zonas, mesas, carta, platos
compuestos y menús, comentarios para cocina, cobro y división de la cuenta)
y para las pantallas de cocina (pedidos por impresora, unidades pendientes,
en preparación y preparadas, campana). Trabaja contra el servicio de gestión
del restaurante.")

set(CPACK_DEBIAN_SERVICIO_PACKAGE_NAME comandas-servicio)
set(CPACK_DEBIAN_SERVICIO_PACKAGE_DEPENDS "adduser, init-system-helpers (>= 1.54~)")
set(CPACK_DEBIAN_SERVICIO_PACKAGE_CONTROL_EXTRA
    "${PAQUETES}/servicio/postinst;${PAQUETES}/servicio/prerm;${PAQUETES}/servicio/postrm;${PAQUETES}/servicio/conffiles")
set(CPACK_COMPONENT_SERVICIO_DESCRIPTION "Gestión de comandas: servicio de gestión del restaurante
Servicio HTTP que guarda los datos del restaurante en SQLite y atiende a los
camareros y a las pantallas de cocina de Gestión de comandas. Se instala como
servicio de systemd con un usuario propio, copia diaria de la base de datos
y una carpeta de cola de impresión para los tiques de cocina.")

include(CPack)
