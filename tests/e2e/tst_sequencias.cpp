// Sequences of presses of step 3 drawn from a seeded random generator, on a
// small demo company holding the shapes real files hold (conversor-demo
// --formas), whose legacy files change between copies as a technician's
// company keeps working. Each press ticks a random set of the rows that write
// documents, or the movement type row alone or with some of them, with the
// delete box or without, answering its questions one way or the other; now and
// then after step 2 run again; now and then after the legacy files changed (a
// kind of document added, every document of a kind removed, a kind's D/C flag
// flipped, a type of the operator's own added in the target and then a kind
// that sorts after every other), step 2 then run again; now and then stopped
// at a commit, once or twice, and pressed again as it was until it ends.
//
// After every press no legacy document, line or settlement is in the target
// twice; every row of a document reads as the legacy kind it read as when it
// was converted, and the type it carries is there, with a last number no
// lower than its highest and the module it carries, no number repeated in a
// series the conversion gives; a press that stopped and was pressed again ends
// as the same press without a stop (numbers and last numbers included, and
// the staging marks). Each fault is told with the step after which it showed,
// and the sequence goes on, so that a seed tells all it meets. At the end,
// every row pressed without the box (answering so that the conversion goes
// on), the closing advice followed, and every row again: the target is what one
// conversion from scratch of the final files gives (step 2, the operator's
// types, every row once), table by table, as fotografiaOraculo reads them:
// legacy document numbers and the last numbers and modules of the types
// included; a type by its legacy key rather than its code, and the numbers of
// a type's series by their place in it, since those two follow the history.
//
// CONVERSOR_SEMENTES ("1-200" or "3,17,40") runs those seeds in place of the
// fixed ones; tools/sequencias.sh runs any number of them and prints the first
// sequence that fails, with its short form: CONVERSOR_SEQUENCIA='...' runs
// that sequence alone (see leCurto). CONVERSOR_ORACULOS names a folder where
// the conversions from scratch are kept, by the files they converted, for the
// next process; CONVERSOR_MOSTRA prints every sequence, passed or not.
#include "demo.h"
#include "mudancas.h"
#include "passo3.h"
#include "support_corrida.h"
#include "frame/catalogo.h"
#include <QCryptographicHash>
#include <QDataStream>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QtTest>
#include <optional>
#include <random>

using namespace conv;
using teste::Mudanca;

namespace {

// What one conversion from scratch of a state of the legacy files gives.
struct Oraculo {
    QStringList fotografia; // as fotografiaOraculo gives it
    QStringList documentos; // as documentosDoDestino gives them, types by key
    QSet<QString> chaves;   // the keys of the types it made
    QString falha;          // what went wrong in it, if anything
};

} // namespace

class TstSequencias : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void sequencias_data();
    void sequencias();

private:
    // The conversion from scratch of the DBF files in `pastaDbf`, with the
    // operator's types `tipos` added in the target after step 2.
    const Oraculo& oraculo(const QString& pastaDbf, const QStringList& tipos);

    QTemporaryDir m_dir;
    QString m_virgem; // the company as the demo maker wrote it
    QString m_base;   // the company after step 2, its masters and types converted
    QHash<QByteArray, Oraculo> m_oraculos;
};

namespace {

using teste::caixas;
using teste::Corrida;

const QString& kFim = teste::kFimConversao;
const QString kTipos = QStringLiteral("TabTipoMov");

// One press of a sequence, with what comes before it.
struct Pressao {
    QList<Mudanca> mudancas;  // changes of the legacy files before it
    bool passo2Antes = false; // step 2 run again before it (always after a change)
    QStringList linhas;
    bool eliminar = false;
    QString respostas;    // "--nao", "--continua", or empty: "Sim" to every question
    QList<int> paragens;  // the commits on the target after which the press, then its re-press, ends

