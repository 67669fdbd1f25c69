// The demo company maker, checked from outside: its files are read back by an
// independent reader (Debian's python3-dbf) and by their bytes, and its target
// database through the database layer.
#include "frame/ligacao.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

using namespace conv;

namespace {

// An absolute path, so that an interpreter placed earlier in PATH, such as a virtual environment
// without the dbf module, is not picked up instead of the system's.
const QString kPython = QStringLiteral("/usr/bin/python3");

// Sizes of the company the tests make, and what the files must then hold.
const QStringList kTamanhos = {QStringLiteral("--clientes"), QStringLiteral("30"), QStringLiteral("--produtos"),
                               QStringLiteral("40"), QStringLiteral("--linhas"), QStringLiteral("400")};

// Reads every DBF file of a folder with python3-dbf and answers in JSON: per
// file its record count, deleted rows, rows it cannot read and field names;
// then the references between files that point nowhere.
const char* kLeitor = R"PY(
import collections, dbf, glob, json, os, sys

pasta = sys.argv[1]
ficheiros = {}
linhas = {}
for caminho in sorted(glob.glob(os.path.join(pasta, '*'))):
    nome = os.path.basename(caminho)
    t = dbf.Table(caminho)
    t.open(dbf.READ_ONLY)
    vivos, apagados, ilegiveis = [], 0, 0
    for i in range(len(t)):
        r = t[i]
        if dbf.is_deleted(r):
            apagados += 1
            continue
        try:
            vivos.append({c: (v.strip() if isinstance(v, str) else v) for c, v in zip(t.field_names, tuple(r))})
        except ValueError:
            ilegiveis += 1
    ficheiros[nome] = {'registos': len(t), 'apagados': apagados, 'ilegiveis': ilegiveis,
                       'campos': [c.upper() for c in t.field_names], 'codepage': t.codepage.name}
    linhas[nome[:6].upper()] = vivos
    t.close()

def cods(f, c='codi'):
    return set(r[c] for r in linhas[f])

def fora(valores, conhecidos):
    return sorted(set(v for v in valores if v not in conhecidos))

pr03, cl03, fr03 = linhas['VQPR03'], linhas['VQCL03'], linhas['VQFR03']
documentos = set((r['codi'], r['num3'], r['num2'], r['num1']) for r in cl03)
fornecedores = set((r['codi'], r['num2'], r['num1'], r['data']) for r in fr03)
contagem = collections.Counter(r['codi'] for r in linhas['VQCL01'])
orfaos = {
    'clientesRepetidos': sorted(c for c, n in contagem.items() if n > 1),
    'produtosDasLinhas': fora((r['codi'] for r in pr03), cods('VQPR01')),
    'clientesDasLinhas': fora((r['clie'] for r in pr03 if r['clie']), cods('VQCL01')),
    'clientesDosDocumentos': fora((r['codi'] for r in cl03), cods('VQCL01')),
    'documentosDasLinhas': fora(('%s/%s' % (r['clie'], r['num1']) for r in pr03
                                 if r['num3'] in ('9001', '9002', '9004')
                                 and (r['clie'], r['num3'], r['num2'], r['num1']) not in documentos), ()),
    'documentosDeFornecedorDasLinhas': fora(('%s/%s' % (r['forn'], r['num1']) for r in pr03 if r['forn']
                                             and (r['forn'], r['num3'], r['num1'], r['data']) not in fornecedores), ()),
    'documentosSemLinhas': sorted('%s/%s' % (r['codi'], r['num1']) for r in cl03 if r['docp'] == 'SIM'
                                  and not any(l['clie'] == r['codi'] and l['num1'] == r['num1']
                                              and l['num2'] == r['num2'] for l in pr03)),
    'guiasDasLinhas': fora(((r['clie'], r['num1']) for r in pr03 if r['num3'] in ('9005', '9009')),
                           set((g['codi'], g['num1']) for g in linhas['VQPR10'])),
    'obrasDasLinhas': fora(((r['clie'], r['num1']) for r in pr03 if r['num3'] == '9006'),
                           set((o['codi'], o['num1']) for o in linhas['VQPR11'])),
    'fornecedoresDosProdutos': fora((r['forn'] for r in linhas['VQPR01']), cods('VQFR01')),
    'classesIva': fora((r['ttiva'] for r in linhas['VQPR01']), {'1', '2', '3', '4'}),
    'familiasDosProdutos': fora(((r['grup'], r['subg']) for r in linhas['VQPR01']),
                                set((f['codi'], f['coda']) for f in linhas['VQTB11'])),
    'vendedores': fora((r['vend'] for r in pr03 if r['vend']), cods('VQVD01')),
    'armazens': fora((r['depa'] for r in pr03 + linhas['VQPR02'] + linhas['VQPR16']), cods('VQTB13')),
    'atribuicoesDeClientes': fora(((a['codi'], a['num3d'], a['num2d'], a['num1d']) for a in linhas['VQCL04']),
                                  documentos) + fora(((a['codi'], a['num3c'], a['num2c'], a['num1c'])
                                                     for a in linhas['VQCL04']), documentos),
    'cartoes': fora((g['cartao'] for g in linhas['VQGI05']), cods('VQCL01')),
}
anos = sorted(set(r['ano'] for f in ('VQCL02', 'VQFR02', 'VQOC02', 'VQPR02', 'VQCX02', 'VQBC02') for r in linhas[f]))
datas = sorted(r['data'].isoformat() for r in pr03)
print(json.dumps({'ficheiros': ficheiros, 'orfaos': orfaos, 'anos': anos,
                  'datas': [datas[0], datas[-1]],
                  'vendedores': [r['nome'] for r in linhas['VQVD01']]}))
)PY";

