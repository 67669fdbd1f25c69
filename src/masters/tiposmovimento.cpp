#include "formas.h"
#include "passagem.h"
#include "seccoes.h"
#include "frame/erros.h"
#include "frame/main.h"
#include "frame/tipomov.h"
#include <QHash>
#include <QSet>
#include <algorithm>
#include <functional>
#include <optional>

// The movement types of the legacy movement files. Each distinct legacy type
// becomes one target type, recorded under its legacy key (Observa), by which
// the movement conversions find it later. A type belongs to the documents
// that carry it: a key keeps its code on every later run, a type that
// converted documents carry is never removed nor made again (its last number
// and promoted module stay as the documents left them), and a key the legacy
// files gained since takes a code that no type holds, no converted type held
// and no document carries.
namespace conv {

namespace {

enum class Tipos { Clientes, Fornecedores, OutrosCredores, Stocks, Caixa, Bancos };

struct SubSeccao {
    Tipos tipos;
    char prefixo;
    const char* estado;
    const char* tabela;
    bool comNum3;     // the key holds Num3 before Num2 and Tipo
    const char* filtro;
    bool transborda;  // codes past the 99th take the overflow forms
    bool sufixo;      // short descriptions get " (" Num2 ")"
};

const SubSeccao kSubSeccoes[] = {
    {Tipos::Clientes, 'C', "Tipos de Movimento de Clientes...", "VqCl03", true, "Num3<>''", false, true},
    {Tipos::Fornecedores, 'F', "Tipos de Movimento de Fornecedores...", "VqFr03", false, "Num2<>''", true, false},
    {Tipos::OutrosCredores, 'O', "Tipos de Movimento de Out. Credores...", "VqOc03", false, "Num2<>''", false, false},
    {Tipos::Stocks, 'P', "Tipos de Movimento de Stocks...", "VqPr03", true,
     "Num2='FR' OR Num2='LD' OR Num2='TF' OR Num2='RT' OR Num2='DT' OR Num2='NP' OR Num2='01'", false, true},
    {Tipos::Caixa, 'X', "Tipos de Movimento de Caixa...", "VqCx03", true, "Num3<>''", true, true},
    {Tipos::Bancos, 'B', "Tipos de Movimento de Bancos...", "VqBc03", false, "Num2<>''", false, false},
};

// The letters of the overflow codes, in the order they are tried; the last
// one is taken without a probe.
const QString kLetras = QStringLiteral("ABCDEFGHIJLMNOPQRSTUVXZ");

struct Efeitos {
    QString modulo;
    QString stk = QStringLiteral("NA"), cli = QStringLiteral("NA"), forn = QStringLiteral("NA"),
            ban = QStringLiteral("NA"), caixa = QStringLiteral("NA");
    int iva = 0;
};

// Module and effects of a new type. Tipo is compared exactly: a lower-case
// "d" or "c" leaves every effect "NA".
Efeitos efeitos(Tipos t, const QString& num2, const QString& tipo, bool docP)
{
    const bool d = tipo == QStringLiteral("D");
    const bool c = tipo == QStringLiteral("C");
    auto dc = [&](QString& efeito, const char* seD, const char* seC) {
        if (d)
            efeito = QString::fromLatin1(seD);
        else if (c)
            efeito = QString::fromLatin1(seC);
    };
    Efeitos e;
    switch (t) {
    case Tipos::Clientes:
        e.modulo = QStringLiteral("CL");
        dc(e.cli, "D+", "C+");
        if (docP) {
            e.modulo = QStringLiteral("FC");
            dc(e.stk, "S+", "S-");
        }
        break;
    case Tipos::Fornecedores:
        e.modulo = QStringLiteral("FF");
        dc(e.forn, "D+", "C+");
        dc(e.stk, "E-", "E+");
        e.iva = 1;
        break;
    case Tipos::OutrosCredores:
        e.modulo = QStringLiteral("FO");
        dc(e.forn, "D+", "C+");
        e.iva = 1;
        break;
    case Tipos::Stocks: {
        e.modulo = QStringLiteral("ST");
        const QString n2 = num2.toUpper();
        if (n2 == QStringLiteral("FR")) {
            e.modulo = QStringLiteral("FF");
            dc(e.stk, "E+", "E-");
            dc(e.forn, "C+", "D+");
        } else if (n2 == QStringLiteral("TF")) {
            dc(e.stk, "E+", "E-");
        } else {
            dc(e.stk, "E+", "S+");
        }
        break;
    }
    case Tipos::Caixa:
        e.modulo = QStringLiteral("CA");
        dc(e.caixa, "R+", "P+");
        break;
    case Tipos::Bancos:
        e.modulo = QStringLiteral("BA");
        dc(e.ban, "D+", "C+");
        e.iva = 1; // stored as 0: a bank type never affects VAT
        break;
    }
    return e;
}

// The code of the first type the probe finds, if any.
std::optional<QString> codigoExistente(Consulta& c, const QString& valor)
{
    c.executa({valor});
    std::optional<QString> r;
    if (c.proxima())
        r = c.valor(0).toString();
    c.termina();
    return r;
}

// The staging columns a sub-section's key joins, in the key's order.
QStringList colunasChave(const SubSeccao& ss)
{
    return ss.comNum3 ? QStringList{QStringLiteral("Num3"), QStringLiteral("Num2"), QStringLiteral("Tipo")}
                      : QStringList{QStringLiteral("Num2"), QStringLiteral("Tipo")};
}

// The probe of a type by its key, as the movement conversions look it up.
Consulta& sondaPorChave(Ligacao& destino)
{
    return destino.prepara(destino.dialecto().primeiros(
        1, QStringLiteral("Codigo FROM TabTipoMov WHERE Observa=? ORDER BY NumRegisto")));
}

// The n-th code (from 1) of a sub-section's numbering: the prefix and n filled
// to two digits (C100 from the 100th on); in the sub-sections that overflow,
// from the 100th on, the overflow codes by letter, then digit (FA1 ... FA9,
// FB1 ... FZ9), and none after FZ9.
std::optional<QString> codigoNaOrdem(const SubSeccao& ss, int n)
{
    const QString prefixo(QLatin1Char(ss.prefixo));
    if (!ss.transborda || n <= 99)
        return prefixo + PreencheTexto(QString::number(n), 2, QStringLiteral("0"), true);
    const int i = n - 100;
    if (i >= kLetras.size() * 9)
        return std::nullopt;
    return prefixo + kLetras.at(i / 9) + QString::number(i % 9 + 1);
}

// The place of `codigo` in that numbering; 0 when it is none of its codes.
int ordemDoCodigo(const SubSeccao& ss, const QString& codigo)
{
    if (codigo.size() < 3 || codigo.at(0) != QLatin1Char(ss.prefixo))
        return 0;
    const QString resto = codigo.mid(1);
    if (std::all_of(resto.begin(), resto.end(), [](QChar c) { return c >= u'0' && c <= u'9'; })) {
        const int n = resto.toInt();
        return n < 1 || (ss.transborda && n > 99) ? 0 : n;
    }
    if (!ss.transborda || resto.size() != 2)
        return 0;
    const int letra = kLetras.indexOf(resto.at(0));
    const int digito = resto.at(1).digitValue();
    if (letra < 0 || digito < 1 || digito > 9)
        return 0;
    return 100 + letra * 9 + digito - 1;
}

// The target columns that hold a movement type's code: the documents, their
// product lines (the delivery-note history's too), the cash and bank
// movements, the settlements between documents and the documents' other
// taxes. Each is indexed by it.
const std::pair<const char*, const char*> kColunasDeTipo[] = {
    {"MovCliente", "Tipo"},         {"MovFornece", "Tipo"},         {"MovProduto", "Tipo"},
    {"HistoricoGuias", "Tipo"},     {"MovCaixa", "Tipo"},           {"MovBanco", "Tipo"},
    {"Atribui", "Tipo0"},           {"Atribui", "Tipo1"},           {"ImpostosMovProduto", "Tipo"},
    {"ImpostosMovTerceiro", "Tipo"},
};

// Whether any target row carries a type code: one indexed probe per column,
// each answer kept for the run.
class Documentos {
public:
    explicit Documentos(Ligacao& destino)
        : m_destino(destino)
    {
    }

