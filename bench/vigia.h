#pragma once
// What the window was doing while it did not hand out its events. A watchdog
// thread watches the turns of a timer on the window's thread; once the timer
// has not turned for a while it interrupts that thread (a signal) every few
// milliseconds and keeps its stack and the last statement the engine started
// there. Each pause over the limit is then written out with what its samples
// saw, the frames of this program named by addr2line.
//
// Only for the benchmarks: the signal handler calls backtrace(), which glibc
// does not promise to be safe there but which serves on this platform once
// it has been called outside a handler.
#include <QByteArray>
#include <QHash>
#include <QMap>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <execinfo.h>
#include <pthread.h>
#include <sqlite3.h>
#include <memory>
#include <thread>
#include <vector>

namespace conv::bench {

class Vigia {
public:
    // Pauses longer than `limiteMs` are written to `relatorio`; sampling starts
    // once the window has not turned for `amostraMs`.
    static void inicia(const QString& relatorio, int amostraMs = 60, int limiteMs = 100)
    {
        Vigia& v = eu();
        v.m_relatorio = relatorio;
        v.m_amostra = amostraMs * 1000000LL;
        v.m_limite = limiteMs;
        v.m_principal = pthread_self();
        void* aquecimento[4];
        backtrace(aquecimento, 4);
        struct sigaction sa {};
        sa.sa_handler = &Vigia::aoSinal;
        sa.sa_flags = SA_RESTART;
        sigemptyset(&sa.sa_mask);
        sigaction(SIGUSR2, &sa, nullptr);
        // Left unwritten until sampled: the pages untouched count in no
        // process's memory, the benchmark's peak among them.
        v.m_amostras.reset(new Amostra[kAmostras]);
        v.m_ultimoTurno = agora();
        v.m_ativa = true;
        v.m_fio = std::thread([&v] { v.vigia(); });
    }
    static bool ativa() { return eu().m_ativa; }

    // The phase the pauses that follow belong to ("passo 2", "passo 3").
    static void fase(const char* nome)
    {
        Vigia& v = eu();
        v.m_fase = nome;
        v.m_ultimoTurno = agora();
    }

    // A turn of the window's timer: ends the pause in course.
    static void turno()
    {
        Vigia& v = eu();
        if (!v.m_ativa)
            return;
        const qint64 t = agora();
        const qint64 desde = v.m_ultimoTurno.exchange(t);
        const qint64 ms = (t - desde) / 1000000;
        const int ate = v.m_proxima.load();
        if (ms >= v.m_limite)
            v.m_pausas.push_back({v.m_fase, ms, v.m_primeiraDaPausa, ate});
        v.m_primeiraDaPausa = ate;
    }

    // The statement an engine connection of this thread starts: kept for the
    // samples (on every connection's trace, from the statement callback).
    static void instrucao(sqlite3_stmt* s)
    {
        Vigia& v = eu();
        if (!v.m_ativa || !pthread_equal(pthread_self(), v.m_principal))
            return;
        const char* sql = sqlite3_sql(s);
        const char* ficheiro = sqlite3_db_filename(sqlite3_db_handle(s), "main");
        const char* base = ficheiro ? std::strrchr(ficheiro, '/') : nullptr;
        std::snprintf(v.m_sql, sizeof v.m_sql, "[%s] %s", base ? base + 1 : "?", sql ? sql : "?");
    }

    // Stops the watchdog and writes the report.
    static void termina()
    {
        Vigia& v = eu();
        if (!v.m_ativa)
            return;
        v.m_ativa = false;
        v.m_fio.join();
        v.escreve();
    }

private:
    struct Amostra {
        void* quadros[48];
        int n;
        char sql[400];
    };
    struct Pausa {
        const char* fase;
        qint64 ms;
        int de, ate;
    };

    static Vigia& eu()
    {
        static Vigia v;
        return v;
    }
    static qint64 agora()
    {
        return std::chrono::duration_cast<std::chrono::nanoseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }

    static void aoSinal(int)
    {
        Vigia& v = eu();
        const int i = v.m_proxima.load();
        if (i < kAmostras) {
            Amostra& a = v.m_amostras[i];
            a.n = backtrace(a.quadros, 48);
            std::memcpy(a.sql, v.m_sql, sizeof a.sql);
            a.sql[sizeof a.sql - 1] = 0;
            v.m_proxima.store(i + 1);
        }
        v.m_pedida.store(false);
    }

    void vigia()
    {
        qint64 ultimaAmostra = 0;
        while (m_ativa) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            const qint64 t = agora();
            if (t - m_ultimoTurno.load() < m_amostra || t - ultimaAmostra < 10000000 || m_pedida.load())
                continue;
            ultimaAmostra = t;
            m_pedida.store(true);
            pthread_kill(m_principal, SIGUSR2);
        }
    }