// The code -1 stands for a run with no exit code of its own: corre() returns it when the program
// does not start, crashes or runs out of time. Tests compare against 0 or 1, so none of these can
// pass for an expected result.
struct Saida {
    int codigo = -1;
    QByteArray texto;
};

// Runs a program to its end and collects its exit code and standard output. The standard error is
// printed only when the code is not 0, which keeps the log of a passing run short.
Saida corre(const QString& programa, const QStringList& argumentos,
            const QProcessEnvironment& ambiente = QProcessEnvironment::systemEnvironment())
{
    QProcess p;
    p.setProcessEnvironment(ambiente);
    p.start(programa, argumentos);
    // The limit is 300000 ms, five minutes. QProcess keeps reading both output channels while it
    // waits, so a program that writes a lot does not block on a full pipe.
    if (!p.waitForFinished(300000) || p.exitStatus() != QProcess::NormalExit)
        return {};
    Saida s{p.exitCode(), p.readAllStandardOutput()};
    if (s.codigo != 0)
        qWarning().noquote() << programa << argumentos.join(u' ') << "\n" << p.readAllStandardError();
    return s;
}

Saida demo(const QStringList& argumentos)
{
    return corre(QStringLiteral(CONVERSOR_DEMO), argumentos);
}

// A file that cannot be opened reads as an empty array.
QByteArray conteudo(const QString& caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// One set of DBF files, made and read once by initTestCase(), serves the tests from ficheiros() to
// coerenteSalvoOPlantado(), which only look at it. The last two tests make further files in
// folders of their own under m_dir, so they do not disturb the shared set.
class TstDemo : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void ficheiros_data();
    void ficheiros();
    void contagens();
    void textoEmCp850();
    void coerenteSalvoOPlantado();
    void mesmasOpcoesMesmosBytes();
    void tudoEDefinicoes();

private:
    // Removed with all its contents when the test object goes, so each path built under it lives
    // as long as the tests.
    QTemporaryDir m_dir;
    // Folder of the shared set, the one m_lido describes; a test that needs to change files must
    // make its own copy.
    QString m_dbf;
    QJsonObject m_lido; // what python3-dbf read
};

// Makes the shared company and loads the reader's answer into m_lido. Qt Test runs this before the
// other slots, and a skip or failure here keeps them all from running, so they can take m_dbf and
// m_lido as filled.
void TstDemo::initTestCase()
{
    // Importing the module is enough to probe for it: Python exits with a code other than 0 when
    // the import fails, and a missing interpreter gives -1, so both cases end in the skip.
    if (corre(kPython, {QStringLiteral("-c"), QStringLiteral("import dbf")}).codigo != 0)
        QSKIP("Debian's python3-dbf is not installed (scripts/dependencias.sh installs it)");
    QVERIFY(m_dir.isValid());
    m_dbf = m_dir.filePath(QStringLiteral("dbf"));
    QCOMPARE(demo(QStringList{QStringLiteral("--dbf"), m_dbf} + kTamanhos).codigo, 0);
    // With -c the script text takes the place of a file, and the next argument, the folder,
    // becomes sys.argv[1] in it.
    const Saida lido = corre(kPython, {QStringLiteral("-c"), QString::fromUtf8(kLeitor), m_dbf});
    QCOMPARE(lido.codigo, 0);
    QJsonParseError erro;
    m_lido = QJsonDocument::fromJson(lido.texto, &erro).object();
    // Text that is not JSON leaves m_lido empty; stopping here gives the parser's message instead
    // of a string of unrelated failures in the later tests.
    QVERIFY2(erro.error == QJsonParseError::NoError, qPrintable(erro.errorString()));
}

