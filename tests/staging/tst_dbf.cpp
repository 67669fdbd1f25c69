/*
 * Checks the DBF reader against fixture files, against byte arrays built or patched in memory, and
 * against files written during the test. Several tests are pairs: a slot ending in _data fills a
 * table, and the slot of the same name runs once for each of its rows. leTudo() walks a reader to
 * its end and flattens every row to one string, so expected contents are plain string lists. The
 * last test goes the other way round: it writes a file, edits it in place and reads the result
 * back. The tests share no state, and what they write goes to temporary directories.
 */
#include "dbfescrita.h"
#include "frame/erros.h"
#include "staging/dbf.h"
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

using conv::CampoDbf;
using conv::ErroBD;
using conv::LeitorDbf;

namespace {

QString fixture(const QString& nome)
{
    // FIXTURES_DIR has to be a string literal macro, because it is joined with "/" at compile
    // time.
    return QStringLiteral(FIXTURES_DIR "/") + nome;
}

QByteArray conteudo(const QString& nome)
{
    QFile f(fixture(nome));
    // The helper returns a value, so QVERIFY, which expands to a plain return, cannot be used
    // here. qFatal ends the whole program instead of failing one test.
    if (!f.open(QIODevice::ReadOnly))
        qFatal("fixture em falta: %s", qPrintable(nome));
    return f.readAll();
}

// One value as text: "s:" text, "d:" number, "b:" logical, "nulo".
QString descreve(const QVariant& v)
{
    // This test comes before the switch because a null variant can still carry a type: a null
    // double would print as "d:0" and pass for a real zero.
    if (v.isNull())
        return QStringLiteral("nulo");
    switch (v.typeId()) {
    case QMetaType::QString: return QStringLiteral("s:") + v.toString();
    // The shortest form that reads back as the same double keeps the expected texts readable:
    // 1234.56 gives "d:1234.56", without trailing binary digits.
    case QMetaType::Double: return QStringLiteral("d:") + QString::number(v.toDouble(), 'g', QLocale::FloatingPointShortest);
    case QMetaType::Bool: return QStringLiteral("b:") + QString::number(int(v.toBool()));
    // An unexpected type becomes part of the text, so the caller's comparison fails and shows
    // which type came back.
    default: return QStringLiteral("?") + QString::fromLatin1(v.typeName());
    }
}

QString genero(CampoDbf::Genero g)
{
    switch (g) {
    case CampoDbf::Genero::Texto: return QStringLiteral("Texto");
    case CampoDbf::Genero::Numero: return QStringLiteral("Numero");
    case CampoDbf::Genero::Data: return QStringLiteral("Data");
    case CampoDbf::Genero::Logico: return QStringLiteral("Logico");
    case CampoDbf::Genero::Outro: return QStringLiteral("Outro");
    }
    // Reached only for a value that is none of the cases above. Without a default, a compiler that
    // checks switches can point out a new enumerator.
    return {};
}

// Every row the reader returns, one text per row with its values joined by
// "|"; on the way, the allocation-free accessors must agree with valor().
QStringList leTudo(LeitorDbf& leitor)
{
    QStringList linhas;
    // The reader starts before its first row, so proximo() comes before any valor(). The loop
    // leaves it at the end: a second walk needs a new reader.
    while (leitor.proximo()) {
        QStringList valores;
        for (int i = 0; i < leitor.campos().size(); ++i) {
            const QVariant v = leitor.valor(i);
            valores << descreve(v);
            bool concorda = true;
            switch (leitor.campos()[i].genero) {
            case CampoDbf::Genero::Texto:
            case CampoDbf::Genero::Data:
                // texto() has no null to return, so a blank date, null in valor(), must come out
                // of it as an empty string.
                concorda = leitor.texto(i) == (v.isNull() ? QString() : v.toString());
                break;
            case CampoDbf::Genero::Numero:
                // The first comparison is true when exactly one side holds: there is a number, or
                // the variant is null. For 7 it is true != false, then 7 == 7. The null check
                // before the dereference keeps an empty optional from being read.
                concorda = leitor.numero(i).has_value() != v.isNull()
                    && (v.isNull() || *leitor.numero(i) == v.toDouble());
                break;
            default:
                // For logicals and kind Outro both accessors must come back empty, even where
                // valor() holds a true or false.
                concorda = leitor.texto(i).isEmpty() && !leitor.numero(i);
                break;
            }
            // A disagreement is written into the row's text, not asserted, so the caller's
            // QCOMPARE fails and shows the row and value concerned.
            if (!concorda)
                valores.last() += QStringLiteral(" (texto()/numero() diferem)");
        }
        linhas << valores.join(u'|');
    }
    return linhas;
}

} // namespace