    QStringList argumentos() const
    {
        QStringList a{QStringLiteral("linhas")};
        if (eliminar)
            a << QStringLiteral("--eliminar");
        if (!respostas.isEmpty())
            a << respostas;
        return a + linhas;
    }
};

// A change of the files in a sequence's short form: "+F9013" and "+C9008" the
// supplier and the client return added, "-C9002" every document of a kind
// removed, "~F9023" a kind's D/C flag flipped, "operador" the operator's type
// and the kind after every other.
QString curto(const Mudanca& m)
{
    switch (m.genero) {
    case Mudanca::Genero::Acrescenta:
        return m.novo == &teste::kDevolucaoCliente ? QStringLiteral("+C9008") : QStringLiteral("+F9013");
    case Mudanca::Genero::SemDocumentos:
        return u'-' + m.especie;
    case Mudanca::Genero::Inverte:
        return u'~' + m.especie;
    case Mudanca::Genero::TipoDoOperador:
        return QStringLiteral("operador");
    }
    return {};
}

std::optional<Mudanca> deCurto(const QString& t)
{
    Mudanca m;
    if (t == QStringLiteral("+F9013")) {
        m.novo = &teste::kDevolucaoFornecedor;
    } else if (t == QStringLiteral("+C9008")) {
        m.novo = &teste::kDevolucaoCliente;
    } else if (t == QStringLiteral("operador")) {
        m.genero = Mudanca::Genero::TipoDoOperador;
    } else if (t.size() > 1 && (t.startsWith(u'-') || t.startsWith(u'~'))) {
        m.genero = t.startsWith(u'-') ? Mudanca::Genero::SemDocumentos : Mudanca::Genero::Inverte;
        m.especie = t.mid(1);
    } else {
        return std::nullopt;
    }
    return m;
}

// A sequence in its short form, steps separated by " ; ": the changes of the
// files, "passo2", and each press as the runner's arguments ("linhas
// --eliminar TabTipoMov MOVCLIENTE") with, after "@", the commits at which it
// and its re-presses stop ("@15,10").
QString curto(const QList<Pressao>& ps)
{
    QStringList r;
    for (const Pressao& p : ps) {
        for (const Mudanca& m : p.mudancas)
            r << curto(m);
        if (p.passo2Antes)
            r << QStringLiteral("passo2");
        if (p.linhas.isEmpty())
            continue;
        QString l = p.argumentos().join(u' ');
        if (!p.paragens.isEmpty()) {
            QStringList n;
            for (int x : p.paragens)
                n << QString::number(x);
            l += QStringLiteral(" @") + n.join(u',');
        }
        r << l;
    }
    return r.join(QStringLiteral(" ; "));
}

// The presses of a sequence in its short form; none, and `erro` set, when it
// is not one.
QList<Pressao> leCurto(const QString& texto, QString& erro)
{
    QList<Pressao> r;
    Pressao p;
    for (const QString& parte : texto.split(u';', Qt::SkipEmptyParts)) {
        const QStringList ps = parte.split(u' ', Qt::SkipEmptyParts);
        if (ps.isEmpty())
            continue;
        if (ps.first() == QStringLiteral("passo2")) {
            p.passo2Antes = true;
        } else if (ps.first() == QStringLiteral("linhas")) {
            for (const QString& a : ps.mid(1)) {
                if (a == QStringLiteral("--eliminar")) {
                    p.eliminar = true;
                } else if (a == QStringLiteral("--nao") || a == QStringLiteral("--continua")) {
                    p.respostas = a;
                } else if (a.startsWith(u'@')) {
                    for (const QString& n : a.mid(1).split(u',', Qt::SkipEmptyParts))
                        p.paragens << n.toInt();
                } else {
                    p.linhas << a;
                }
            }
            r << p;
            p = Pressao();
        } else if (const auto m = deCurto(ps.first())) {
            p.mudancas << *m;
        } else {
            erro = QStringLiteral("passo desconhecido: ") + parte;
            return {};
        }
    }
    // Changes and step 2 after the last press: a press of no row, which
    // only runs them.
    if (!p.mudancas.isEmpty() || p.passo2Antes)
        r << p;
    return r;
}

// The changes of the files still possible after `feitas`: the kinds added,
// removed or flipped at most once, the operator's type once.
QList<Mudanca> possiveis(const QList<Mudanca>& feitas)
{
    const auto feita = [&](const Mudanca& m) { return feitas.contains(m); };
    const auto acrescenta = [](const teste::DocumentoNovo* d) {
        Mudanca m;
        m.novo = d;
        return m;
    };
    const auto daEspecie = [](Mudanca::Genero g, const QString& e) {
        Mudanca m;
        m.genero = g;
        m.especie = e;
        return m;
    };
    QList<Mudanca> r;
    QStringList removiveis{QStringLiteral("C9002"), QStringLiteral("C9004")};
    QStringList inversiveis{QStringLiteral("C9002"), QStringLiteral("F9023")};
    for (const auto& [d, especie] : {std::pair{&teste::kDevolucaoFornecedor, QStringLiteral("F9013")},
                                     std::pair{&teste::kDevolucaoCliente, QStringLiteral("C9008")}}) {
        if (!feita(acrescenta(d))) {
            r << acrescenta(d);
        } else {
            removiveis << especie;
            inversiveis << especie;
        }
    }
    Mudanca operador;
    operador.genero = Mudanca::Genero::TipoDoOperador;
    if (!feita(operador))
        r << operador;
    QStringList removidas;
    for (const Mudanca& m : feitas) {
        if (m.genero == Mudanca::Genero::SemDocumentos)
            removidas << m.especie;
    }
    for (const QString& e : removiveis) {
        if (!removidas.contains(e))
            r << daEspecie(Mudanca::Genero::SemDocumentos, e);
    }
    for (const QString& e : inversiveis) {
        if (!removidas.contains(e) && !feita(daEspecie(Mudanca::Genero::Inverte, e)))
            r << daEspecie(Mudanca::Genero::Inverte, e);
    }
    return r;
}

// The presses seed `semente` draws.
QList<Pressao> sorteia(int semente)
{
    std::mt19937 g(semente);
    const auto chance = [&](double p) { return std::uniform_real_distribution<double>(0, 1)(g) < p; };
    const auto entre = [&](int a, int b) { return std::uniform_int_distribution<int>(a, b)(g); };
    QStringList linhas;
    for (const DocumentosDaLinha& d : documentosDasLinhas())
        linhas << d.destino;
    QList<Mudanca> feitas;
    QList<Pressao> r;
    const int n = entre(3, 7);
    for (int i = 0; i < n; ++i) {
        Pressao p;
        if (feitas.size() < 3 && chance(0.3)) {
            const QList<Mudanca> m = possiveis(feitas);
            if (!m.isEmpty()) {
                p.mudancas << m.at(entre(0, int(m.size()) - 1));
                feitas << p.mudancas.last();
            }
        }
        p.passo2Antes = !p.mudancas.isEmpty() || (i > 0 && chance(0.2));
        // The type row alone (2 in 10), with document rows (2 in 10), or
        // document rows alone.
        const int genero = entre(0, 9);
        if (genero >= 2) {
            const double quantas = std::array<double, 3>{0.1, 0.3, 0.7}[size_t(entre(0, 2))];
            for (const QString& l : linhas) {
                if (chance(quantas))
                    p.linhas << l;
            }
            if (p.linhas.isEmpty())
                p.linhas << linhas.at(entre(0, int(linhas.size()) - 1));
        }
        if (genero < 4)
            p.linhas.prepend(kTipos);
        p.eliminar = chance(0.5);
        const int resposta = entre(0, 3);
        p.respostas = resposta == 0 ? QStringLiteral("--nao") : resposta == 1 ? QStringLiteral("--continua") : QString();
        // A press with the box after step 2 again reaches most rows: one or
        // two stops anywhere in it. Any other press now and then stops once.
        const bool soTipos = p.linhas == QStringList{kTipos};
        if (p.eliminar && p.passo2Antes && chance(0.7)) {
            p.paragens << entre(1, soTipos ? 3 : 40);
            if (chance(0.5))
                p.paragens << entre(1, soTipos ? 2 : 20);
        } else if (chance(0.2)) {
            p.paragens << entre(1, soTipos ? 3 : 12);
        }
        r << p;
    }
    return r;
}

QList<int> sementes()
{
    const QString v = qEnvironmentVariable("CONVERSOR_SEMENTES");
    QList<int> r;
    if (v.isEmpty()) {
        for (int s = 1; s <= 8; ++s)
            r << s;
        return r;
    }
    for (const QString& parte : v.split(u',', Qt::SkipEmptyParts)) {
        const QStringList ab = parte.split(u'-');
        const int a = ab.value(0).toInt(), b = ab.size() > 1 ? ab.value(1).toInt() : a;
        for (int s = a; s <= b; ++s)
            r << s;
    }
    return r;
}

Corrida corre(const QString& pasta, const QStringList& argumentos, int paragem = 0)
{
    return teste::corre(pasta, argumentos, paragem ? QStringLiteral("Demo:%1").arg(paragem) : QString(), 10);
}

// The report lines of a run of the runner.
QStringList relatorio(const Corrida& c)
{
    QStringList r;
    for (const QString& l : c.erros.split(u'\n')) {
        if (l.startsWith(QStringLiteral("[relatorio] ")))
            r << l.mid(12);
    }
    return r;
}

// Each line as often as `a` or `b` has it, whichever more.
QStringList uniao(const QStringList& a, const QStringList& b)
{
    QHash<QString, int> conta;
    for (const QString& l : a)
        ++conta[l];
    QStringList r = a;
    for (const QString& l : b) {
        if (--conta[l] < 0)
            r << l;
    }
    return r;
}

// The documents as documentosDoDestino gives them, without their types: a
// legacy document is the same document whichever kind it was converted as (a
// kind's flag flipped, a type the documents lost), and twice is twice.
QStringList semTipos(QStringList documentos)
{
    static const QRegularExpression kTipo(QStringLiteral("(?<=[:;])Tipo[01]?=[^;]*"));
    for (QString& d : documentos) {
        if (d.startsWith(QStringLiteral("MovCliente\x1f")) || d.startsWith(QStringLiteral("MovFornece\x1f"))) {
            QStringList partes = d.split(u'\x1f');
            partes.removeAt(1);
            d = partes.join(u'\x1f');
        } else if (!d.startsWith(QStringLiteral("MovProduto\x1f"))) {
            d.replace(kTipo, QString());
        }
    }
    return documentos;
}

// Every file of `pasta`, by name, in one hash.
QByteArray hashDaPasta(const QString& pasta, const QStringList& mais)
{
    QCryptographicHash h(QCryptographicHash::Sha1);
    QStringList nomes = QDir(pasta).entryList(QDir::Files, QDir::Name);
    for (const QString& n : nomes) {
        QFile f(QDir(pasta).filePath(n));
        if (!f.open(QIODevice::ReadOnly))
            continue;
        h.addData(n.toUtf8());
        h.addData(f.readAll());
    }
    h.addData(mais.join(u',').toUtf8());
    return h.result().toHex();
}

QString pastaDbf(const QString& pasta)
{
    return QDir(pasta).filePath(QStringLiteral("dbf"));
}

} // namespace