// Every file that step 2 knows, under its mixed-case name, with at least the
// fields the conversion reads.
void TstDemo::ficheiros_data()
{
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QString>("campos");
    // The names in these lists are separated by single spaces because ficheiros() splits on each
    // space. The pieces appended below therefore start with a space: without it, "Obse3" and
    // "Cont" would be looked up as one field "Obse3Cont".
    const QString saldos = QStringLiteral("Codi Ano DEBI0 DEBI6 DEBI12 CRED0 CRED6 CRED12");
    const QString terceiros = QStringLiteral("Codi Nome Conh TZona Mora Loca NCon Telf Telm TFax TFPag TPraz Emai "
                                             "Obse1 Obse2 Obse3");
    const QString documentos = QStringLiteral("Codi Num2 Tipo Num1 Desc NCon Obse Data Venc Mer1 Mer2 Mer3 Mer4 Iva1 "
                                              "Iva2 Iva3 Iva4 Valo Pago");
    const QString atribuicoes = QStringLiteral("Codi Num1D Num1C Num2D Num2C DescD DescC Data Valo");
    const QList<std::pair<const char*, QString>> casos = {
        {"VqCl01", terceiros + QStringLiteral(" Cont TVend TDesc LCre Agra COMP_P VALO_C DNasc")},
        {"VqFr01", terceiros + QStringLiteral(" TIVA")},
        {"VqOc01", terceiros},
        {"VqPr01", QStringLiteral("Codi Nome Refe Grup SubG Forn UniC UniV TTiva CalMg TDesc Loca1 Loca2 Loca3 Comp "
                                  "Cust CMed Vend1 Vend7 Marg1 Marg7 SMax SMin SEco")},
        {"VqBc01", QStringLiteral("Codi Nome Telf TFax Mora Loca TCodP Emai Cont Obse1 Obse2 Obse3 NIB")},
        {"VqCx01", QStringLiteral("Codi Nome")},
        {"VqCl03", documentos + QStringLiteral(" Num3 DocP")},
        {"VqFr03", documentos},
        {"VqOc03", documentos},
        {"VqPr03", QStringLiteral("Clie Forn Num1 Num2 Num3 Tipo Codi Nome UniD Vend Depa Desc Data TPro PUni Valo "
                                  "Quan Desc1 Desc2 Desc3 IVA Desp CMed")},
        {"VqBc03", QStringLiteral("Codi Num1 Num2 Tipo Desc Obse Cons Data Valo")},
        {"VqCx03", QStringLiteral("Codi Num1 Num3 Num2 Tipo Desc Data Valo Mer1 Mer4 Iva1 Iva4")},
        {"VqCl02", saldos},
        {"VqFr02", saldos},
        {"VqOc02", saldos},
        {"VqPr02", saldos + QStringLiteral(" Depa")},
        {"VqBc02", saldos},
        {"VqCx02", saldos},
        {"VqBc04", QStringLiteral("Codi Num1 Num2 Tipo Desc Obse Data Valo")},
        {"VqCl04", atribuicoes + QStringLiteral(" Num3D Num3C")},
        {"VqFr04", atribuicoes},
        {"VqOc04", atribuicoes},
        {"VqPr10", QStringLiteral("Codi Num1 Num2 Num3 Desc Data Valo")},
        {"VqPr11", QStringLiteral("Num1 Codi Nome Msg1 Msg7 Num2 Desc Num1F Data Status")},
        {"VqPr16", QStringLiteral("Num3 Forn Num1 Codi Depa Nome Data Quan QSat")},
        {"VqGi05", QStringLiteral("Cartao")},
        {"VqVd01", QStringLiteral("Codi Nome")},
        {"VqTb02", QStringLiteral("Codi Descr")},
        {"VqTb04", QStringLiteral("Codi Dias")},
        {"VqTb05", QStringLiteral("Codi Descr")},
        {"VqTb06", QStringLiteral("Codi Descr Desc1 Desc2 Desc3")},
        {"VqTb09", QStringLiteral("Codi Taxa1 Taxa2 Taxa3 Taxa4")},
        {"VqTb10", QStringLiteral("Codi Descr")},
        {"VqTb11", QStringLiteral("Codi Coda Descr")},
        {"VqTb13", QStringLiteral("Codi Descr")},
    };
    // The same 35 is expected in contagens() and tudoEDefinicoes(); adding or dropping a file
    // means changing all three along with this list.
    QCOMPARE(casos.size(), 35);
    for (const auto& [nome, campos] : casos)
        QTest::newRow(nome) << QString::fromLatin1(nome) << campos;
}