    bool levam(const QString& codigo)
    {
        const QString k = chaveServidor(codigo);
        const auto i = m_levam.constFind(k);
        if (i != m_levam.cend())
            return *i;
        const Dialecto& d = m_destino.dialecto();
        bool r = false;
        for (const auto& [tabela, coluna] : kColunasDeTipo) {
            Consulta& c = m_destino.prepara(d.primeiros(1, QStringLiteral("1 AS Leva FROM %1 WHERE %2=?")
                                                               .arg(d.cita(QString::fromLatin1(tabela)),
                                                                    d.cita(QString::fromLatin1(coluna)))));
            if ((r = temLinha(c, {codigo})))
                break;
        }
        m_levam.insert(k, r);
        return r;
    }

private:
    Ligacao& m_destino;
    QHash<QString, bool> m_levam;
};

// What the section knows of the types the conversion made (ConfPassa 5), read
// when the row starts. The documents converted with them carry their codes: a
// code one of them held is never given to another key, and one a document
// carries is never made again. With the delete box, those no document carries
// are made again in their own rows (their place in the table stays, so the
// order in which the conversion and the operator made types stays known), and
// those whose key the legacy files no longer hold are removed at the end.
struct Convertidos {
    struct Tipo {
        QString codigo;
        qint64 numRegisto;
    };
    QList<Tipo> tipos;
    QSet<QString> codigos;   // their codes, and the ones made since
    QSet<QString> porRefazer; // with the delete box: those no document carries
    QSet<QString> refeitos;   // those of them made again

