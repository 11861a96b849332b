#pragma once

// A static facade over one implementation that the application installs at start-up
// (widgets) and tests replace (scripted). The installer keeps ownership.
template<class Interfaz>
class Instalable
{
public:
    static void instalar(Interfaz *implementacion) { s_actual = implementacion; }
    static void desinstalar(Interfaz *implementacion)
    {
        if (s_actual == implementacion)
            s_actual = nullptr;
    }
    static Interfaz *actual() { return s_actual; }

private:
    static inline Interfaz *s_actual = nullptr;
};