// Qt Test finds the private slots through the meta-object and runs them in declaration order, so a
// new test must be declared in this section to run at all.
class TstDbf : public QObject {
    Q_OBJECT

private slots:
    void campos_data();
    void campos();
    void valores_data();
    void valores();
    void dataInvalida();
    void paginaCodigo_data();
    void paginaCodigo();
    void muitosRegistos();
    void dBase7();
    void danificado_data();
    void danificado();
    void ficheiroInexistente();
    void localiza_data();
    void localiza();
    void contaRegistos_data();
    void contaRegistos();
    void edicao();
};

// Each expected field reads "name type width decimals kind", the format campos() builds.
void TstDbf::campos_data()
{
    QTest::addColumn<QString>("ficheiro");
    QTest::addColumn<QStringList>("campos");
    QTest::addColumn<quint32>("registos");
    QTest::addColumn<int>("pagina");

    // The count is the one in the header and includes deleted rows: 6 here, while valores_data()
    // expects only 4 rows back.
    QTest::newRow("dBASE III com memo, CP850") << "tipos.dbf"
        << QStringList{"CODI C 6 0 Texto", "NOME C 20 0 Texto", "VALO N 12 2 Numero", "QUAN N 6 0 Numero",
                       "DATA D 8 0 Data", "ACTI L 1 0 Logico", "OBSE M 10 0 Outro"}
        << quint32(6) << 850;
    QTest::newRow("FoxPro com memo, CP1252") << "VqCl01.DBF"
        << QStringList{"CODI C 6 0 Texto", "NOME C 30 0 Texto", "LOCA C 20 0 Texto", "LCRE N 12 2 Numero",
                       "AGRA F 10 3 Numero", "DNASC D 8 0 Data", "OBSE1 M 10 0 Outro"}
        << quint32(2) << 1252;
    // Y and B report 0 decimals, yet valores_data() expects 1.0625 and 2.5 from them: their
    // fractions come from the binary value, not from the descriptor.
    QTest::newRow("Visual FoxPro") << "vfp.dbf"
        << QStringList{"CODI C 4 0 Texto", "INTE I 4 0 Numero", "MOED Y 8 0 Numero", "DUPL B 8 0 Numero",
                       "MOME T 8 0 Outro"}
        << quint32(1) << 1252;
    QTest::newRow("sem registos") << "vazio.dbf"
        << QStringList{"CODI C 10 0 Texto", "VALO N 10 2 Numero", "DATA D 8 0 Data"} << quint32(0) << 850;
    QTest::newRow("sem código de página") << "vqtb10.dbf"
        << QStringList{"CODI C 4 0 Texto", "DESCR C 30 0 Texto"} << quint32(2) << 850;
    // A width of 300 does not fit the descriptor's single length byte. Clipper puts the high part
    // in the decimals byte, 300 = 1 × 256 + 44, so the reader must give width 300 and 0 decimals,
    // not 44 and 1.
    QTest::newRow("texto de 300 (Clipper)") << "longo.dbf"
        << QStringList{"CODI C 4 0 Texto", "TEXTO C 300 0 Texto"} << quint32(1) << 850;
}

