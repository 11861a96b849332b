// Start-up of the whole program until its main menu has been painted, beside a bare
// Qt window with one label, in the same run. Prints medians of wall time and peak memory.
//   bench_arranque [rondas] [programa]   (by default the program of this build; an installed
//                                          one, /usr/bin/comandas, measures the package)
#include "en_par.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

extern char **environ;

namespace {

struct Medida
{
    double ms = 0;
    long kb = 0;
};

Medida ejecutar(const std::vector<std::string> &orden)
{
    std::vector<char *> argv;
    for (const auto &a : orden)
        argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    const auto inicio = std::chrono::steady_clock::now();
    // The programs' own log lines would drown the figures.
    posix_spawn_file_actions_t acciones;
    posix_spawn_file_actions_init(&acciones);
    posix_spawn_file_actions_addopen(&acciones, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int error = posix_spawn(&pid, argv[0], &acciones, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&acciones);
    if (error != 0) {
        std::perror(argv[0]);
        std::exit(1);
    }
    int estado = 0;
    rusage uso{};
    wait4(pid, &estado, 0, &uso);
    const auto fin = std::chrono::steady_clock::now();
    if (!WIFEXITED(estado) || WEXITSTATUS(estado) != 0) {
        std::fprintf(stderr, "%s terminó mal (%d)\n", argv[0], estado);
        std::exit(1);
    }
    return {std::chrono::duration<double, std::milli>(fin - inicio).count(), uso.ru_maxrss};
}

template<class T>
T mediana(std::vector<T> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int rondas = argc > 1 ? std::max(3, std::atoi(argv[1])) : 15;
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM") && !qEnvironmentVariableIsSet("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    QTemporaryDir dir;
    const QString ajustes = dir.filePath(QStringLiteral("ajustes.ini"));
    {
        QFile f(ajustes);
        f.open(QIODevice::WriteOnly);
        f.write("[General]\npuesto=85\npuesto_cam=89\ncocina_cam=85\nurl_server=127.0.0.1\npuerto=8000\n");
    }
    const std::string bin = QCoreApplication::applicationDirPath().toStdString();
    const std::string ejecutable = argc > 2 ? std::string(argv[2]) : bin + "/../src/comandas";
    const std::vector<std::string> programa{ejecutable, "--salir-tras-pintar", "--ajustes", ajustes.toStdString()};
    const std::vector<std::string> base{bin + "/ventana_minima"};

    // Warm the file cache so both sides start from the same state.
    ejecutar(programa);
    ejecutar(base);
    std::vector<double> tP, tB, razonT, razonM;
    std::vector<long> mP, mB;
    for (int i = 0; i < rondas; ++i) {
        // In pairs, so a disturbance of the machine hits both alike; which goes first alternates.
        const auto [p, b] = enPar(i, [&] { return ejecutar(programa); }, [&] { return ejecutar(base); });
        tP.push_back(p.ms);
        tB.push_back(b.ms);
        mP.push_back(p.kb);
        mB.push_back(b.kb);
        razonT.push_back(p.ms / b.ms);
        razonM.push_back(double(p.kb) / double(b.kb));
    }
    const double tp = mediana(tP), tb = mediana(tB);
    const long mp = mediana(mP), mb = mediana(mB);
    std::sort(razonT.begin(), razonT.end());
    std::sort(razonM.begin(), razonM.end());
    std::printf("programa: %s\n", ejecutable.c_str());
    std::printf("plataforma Qt: %s, rondas: %d\n", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "xcb" : qgetenv("QT_QPA_PLATFORM").constData(), rondas);
    std::printf("arranque hasta el menú pintado: mediana %.1f ms\n", tp);
    std::printf("ventana Qt mínima:              mediana %.1f ms\n", tb);
    std::printf("razón de tiempo por pareja: min %.2f / mediana %.2f / max %.2f (objetivo <= 1.3)\n", razonT.front(),
                mediana(razonT), razonT.back());
    std::printf("memoria pico: programa %ld KiB, ventana mínima %ld KiB (medianas); razón por pareja: min %.2f / "
                "mediana %.2f / max %.2f (objetivo <= 1.3)\n",
                mp, mb, razonM.front(), mediana(razonM), razonM.back());
    return 0;
}
