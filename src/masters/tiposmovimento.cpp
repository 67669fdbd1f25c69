#include "formas.h"
#include "seccoes.h"
#include "frame/main.h"
#include "frame/tipomov.h"
#include <optional>

// The movement types of the legacy movement files. Each distinct legacy type
// becomes one target type, recorded under its legacy key (Observa), by which
// the movement conversions find it later.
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

// The first column of the first row, or the empty text.
QString primeiroValor(Consulta& c, const QVariantList& valores)
{
    c.executa(valores);
    const QString v = c.proxima() ? c.valor(0).toString() : QString();
    c.termina();
    return v;
}

void converteSubSeccao(Seccao& s, const SubSeccao& ss)
{
    const QString tabela = QString::fromLatin1(ss.tabela);
    const QChar prefixo = QLatin1Char(ss.prefixo);
    MostraStatus(s.janela, QString::fromUtf8(ss.estado));

    const Dialecto& o = s.origem.dialecto();
    const Dialecto& d = s.destino.dialecto();
    const QString colunas = ss.comNum3 ? QStringLiteral("Num3,Num2,Tipo") : QStringLiteral("Num2,Tipo");
    const QString chaveSql = ss.comNum3 ? QStringLiteral("Num3=? AND Num2=? AND Tipo=?")
                                        : QStringLiteral("Num2=? AND Tipo=?");

    // The distinct legacy types, read to the end before the per-type queries
    // run on the same connection.
    QList<QStringList> tipos;
    {
        Consulta c(s.origem, QStringLiteral("SELECT DISTINCT %1 FROM %2 WHERE %3 ORDER BY %1")
                                 .arg(colunas, o.cita(tabela), QString::fromLatin1(ss.filtro)));
        c.executa();
        const int n = ss.comNum3 ? 3 : 2;
        while (c.proxima()) {
            QStringList l;
            for (int i = 0; i < n; ++i)
                l << c.valor(i).toString();
            tipos << l;
        }
    }

    // The description (and, for clients, DocP) of the latest staging row of
    // the type that holds one.
    Consulta descricaoSql(s.origem, o.primeiros(1, QStringLiteral("%1 AS MValor FROM %2 WHERE %1<>'' AND %3 "
                                                                  "ORDER BY NumRegisto DESC")
                                                       .arg(o.cita(QStringLiteral("Desc")), o.cita(tabela), chaveSql)));
    std::optional<Consulta> docPSql;
    if (ss.tipos == Tipos::Clientes)
        docPSql.emplace(s.origem, o.primeiros(1, QStringLiteral("DocP AS MValor FROM %1 WHERE DocP<>'' AND %2 "
                                                                "ORDER BY NumRegisto DESC")
                                                     .arg(o.cita(tabela), chaveSql)));
    Consulta porChave(s.destino,
                      d.primeiros(1, QStringLiteral("Codigo FROM TabTipoMov WHERE Observa=? ORDER BY NumRegisto")));
    Consulta porCodigo(s.destino, d.primeiros(1, QStringLiteral("Codigo FROM TabTipoMov WHERE Codigo=?")));

    QString anterior;
    int contador = 0;
    int digito = 0;
    for (const QStringList& t : tipos) {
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
        // again further down) gets no second type. Its counter and overflow
        // digit still advance, so the keys after it get the codes of every run.
        const std::optional<QString> existente = codigoExistente(porChave, chave);
        if (ss.transborda && codigo.size() > 3) {
            digito = digito + 1 == 10 ? 1 : digito + 1;
            if (!existente) {
                // The first code of the letter sequence that no type holds;
                // the last letter is taken without a probe.
                const QString digitoTexto = QString::number(digito);
                for (int i = 0; i < kLetras.size(); ++i) {
                    codigo = QString(prefixo) + kLetras.at(i) + digitoTexto;
                    if (i == kLetras.size() - 1 || !codigoExistente(porCodigo, codigo))
                        break;
                }
            }
        }
        if (existente)
            codigo = *existente;

        const QString num2 = t.at(ss.comNum3 ? 1 : 0);
        const QString tipo = t.last();
        const QVariantList valores(t.cbegin(), t.cend());
        QString descricao = primeiroValor(descricaoSql, valores).trimmed();
        if (ss.sufixo && descricao.size() <= 25)
            descricao += QStringLiteral(" (") + num2 + u')';
        const bool docP = docPSql && primeiroValor(*docPSql, valores) == QStringLiteral("SIM");
        const Efeitos e = efeitos(ss.tipos, num2, tipo, docP);

        MostraStatus(s.janela, s.destinoNome + QStringLiteral(" -> ") + codigo + QStringLiteral(" - ") + descricao);
        if (!existente)
            CriaTipoMov(s.destino, chave, codigo, descricao, e.modulo, e.stk, e.cli, e.forn, e.ban, e.caixa, e.iva, 5);
    }
}

} // namespace

void ConverteTiposMovimento(Seccao& s)
{
    if (s.elimina()) {
        s.mostraEliminando();
        s.destino.executa(QStringLiteral("DELETE FROM %1 WHERE ConfPassa=5").arg(s.destino.dialecto().cita(s.destinoNome)));
    }
    for (const SubSeccao& ss : kSubSeccoes)
        converteSubSeccao(s, ss);
}

} // namespace conv