const Oraculo& TstSequencias::oraculo(const QString& dbf, const QStringList& tipos)
{
    const QByteArray chave = hashDaPasta(dbf, tipos);
    auto it = m_oraculos.find(chave);
    if (it != m_oraculos.end())
        return *it;
    const QString guardados = qEnvironmentVariable("CONVERSOR_ORACULOS");
    const QString ficheiro =
        guardados.isEmpty() ? QString() : QDir(guardados).filePath(QString::fromLatin1(chave) + QStringLiteral(".oraculo"));
    Oraculo o;
    QFile f(ficheiro);
    if (!ficheiro.isEmpty() && f.open(QIODevice::ReadOnly)) {
        QDataStream in(&f);
        in >> o.fotografia >> o.documentos >> o.chaves >> o.falha;
        return *m_oraculos.insert(chave, o);
    }

    QTemporaryDir t;
    const QString p = t.path();
    teste::copiaPasta(m_virgem, p);
    for (const QString& n : QDir(dbf).entryList(QDir::Files)) {
        QFile::remove(QDir(pastaDbf(p)).filePath(n));
        QFile::copy(QDir(dbf).filePath(n), QDir(pastaDbf(p)).filePath(n));
    }
    Corrida c = corre(p, {QStringLiteral("passo2")});
    if (c.codigo != 0) {
        o.falha = QStringLiteral("o Passo 2 falhou: ") + c.erros.right(400);
    } else {
        // The operator made their types after the conversion had made the
        // types of the legacy files: so here, each at the next code free then.
        if (!tipos.isEmpty()) {
            corre(p, {QStringLiteral("linhas"), QStringLiteral("TabTipoMov")});
            Ligacao destino;
            teste::abreDemoDe(p, destino);
            for (qsizetype i = 0; i < tipos.size(); ++i)
                teste::acrescentaTipoDoOperador(destino);
        }
        c = corre(p, {QStringLiteral("linhas"), QStringLiteral("--todas")});
        QStringList semTipo;
        for (const QString& l : relatorio(c)) {
            if (l.startsWith(QStringLiteral("Tipo de Movimento não Encontrado")))
                semTipo << l;
        }
        if (c.codigo != 0 || caixas(c).value(caixas(c).size() - 1) != kFim)
            o.falha = QStringLiteral("todas as tabelas não acabaram em \"Fim\": ") + c.erros.right(600);
        else if (!semTipo.isEmpty())
            o.falha = QStringLiteral("documentos sem tipo de movimento (%1), o primeiro: %2")
                          .arg(semTipo.size())
                          .arg(semTipo.first());
        const QStringList faltas = teste::tiposDosDocumentosDe(p).faltas;
        if (o.falha.isEmpty() && !faltas.isEmpty())
            o.falha = QStringLiteral("tipos que os documentos não reconhecem: ") + faltas.join(QStringLiteral("; "));
        o.fotografia = teste::oraculoDe(p);
        o.documentos = teste::documentosDoDestinoDe(p, true);
        Ligacao destino;
        teste::abreDemoDe(p, destino);
        o.chaves = teste::chavesDosTipos(destino);
    }
    if (!ficheiro.isEmpty()) {
        QSaveFile s(ficheiro);
        if (s.open(QIODevice::WriteOnly)) {
            QDataStream out(&s);
            out << o.fotografia << o.documentos << o.chaves << o.falha;
            s.commit();
        }
    }
    return *m_oraculos.insert(chave, o);
}