// proximo() is never called here: fields, row count, code page and name must all be available as
// soon as the reader is constructed.
void TstDbf::campos()
{
    QFETCH(QString, ficheiro);
    QFETCH(QStringList, campos);
    QFETCH(quint32, registos);
    QFETCH(int, pagina);

    LeitorDbf leitor(fixture(ficheiro));
    QStringList obtidos;
    for (const CampoDbf& c : leitor.campos())
        obtidos << QStringLiteral("%1 %2 %3 %4 %5")
                       .arg(c.nome, QString(QLatin1Char(c.tipo)), QString::number(c.largura),
                            QString::number(c.decimais), genero(c.genero));
    QCOMPARE(obtidos, campos);
    QCOMPARE(leitor.registosCabecalho(), registos);
    QCOMPARE(leitor.paginaCodigo(), pagina);
    QCOMPARE(leitor.nome(), ficheiro);
}

void TstDbf::valores_data()
{
    QTest::addColumn<QString>("ficheiro");
    QTest::addColumn<QStringList>("linhas");

    // Rows 3 and 6 of tipos.dbf are deleted; A4 is blank in every field (its
    // logical holds '?'); A5's date is 30 February.
    QTest::newRow("dBASE III") << "tipos.dbf" << QStringList{
        "s:A1|s:João das Neves|d:1234.56|d:3|s:31/01/2023|b:1|nulo",
        "s:A2|s:  Lisboa|d:-0.5|d:-12|s:29/02/2024|b:0|nulo",
        "s:A4|s:|nulo|nulo|nulo|nulo|nulo",
        "s:A5|s:Data errada|d:7|d:0|s:|b:1|nulo",
    };
    // Blank numbers and dates are expected as "nulo", never as 0 or an empty text, and so is the
    // memo, whose kind is Outro.
    QTest::newRow("FoxPro, acentos em CP1252") << "VqCl01.DBF" << QStringList{
        "s:C001|s:João Conceição|s:Açores|d:1500|d:2.125|s:17/05/1970|nulo",
        "s:C002|s:Maria São Bento|s:São Miguel|nulo|nulo|nulo|nulo",
    };
    QTest::newRow("Visual FoxPro, números binários") << "vfp.dbf" << QStringList{
        "s:V1|d:-7|d:1.0625|d:2.5|nulo",
    };
    QTest::newRow("sem registos") << "vazio.dbf" << QStringList{};
    QTest::newRow("acentos em CP850 por omissão") << "vqtb10.dbf" << QStringList{
        "s:01|s:Peças e acessórios",
        "s:02|s:Órgãos de máquinas",
    };
    // 5 + 290 + 5 characters fill the field's 300 exactly, so a reader that stopped short would
    // lose the closing " fim.".
    QTest::newRow("texto de 300 lido inteiro") << "longo.dbf" << QStringList{
        QStringLiteral("s:L1|s:Peça ") + QString(290, u'x') + QStringLiteral(" fim."),
    };
}

// Reads each fixture through both constructors, from a path and from bytes, and expects the same
// rows from each.
void TstDbf::valores()
{
    QFETCH(QString, ficheiro);
    QFETCH(QStringList, linhas);

    LeitorDbf doFicheiro(fixture(ficheiro));
    QCOMPARE(leTudo(doFicheiro), linhas);
    QVERIFY(!doFicheiro.proximo()); // stays at the end

    // Bytes carry no file name, so it is passed separately; danificado() shows it turning up in
    // the error messages.
    LeitorDbf daMemoria(conteudo(ficheiro), ficheiro);
    QCOMPARE(leTudo(daMemoria), linhas);
}

// Only the impossible date of A5 may be reported. The blank date of A4 must not be, and asking
// about fields that are not dates must answer false.
void TstDbf::dataInvalida()
{
    LeitorDbf leitor(fixture(QStringLiteral("tipos.dbf")));
    QStringList invalidas;
    while (leitor.proximo()) {
        for (int i = 0; i < leitor.campos().size(); ++i)
            if (leitor.dataInvalida(i))
                invalidas << leitor.valor(0).toString() + QLatin1Char(':') + leitor.campos()[i].nome;
    }
    QCOMPARE(invalidas, QStringList{QStringLiteral("A5:DATA")});
}