    // "function (file:line)" for each address of this program, by addr2line.
    static QHash<quintptr, QString> nomes(const QString& exe, const QList<quintptr>& deslocamentos)
    {
        QHash<quintptr, QString> r;
        if (deslocamentos.isEmpty())
            return r;
        QStringList args{QStringLiteral("-C"), QStringLiteral("-f"), QStringLiteral("-e"), exe};
        for (quintptr d : deslocamentos)
            args << QStringLiteral("0x%1").arg(d - 1, 0, 16);
        QProcess p;
        p.start(QStringLiteral("addr2line"), args);
        p.waitForFinished(-1);
        const QList<QByteArray> l = p.readAllStandardOutput().split('\n');
        for (int i = 0; i + 1 < l.size() && i / 2 < deslocamentos.size(); i += 2) {
            QString local = QString::fromUtf8(l.at(i + 1));
            local = local.mid(local.lastIndexOf(u'/') + 1);
            QString f = QString::fromUtf8(l.at(i));
            if (f.size() > 90)
                f = f.left(90) + QStringLiteral("...");
            r.insert(deslocamentos.at(i / 2), f + QStringLiteral(" (") + local + u')');
        }
        return r;
    }

    void escreve()
    {
        Dl_info eu{};
        dladdr(reinterpret_cast<void*>(&Vigia::aoSinal), &eu);
        const quintptr base = reinterpret_cast<quintptr>(eu.dli_fbase);
        QList<quintptr> proprios;
        const int n = m_proxima.load();
        for (int i = 0; i < n; ++i) {
            for (int k = 0; k < m_amostras[i].n; ++k) {
                Dl_info info{};
                if (dladdr(m_amostras[i].quadros[k], &info) && info.dli_fbase == eu.dli_fbase) {
                    const quintptr d = reinterpret_cast<quintptr>(m_amostras[i].quadros[k]) - base;
                    if (!proprios.contains(d))
                        proprios << d;
                }
            }
        }
        const QHash<quintptr, QString> nome = nomes(QString::fromLocal8Bit(eu.dli_fname), proprios);

        // A sample: its statement, the engine and system frames above the
        // program's code, and the program's first frames.
        auto descreve = [&](const Amostra& a) {
            QStringList fora, dentro;
            for (int k = 2; k < a.n && dentro.size() < 7; ++k) {
                Dl_info info{};
                if (!dladdr(a.quadros[k], &info))
                    continue;
                if (info.dli_fbase == eu.dli_fbase) {
                    const QString f =
                        nome.value(reinterpret_cast<quintptr>(a.quadros[k]) - base, QStringLiteral("?"));
                    if (!f.startsWith(QStringLiteral("conv::bench::Vigia")))
                        dentro << f;
                } else if (dentro.isEmpty() && fora.size() < 6) {
                    QString lib = QString::fromLocal8Bit(info.dli_fname);
                    lib = lib.mid(lib.lastIndexOf(u'/') + 1);
                    fora << (info.dli_sname ? QString::fromLocal8Bit(info.dli_sname) : QString()) + u'@' + lib;
                }
            }
            return QStringLiteral("    sql: %1\n    em: %2\n    %3")
                .arg(QString::fromUtf8(a.sql).left(300), fora.join(QStringLiteral(" < ")),
                     dentro.join(QStringLiteral("\n    ")));
        };

        FILE* f = std::fopen(m_relatorio.toLocal8Bit().constData(), "a");
        if (!f)
            return;
        for (const Pausa& p : m_pausas) {
            std::fprintf(f, "== %s: pausa de %lld ms, %d amostras\n", p.fase, p.ms, p.ate - p.de);
            QMap<QString, int> vezes;
            for (int i = p.de; i < p.ate; ++i)
                ++vezes[descreve(m_amostras[i])];
            for (auto it = vezes.cbegin(); it != vezes.cend(); ++it)
                std::fprintf(f, "  %dx\n%s\n", it.value(), qPrintable(it.key()));
        }
        std::fclose(f);
    }

    QString m_relatorio;
    qint64 m_amostra = 0;
    int m_limite = 100;
    pthread_t m_principal{};
    static constexpr int kAmostras = 40000;
    std::unique_ptr<Amostra[]> m_amostras;
    std::atomic<int> m_proxima{0};
    std::atomic<bool> m_pedida{false};
    std::atomic<qint64> m_ultimoTurno{0};
    std::atomic<bool> m_ativa{false};
    const char* m_fase = "";
    int m_primeiraDaPausa = 0;
    std::vector<Pausa> m_pausas;
    char m_sql[400] = {};
    std::thread m_fio;
};

} // namespace conv::bench
