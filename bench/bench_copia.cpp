// The DBF to staging copy of a demo company's product-lines file, measured
// against sqlite3's own CSV import of the same rows into a table of the same
// shape, in the same run.
//
//   bench_copia [linhas ...]     (default: 100000 1000000)
#include "operador.h"
#include "staging/copiadbf.h"
#include "staging/dbf.h"
#include "frame/ligacao.h"
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <cstdio>

using namespace conv;

namespace {

void falha(const QString& t)
{
    std::fprintf(stderr, "%s\n", qPrintable(t));
    std::exit(1);
}

QString csvCampo(QStringView t)
{
    QString s = t.toString();
    if (s.contains(u'"') || s.contains(u',') || s.contains(u'\n'))
        return u'"' + s.replace(QStringLiteral("\""), QStringLiteral("\"\"")) + u'"';
    return s;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QList<qint64> tamanhos;
    for (int i = 1; i < argc; ++i)
        tamanhos << QByteArray(argv[i]).toLongLong();
    if (tamanhos.isEmpty())
        tamanhos = {100000, 1000000};

    std::printf("%-10s %14s %14s %14s %8s\n", "linhas", "copia (l/s)", "import (l/s)", "copia (s)", "razao");
    for (qint64 linhas : tamanhos) {
        QTemporaryDir dir;
        const QString dbf = dir.filePath(QStringLiteral("dbf"));
        QDir().mkpath(dbf);
        QProcess demo;
        demo.start(QStringLiteral(DEMO_EXE), {QStringLiteral("--dbf"), dbf, QStringLiteral("--linhas"), QString::number(linhas)});
        if (!demo.waitForFinished(-1) || demo.exitCode() != 0)
            falha(QStringLiteral("conversor-demo falhou: ") + QString::fromLocal8Bit(demo.readAllStandardError()));
        const QString ficheiro = localizaFicheiroDbf(dbf, QStringLiteral("VQPR03.DBF"));

        // The copy, as step 2 makes it.
        const QString servidor = QStringLiteral("sqlite:") + dir.path();
        {
            Ligacao master;
            master.abre(servidor, QStringLiteral("MASTER"), QStringLiteral("sa"), QString());
            master.criaBaseDados(QStringLiteral("VQ_Bench"));
        }
        teste::Operador op;
        op.servidorTexto = servidor;
        op.baseDadosTexto = QStringLiteral("Bench");
        op.caminhoTexto = dbf;
        QElapsedTimer t;
        t.start();
        QString nome = QStringLiteral("VqPr03.dbf");
        ResumoCopia resumo;
        ConverteFicheiroDBF(op, nome, &resumo);
        const double copia = t.nsecsElapsed() / 1e9;

        // The same rows as CSV, and a table of the same shape for sqlite3.
        LeitorDbf leitor(ficheiro);
        QStringList colunas{QStringLiteral("NumRegisto INTEGER PRIMARY KEY"), QStringLiteral("CONVERTIDO varchar(1) COLLATE NOCASE")};
        QList<int> campos;
        for (int i = 0; i < leitor.campos().size(); ++i) {
            const CampoDbf& c = leitor.campos().at(i);
            if (c.genero == CampoDbf::Genero::Outro)
                continue;
            campos << i;
            colunas << c.nome + (c.genero == CampoDbf::Genero::Numero ? QStringLiteral(" money")
                                                                        : QStringLiteral(" varchar(%1) COLLATE NOCASE").arg(c.largura));
        }
        const QString csv = dir.filePath(QStringLiteral("linhas.csv"));
        {
            QFile f(csv);
            f.open(QIODevice::WriteOnly);
            QTextStream s(&f);
            qint64 j = 0;
            while (leitor.proximo()) {
                s << ++j << ",N";
                for (int i : campos) {
                    s << ',';
                    if (leitor.campos().at(i).genero == CampoDbf::Genero::Numero)
                        s << QString::number(leitor.numero(i).value_or(0.0), 'g', 17);
                    else if (leitor.campos().at(i).genero == CampoDbf::Genero::Logico)
                        s << leitor.valor(i).toString().left(1).toUpper();
                    else
                        s << csvCampo(leitor.texto(i));
                }
                s << '\n';
            }
        }
        const QString base = dir.filePath(QStringLiteral("referencia.sqlite"));
        const QString script = QStringLiteral("PRAGMA journal_mode=WAL;\nPRAGMA synchronous=NORMAL;\nCREATE TABLE VQPR03 (%1);\n.import --csv %2 VQPR03\n")
                                   .arg(colunas.join(QStringLiteral(", ")), csv);
        QProcess sqlite;
        t.restart();
        sqlite.start(QStringLiteral("sqlite3"), {base});
        sqlite.write(script.toUtf8());
        sqlite.closeWriteChannel();
        if (!sqlite.waitForFinished(-1) || sqlite.exitCode() != 0)
            falha(QStringLiteral("sqlite3 falhou: ") + QString::fromLocal8Bit(sqlite.readAllStandardError()));
        const double importacao = t.nsecsElapsed() / 1e9;

        std::printf("%-10lld %14.0f %14.0f %14.2f %8.2f\n", linhas, linhas / copia, linhas / importacao, copia, copia / importacao);
        std::fflush(stdout);
    }
    return 0;
}