void TstSequencias::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_virgem = m_dir.filePath(QStringLiteral("virgem"));
    const QString erro =
        teste::criaDemo(QStringLiteral(DEMO_EXE), m_virgem, 12, 30, 300, -1, {QStringLiteral("--formas")});
    QVERIFY2(erro.isEmpty(), qPrintable(erro));
    m_base = m_dir.filePath(QStringLiteral("base"));
    QVERIFY(teste::copiaPasta(m_virgem, m_base));
    Corrida c = corre(m_base, {QStringLiteral("passo2")});
    QVERIFY2(c.codigo == 0, qPrintable(c.erros));
    c = corre(m_base, {QStringLiteral("linhas"), QStringLiteral("--mestres")});
    QVERIFY2(c.codigo == 0, qPrintable(c.erros.right(800)));
    const Oraculo& o = oraculo(pastaDbf(m_base), {});
    QVERIFY2(o.falha.isEmpty(), qPrintable(o.falha));
}

void TstSequencias::sequencias_data()
{
    QTest::addColumn<int>("semente");
    QTest::addColumn<QString>("dada");
    const QString dada = qEnvironmentVariable("CONVERSOR_SEQUENCIA");
    if (!dada.isEmpty()) {
        QTest::newRow("sequência dada") << 0 << dada;
        return;
    }
    for (const int s : sementes())
        QTest::newRow(qPrintable(QStringLiteral("semente %1").arg(s))) << s << QString();
}

