#pragma once
// The DBF to staging copy of a company's product-lines file, measured against
// sqlite3's own CSV import of the same rows into a table of the same shape.
#include "operador.h"
#include "staging/copiadbf.h"
#include "staging/dbf.h"
#include "frame/ligacao.h"
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTextStream>
#include <optional>

namespace conv::bench {

struct MedidaCopia {
    double copia = 0;      // seconds of the copy, as step 2 makes it
    double importacao = 0; // seconds of sqlite3's .import of the same rows
};

namespace detalhe {

inline QString csvCampo(QStringView t)
{
    QString s = t.toString();
    if (s.contains(u'"') || s.contains(u',') || s.contains(u'\n'))
        return u'"' + s.replace(QStringLiteral("\""), QStringLiteral("\"\"")) + u'"';
    return s;
}

} // namespace detalhe

// Copies VQPR03 of the DBF folder `dbf` into a staging database of its own in
// `pasta`, then imports the same rows as CSV with sqlite3 into a table of the
// same shape there. Nothing, with why in `erro`, when either failed.
inline std::optional<MedidaCopia> medeCopia(const QString& dbf, const QString& pasta, QString& erro)
{
    const QString ficheiro = localizaFicheiroDbf(dbf, QStringLiteral("VQPR03.DBF"));
    const QString servidor = QStringLiteral("sqlite:") + pasta;
    {
        Ligacao master;
        master.abre(servidor, QStringLiteral("MASTER"), QStringLiteral("sa"), QString());
        master.criaBaseDados(QStringLiteral("VQ_Bench"));
    }
    teste::Operador op;
    op.servidorTexto = servidor;
    op.baseDadosTexto = QStringLiteral("Bench");
    op.caminhoTexto = dbf;
    MedidaCopia m;
    QElapsedTimer t;
    t.start();
    QString nome = QStringLiteral("VqPr03.dbf");
    ResumoCopia resumo;
    ConverteFicheiroDBF(op, nome, &resumo);
    m.copia = t.nsecsElapsed() / 1e9;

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
    const QString csv = QDir(pasta).filePath(QStringLiteral("linhas.csv"));
    {
        QFile f(csv);
        if (!f.open(QIODevice::WriteOnly)) {
            erro = f.errorString();
            return std::nullopt;
        }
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
                    s << detalhe::csvCampo(leitor.texto(i));
            }
            s << '\n';
        }
    }
    const QString base = QDir(pasta).filePath(QStringLiteral("referencia.sqlite"));
    const QString script = QStringLiteral("PRAGMA journal_mode=WAL;\nPRAGMA synchronous=NORMAL;\nCREATE TABLE VQPR03 (%1);\n.import --csv %2 VQPR03\n")
                               .arg(colunas.join(QStringLiteral(", ")), csv);
    QProcess sqlite;
    t.restart();
    sqlite.start(QStringLiteral("sqlite3"), {base});
    sqlite.write(script.toUtf8());
    sqlite.closeWriteChannel();
    if (!sqlite.waitForFinished(-1) || sqlite.exitCode() != 0) {
        erro = QStringLiteral("sqlite3 falhou: ") + QString::fromLocal8Bit(sqlite.readAllStandardError());
        return std::nullopt;
    }
    m.importacao = t.nsecsElapsed() / 1e9;
    return m;
}

} // namespace conv::bench
