/*
 * Writes and looks up the movement types in TabTipoMov and keeps their last numbers in step with
 * the document tables. CriaTipoMov and RefazTipoMov share one column list and one value list,
 * matched by position. NumerosDosTipos works around a delete step: le() must run before it and
 * devolve() after it, and both find the numbers through extremoDosDocumentos. Numbers are compared
 * as texts, which agrees with their numeric order when they are zero-filled to the same eight
 * characters.
 */
#include "tipomov.h"
#include "main.h"
#include <algorithm>
#include <optional>

namespace conv {

namespace {

// Every column a new type is written with, its code first, and the values of
// a new type in that order.
const QStringList& colunasTipoMov()
{
    // Value k of valoresTipoMov is bound to column k here, so a column added, removed or moved
    // needs the same change there. Codigo has to stay first, because RefazTipoMov drops the first
    // entry of both lists.
    static const QStringList colunas = {
        QStringLiteral("Codigo"), QStringLiteral("Descricao"), QStringLiteral("UltNumero"),
        QStringLiteral("Modulo"), QStringLiteral("AfectaStk"), QStringLiteral("AfectaCli"),
        QStringLiteral("AfectaFor"), QStringLiteral("AfectaBan"), QStringLiteral("AfectaCaixa"),
        QStringLiteral("AfectaIva"), QStringLiteral("Devolucao"), QStringLiteral("Proforma"),
        QStringLiteral("GuiaTransp"), QStringLiteral("ImpDoc"), QStringLiteral("AbreCaixa"),
        QStringLiteral("Vias"), QStringLiteral("AfectaLOJAS"), QStringLiteral("TipoTransit"),
        QStringLiteral("CodigoEDI"), QStringLiteral("PermiteLancarStkZero"),
        QStringLiteral("EfectuaReconciliacao"), QStringLiteral("Situacao"), QStringLiteral("Observa"),
        QStringLiteral("ConfPassa"), QStringLiteral("CopiaDocumentoOriginal"),
        QStringLiteral("ControloHash"), QStringLiteral("TipoMovClassifica"),
        QStringLiteral("Utilizador"), QStringLiteral("DataSys")};
    return colunas;
}

QVariantList valoresTipoMov(Ligacao& lig, const QString& observa, const QString& codigo, const QString& descricao,
                            const QString& modulo, const QString& afectaStk, const QString& afectaCli,
                            const QString& afectaFor, const QString& afectaBan, const QString& afectaCaixa,
                            int afectaIva, int confPassa)
{
    // The bank rule sits here so that creating and remaking a type both follow it: with module
    // "BA" an afectaIva of 1 is written as 0.
    const int iva = modulo == QStringLiteral("BA") ? 0 : afectaIva;
    return {codigo, descricao, QStringLiteral("00000000"), modulo, afectaStk, afectaCli, afectaFor,
            afectaBan, afectaCaixa, iva, 0, 0, 0, QStringLiteral("00"), 0, 1, QString(), 0, QString(), 0,
            0, QStringLiteral("B"), observa, confPassa, 1, 0, QString(), QStringLiteral("00"),
            MomentoAtual(lig)};
}

} // namespace

void CriaTipoMov(Ligacao& lig, const QString& observa, const QString& codigo, const QString& descricao,
                 const QString& modulo, const QString& afectaStk, const QString& afectaCli,
                 const QString& afectaFor, const QString& afectaBan, const QString& afectaCaixa,
                 int afectaIva, int confPassa)
{
    const Dialecto& d = lig.dialecto();
    // A valid value means that a row with this code was found. Leaving before the insert keeps
    // that row's UltNumero, so calling this again does not restart its numbering.
    if (lig.valor(d.primeiros(1, QStringLiteral("NumRegisto FROM TabTipoMov WHERE Codigo=?")), {codigo}).isValid())
        return;
    lig.executa(d.insere(QStringLiteral("TabTipoMov"), colunasTipoMov()),
                valoresTipoMov(lig, observa, codigo, descricao, modulo, afectaStk, afectaCli, afectaFor, afectaBan,
                               afectaCaixa, afectaIva, confPassa));
}

void RefazTipoMov(Ligacao& lig, const QString& observa, const QString& codigo, const QString& descricao,
                  const QString& modulo, const QString& afectaStk, const QString& afectaCli,
                  const QString& afectaFor, const QString& afectaBan, const QString& afectaCaixa,
                  int afectaIva, int confPassa)
{
    const Dialecto& d = lig.dialecto();
    QStringList atribuicoes;
    // The code identifies the row and is not assigned, so columns and values both start from their
    // second entry. That leaves 28 placeholders for 28 values.
    for (const QString& c : colunasTipoMov().mid(1))
        atribuicoes << d.cita(c) + QStringLiteral("=?");
    QVariantList valores = valoresTipoMov(lig, observa, codigo, descricao, modulo, afectaStk, afectaCli, afectaFor,
                                          afectaBan, afectaCaixa, afectaIva, confPassa)
                               .mid(1);
    // The code goes last because its placeholder, in the WHERE, follows those of the assignments.
    valores << codigo;
    lig.executa(QStringLiteral("UPDATE TabTipoMov SET %1 WHERE Codigo=?").arg(atribuicoes.join(u',')), valores);
}

void LeTipoMovimento(Ligacao& lig, const QString& observa, QString& codigo, QString& afectaCli,
                     QString& afectaFor, QString& afectaStk, QString& afectaBan, QString& afectaCaixa,
                     QString& modulo, int& afectaIva, QString& ultNumero)
{
    // Each condition and its value are added together, since placeholders are filled by position.
    // With both keys blank no condition is added, and the type with the lowest positive NumRegisto
    // is returned.
    QString condicao;
    QVariantList valores;
    if (!observa.trimmed().isEmpty()) {
        condicao += QStringLiteral(" AND Observa=?");
        // Trimming only decides whether the key is blank; the value is bound as the caller gave
        // it.
        valores << observa;
    }
    if (!codigo.trimmed().isEmpty()) {
        condicao += QStringLiteral(" AND Codigo=?");
        valores << codigo;
    }
    const Dialecto& d = lig.dialecto();
    // NumRegisto>0 also gives the WHERE its first condition, so the optional ones can each begin
    // with AND. The ORDER BY settles which type is taken when several match: the one with the
    // lowest NumRegisto.
    Consulta& c = lig.prepara(d.primeiros(1, QStringLiteral("Codigo, AfectaCli, AfectaFor, AfectaStk, AfectaBan, "
                                                  "AfectaCaixa, Modulo, AfectaIva, UltNumero FROM TabTipoMov%1 "
                                                  "WHERE NumRegisto>0%2 ORDER BY NumRegisto")
                                       .arg(d.semBloqueio(), condicao)));
    c.executa(valores);
    // Returning before the first assignment is what leaves the caller's outputs untouched.
    if (!c.proxima()) {
        c.termina();
        return;
    }
    // A Null column reads as the empty text.
    codigo = c.valor(0).toString();
    afectaCli = c.valor(1).toString();
    afectaFor = c.valor(2).toString();
    afectaStk = c.valor(3).toString();
    afectaBan = c.valor(4).toString();
    afectaCaixa = c.valor(5).toString();
    modulo = c.valor(6).toString();
    afectaIva = int(qint16(ValorNumerico(c.valor(7).toString())));
    const QString ultimo = c.valor(8).toString();
    c.termina();
    // ultNumero is an input too: its incoming text is tested before being replaced. A stored
    // "00000041" is handed back as "00000042", and the table itself is not changed here.
    if (ultNumero != QStringLiteral("Nothing"))
        ultNumero = proximoNumero(ultimo);
}

namespace {

// The tables whose rows carry a document's type and number.
const char* const kDocumentos[] = {"MovCliente", "MovFornece", "MovProduto", "HistoricoGuias", "MovCaixa", "MovBanco"};

// Accepts one to eight digits from 0 to 9, so "7" and "00000007" pass, while an empty text, a sign
// or an inner blank does not.
bool numeroValido(const QString& n)
{
    if (n.isEmpty() || n.size() > 8)
        return false;
    for (QChar c : n) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}

QString semBrancosFinais(QString t)
{
    while (t.endsWith(u' '))
        t.chop(1);
    return t;
}

// The highest (or lowest) number of at most eight digits that rows of
// `tabela` of type `tipo` carry: the type's numbers in index order from that
// end, other texts ("S/Número") passed over.
std::optional<QString> extremo(Ligacao& lig, const char* tabela, const QString& tipo, bool maior)
{
    const Dialecto& d = lig.dialecto();
    const QString t = d.cita(QString::fromLatin1(tabela));
    const QString ordem = maior ? QStringLiteral("DESC") : QStringLiteral("ASC");
    Consulta& primeiro = lig.prepara(
        d.primeiros(1, QStringLiteral("Numero FROM %1 WHERE Tipo=? ORDER BY Numero %2").arg(t, ordem)));
    // Asks for the nearest number strictly beyond the last one rejected, so all rows repeating
    // that text are passed in one step.
    Consulta& seguinte = lig.prepara(d.primeiros(
        1, QStringLiteral("Numero FROM %1 WHERE Tipo=? AND Numero%2? ORDER BY Numero %3")
               .arg(t, maior ? QStringLiteral("<") : QStringLiteral(">"), ordem)));
    std::optional<QString> anterior;
    // Each turn moves further from the chosen end, so the loop stops at a valid number or when the
    // rows run out. If "S/Número" comes first in descending order, the next query asks for numbers
    // below it and may find "00000012".
    for (;;) {
        Consulta& c = anterior ? seguinte : primeiro;
        c.executa(anterior ? QVariantList{tipo, *anterior} : QVariantList{tipo});
        std::optional<QString> n;
        if (c.proxima())
            n = c.valor(0).toString();
        c.termina();
        if (!n)
            return std::nullopt;
        const QString numero = semBrancosFinais(*n);
        if (numeroValido(numero))
            return numero;
        // Keeps the text as read, trailing blanks included, because the next query compares it
        // with the stored column.
        anterior = *n;
    }
}

std::optional<QString> extremoDosDocumentos(Ligacao& lig, const QString& tipo, bool maior)
{
    std::optional<QString> r;
    for (const char* tabela : kDocumentos) {
        const std::optional<QString> n = extremo(lig, tabela, tipo, maior);
        // With "00000012" in one table and "00000015" in another, the highest is "00000015" and
        // the lowest "00000012". The result stays empty when no table has a valid number for the
        // type.
        if (n && (!r || (maior ? *n > *r : *n < *r)))
            r = n;
    }
    return r;
}

} // namespace

NumerosDosTipos NumerosDosTipos::le(Ligacao& lig)
{
    NumerosDosTipos r;
    // The types are collected first, so that this query's scope has ended before the document
    // queries run on the same connection.
    QList<std::pair<QString, QString>> tipos;
    {
        Consulta c(lig, QStringLiteral("SELECT Codigo, UltNumero FROM TabTipoMov WHERE ConfPassa=5 AND UltNumero>'00000000'"));
        c.executa();
        while (c.proxima())
            tipos << std::pair{c.valor(0).toString(), semBrancosFinais(c.valor(1).toString())};
    }
    // An empty result counts as different from the last number, so a type without numbered
    // documents is skipped as well.
    for (const auto& [codigo, ultimo] : tipos) {
        // Only a last number a document holds is given back.
        if (extremoDosDocumentos(lig, codigo, true) != ultimo)
            continue;
        // The lowest number is taken without a test because the highest was just found, so the
        // type has at least one valid number.
        r.m_tipos << Tipo{codigo, ultimo, *extremoDosDocumentos(lig, codigo, false)};
    }
    return r;
}

void NumerosDosTipos::devolve(Ligacao& lig) const
{
    for (const Tipo& t : m_tipos) {
        const std::optional<QString> maior = extremoDosDocumentos(lig, t.codigo, true);
        QString numero;
        if (maior) {
            numero = *maior;
        } else {
            // No documents are left: a lowest number of "00000040" gives "00000039", and the floor
            // of 0 keeps "00000000" from turning negative.
            const qint64 antes = t.menor.toLongLong() - 1;
            numero = QStringLiteral("%1").arg(std::max<qint64>(antes, 0), 8, 10, QLatin1Char('0'));
        }
        // The last number can only go down: from "00000045" with documents left up to "00000041",
        // it becomes "00000041". The UPDATE repeats the number that le() read, so a type whose
        // UltNumero has changed since then is left alone.
        if (numero < t.ultimo)
            lig.executa(QStringLiteral("UPDATE TabTipoMov SET UltNumero=? WHERE Codigo=? AND ConfPassa=5 AND UltNumero=?"),
                        {numero, t.codigo, t.ultimo});
    }
}

QString proximoNumero(const QString& ultimo)
{
    const double seguinte = ValorNumerico(ultimo) + 1.0;
    // The 'f' format keeps the sum out of exponent notation, and the shortest precision adds no
    // decimals to a whole number: "00000099" gives "100", then "00000100".
    return PreencheTexto(QString::number(seguinte, 'f', QLocale::FloatingPointShortest), 8);
}

} // namespace conv