// Checks one file twice: first through what python3-dbf reported, then from the raw header bytes.
// The second pass catches header errors that a tolerant reader would let through.
void TstDemo::ficheiros()
{
    QFETCH(QString, nome);
    QFETCH(QString, campos);
    const QString ficheiro = nome + QStringLiteral(".dbf");
    QVERIFY(QFileInfo(m_dbf + u'/' + ficheiro).isFile());
    // The reader keys its answer by the file name as found on disk, so the lookup also checks the
    // mixed case of the name.
    const QJsonObject f = m_lido[QStringLiteral("ficheiros")][ficheiro].toObject();
    QCOMPARE(f[QStringLiteral("codepage")].toString(), QStringLiteral("cp850"));
    QVERIFY2(f[QStringLiteral("registos")].toInt() > 0, qPrintable(ficheiro));
    QStringList presentes;
    for (const QJsonValue& c : f[QStringLiteral("campos")].toArray())
        presentes.append(c.toString());
    // The reader gives its field names in upper case, hence toUpper(). The check goes one way
    // only: a file may have fields that are not listed here.
    for (const QString& c : campos.split(u' '))
        QVERIFY2(presentes.contains(c.toUpper()), qPrintable(ficheiro + QStringLiteral(" sem o campo ") + c));

    // Header: dBASE III, code page 850, lengths that match the file's size.
    const QByteArray b = conteudo(m_dbf + u'/' + ficheiro);
    // The casts to quint8 matter because char may be signed: a byte of 0x80 or more would
    // otherwise be compared as a negative number.
    QCOMPARE(quint8(b[0]), quint8(0x03));
    QCOMPARE(quint8(b[29]), quint8(0x02));
    // Numbers in the header are stored low byte first. A file of two fields has a header of 32 + 2
    // * 32 + 1 = 97 bytes, stored as 0x61 0x00 at offset 8.
    const auto u16 = [&b](int i) { return quint8(b[i]) | quint8(b[i + 1]) << 8; };
    const qint64 registos = qint64(quint8(b[4])) | quint8(b[5]) << 8 | quint8(b[6]) << 16 | qint64(quint8(b[7])) << 24;
    QCOMPARE(registos, qint64(f[QStringLiteral("registos")].toInt()));
    // Offset 8 holds the header's length, so the byte just before the first row must be the 0x0D
    // that ends the field list.
    QCOMPARE(quint8(b[u16(8) - 1]), quint8(0x0D));
    // Header, rows and one closing byte account for the whole file. With a 97-byte header and ten
    // rows of 31 bytes, that is 97 + 310 + 1 = 408. A larger or smaller size means a row of the
    // wrong length or a stale count.
    QCOMPARE(qint64(b.size()), u16(8) + registos * u16(10) + 1);
    QCOMPARE(quint8(b[b.size() - 1]), quint8(0x1A));
}

