#pragma once

class QWidget;

// The content at most this wide, centred: on a wide screen a form's labels stay near their
// values and its buttons near each other.
QWidget *centrado(QWidget *contenido, int anchoMaximo);