void TstSequencias::sequencias()
{
    QFETCH(int, semente);
    QFETCH(QString, dada);
    QString erroDada;
    const QList<Pressao> pressoes = dada.isEmpty() ? sorteia(semente) : leCurto(dada, erroDada);
    QVERIFY2(erroDada.isEmpty(), qPrintable(erroDada));
    QStringList feito;
    // What went wrong, each with the step after which it was seen: the
    // sequence goes on after a fault, so that a seed tells every fault it
    // meets, not only the first.
    QStringList problemas;
    bool semTipoAceite = false;
    const auto relato = [&](const QString& o) {
        return QStringLiteral("semente %1:\n  %2\n  de novo: CONVERSOR_SEQUENCIA='%3'\n%4")
            .arg(semente)
            .arg(feito.join(QStringLiteral("\n  ")), curto(pressoes), o);
    };
    const auto nota = [&](const QString& etiqueta, const QString& texto) {
        problemas << QStringLiteral("[%1] após \"%2\": %3").arg(etiqueta, feito.value(feito.size() - 1), texto);
    };
    const auto lista = [](QStringList l, int quantos = 8) {
        const qsizetype n = l.size();
        l = l.mid(0, quantos);
        if (n > quantos)
            l << QStringLiteral("(e mais %1)").arg(n - quantos);
        return l.join(QStringLiteral("\n    "));
    };
    const auto erroDe = [&](const Corrida& c) {
        const QStringList b = caixas(c);
        return QStringLiteral("saiu com %1: %2").arg(c.codigo).arg(b.isEmpty() ? c.erros.right(400) : b.last().left(600));
    };
    QTemporaryDir t;
    QVERIFY(teste::copiaPasta(m_base, t.path()));
    const QString p = t.path();
    QStringList tiposDoOperador;
    QStringList documentos = semTipos(oraculo(pastaDbf(p), {}).documentos);
    // No legacy document, line or settlement more often than in the
    // conversion from scratch of any state the files went through.
    const auto semDuplicados = [&](const QString& quando) {
        const QStringList mais = teste::aMais(documentos, semTipos(teste::documentosDoDestinoDe(p, true)));
        if (!mais.isEmpty())
            nota(QStringLiteral("duplicado"),
                 QStringLiteral("%1%2 a mais:\n    %3").arg(quando).arg(mais.size()).arg(lista(mais, 4)));
    };
    // A type belongs to the documents that carry it: each fault told once.
    QSet<QString> faltasVistas;
    QHash<QString, QString> chavesDasLinhas; // each row's legacy key when first seen
    QSet<QString> reetiquetadosVistos;
    const auto verificaTipos = [&](const teste::TiposDosDocumentos& depois) {
        QStringList novas;
        for (const QString& f : depois.faltas) {
            if (!faltasVistas.contains(f))
                novas << f;
            faltasVistas.insert(f);
        }
        if (!novas.isEmpty())
            nota(QStringLiteral("tipos"),
                 QStringLiteral("tipos que os documentos não reconhecem:\n    ") + lista(novas, 60));
        QStringList outros;
        for (const QString& o : teste::reetiquetados(chavesDasLinhas, depois)) {
            if (!reetiquetadosVistos.contains(o))
                outros << o;
            reetiquetadosVistos.insert(o);
        }
        if (!outros.isEmpty())
            nota(QStringLiteral("reetiquetados"),
                 QStringLiteral("documentos que passaram a ler-se como outra espécie:\n    ") + lista(outros));
    };

    for (const Pressao& x : pressoes) {
        for (const Mudanca& m : x.mudancas) {
            QString texto = m.texto();
            if (m.genero == Mudanca::Genero::TipoDoOperador) {
                Ligacao destino;
                teste::abreDemoDe(p, destino);
                tiposDoOperador << teste::acrescentaTipoDoOperador(destino);
                texto.replace(QStringLiteral("no código seguinte"),
                              tiposDoOperador.last() + QStringLiteral(", o código seguinte"));
            }
            feito << QStringLiteral("mudança: ") + texto;
            const QString erro = teste::aplicaNosFicheiros(pastaDbf(p), m);
            QVERIFY2(erro.isEmpty(), qPrintable(relato(erro)));
        }
        if (!x.mudancas.isEmpty()) {
            const Oraculo& o = oraculo(pastaDbf(p), tiposDoOperador);
            documentos = uniao(documentos, semTipos(o.documentos));
        }
        if (x.passo2Antes) {
            feito << QStringLiteral("passo2");
            const Corrida c = corre(p, {QStringLiteral("passo2")});
            QVERIFY2(c.codigo == 0, qPrintable(relato(c.erros.right(400))));
        }
        if (x.linhas.isEmpty())
            continue;
        feito << x.argumentos().mid(1).join(u' ');

        // The same press without a stop, on a copy, to compare with.
        QTemporaryDir gemea;
        Corrida semParagem;
        if (!x.paragens.isEmpty()) {
            QVERIFY(teste::copiaPasta(p, gemea.path()));
            semParagem = corre(gemea.path(), x.argumentos());
        }
        Corrida c = corre(p, x.argumentos(), x.paragens.value(0));
        int paradas = 0;
        while (c.codigo == 70) {
            feito.last() += QStringLiteral(" (parada após o commit %1, e de novo)").arg(x.paragens.value(paradas));
            semDuplicados(QStringLiteral("na paragem, "));
            ++paradas;
            c = corre(p, x.argumentos(), x.paragens.value(paradas));
        }
        if (paradas < x.paragens.size())
            feito.last() += QStringLiteral(" (sem chegar ao commit %1)").arg(x.paragens.value(paradas));
        // "Não" to converting the type row first: the operator let the rows
        // after a document of a kind with no type take its lines as
        // movements of no document, as the question says they will; no
        // conversion from scratch does that.
        for (const QString& caixa : caixas(c)) {
            if (x.respostas == QStringLiteral("--nao") && caixa.contains(QStringLiteral("Converter primeiro a tabela de tipos?")))
                semTipoAceite = true;
        }
        if (c.codigo != 0)
            nota(QStringLiteral("erro"), erroDe(c));
        semDuplicados(QString());
        verificaTipos(teste::tiposDosDocumentosDe(p));
        if (paradas > 0) {
            // Stopped and pressed again, it ends as the same press without a
            // stop: the same target, numbers included, and the same marks.
            const QStringList sem = teste::conversaoDe(gemea.path());
            const QStringList com = teste::conversaoDe(p);
            if (com != sem || c.codigo != semParagem.codigo)
                nota(QStringLiteral("paragem"),
                     QStringLiteral("não acaba como a mesma pressão sem paragens%1 (- sem paragens, + parada e de novo):\n")
                             .arg(c.codigo != semParagem.codigo
                                      ? QStringLiteral(", que %1").arg(erroDe(semParagem))
                                      : QString())
                         + teste::diferencaPorTabela(sem, com));
        }
    }

    // Every row, going on whatever is asked; the closing advice followed; and
    // every row again, which then asks nothing.
    const QStringList todas{QStringLiteral("linhas"), QStringLiteral("--continua"), QStringLiteral("--todas")};
    feito << QStringLiteral("--continua --todas");
    Corrida c = corre(p, todas);
    if (c.codigo != 0)
        nota(QStringLiteral("erro"), erroDe(c));
    const QStringList aConverter = teste::conselho(caixas(c).value(caixas(c).size() - 1));
    if (!aConverter.isEmpty()) {
        feito << QStringLiteral("--eliminar ") + aConverter.join(u' ');
        c = corre(p, QStringList{QStringLiteral("linhas"), QStringLiteral("--eliminar")} + aConverter);
        if (c.codigo != 0)
            nota(QStringLiteral("erro"), erroDe(c));
        else if (caixas(c).size() != 2)
            nota(QStringLiteral("conselho"),
                 QStringLiteral("o conselho seguido pergunta:\n") + caixas(c).join(QStringLiteral("\n---\n")));
        feito << QStringLiteral("--continua --todas");
        c = corre(p, todas);
        if (c.codigo != 0)
            nota(QStringLiteral("erro"), erroDe(c));
    }
    const QStringList b = caixas(c);
    if (c.codigo == 0 && (b.size() != 2 || b.last() != kFim))
        nota(QStringLiteral("conselho"), QStringLiteral("todas as tabelas de novo não acabam em \"Fim\" sem perguntas:\n")
                                            + b.join(QStringLiteral("\n---\n")));
    verificaTipos(teste::tiposDosDocumentosDe(p));

    // The conversion from scratch of the final files.
    const Oraculo& o = oraculo(pastaDbf(p), tiposDoOperador);
    if (!o.falha.isEmpty())
        nota(QStringLiteral("raiz"), QStringLiteral("a conversão de raiz dos ficheiros finais: ") + o.falha);
    QStringList deixados;
    const QStringList depois = teste::oraculoDe(p, o.chaves, &deixados);
    // A conversion from scratch that failed is no measure: what it left out
    // would read as the sequence's fault.
    if (o.falha.isEmpty() && !semTipoAceite && depois != o.fotografia)
        nota(QStringLiteral("final"),
             QStringLiteral("o destino difere da conversão de raiz dos ficheiros finais (- de raiz, + desta sequência)%1:\n")
                     .arg(deixados.isEmpty() ? QString()
                                             : QStringLiteral("; postos de parte os tipos de espécies que saíram dos "
                                                              "ficheiros: ")
                                                   + deixados.join(QStringLiteral(", ")))
                 + teste::diferencaPorTabela(o.fotografia, depois));
    // QFAIL keeps a long message whole, where QVERIFY2 cuts it.
    if (!problemas.isEmpty())
        QFAIL(qPrintable(relato(problemas.join(u'\n'))));
    if (qEnvironmentVariableIsSet("CONVERSOR_MOSTRA"))
        qInfo().noquote() << relato(deixados.isEmpty() ? QString()
                                                        : QStringLiteral("tipos postos de parte: ") + deixados.join(u' '));
}

QTEST_GUILESS_MAIN(TstSequencias)
#include "tst_sequencias.moc"