void TstDemo::contagens()
{
    const QJsonObject f = m_lido[QStringLiteral("ficheiros")].toObject();
    QCOMPARE(f.size(), 35); // nothing but the known files
    // 30 clients, one repeated code and one deleted copy; 40 products; 400 lines.
    QCOMPARE(f[QStringLiteral("VqCl01.dbf")][QStringLiteral("registos")].toInt(), 32);
    // Rows marked as deleted count as records too, so the 400 lines are 399 live ones and one
    // deleted, whereas the clients' extra rows come on top of the 30 asked for.
    QCOMPARE(f[QStringLiteral("VqPr01.dbf")][QStringLiteral("registos")].toInt(), 40);
    QCOMPARE(f[QStringLiteral("VqPr03.dbf")][QStringLiteral("registos")].toInt(), 400);
    for (auto i = f.begin(); i != f.end(); ++i) {
        // The deleted and unreadable rows are pinned to exact files and numbers, so a stray one
        // anywhere else fails as well. The reader skips a deleted row before it tries its values,
        // so no row is counted under both headings.
        const bool comApagado = i.key() == u"VqCl01.dbf" || i.key() == u"VqPr03.dbf";
        QVERIFY2(i.value()[QStringLiteral("apagados")].toInt() == (comApagado ? 1 : 0), qPrintable(i.key()));
        // One row no reader can take as it stands: the bank movement of 30/02/2025.
        const bool comDataInvalida = i.key() == u"VqBc03.dbf";
        QVERIFY2(i.value()[QStringLiteral("ilegiveis")].toInt() == (comDataInvalida ? 1 : 0), qPrintable(i.key()));
    }
    // The reader can only say that some row failed. Looking for the digits in the raw bytes shows
    // that the impossible date itself was written, neither blanked nor moved to a valid day.
    QVERIFY(conteudo(m_dbf + QStringLiteral("/VqBc03.dbf")).contains("20250230"));
}

void TstDemo::textoEmCp850()
{
    // The independent reader decodes accents and apostrophes as written...
    QStringList vendedores;
    for (const QJsonValue& v : m_lido[QStringLiteral("vendedores")].toArray())
        vendedores.append(v.toString());
    QVERIFY(vendedores.contains(QStringLiteral("Maria da Conceição Furtado")));
    QVERIFY(vendedores.contains(QStringLiteral("António Sant'Ana")));
    // ...from one byte per character of code page 850 (ç 0x87, ã 0xC6, ó 0xA2).
    const QByteArray b = conteudo(m_dbf + QStringLiteral("/VqVd01.dbf"));
    // A hexadecimal escape in C++ runs on for as long as hexadecimal digits follow. These are fine
    // because "o" and "n" are not such digits; a letter from a to f after the escape would need
    // the literal split in two.
    QVERIFY(b.contains("Maria da Concei\x87\xC6o Furtado"));
    QVERIFY(b.contains("Ant\xA2nio Sant'Ana"));
}

// Compares the broken references the reader found with those planted on purpose. Both directions
// count: a planted one that has vanished fails just like one that nobody planted.
void TstDemo::coerenteSalvoOPlantado()
{
    const QJsonObject o = m_lido[QStringLiteral("orfaos")].toObject();
    // Keys are those of the reader's "orfaos" object. A check missing from this table is expected
    // to find nothing, because value() then gives an empty list.
    const QHash<QString, QStringList> plantados = {
        {QStringLiteral("clientesRepetidos"), {QStringLiteral("2")}},
        {QStringLiteral("produtosDasLinhas"), {QStringLiteral("INEXISTENTE")}},
        {QStringLiteral("clientesDasLinhas"), {QStringLiteral("X999")}},
        {QStringLiteral("clientesDosDocumentos"), {QStringLiteral("X999")}},
        {QStringLiteral("fornecedoresDosProdutos"), {QStringLiteral("X777")}},
        {QStringLiteral("classesIva"), {QStringLiteral("5")}},
    };
    // The loop below walks only the keys the reader sent, so a planted key that it had renamed or
    // dropped would go unnoticed without this one.
    for (auto i = plantados.begin(); i != plantados.end(); ++i)
        QVERIFY2(o.contains(i.key()), qPrintable(i.key()));
    for (auto i = o.begin(); i != o.end(); ++i) {
        QStringList achados;
        // Composite references arrive as JSON arrays and are joined with "/", so a family "A" with
        // subfamily "B" shows up as "A/B" in the failure message.
        for (const QJsonValue& v : i.value().toArray())
            achados.append(v.isArray() ? v.toVariant().toStringList().join(u'/') : v.toString());
        // The lists are compared in order; the reader sorts its findings, which keeps the outcome
        // steady.
        QVERIFY2(achados == plantados.value(i.key()), qPrintable(i.key() + QStringLiteral(": ") + achados.join(u", ")));
    }
    QCOMPARE(m_lido[QStringLiteral("anos")].toVariant().toStringList(),
             (QStringList{QStringLiteral("2024"), QStringLiteral("2025")}));
    // ISO dates sort as text in the order of time, so the first and last show that the live
    // product lines span both years and go beyond neither.
    const QStringList datas = m_lido[QStringLiteral("datas")].toVariant().toStringList();
    QCOMPARE(datas.first().left(4), QStringLiteral("2024"));
    QCOMPARE(datas.last().left(4), QStringLiteral("2025"));
}

