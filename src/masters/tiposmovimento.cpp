#include "formas.h"
#include "passagem.h"
#include "seccoes.h"
#include "frame/erros.h"
#include "frame/main.h"
#include "frame/tipomov.h"
#include <QHash>
#include <QSet>
#include <algorithm>
#include <optional>

// The movement types of the legacy movement files. Each distinct legacy type
// becomes one target type, recorded under its legacy key (Observa), by which
// the movement conversions find it later. A type's code, once the movements
// carry it, keeps its meaning: a key keeps its code on every later run, and a
// key the legacy files gained since never takes a code another key held.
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

// What the section knows of the types the conversion made (ConfPassa 5),
// read before the delete step. The movements converted with them carry their
// codes, so a key that had a type gets its code back when the delete step
// removed it, and no other key ever takes a code that one of them held: a
// document's type code keeps its meaning across every run.
struct Convertidos {
    QHash<QString, QString> codigoDaChave; // the first type of each key
    QSet<QString> codigos;                 // those codes, and the ones made since

    // The code the key had before the delete step, when it was one of this
    // sub-section's numbering.
    std::optional<QString> anterior(const SubSeccao& ss, const QString& chave) const
    {
        const auto i = codigoDaChave.constFind(chave);
        if (i == codigoDaChave.cend() || !i->startsWith(QLatin1Char(ss.prefixo)))
            return std::nullopt;
        return *i;
    }
};

Convertidos leConvertidos(Ligacao& destino)
{
    Convertidos c;
    const Linhas tipos =
        leLinhas(destino, QStringLiteral("SELECT Observa, Codigo FROM TabTipoMov WHERE ConfPassa=5 ORDER BY NumRegisto"));
    for (const QVariantList& l : tipos) {
        const QString codigo = l.at(1).toString();
        c.codigos.insert(codigo);
        if (!l.at(0).isNull() && !c.codigoDaChave.contains(l.at(0).toString()))
            c.codigoDaChave.insert(l.at(0).toString(), codigo);
    }
    return c;
}