void TstDbf::paginaCodigo_data()
{
    QTest::addColumn<int>("byteLinguagem");
    QTest::addColumn<int>("pagina");
    QTest::addColumn<QString>("texto");

    // The bytes of "Órgãos de máquinas" in CP850, read as each code page reads them.
    QTest::newRow("0x00 (nenhum)") << 0x00 << 850 << QStringLiteral("Órgãos de máquinas");
    QTest::newRow("0x02 CP850") << 0x02 << 850 << QStringLiteral("Órgãos de máquinas");
    QTest::newRow("0x01 CP437") << 0x01 << 437 << QStringLiteral("\u03B1rg\u255Eos de m\u00E1quinas");
    // CP860 reads these bytes just as CP437 does, so only the page number tells this row from the
    // one before.
    QTest::newRow("0x24 CP860") << 0x24 << 860 << QStringLiteral("\u03B1rg\u255Eos de m\u00E1quinas");
    QTest::newRow("0x64 CP852") << 0x64 << 852 << QStringLiteral("\u00D3rg\u0102os de m\u00E1quinas");
    QTest::newRow("0x26 CP866") << 0x26 << 866 << QStringLiteral("\u0440rg\u255Eos de m\u0430quinas");
    // Only the three accented letters change. Their CP850 bytes E0, C6 and A0 are à, Æ and a
    // no-break space in 1252.
    QTest::newRow("0x03 CP1252") << 0x03 << 1252 << QStringLiteral("\u00E0rg\u00C6os de m\u00A0quinas");
    QTest::newRow("0xC9 CP1251") << 0xC9 << 1251 << QStringLiteral("\u0430rg\u0416os de m\u00A0quinas");
    QTest::newRow("0xC8 CP1250") << 0xC8 << 1250 << QStringLiteral("\u0155rg\u0106os de m\u00A0quinas");
}

void TstDbf::paginaCodigo()
{
    QFETCH(int, byteLinguagem);
    QFETCH(int, pagina);
    QFETCH(QString, texto);

    QByteArray dados = conteudo(QStringLiteral("vqtb10.dbf"));
    // Byte 29 of the header names the code page. It is patched in the copy in memory before the
    // reader is built, and the fixture on disk stays as it is.
    dados[29] = char(byteLinguagem);
    LeitorDbf leitor(dados, QStringLiteral("vqtb10.dbf"));
    QCOMPARE(leitor.paginaCodigo(), pagina);
    // Two steps are needed because the accented text under test is in the second record.
    QVERIFY(leitor.proximo());
    QVERIFY(leitor.proximo());
    QCOMPARE(leitor.valor(1).toString(), texto);
}

// A file of many blocks, with deleted rows among them: every live row comes
// back once, in file order, across the block boundaries.
void TstDbf::muitosRegistos()
{
    const QByteArray modelo = conteudo(QStringLiteral("tipos.dbf"));
    // The header holds its own length at offset 8 and the record length at offset 10, both 16-bit
    // little-endian. Records start right after the header.
    const int cabecalho = qFromLittleEndian<quint16>(modelo.constData() + 8);
    const int registo = qFromLittleEndian<quint16>(modelo.constData() + 10);
    const QByteArray primeiro = modelo.mid(cabecalho, registo); // A1, not deleted

    const int total = 30000;
    QByteArray dados = modelo.left(cabecalho);
    dados.reserve(cabecalho + total * registo);
    for (int i = 0; i < total; ++i) {
        QByteArray r = primeiro;
        // Offset 0 is the deletion flag, so CODI starts at 1. Padding to its 6 characters, "42"
        // plus four spaces for 42, keeps the record length unchanged.
        r.replace(1, 6, QByteArray::number(i).leftJustified(6, ' '));
        // Marks 3, 10, 17 and so on as deleted; the reading loop below skips by the same rule, so
        // the two must change together.
        if (i % 7 == 3)
            r[0] = '*';
        dados += r;
    }
    // The header copied from tipos.dbf still says 6 records, so the count at offset 4 has to be
    // set to the new total.
    qToLittleEndian<quint32>(total, dados.data() + 4);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QFile f(dir.filePath(QStringLiteral("GRANDE.DBF")));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(dados);
    // Closing flushes the buffered bytes, so the reader opens a complete file.
    f.close();

    LeitorDbf leitor(f.fileName());
    int esperado = 0;
    int lidos = 0;
    while (leitor.proximo()) {
        // Steps over the numbers written as deleted: after 2 the next one expected is 4.
        while (esperado % 7 == 3)
            ++esperado;
        if (leitor.valor(0).toString() != QString::number(esperado))
            QFAIL(qPrintable(QStringLiteral("registo %1 lido como %2").arg(esperado).arg(leitor.valor(0).toString())));
        ++esperado;
        ++lidos;
    }
    // Rounds up the number of deleted rows: (30000 + 3) / 7 = 4286, which leaves 25714. The loop
    // above cannot notice a reader that stops early; this count does.
    const int vivos = total - (total + 3) / 7;
    QCOMPARE(lidos, vivos);
    QCOMPARE(conv::contaRegistosDbf(f.fileName()), qint64(vivos));
}

