/*
 * Reaches the native window through the owning widget, and answers interface requests with the
 * action interface alone.
 */
#include "parte_pintada.h"

#include <QWindow>

QWindow *PartePintada::window() const
{
    return m_duenio ? m_duenio->window()->windowHandle() : nullptr;
}

void *PartePintada::interface_cast(QAccessible::InterfaceType tipo)
{
    return tipo == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface *>(this) : nullptr;
}