void converteSubSeccao(Seccao& s, const SubSeccao& ss, Convertidos& convertidos)
{
    const QString tabela = QString::fromLatin1(ss.tabela);
    const QChar prefixo = QLatin1Char(ss.prefixo);
    MostraStatus(s.janela, QString::fromUtf8(ss.estado));

    const Dialecto& o = s.origem.dialecto();
    const Dialecto& d = s.destino.dialecto();
    const QString colunas = colunasChave(ss).join(u',');

    // The distinct legacy types, each with the description (and, for clients,
    // the DocP) of its latest staging row that holds one: one grouped pass
    // over the file, joined back by NumRegisto, instead of a scan per type.
    struct Tipo {
        QStringList chave;
        QString descricao;
        QString docP;
    };
    QList<Tipo> tipos;
    {
        const bool comDocP = ss.tipos == Tipos::Clientes;
        const QString t = o.cita(tabela);
        const QString desc = o.cita(QStringLiteral("Desc"));
        QStringList k;
        for (const QString& c : colunas.split(u','))
            k << QStringLiteral("k.") + c;
        const QString sql =
            QStringLiteral("SELECT %1, d.%2 AS MDesc, %3 AS MDocP FROM "
                           "(SELECT %4, MAX(CASE WHEN %2<>'' THEN NumRegisto END) AS nd, "
                           "MAX(CASE WHEN %5 THEN NumRegisto END) AS np FROM %6 WHERE %7 GROUP BY %4) k "
                           "LEFT JOIN %6 d ON d.NumRegisto=k.nd %8 ORDER BY %1")
                .arg(k.join(u','), desc, comDocP ? QStringLiteral("p.DocP") : QStringLiteral("''"), colunas,
                     comDocP ? QStringLiteral("DocP<>''") : QStringLiteral("1=0"), t,
                     QString::fromLatin1(ss.filtro),
                     comDocP ? QStringLiteral("LEFT JOIN %1 p ON p.NumRegisto=k.np").arg(t) : QString());
        Consulta c(s.origem, sql);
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
    }

    // Kept by the connection: every sub-section probes with the same two.
    Consulta& porChave = sondaPorChave(s.destino);
    Consulta& porCodigo = s.destino.prepara(d.primeiros(1, QStringLiteral("Codigo FROM TabTipoMov WHERE Codigo=?")));
    // A code is taken when a type holds it, or held one that the delete step
    // removed.
    auto ocupado = [&](const QString& codigo) {
        return convertidos.codigos.contains(codigo) || codigoExistente(porCodigo, codigo).has_value();
    };

    QString anterior;
    int contador = 0;
    int digito = 0;
    for (const Tipo& tp : tipos) {
        const QStringList& t = tp.chave;
        const QString chave = chaveTipoMovimento(prefixo, t);
        if (chave == anterior) {
            s.janela.mensagem(QStringLiteral("Tipo de Movimento Repetido ") + chave, Janela::Icone::Nenhum,
                              Janela::Botoes::Ok);
            continue;
        }
        anterior = chave;
        ++contador;
        QString codigo = QString(prefixo) + PreencheTexto(QString::number(contador), 2, QStringLiteral("0"), true);

        // A key that a type already holds (an earlier run, or the same key met
        // again further down) gets no second type; one whose type the delete
        // step removed gets its code back. Its counter and overflow digit
        // still advance, so the keys after it get the codes of every run.
        const std::optional<QString> existente = codigoExistente(porChave, chave);
        const std::optional<QString> devolvido = existente ? std::nullopt : convertidos.anterior(ss, chave);
        if (ss.transborda && codigo.size() > 3) {
            digito = digito + 1 == 10 ? 1 : digito + 1;
            if (!existente && !devolvido) {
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
        bool cria = !existente;
        if (existente) {
            codigo = *existente;
        } else if (devolvido) {
            codigo = *devolvido;
        } else if (convertidos.codigos.contains(codigo)) {
            // A new key whose place in the order holds another key's type (a
            // kind the legacy files gained since that type was made): the
            // documents already converted keep what their code means, and the
            // new key takes the next code of the numbering that is free.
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
        }

        const QString num2 = t.at(ss.comNum3 ? 1 : 0);
        const QString tipo = t.last();
        QString descricao = tp.descricao.trimmed();
        if (ss.sufixo && descricao.size() <= 25)
            descricao += QStringLiteral(" (") + num2 + u')';
        const bool docP = tp.docP == QStringLiteral("SIM");
        const Efeitos e = efeitos(ss.tipos, num2, tipo, docP);

        MostraStatus(s.janela, s.destinoNome + QStringLiteral(" -> ") + codigo + QStringLiteral(" - ") + descricao);
        if (!cria)
            continue;
        // A code a type of the target's own holds stays that type's: the key
        // then gets none.
        if (!devolvido && ocupado(codigo))
            continue;
        CriaTipoMov(s.destino, chave, codigo, descricao, e.modulo, e.stk, e.cli, e.forn, e.ban, e.caixa, e.iva, 5);
        convertidos.codigos.insert(codigo);
    }
}

} // namespace

void ConverteTiposMovimento(Seccao& s)
{
    // Read before the delete step, which removes them.
    Convertidos convertidos = leConvertidos(s.destino);
    s.eliminaConvertidos();
    for (const SubSeccao& ss : kSubSeccoes)
        converteSubSeccao(s, ss, convertidos);
}

QSet<QString> ficheirosComTiposPorCriar(Ligacao& origem, Ligacao& destino, const QSet<QString>& ficheiros)
{
    QSet<QString> r;
    Consulta& porChave = sondaPorChave(destino);
    for (const SubSeccao& ss : kSubSeccoes) {
        const QString tabela = QString::fromLatin1(ss.tabela);
        if ((!ficheiros.isEmpty() && !ficheiros.contains(tabela.toUpper())) || !existeTabela(origem, tabela))
            continue;
        // Only what is still to convert: a kind of converted movements alone
        // has nothing left waiting for its type. A file without a column the
        // key joins gives no type (the type row fails on it and says so).
        Linhas chaves;
        try {
            chaves = leLinhas(origem, QStringLiteral("SELECT DISTINCT %1 FROM %2 WHERE CONVERTIDO='N' AND (%3)")
                                          .arg(colunasChave(ss).join(u','), origem.dialecto().cita(tabela),
                                               QString::fromLatin1(ss.filtro)));
        } catch (const ErroBD& e) {
            if (falhaDaLigacao(e))
                throw;
            continue;
        }
        for (const QVariantList& l : chaves) {
            QStringList codigos;
            for (const QVariant& v : l)
                codigos << v.toString();
            if (!temLinha(porChave, {chaveTipoMovimento(QLatin1Char(ss.prefixo), codigos)})) {
                r.insert(tabela.toUpper());
                break;
            }
        }
    }
    return r;
}

} // namespace conv