// dBASE 7 (level 4 in the version byte) follows a 68-byte header with 48-byte
// field descriptors whose names reach 32 characters; no tool here writes it.
void TstDbf::dBase7()
{
    // Zero bytes fill the rest of the 32-byte name, and type, width and decimals follow at offsets
    // 32, 33 and 34.
    const auto descritor = [](const QByteArray& nome, char tipo, int largura, int decimais) {
        QByteArray d(48, '\0');
        d.replace(0, nome.size(), nome);
        d[32] = tipo;
        d[33] = char(largura);
        d[34] = char(decimais);
        return d;
    };
    QByteArray dados(68, '\0');
    dados[0] = 0x04;
    dados += descritor("DESCRICAO_DO_ARTIGO", 'C', 6, 0);
    dados += descritor("VALOR", 'N', 6, 1);
    // The carriage return ends the field list and belongs to the header, so it goes in before the
    // length is taken: 68 + 2 × 48 + 1 = 165.
    dados += '\r';
    qToLittleEndian<quint32>(2, dados.data() + 4);
    qToLittleEndian<quint16>(quint16(dados.size()), dados.data() + 8);
    // One byte for the deletion flag and 6 for each of the two fields, 13 in all; each record
    // below must have exactly that length.
    qToLittleEndian<quint16>(1 + 6 + 6, dados.data() + 10);
    // The literal is split after \x87 because the hex escape would otherwise swallow the "a" that
    // follows. With no code page byte set the text is read as CP850, where 87 is "ç".
    dados += " Pe\x87" "as " "  12.5";
    // Deleted, so it counts among the header's 2 records but must not be returned.
    dados += "*Outra " "   1.0";

    LeitorDbf leitor(dados, QStringLiteral("DB7.DBF"));
    QCOMPARE(leitor.campos().size(), 2);
    QCOMPARE(leitor.campos()[0].nome, QStringLiteral("DESCRICAO_DO_ARTIGO"));
    QCOMPARE(leitor.campos()[1].decimais, 1);
    QCOMPARE(leTudo(leitor), QStringList{QStringLiteral("s:Peças|d:12.5")});
}

