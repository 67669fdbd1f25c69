#include "demo.h"
#include "staging/ficheirosdbf.h"
#include "staging/passo2.h"
#include "schema/esquema.h"
#include <QDir>
#include <QProcess>
#include <QSet>
#include <QSqlRecord>

namespace conv::teste {

QString criaDemo(const QString& programa, const QString& pasta, int clientes, int produtos, int linhas, int esperaMs)
{
    QProcess demo;
    demo.start(programa, {QStringLiteral("--tudo"), pasta, QStringLiteral("--clientes"), QString::number(clientes),
                          QStringLiteral("--produtos"), QString::number(produtos), QStringLiteral("--linhas"),
                          QString::number(linhas)});
    if (!demo.waitForFinished(esperaMs))
        return programa + QStringLiteral(" não terminou: ") + demo.errorString();
    if (demo.exitStatus() != QProcess::NormalExit || demo.exitCode() != 0)
        return programa + QStringLiteral(" falhou: ") + QString::fromLocal8Bit(demo.readAllStandardError());
    return {};
}

void usaDemo(Operador& op, const QString& pasta)
{
    op.servidorTexto = QStringLiteral("sqlite:") + QDir(pasta).filePath(QStringLiteral("servidor"));
    op.baseDadosTexto = QStringLiteral("Demo");
    op.caminhoTexto = QDir(pasta).filePath(QStringLiteral("dbf"));
}

void passo2(Operador& op)
{
    txtCaminho_Change(op);
    op.respostas = {Janela::Resposta::Sim};
    cmdConverterDBF_SQL_Click(op);
}

QStringList fotografiaDestino(Ligacao& destino, bool semNumerosAbertura)
{
    static const QStringList kVolateis{"NumRegisto", "Identifica", "IdentificaRelacionado", "DataSys",
                                       "Estado_DataSys", "Hora"};
    static const QStringList kTiposAbertura{"SIC+", "SIC-", "SIF+", "SIF-", "SIP+",
                                            "SIP-", "SIX+", "SIX-", "SIB+", "SIB-"};
    QStringList r;
    for (const esquema::Tabela& t : esquema::tabelasDestino()) {
        Consulta c(destino, QStringLiteral("SELECT * FROM %1").arg(t.nome));
        c.executa();
        QStringList linhas;
        while (c.proxima()) {
            const QSqlRecord reg = c.registo();
            const int tipo = reg.indexOf(t.nome == QStringLiteral("TabTipoMov") ? QStringLiteral("Codigo")
                                                                                : QStringLiteral("Tipo"));
            const bool abertura =
                semNumerosAbertura && tipo >= 0 && kTiposAbertura.contains(reg.value(tipo).toString());
            QStringList valores;
            for (int i = 0; i < reg.count(); ++i) {
                const QString campo = reg.fieldName(i);
                if (kVolateis.contains(campo))
                    continue;
                if (abertura && (campo == QStringLiteral("Numero") || campo == QStringLiteral("NumeroFor")
                                 || campo == QStringLiteral("UltNumero")))
                    continue;
                valores << campo + u'=' + reg.value(i).toString();
            }
            linhas << t.nome + u':' + valores.join(u';');
        }
        linhas.sort();
        r << linhas;
    }
    return r;
}

QStringList fotografiaConversao(Ligacao& destino, Ligacao& passagem)
{
    QStringList r = fotografiaDestino(destino);
    QStringList tabelas;
    {
        Consulta c(passagem, QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' ORDER BY name"));
        c.executa();
        while (c.proxima())
            tabelas << c.valor(0).toString();
    }
    for (const QString& t : tabelas) {
        Consulta c(passagem, QStringLiteral("SELECT * FROM %1 WHERE 1=0").arg(t));
        c.executa();
        bool marcada = false;
        const QSqlRecord reg = c.registo();
        for (int i = 0; i < reg.count(); ++i)
            marcada = marcada || reg.fieldName(i).compare(QStringLiteral("CONVERTIDO"), Qt::CaseInsensitive) == 0;
        c.termina();
        if (!marcada)
            continue;
        // Marked rows as runs of record numbers: 1-40,43,45-90.
        Consulta m(passagem, QStringLiteral("SELECT NumRegisto FROM %1 WHERE CONVERTIDO='S' ORDER BY NumRegisto").arg(t));
        m.executa();
        QStringList trechos;
        qint64 inicio = -1, fim = -1;
        auto fecha = [&] {
            if (inicio >= 0)
                trechos << (inicio == fim ? QString::number(inicio) : QStringLiteral("%1-%2").arg(inicio).arg(fim));
        };
        while (m.proxima()) {
            const qint64 n = m.valor(0).toLongLong();
            if (n != fim + 1) {
                fecha();
                inicio = n;
            }
            fim = n;
        }
        fecha();
        r << t + QStringLiteral(" convertidos: ") + trechos.join(u',');
    }
    return r;
}

QString diferenca(const QStringList& antes, const QStringList& depois, int quantas)
{
    const QSet<QString> a(antes.begin(), antes.end());
    const QSet<QString> b(depois.begin(), depois.end());
    QStringList d;
    for (const QString& l : antes)
        if (!b.contains(l))
            d << QStringLiteral("- ") + l.left(300);
    for (const QString& l : depois)
        if (!a.contains(l))
            d << QStringLiteral("+ ") + l.left(300);
    if (d.isEmpty() && antes.size() != depois.size())
        d << QStringLiteral("%1 linhas antes, %2 depois").arg(antes.size()).arg(depois.size());
    return d.mid(0, quantas).join(u'\n');
}

} // namespace conv::teste