// The same options must give the same files to the last byte. That covers the update date in each
// header as well, so the two runs have to write the same date there.
void TstDemo::mesmasOpcoesMesmosBytes()
{
    const QString outra = m_dir.filePath(QStringLiteral("outra"));
    QCOMPARE(demo(QStringList{QStringLiteral("--dbf"), outra} + kTamanhos).codigo, 0);
    const QStringList nomes = QDir(m_dbf).entryList(QDir::Files);
    // The names are compared first, since the loop walks only the first folder and would not
    // notice an additional file in the second.
    QCOMPARE(nomes, QDir(outra).entryList(QDir::Files));
    for (const QString& n : nomes)
        QVERIFY2(conteudo(m_dbf + u'/' + n) == conteudo(outra + u'/' + n), qPrintable(n));
}

// Follows one company through three runs of the program: --tudo creates it, --destino must refuse
// to replace it, and --definicoes stores its paths. The order matters, as the second run needs the
// database left by the first.
void TstDemo::tudoEDefinicoes()
{
    const QString raiz = m_dir.filePath(QStringLiteral("tudo"));
    const Saida s = demo({QStringLiteral("--tudo"), raiz, QStringLiteral("--linhas"), QStringLiteral("100")});
    QCOMPARE(s.codigo, 0);
    QVERIFY(s.texto.contains("Demo"));
    QVERIFY(s.texto.contains("Converter de DBF para SQL"));
    QCOMPARE(QDir(raiz + QStringLiteral("/dbf")).entryList({QStringLiteral("*.dbf")}, QDir::Files).size(), 35);

    // The "sqlite:" prefix followed by a folder takes the place of a server name; the database
    // "Demo" is then opened inside that folder.
    const QString servidor = QStringLiteral("sqlite:") + raiz + QStringLiteral("/servidor");
    {
        // The inner block ends the connection's life before the program is run again on the same
        // database.
        Ligacao lig;
        lig.abre(servidor, QStringLiteral("Demo"), QStringLiteral("sa"), QString());
        QCOMPARE(lig.valor(QStringLiteral("SELECT COUNT(*) FROM ParamGeral")).toInt(), 1);
        QCOMPARE(lig.valor(QStringLiteral("SELECT AnoCalculo FROM ParamGeral")).toString(), QStringLiteral("2025"));
    }
    // A database that exists is never overwritten.
    QCOMPARE(demo({QStringLiteral("--destino"), servidor, QStringLiteral("Demo")}).codigo, 1);

    // The settings land where the window reads them (the per-user store of the
    // program "conversor"), group "frmConversor".
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    const QString configuracao = m_dir.filePath(QStringLiteral("config"));
    // Set only for the child process. QSettings looks for the user's settings under this folder on
    // Linux, so the run leaves the real settings of whoever runs the tests untouched.
    ambiente.insert(QStringLiteral("XDG_CONFIG_HOME"), configuracao);
    QCOMPARE(corre(QStringLiteral(CONVERSOR_DEMO),
                   {QStringLiteral("--definicoes"), servidor, raiz + QStringLiteral("/dbf")}, ambiente)
                 .codigo,
             0);
    // Opened by its path, because this process still has the original environment and would look
    // for the per-user store elsewhere.
    QSettings lidas(configuracao + QStringLiteral("/conversor.ini"), QSettings::IniFormat);
    lidas.beginGroup(QStringLiteral("frmConversor"));
    QCOMPARE(lidas.value(QStringLiteral("txtDestinoServidor")).toString(), servidor);
    QCOMPARE(lidas.value(QStringLiteral("txtDestinoLogin")).toString(), QStringLiteral("sa"));
    QCOMPARE(lidas.value(QStringLiteral("txtCaminho")).toString(), raiz + QStringLiteral("/dbf"));
}

// No window system is needed, so the tests also run on a machine without a display. The generated
// .moc file has to be included below because a class with Q_OBJECT is defined in this source file.
QTEST_GUILESS_MAIN(TstDemo)
#include "tst_demo.moc"