void TstDbf::danificado_data()
{
    QTest::addColumn<QString>("ficheiro");
    QTest::addColumn<QString>("falta");

    QTest::newRow("menos de 32 bytes") << "cortado_cabecalho.dbf" << "cabeçalho incompleto";
    QTest::newRow("cabeçalho para lá do fim") << "cortado_descritores.dbf" << "cabeçalho incompleto";
    QTest::newRow("registos a mais no cabeçalho") << "registos_a_mais.dbf"
                                                  << "o cabeçalho indica 16 registos e o ficheiro só tem 6";
    // Only whole records count as present, so the one cut in the middle is not among the 3.
    QTest::newRow("dados cortados a meio de um registo") << "dados_cortados.dbf"
                                                         << "o cabeçalho indica 6 registos e o ficheiro só tem 3";
    QTest::newRow("campo de largura 0") << "largura_zero.dbf" << "o campo 2 (NOME) tem largura 0";
    QTest::newRow("campo sem nome") << "sem_nome.dbf" << "o campo 1 não tem nome";
    // The length computed from the fields includes the deletion byte: the widths in tipos.dbf, for
    // example, add up to 63, which makes a record of 64.
    QTest::newRow("comprimento do registo") << "comprimento_registo.dbf"
                                            << "o comprimento do registo (68) não é o dos campos (64)";
    QTest::newRow("cabeçalho sem terminador") << "sem_terminador.dbf"
                                              << "a lista de campos não termina dentro do cabeçalho";
}

void TstDbf::danificado()
{
    QFETCH(QString, ficheiro);
    QFETCH(QString, falta);

    const QString esperado = QStringLiteral("Ficheiro %1 danificado: %2").arg(ficheiro, falta);
    for (bool doFicheiro : {true, false}) {
        try {
            std::unique_ptr<LeitorDbf> leitor = doFicheiro
                ? std::make_unique<LeitorDbf>(fixture(ficheiro))
                : std::make_unique<LeitorDbf>(conteudo(ficheiro), ficheiro);
            // The test accepts the error from the constructor or from reading, so it goes through
            // every value before concluding that none was raised.
            while (leitor->proximo())
                for (int i = 0; i < leitor->campos().size(); ++i)
                    leitor->valor(i);
            QFAIL("sem erro");
        } catch (const ErroBD& e) {
            QCOMPARE(e.descricao(), esperado);
            // The program found the fault itself: its box shows no number.
            QVERIFY(!e.temNumero());
        }
    }
}

void TstDbf::ficheiroInexistente()
{
    const QString caminho = fixture(QStringLiteral("NAOHA.DBF"));
    try {
        LeitorDbf leitor(caminho);
        QFAIL("sem erro");
    } catch (const ErroBD& e) {
        QVERIFY2(e.descricao().contains(QStringLiteral("NAOHA.DBF")), qPrintable(e.descricao()));
    }
    // Counting raises the error too, where a result of 0 would look like an empty file.
    QVERIFY_THROWS_EXCEPTION(ErroBD, conv::contaRegistosDbf(caminho));
}

void TstDbf::localiza_data()
{
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QString>("encontrado");

    QTest::newRow("nome exacto") << "VqCl01.DBF" << "VqCl01.DBF";
    QTest::newRow("em maiúsculas") << "VQCL01.DBF" << "VqCl01.DBF";
    QTest::newRow("em minúsculas") << "vqcl01.dbf" << "VqCl01.DBF";
    QTest::newRow("ficheiro em minúsculas") << "VQTB10.DBF" << "vqtb10.dbf";
    QTest::newRow("inexistente") << "VQPR03.DBF" << "";
    // ".." does exist in the folder, so finding the name is not enough: the result must be a file.
    QTest::newRow("a pasta não é um ficheiro") << ".." << "";
}

void TstDbf::localiza()
{
    QFETCH(QString, nome);
    QFETCH(QString, encontrado);

    const QString caminho = conv::localizaFicheiroDbf(QStringLiteral(FIXTURES_DIR), nome);
    // An empty path has an empty file name, so the same comparison covers the rows where nothing
    // is found.
    QCOMPARE(QFileInfo(caminho).fileName(), encontrado);
    if (!encontrado.isEmpty())
        QVERIFY(QFileInfo(caminho).isFile());
    QCOMPARE(conv::localizaFicheiroDbf(QStringLiteral(FIXTURES_DIR "/nao-existe"), nome), QString());
}

void TstDbf::contaRegistos_data()
{
    QTest::addColumn<QString>("ficheiro");
    QTest::addColumn<qint64>("registos");

    // The header of this file says 6, so the count has to come from the deletion flags.
    QTest::newRow("sem os apagados") << "tipos.dbf" << qint64(4);
    QTest::newRow("FoxPro") << "VqCl01.DBF" << qint64(2);
    QTest::newRow("vazio") << "vazio.dbf" << qint64(0);
}

