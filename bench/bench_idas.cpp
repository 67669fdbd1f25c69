// The requests a conversion sends to SQL Server per product line. Step 2 and
// the whole catalogue of step 3 run through the real window (offscreen) on a
// demo company (300 clients, 2 000 products, that many product lines) whose
// staging and target databases are both served by the loopback stand-in
// (tests/support/servidor_tds.py) in its executing mode, through the real
// client stack (Qt's ODBC driver, unixODBC, FreeTDS). Every request the
// stand-in logs during step 3 is one round trip: each prepared call
// (sp_prepexec, sp_execute, sp_unprepare), each plain batch, each
// transaction request (begin, commit, rollback), each cancel. The logins of
// the connections step 3 opens are counted apart.
//
// The same company is converted by the embedded engine too, and the two
// targets and staging marks are compared row by row, with what the wire
// changes made alike (see normaliza()).
//
//   bench_idas [linhas ...]     (default: 5000 20000)
#include "demo.h"
#include "demomovimentos.h"
#include "janela.h"
#include "servidortds.h"
#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonObject>
#include <QMap>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <cstdio>
#include <algorithm>
#include <functional>

using namespace conv;

namespace {

const QString kFim = QStringLiteral("Fim da Conversão das Tabelas Seleccionadas.");

bool falha(const QString& t)
{
    std::fprintf(stderr, "%s\n", qPrintable(t));
    return false;
}

// Step 2, then every catalogue row ticked and step 3 pressed once, through the
// window on the company whose DBF files are in `caminho`; `antesDoPasso3` runs
// between the two. Prints nothing; the seconds of each step in `segundos`.
bool converte(const QString& servidor, const QString& caminho, const std::function<void()>& antesDoPasso3,
              double segundos[2])
{
    frmConversor janela;
    bench::abreJanela(janela, servidor, QStringLiteral("Demo"), caminho, QStringLiteral("sa"), QStringLiteral("x"));
    bench::RespondeCaixas operador;
    QElapsedTimer t;
    t.start();
    janela.findChild<QPushButton*>(QStringLiteral("cmdConverterDBF_SQL"))->click();
    segundos[0] = t.nsecsElapsed() / 1e9;
    if (!operador.ultimaCaixa().startsWith(QStringLiteral("Fim de Conversão de DBF para SQL")))
        return falha(QStringLiteral("passo 2: ") + operador.ultimaCaixa());
    auto* tabelas = janela.findChild<QTreeWidget*>(QStringLiteral("lvwTabelas"));
    for (int i = 0; i < tabelas->topLevelItemCount(); ++i)
        tabelas->topLevelItem(i)->setCheckState(0, Qt::Checked);
    antesDoPasso3();
    t.restart();
    janela.findChild<QPushButton*>(QStringLiteral("cmdConverteTabela"))->click();
    segundos[1] = t.nsecsElapsed() / 1e9;
    if (operador.ultimaCaixa() != kFim)
        return falha(QStringLiteral("passo 3: ") + operador.ultimaCaixa());
    return true;
}

// The kinds of request counted, in the order printed.
const QStringList kTipos{"sp_prepexec", "sp_execute", "sp_unprepare", "rpc", "lote", "transaccao", "cancelamento"};

QString tipoDe(const QJsonObject& e)
{
    const QString evento = e.value(QStringLiteral("evento")).toString();
    if (evento == QStringLiteral("rpc")) {
        const QString proc = e.value(QStringLiteral("proc")).toString();
        return kTipos.contains(proc) ? proc : QStringLiteral("rpc");
    }
    return evento;
}

// What a request does, for the breakdown: its kind and the first words of
// its statement ("lote SAVE TRANSACTION", "sp_execute UPDATE [VqPr03]").
QString formaDe(const QJsonObject& e, const QString& tipo)
{
    static const QRegularExpression consulta(
        QStringLiteral("^\\s*SELECT\\s+(TOP\\s+\\d+\\s+)?.*?\\bFROM\\s+(\\S+)"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression palavras(QStringLiteral("^\\s*(\\S{1,30}(?:\\s+\\S{1,30}){0,2})"));
    QString sql = e.value(QStringLiteral("sql")).toString();
    if (sql.startsWith(QStringLiteral("SET NOCOUNT ON; ")))
        sql = sql.mid(16);
    QString forma = tipo == QStringLiteral("rpc") ? e.value(QStringLiteral("proc")).toString() : tipo;
    if (const QRegularExpressionMatch m = consulta.match(sql); m.hasMatch())
        forma += QStringLiteral(" SELECT %1... FROM %2").arg(m.captured(1), m.captured(2));
    else if (const QRegularExpressionMatch p = palavras.match(sql); p.hasMatch())
        forma += u' ' + p.captured(1);
    else if (tipo == QStringLiteral("transaccao"))
        forma += u' ' + e.value(QStringLiteral("pedido")).toString();
    return forma.simplified();
}

// The company in `pasta` converted with both databases on the stand-in.
// Prints, on its first line, the seconds of steps 2 and 3, the logins of step
// 3, the requests of step 3 by kind (kTipos) and the statements the stand-in
// failed; then a line per shape of request (formaDe), the commonest first,
// with its count. The failures go to stderr.
bool pelaRede(const QString& pasta)
{
    const QString servidor = QDir(pasta).filePath(QStringLiteral("servidor"));
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, QDir(pasta).filePath(QStringLiteral("definicoes")));
    teste::ServidorTds s({}, {}, servidor);
    if (s.servidor().isEmpty())
        return falha(s.erro());
    qsizetype antes = 0;
    double segundos[2];
    if (!converte(s.servidor(), QDir(pasta).filePath(QStringLiteral("dbf")), [&] { antes = s.eventos().size(); },
                  segundos))
        return false;
    QMap<QString, qint64> n;
    QMap<QString, qint64> formas;
    QMap<QString, qint64> erros;
    const QList<QJsonObject> eventos = s.eventos();
    for (qsizetype i = antes; i < eventos.size(); ++i) {
        const QJsonObject& e = eventos.at(i);
        const QString tipo = tipoDe(e);
        ++n[tipo];
        if (kTipos.contains(tipo))
            ++formas[formaDe(e, tipo)];
        if (tipo == QStringLiteral("erro"))
            ++erros[QStringLiteral("%1 %2\n    %3")
                        .arg(e.value(QStringLiteral("numero")).toInt())
                        .arg(e.value(QStringLiteral("texto")).toString(), e.value(QStringLiteral("sql")).toString())];
    }
    for (auto i = erros.cbegin(); i != erros.cend(); ++i)
        std::fprintf(stderr, "%lld x erro %s\n", i.value(), qPrintable(i.key()));
    std::printf("%.2f %.2f %lld", segundos[0], segundos[1], n.value(QStringLiteral("login")));
    for (const QString& t : kTipos)
        std::printf(" %lld", n.value(t));
    std::printf(" %lld\n", n.value(QStringLiteral("erro")));
    QList<std::pair<qint64, QString>> ordem;
    for (auto i = formas.cbegin(); i != formas.cend(); ++i)
        ordem << std::pair<qint64, QString>(-i.value(), i.key());
    std::sort(ordem.begin(), ordem.end());
    for (const auto& [menos, forma] : ordem)
        std::printf("%lld %s\n", -menos, qPrintable(forma));
    return true;
}

// The company in `pasta` converted on the embedded engine; prints the
// seconds of steps 2 and 3.
bool embutido(const QString& pasta)
{
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, QDir(pasta).filePath(QStringLiteral("definicoes")));
    double segundos[2];
    if (!converte(QStringLiteral("sqlite:") + QDir(pasta).filePath(QStringLiteral("servidor")),
                  QDir(pasta).filePath(QStringLiteral("dbf")), [] {}, segundos))
        return false;
    std::printf("%.2f %.2f\n", segundos[0], segundos[1]);
    return true;
}

// Runs this benchmark again with `argumentos`; the lines its child printed.
std::optional<QList<QByteArray>> aParte(const QStringList& argumentos)
{
    QProcess filho;
    filho.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    filho.start(QCoreApplication::applicationFilePath(), argumentos);
    if (!filho.waitForFinished(-1) || filho.exitStatus() != QProcess::NormalExit || filho.exitCode() != 0)
        return std::nullopt;
    return filho.readAllStandardOutput().trimmed().split('\n');
}

bool copiaPasta(const QString& de, const QString& para)
{
    QDirIterator i(de, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (i.hasNext()) {
        const QString f = i.next();
        const QString destino = QDir(para).filePath(QDir(de).relativeFilePath(f));
        if (i.fileInfo().isDir() ? !QDir().mkpath(destino) : !QFile::copy(f, destino))
            return falha(QStringLiteral("não copiou ") + f);
    }
    return true;
}

// What the wire legitimately changes, made alike on both sides. A server
// keeps a date column's value as a date and time: the empty text given to one
// is 1900-01-01, a date given as "yyyymmdd" text is that date, and a date read
// back and written again comes as a date and time ("yyyy-mm-ddThh:mm:ss.zzz"
// where the embedded engine kept "yyyy-mm-dd"). Dates are compared as
// "yyyy-mm-dd", with the time only when it is not midnight, and 1900-01-01 as
// the empty text.
QString normaliza(QString linha)
{
    static const QRegularExpression digitos(QStringLiteral("=((?:19|20)\\d\\d)(0[1-9]|1[0-2])(0[1-9]|[12]\\d|3[01])(?=;|$)"));
    static const QRegularExpression dataHora(QStringLiteral("=(\\d{4}-\\d\\d-\\d\\d)[T ](\\d\\d:\\d\\d:\\d\\d)(?:\\.\\d+)?(?=;|$)"));
    static const QRegularExpression meiaNoite(QStringLiteral("=(\\d{4}-\\d\\d-\\d\\d) 00:00:00(?=;|$)"));
    static const QRegularExpression dataVazia(QStringLiteral("=1900-01-01(?=;|$)"));
    linha.replace(digitos, QStringLiteral("=\\1-\\2-\\3"));
    linha.replace(dataHora, QStringLiteral("=\\1 \\2"));
    linha.replace(meiaNoite, QStringLiteral("=\\1"));
    linha.replace(dataVazia, QStringLiteral("="));
    return linha;
}

// The target rows and staging marks the two runs left, compared: an empty
// text when alike, else the first differences.
QString compara(const QString& rede, const QString& local, qsizetype& linhas)
{
    auto fotografia = [](const QString& pasta) {
        const QString servidor = QStringLiteral("sqlite:") + QDir(pasta).filePath(QStringLiteral("servidor"));
        Ligacao destino, passagem;
        destino.abre(servidor, QStringLiteral("Demo"), QStringLiteral("sa"), QString());
        passagem.abre(servidor, QStringLiteral("VQ_Demo"), QStringLiteral("sa"), QString());
        QStringList r;
        for (const QString& l : teste::fotografiaConversao(destino, passagem))
            r << normaliza(l);
        return r;
    };
    const QStringList a = fotografia(local);
    const QStringList b = fotografia(rede);
    linhas = a.size();
    return teste::diferenca(a, b, 12);
}

bool mede(const QString& linhas)
{
    QTemporaryDir temporaria;
    const QString rede = temporaria.filePath(QStringLiteral("rede"));
    const QString local = temporaria.filePath(QStringLiteral("local"));
    if (!bench::criaDemo(rede, QStringLiteral("300"), QStringLiteral("2000"), linhas) || !copiaPasta(rede, local))
        return false;
    const std::optional<QList<QByteArray>> saida = aParte({QStringLiteral("--rede"), rede});
    const QList<QByteArray> r = saida ? saida->first().split(' ') : QList<QByteArray>();
    if (r.size() != 4 + kTipos.size())
        return falha(QStringLiteral("a conversão pelo servidor falhou"));
    const std::optional<QList<QByteArray>> e = aParte({QStringLiteral("--embutido"), local});
    if (!e || e->first().split(' ').size() != 2)
        return falha(QStringLiteral("a conversão no motor embutido falhou"));
    qsizetype comparadas = 0;
    const QString diferencas = compara(rede, local, comparadas);

    const double l = linhas.toDouble();
    qint64 pedidos = 0;
    for (int i = 0; i < kTipos.size(); ++i)
        pedidos += r.at(3 + i).toLongLong();
    std::printf("%-8s %8.2f %8.2f %8.2f %8lld %9lld %7.2f", qPrintable(linhas), r.at(0).toDouble(),
                r.at(1).toDouble(), e->first().split(' ').at(1).toDouble(), r.at(2).toLongLong(), pedidos,
                pedidos / l);
    for (int i = 0; i < kTipos.size(); ++i)
        std::printf(" %7.3f", r.at(3 + i).toDouble() / l);
    std::printf(" %6s %9s %s\n", r.last().constData(), diferencas.isEmpty() ? "iguais" : "DIFEREM",
                qPrintable(QString::number(comparadas)));
    if (!diferencas.isEmpty())
        std::printf("%s\n", qPrintable(diferencas));
    // The commonest shapes of request, per product line.
    for (qsizetype i = 1; i < saida->size() && i <= 25; ++i) {
        const QByteArray& f = saida->at(i);
        const qsizetype espaco = f.indexOf(' ');
        std::printf("    %8.3f/l  %s\n", f.left(espaco).toDouble() / l, f.mid(espaco + 1).constData());
    }
    std::fflush(stdout);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList a = app.arguments();
    if (a.size() == 3 && a.at(1) == QStringLiteral("--rede"))
        return pelaRede(a.at(2)) ? 0 : 1;
    if (a.size() == 3 && a.at(1) == QStringLiteral("--embutido"))
        return embutido(a.at(2)) ? 0 : 1;
    QStringList tamanhos = a.mid(1);
    if (tamanhos.isEmpty())
        tamanhos = {QStringLiteral("5000"), QStringLiteral("20000")};

    std::printf("Idas ao servidor no passo 3 (cada pedido registado: chamada preparada, lote, pedido de transacção,\n"
                "cancelamento), por linha de produto; 'ligações' são os logins do passo 3, à parte. 'destino': as linhas\n"
                "do destino e as marcas da passagem comparadas com as do motor embutido, com as datas na forma que o\n"
                "servidor guarda (texto vazio = 1900-01-01, 'yyyymmdd' = a data, data com hora 00:00:00 = a data).\n");
    std::printf("%-8s %8s %8s %8s %8s %9s %7s %7s %7s %7s %7s %7s %7s %7s %6s %9s %s\n", "linhas", "p2 rede",
                "p3 rede", "p3 local", "ligações", "pedidos", "idas/l", "prep/l", "exec/l", "unprep/l", "rpc/l",
                "lote/l", "trans/l", "canc/l", "erros", "destino", "linhas comparadas");
    for (const QString& linhas : tamanhos) {
        if (!mede(linhas))
            return 1;
    }
    return 0;
}
