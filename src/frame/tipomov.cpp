#include "tipomov.h"
#include "main.h"

namespace conv {

namespace {

// Every column a new type is written with, its code first, and the values of
// a new type in that order.
const QStringList& colunasTipoMov()
{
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
    for (const QString& c : colunasTipoMov().mid(1))
        atribuicoes << d.cita(c) + QStringLiteral("=?");
    QVariantList valores = valoresTipoMov(lig, observa, codigo, descricao, modulo, afectaStk, afectaCli, afectaFor,
                                          afectaBan, afectaCaixa, afectaIva, confPassa)
                               .mid(1);
    valores << codigo;
    lig.executa(QStringLiteral("UPDATE TabTipoMov SET %1 WHERE Codigo=?").arg(atribuicoes.join(u',')), valores);
}

void LeTipoMovimento(Ligacao& lig, const QString& observa, QString& codigo, QString& afectaCli,
                     QString& afectaFor, QString& afectaStk, QString& afectaBan, QString& afectaCaixa,
                     QString& modulo, int& afectaIva, QString& ultNumero)
{
    QString condicao;
    QVariantList valores;
    if (!observa.trimmed().isEmpty()) {
        condicao += QStringLiteral(" AND Observa=?");
        valores << observa;
    }
    if (!codigo.trimmed().isEmpty()) {
        condicao += QStringLiteral(" AND Codigo=?");
        valores << codigo;
    }
    const Dialecto& d = lig.dialecto();
    Consulta& c = lig.prepara(d.primeiros(1, QStringLiteral("Codigo, AfectaCli, AfectaFor, AfectaStk, AfectaBan, "
                                                  "AfectaCaixa, Modulo, AfectaIva, UltNumero FROM TabTipoMov%1 "
                                                  "WHERE NumRegisto>0%2 ORDER BY NumRegisto")
                                       .arg(d.semBloqueio(), condicao)));
    c.executa(valores);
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
    if (ultNumero != QStringLiteral("Nothing"))
        ultNumero = proximoNumero(ultimo);
}

QString proximoNumero(const QString& ultimo)
{
    const double seguinte = ValorNumerico(ultimo) + 1.0;
    return PreencheTexto(QString::number(seguinte, 'f', QLocale::FloatingPointShortest), 8);
}

} // namespace conv
