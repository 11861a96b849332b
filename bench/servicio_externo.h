#pragma once

// The reference service in a child process of its own, on a free loopback port and a
// database file of its own: load from another process, as devices' is, and nothing of the
// benchmark's own threads or memory inside the service. Stopped and reaped when destroyed.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace carga {

class ServicioExterno
{
public:
    // Starts COMANDAS_SERVICIO_BIN on `baseDatos` with the given seed and further options;
    // its log goes beside the database. puerto() is 0 when it did not start.
    ServicioExterno(const std::string &baseDatos, const std::string &semilla,
                    const std::vector<std::string> &opciones = {})
        : m_fichero(baseDatos)
    {
        std::vector<std::string> args = {COMANDAS_SERVICIO_BIN, "--puerto",  "0", "--base-datos", baseDatos,
                                         "--semilla",           semilla};
        args.insert(args.end(), opciones.begin(), opciones.end());
        std::vector<char *> argv;
        for (std::string &a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);

        // Close-on-exec, so that a second child does not hold this one's pipe open.
        int tubo[2];
        if (::pipe2(tubo, O_CLOEXEC) != 0)
            return;
        posix_spawn_file_actions_t acciones;
        posix_spawn_file_actions_init(&acciones);
        posix_spawn_file_actions_adddup2(&acciones, tubo[1], 1);
        const std::string registro = baseDatos + ".log";
        posix_spawn_file_actions_addopen(&acciones, 2, registro.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int error = posix_spawn(&m_pid, argv[0], &acciones, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&acciones);
        ::close(tubo[1]);
        if (error != 0) {
            ::close(tubo[0]);
            m_pid = -1;
            return;
        }
        // Its first line says where it listens, e.g. http://127.0.0.1:40123. The pipe stays
        // open while it runs: a later write to a closed one would kill it.
        m_salida = ::fdopen(tubo[0], "r");
        char linea[256] = {};
        if (!m_salida || !std::fgets(linea, sizeof linea, m_salida))
            return;
        const std::string texto = linea;
        const auto dosPuntos = texto.find_last_of(':');
        if (texto.rfind("http://", 0) == 0 && dosPuntos != std::string::npos)
            m_puerto = std::atoi(texto.c_str() + dosPuntos + 1);
    }

    ~ServicioExterno() { parar(); }
    ServicioExterno(const ServicioExterno &) = delete;
    ServicioExterno &operator=(const ServicioExterno &) = delete;

    int puerto() const { return m_puerto; }
    const std::string &fichero() const { return m_fichero; }

    // Asks it to stop as an administrator would (SIGTERM) and waits for it: the file can then
    // be read alone. True when it ended cleanly.
    bool parar()
    {
        bool limpio = false;
        if (m_pid > 0) {
            ::kill(m_pid, SIGTERM);
            int estado = 0;
            while (::waitpid(m_pid, &estado, 0) < 0 && errno == EINTR) {
            }
            limpio = WIFEXITED(estado) && WEXITSTATUS(estado) == 0;
            m_pid = -1;
        }
        if (m_salida) {
            std::fclose(m_salida);
            m_salida = nullptr;
        }
        m_puerto = 0;
        return limpio;
    }

private:
    std::string m_fichero;
    pid_t m_pid = -1;
    std::FILE *m_salida = nullptr;
    int m_puerto = 0;
};

} // namespace carga
