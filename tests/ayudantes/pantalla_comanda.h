#pragma once

#include <memory>

class CartaPage;
class VentanaPrincipal;
struct DRowMesa;

// The waiter's way into a table on the real pages, for tests that start from its order.
namespace PantallaComanda {

// Opens the tables page of the current area and taps its first free table; the order
// page once it is up (laid out), or nullptr. The table tapped goes to *mesa.
CartaPage *abrirMesaLibre(VentanaPrincipal &ventana, DRowMesa *mesa);
// Lets the order and tables pages finish what they are doing, then closes the window.
void cerrar(std::unique_ptr<VentanaPrincipal> &ventana);

} // namespace PantallaComanda
