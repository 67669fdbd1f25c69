/*
 * Finds a document's movement type, moves a type to another module and checks a document's dates.
 * leTipoDocumento takes the type as the poster holds it, while promoveTipo writes TabTipoMov and
 * the document table and then reads the type again from the target. The caller's TipoDocumento is
 * changed in place, so it carries the new module afterwards.
 */
#include "terceiros.h"
#include "frame/main.h"
#include "frame/tipomov.h"
#include "masters/passagem.h"
#include <cstdlib>

namespace conv {

namespace {

void le(Ligacao& destino, TipoDocumento& t)
{
    LeTipoMovimento(destino, t.chave, t.codigo, t.afectaCli, t.afectaFor, t.afectaStk, t.afectaBan, t.afectaCaixa,
                    t.modulo, t.afectaIva, t.proximoNumero);
}

} // namespace

TipoDocumento leTipoDocumento(Lancador& l, const QString& chave)
{
    TipoDocumento t{l.tipoMovimento(chave), chave};
    return t;
}

void promoveTipo(Lancador& l, TipoDocumento& t, const QString& de, const QString& para, const QString& tabela)
{
    Ligacao& destino = l.destino;
    // Makes the poster drop the types it holds, so that later lookups do not return the old
    // module.
    l.esqueceTipos();
    // The test on the old module leaves a type that has already moved untouched.
    destino.executa(QStringLiteral("UPDATE TabTipoMov SET Modulo=? WHERE Codigo=? AND Modulo=?"), {para, t.codigo, de});
    destino.executa(QStringLiteral("UPDATE %1 SET Modulo=? WHERE Tipo=? AND Modulo=?").arg(destino.dialecto().cita(tabela)),
                    {para, t.codigo, de});
    // Read once more, by key and code: the type now carries its new module.
    t.proximoNumero.clear();
    le(destino, t);
}

std::optional<DatasDocumento> datasDocumento(Janela& janela, const QString& tabela, const QVariant& numRegisto,
                                             const QVariant& data, const QVariant& venc)
{
    const std::optional<QDate> d = dataOuRelatorio(janela, tabela, numRegisto, QStringLiteral("Data"), data);
    if (!d)
        return std::nullopt;
    DatasDocumento r;
    r.data = *d;
    r.vencimento = *d;
    if (!textoDe(venc).trimmed().isEmpty()) {
        const std::optional<QDate> v = dataOuRelatorio(janela, tabela, numRegisto, QStringLiteral("Venc"), venc);
        if (!v)
            return std::nullopt;
        r.vencimento = *v;
    }
    const qint64 dias = r.data.daysTo(r.vencimento);
    // A due date 30 days before the document's gives -30; 32000 is kept, 32001 becomes 0.
    r.dias = std::llabs(dias) > 32000 ? 0 : int(dias);
    return r;
}

} // namespace conv