void TstDbf::contaRegistos()
{
    QFETCH(QString, ficheiro);
    QFETCH(qint64, registos);
    QCOMPARE(conv::contaRegistosDbf(fixture(ficheiro)), registos);
}

// A file the demo's writer made, changed in place as the legacy product
// changed its files between two copies: the reader sees the field rewritten,
// not the row marked deleted, and the row appended after the others.
void TstDbf::edicao()
{
    QTemporaryDir dir;
    const QString caminho = dir.filePath(QStringLiteral("VqFr03.dbf"));
    {
        conv::demo::EscritorDbf w(caminho,
                                  {conv::demo::campoTexto(QStringLiteral("Num2"), 4),
                                   conv::demo::campoTexto(QStringLiteral("Tipo"), 1),
                                   conv::demo::campoTexto(QStringLiteral("Desc"), 20),
                                   conv::demo::campoNumero(QStringLiteral("Valo"), 10, 2),
                                   conv::demo::campoData(QStringLiteral("Data"))},
                                  QDate(2025, 12, 31));
        // Values are streamed in the order of the field list, and regista() closes each row.
        w << "9021" << "C" << "Factura" << 10.5 << QDate(2025, 3, 15);
        w.regista();
        w << "9022" << "D" << "Nota de Crédito" << 2.0 << QDate(2025, 3, 16);
        w.regista();
        w << "9012" << "C" << "Guia" << 7.25 << QDate(2025, 3, 17);
        w.regista();
        w.fecha();
    }
    conv::demo::EdicaoDbf e(caminho);
    QCOMPARE(e.registos(), 3);
    // Rows are numbered from 0, and field names match in any case: "desc" finds "Desc".
    QCOMPARE(e.valor(1, QStringLiteral("desc")), QStringLiteral("Nota de Crédito"));
    // The editor gives the date as stored, year first; the reader gives the same one as
    // 17/03/2025.
    QCOMPARE(e.valor(2, QStringLiteral("DATA")), QStringLiteral("20250317"));
    QVERIFY(e.temCampo(QStringLiteral("valo")) && !e.temCampo(QStringLiteral("Num3")));
    e.poe(0, QStringLiteral("TIPO"), QStringLiteral("D"));
    // Marking a row deleted leaves it in place, so index 2 below still means the third row.
    e.apaga(1);
    // The new row starts as a copy of row 2: its type "C" and date 17/03/2025 are expected below
    // though they are never set.
    const int novo = e.acrescenta(2);
    QCOMPARE(novo, 3);
    e.poe(novo, QStringLiteral("NUM2"), QStringLiteral("9013"));
    // Longer than the 20 characters of the field, so it is cut to "Devolução ao fornece".
    e.poe(novo, QStringLiteral("DESC"), QStringLiteral("Devolução ao fornecedor, longa"));
    e.poe(novo, QStringLiteral("VALO"), QStringLiteral("3.5"));
    QVERIFY(e.apagado(1) && !e.apagado(novo));
    e.grava();

    LeitorDbf leitor(caminho);
    // The header counts the deleted row as well: three written plus one appended.
    QCOMPARE(leitor.registosCabecalho(), quint32(4));
    QCOMPARE(leTudo(leitor), (QStringList{"s:9021|s:D|s:Factura|d:10.5|s:15/03/2025",
                                          "s:9012|s:C|s:Guia|d:7.25|s:17/03/2025",
                                          "s:9013|s:C|s:Devolução ao fornece|d:3.5|s:17/03/2025"}));
    QFile f(caminho);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // The end-of-file byte must still come last, after the appended row.
    QCOMPARE(f.readAll().right(1), QByteArray("\x1A"));
}

// Runs on a core application, so no display is needed. The moc output is included below because
// the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TstDbf)
#include "tst_dbf.moc"
