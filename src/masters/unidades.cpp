#include "seccoes.h"
#include "frame/main.h"

namespace conv {

namespace {

// The distinct values of a unit column of the target's products, read to the
// end before the units are probed on the same connection.
QStringList leUnidades(Ligacao& destino, const QString& coluna)
{
    const Dialecto& d = destino.dialecto();
    Consulta c(destino, QStringLiteral("SELECT DISTINCT %1 FROM %2 WHERE %1<>''")
                            .arg(d.cita(coluna), d.cita(QStringLiteral("Produtos"))));
    c.executa();
    QStringList r;
    while (c.proxima()) {
        if (!c.valor(0).isNull())
            r << c.valor(0).toString();
    }
    c.termina();
    return r;
}

} // namespace

void ConverteUnidades(Seccao& s)
{
    const Dialecto& d = s.destino.dialecto();
    const QString tabela = d.cita(s.destinoNome);
    s.eliminaConvertidos();
    // Units of sale first, then of purchase: a unit used for both is added once.
    const QStringList unidades = leUnidades(s.destino, QStringLiteral("UnidadeVenda"))
        + leUnidades(s.destino, QStringLiteral("UnidadeCompra"));

    Consulta sonda(s.destino, d.primeiros(1, QStringLiteral("Codigo FROM ") + tabela + QStringLiteral(" WHERE Codigo=?")));
    Consulta insere(s.destino,
                    d.insere(s.destinoNome, {QStringLiteral("Codigo"), QStringLiteral("Descricao"), QStringLiteral("Quantidade"),
                                             QStringLiteral("ConfPassa"), QStringLiteral("Utilizador"), QStringLiteral("DataSys")}),
                    false);
    for (const QString& u : unidades) {
        const QString codigo = SemApostrofo(u.trimmed());
        sonda.executa({codigo});
        const bool existe = sonda.proxima();
        sonda.termina();
        if (!existe)
            insere.executa({codigo, codigo, 0, 5, QStringLiteral("00"), MomentoAtual(s.destino)});
    }
}

} // namespace conv