    // The place in the table of the first type the conversion made in the
    // sub-section's numbering; none when it made none there yet.
    std::optional<qint64> primeiro(const SubSeccao& ss) const
    {
        std::optional<qint64> r;
        for (const Tipo& t : tipos) {
            if (ordemDoCodigo(ss, t.codigo) > 0 && (!r || t.numRegisto < *r))
                r = t.numRegisto;
        }
        return r;
    }
};

Convertidos leConvertidos(Ligacao& destino)
{
    Convertidos c;
    const Linhas tipos =
        leLinhas(destino, QStringLiteral("SELECT Codigo, NumRegisto FROM TabTipoMov WHERE ConfPassa=5 ORDER BY NumRegisto"));
    for (const QVariantList& l : tipos) {
        const QString codigo = l.at(0).toString();
        c.codigos.insert(codigo);
        c.tipos << Convertidos::Tipo{codigo, l.at(1).toLongLong()};
    }
    return c;
}

// A distinct legacy type of a sub-section: its key's columns, with the
// description (and, for clients, the DocP) of its latest staging row that
// holds one.
struct Tipo {
    QStringList chave;
    QString descricao;
    QString docP;
};

// The sub-section's legacy types in key order: one grouped pass over the
// file, joined back by NumRegisto, instead of a scan per type.
QList<Tipo> leTipos(Ligacao& origem, const SubSeccao& ss)
{
    const Dialecto& o = origem.dialecto();
    const QString tabela = QString::fromLatin1(ss.tabela);
    const QString colunas = colunasChave(ss).join(u',');
    const bool comDocP = ss.tipos == Tipos::Clientes;
    const QString t = o.cita(tabela);
    const QString desc = o.cita(QStringLiteral("Desc"));
    QStringList k;
    for (const QString& c : colunasChave(ss))
        k << QStringLiteral("k.") + c;
    const QString sql =
        QStringLiteral("SELECT %1, d.%2 AS MDesc, %3 AS MDocP FROM "
                       "(SELECT %4, MAX(CASE WHEN %2<>'' THEN NumRegisto END) AS nd, "
                       "MAX(CASE WHEN %5 THEN NumRegisto END) AS np FROM %6 WHERE %7 GROUP BY %4) k "
                       "LEFT JOIN %6 d ON d.NumRegisto=k.nd %8 ORDER BY %1")
            .arg(k.join(u','), desc, comDocP ? QStringLiteral("p.DocP") : QStringLiteral("''"), colunas,
                 comDocP ? QStringLiteral("DocP<>''") : QStringLiteral("1=0"), t, QString::fromLatin1(ss.filtro),
                 comDocP ? QStringLiteral("LEFT JOIN %1 p ON p.NumRegisto=k.np").arg(t) : QString());
    QList<Tipo> tipos;
    Consulta c(origem, sql);
    c.executa();
    const int n = ss.comNum3 ? 3 : 2;
    while (c.proxima()) {
        Tipo tp;
        for (int i = 0; i < n; ++i)
            tp.chave << c.valor(i).toString();
        tp.descricao = c.valor(n).toString();
        tp.docP = c.valor(n + 1).toString();
        tipos << tp;
    }
    return tipos;
}

// What the type row does with one legacy key.
enum class Destino {
    Repetida, // the key met again (rows that split the same codes differently)
    Existe,   // a type holds the key
    Cria,     // a new type under the code
    Nenhum,   // no type: the code is a type's of the target's own, or the numbering is full
};

// Walks the sub-section's keys in order and decides each one's code as the
// type row gives it; `f` hears each decision before the next is taken. The
// codes of new types count as taken from then on: the same walk, over the
// same types, decides the same whether the types are then made or not.
void decide(Ligacao& destino, const SubSeccao& ss, const QList<Tipo>& tipos, Convertidos& convertidos,
            Documentos& documentos,
            const std::function<void(const Tipo&, const QString& chave, const QString& codigo, Destino)>& f)
{
    const QChar prefixo = QLatin1Char(ss.prefixo);
    const Dialecto& d = destino.dialecto();
    // Kept by the connection: every sub-section probes with the same two.
    Consulta& porChave = sondaPorChave(destino);
    Consulta& porCodigo = destino.prepara(
        d.primeiros(1, QStringLiteral("NumRegisto, ConfPassa FROM TabTipoMov WHERE Codigo=? ORDER BY NumRegisto")));
    struct Detentor {
        qint64 numRegisto;
        bool convertido;
    };
    auto detentor = [&](const QString& codigo) {
        porCodigo.executa({codigo});
        std::optional<Detentor> r;
        if (porCodigo.proxima())
            r = Detentor{porCodigo.valor(0).toLongLong(), int(ValorNumerico(porCodigo.valor(1).toString())) == 5};
        porCodigo.termina();
        return r;
    };
    // A code is taken when a type holds it, held one the conversion made, or
    // documents carry it.
    auto ocupado = [&](const QString& codigo) {
        return convertidos.codigos.contains(codigo) || detentor(codigo).has_value() || documentos.levam(codigo);
    };
    // Once the conversion made types in this numbering, a key without one is
    // a kind the files gained since: it never takes a code that documents
    // carry, nor one held by a type the operator made after those types (he
    // may well have taken the next code). A type of the target's own that was
    // there before them kept its code from the key that met it then, and
    // keeps it on every run.
    const std::optional<qint64> primeiro = convertidos.primeiro(ss);
    auto novaDesdeAConversao = [&](const QString& codigo) {
        if (!primeiro)
            return false;
        const std::optional<Detentor> t = detentor(codigo);
        if (t)
            return t->convertido || t->numRegisto > *primeiro;
        return documentos.levam(codigo);
    };

    QString anterior;
    int contador = 0;
    int digito = 0;
    for (const Tipo& tp : tipos) {
        const QString chave = chaveTipoMovimento(prefixo, tp.chave);
        if (chave == anterior) {
            f(tp, chave, QString(), Destino::Repetida);
            continue;
        }
        anterior = chave;
        ++contador;
        QString codigo = QString(prefixo) + PreencheTexto(QString::number(contador), 2, QStringLiteral("0"), true);

        // A key that a type already holds (an earlier run, or the same key met
        // again further down) gets no second type. Its counter and overflow
        // digit still advance, so the keys after it get the codes of every run.
        const std::optional<QString> existente = codigoExistente(porChave, chave);
        if (ss.transborda && codigo.size() > 3) {
            digito = digito + 1 == 10 ? 1 : digito + 1;
            if (!existente) {
                // The first code of the letter sequence that is not taken;
                // the last letter is taken without a probe.
                const QString digitoTexto = QString::number(digito);
                for (int i = 0; i < kLetras.size(); ++i) {
                    codigo = QString(prefixo) + kLetras.at(i) + digitoTexto;
                    if (i == kLetras.size() - 1 || !ocupado(codigo))
                        break;
                }
            }
        }
        if (existente) {
            f(tp, chave, *existente, Destino::Existe);
            continue;
        }
        bool cria = true;
        if (convertidos.codigos.contains(codigo) || novaDesdeAConversao(codigo)) {
            // A new key whose place in the order holds another key's type, or
            // a code taken since the types were made: the documents already
            // converted keep what their codes mean, and the new key takes the
            // next code of the numbering that is free.
            int ultimo = 0;
            for (const QString& c : std::as_const(convertidos.codigos))
                ultimo = std::max(ultimo, ordemDoCodigo(ss, c));
            std::optional<QString> livre;
            for (int n = ultimo + 1; (livre = codigoNaOrdem(ss, n)) && ocupado(*livre); ++n) {
            }
            if (livre)
                codigo = *livre;
            else
                cria = false; // the numbering is full: no type, as for a code of the target's own
        } else if (ocupado(codigo)) {
            // A code a type of the target's own holds stays that type's: the
            // key then gets none.
            cria = false;
        }
        f(tp, chave, codigo, cria ? Destino::Cria : Destino::Nenhum);
        if (cria)
            convertidos.codigos.insert(codigo);
    }
}

void converteSubSeccao(Seccao& s, const SubSeccao& ss, Convertidos& convertidos, Documentos& documentos)
{
    MostraStatus(s.janela, QString::fromUtf8(ss.estado));
    const QList<Tipo> tipos = leTipos(s.origem, ss);
    decide(s.destino, ss, tipos, convertidos, documentos,
           [&](const Tipo& tp, const QString& chave, const QString& codigo, Destino destino) {
               if (destino == Destino::Repetida) {
                   s.janela.mensagem(QStringLiteral("Tipo de Movimento Repetido ") + chave, Janela::Icone::Nenhum,
                                     Janela::Botoes::Ok);
                   return;
               }
               const QStringList& t = tp.chave;
               const QString num2 = t.at(ss.comNum3 ? 1 : 0);
               QString descricao = tp.descricao.trimmed();
               if (ss.sufixo && descricao.size() <= 25)
                   descricao += QStringLiteral(" (") + num2 + u')';
               const Efeitos e = efeitos(ss.tipos, num2, t.last(), tp.docP == QStringLiteral("SIM"));
               MostraStatus(s.janela,
                            s.destinoNome + QStringLiteral(" -> ") + codigo + QStringLiteral(" - ") + descricao);
               if (destino == Destino::Existe) {
                   // With the delete box, a converted type that no document
                   // carries is made again from the files; one that documents
                   // carry stays as they left it (its last number, its
                   // promoted module).
                   if (convertidos.porRefazer.contains(codigo) && !convertidos.refeitos.contains(codigo)) {
                       RefazTipoMov(s.destino, chave, codigo, descricao, e.modulo, e.stk, e.cli, e.forn, e.ban,
                                    e.caixa, e.iva, 5);
                       convertidos.refeitos.insert(codigo);
                   }
               } else if (destino == Destino::Cria) {
                   CriaTipoMov(s.destino, chave, codigo, descricao, e.modulo, e.stk, e.cli, e.forn, e.ban, e.caixa,
                               e.iva, 5);
               }
           });
}

} // namespace

void ConverteTiposMovimento(Seccao& s)
{
    Convertidos convertidos = leConvertidos(s.destino);
    Documentos documentos(s.destino);
    if (s.elimina()) {
        s.mostraEliminando();
        for (const Convertidos::Tipo& t : std::as_const(convertidos.tipos)) {
            if (!documentos.levam(t.codigo))
                convertidos.porRefazer.insert(t.codigo);
        }
    }
    for (const SubSeccao& ss : kSubSeccoes)
        converteSubSeccao(s, ss, convertidos, documentos);
    // The delete step's types that the files no longer made: no document
    // carries them.
    for (const Convertidos::Tipo& t : std::as_const(convertidos.tipos)) {
        if (convertidos.porRefazer.contains(t.codigo) && !convertidos.refeitos.contains(t.codigo))
            s.destino.executa(QStringLiteral("DELETE FROM TabTipoMov WHERE NumRegisto=?"), {t.numRegisto});
    }
}

QSet<QString> ficheirosComTiposPorCriar(Ligacao& origem, Ligacao& destino, const QSet<QString>& ficheiros)
{
    QSet<QString> r;
    Consulta& porChave = sondaPorChave(destino);
    std::optional<Convertidos> convertidos;
    std::optional<Documentos> documentos;
    for (const SubSeccao& ss : kSubSeccoes) {
        const QString tabela = QString::fromLatin1(ss.tabela);
        if ((!ficheiros.isEmpty() && !ficheiros.contains(tabela.toUpper())) || !existeTabela(origem, tabela))
            continue;
        // Only what is still to convert: a kind of converted movements alone
        // has nothing left waiting for its type. A file without a column the
        // type row reads gives no type (the type row fails on it and says so).
        QSet<QString> semTipo;
        QList<Tipo> tipos;
        try {
            const Linhas chaves =
                leLinhas(origem, QStringLiteral("SELECT DISTINCT %1 FROM %2 WHERE CONVERTIDO='N' AND (%3)")
                                     .arg(colunasChave(ss).join(u','), origem.dialecto().cita(tabela),
                                          QString::fromLatin1(ss.filtro)));
            for (const QVariantList& l : chaves) {
                QStringList codigos;
                for (const QVariant& v : l)
                    codigos << v.toString();
                const QString chave = chaveTipoMovimento(QLatin1Char(ss.prefixo), codigos);
                if (!temLinha(porChave, {chave}))
                    semTipo.insert(chaveServidor(chave));
            }
            if (semTipo.isEmpty())
                continue;
            tipos = leTipos(origem, ss);
        } catch (const ErroBD& e) {
            if (falhaDaLigacao(e))
                throw;
            continue;
        }
        // Of those, the kinds the type row would give a type: a code of the
        // target's own, or a full numbering, leaves a kind without one
        // however often it runs.
        if (!convertidos) {
            convertidos = leConvertidos(destino);
            documentos.emplace(destino);
        }
        Convertidos c = *convertidos;
        bool cria = false;
        decide(destino, ss, tipos, c, *documentos,
               [&](const Tipo&, const QString& chave, const QString&, Destino d) {
                   cria = cria || (d == Destino::Cria && semTipo.contains(chaveServidor(chave)));
               });
        if (cria)
            r.insert(tabela.toUpper());
    }
    return r;
}

} // namespace conv
