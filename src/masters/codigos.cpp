#include "formas.h"
#include "passagem.h"
#include "seccoes.h"
#include "frame/main.h"
#include <functional>

// The code-table sections of the master-table converter: tabulated discounts,
// sellers, warehouses, client families, product groups and product families.
// Each reads its staging rows once, then inserts, through statements prepared
// once, every row whose code the target does not hold yet; an existing row is
// never changed.
namespace conv {

namespace {

const QString kUtilizador = QStringLiteral("00");

} // namespace

void ConverteDescontosTabelados(Seccao& s)
{
    // These rows carry no conversion mark, so the delete step empties the
    // table, rows typed in by hand included.
    if (s.elimina()) {
        s.mostraEliminando();
        s.destino.executa(QStringLiteral("DELETE FROM %1").arg(s.destino.dialecto().cita(s.destinoNome)));
    }
    converteTabela(s, QStringLiteral("VqTb06"), QStringLiteral("Codi, Descr, Desc1, Desc2, Desc3"),
                   {QStringLiteral("Codigo"), QStringLiteral("Descricao"), QStringLiteral("Desconto1"),
                    QStringLiteral("Desconto2"), QStringLiteral("Desconto3"), QStringLiteral("Utilizador"),
                    QStringLiteral("DataSys")},
                   codigoDescontoTabelado, [&](const QString& codigo, const QVariantList& l) {
                       return QVariantList{codigo, l.at(1), l.at(2), l.at(3), l.at(4), kUtilizador,
                                           MomentoAtual(s.destino)};
                   });
}

void ConverteVendedores(Seccao& s)
{
    s.eliminaConvertidos();
    converteTabela(s, QStringLiteral("VqVd01"), QStringLiteral("Codi, Nome"),
                   {QStringLiteral("Codigo"), QStringLiteral("Descricao"), QStringLiteral("Contactos"),
                    QStringLiteral("Sexo"), QStringLiteral("ConfPassa"), QStringLiteral("Utilizador"),
                    QStringLiteral("DataSys")},
                   codigoVendedor, [&](const QString& codigo, const QVariantList& l) {
                       return QVariantList{codigo, SemApostrofo(l.at(1).toString()), QString(), QString(), 5,
                                           kUtilizador, MomentoAtual(s.destino)};
                   });
}

void ConverteArmazens(Seccao& s)
{
    s.eliminaConvertidos();
    // The company name heads every new warehouse's document lines; it is read
    // for each one, as the operator may be correcting it meanwhile.
    Consulta empresa(s.destino, QStringLiteral("SELECT NomeEmpresa FROM ParamGeral"));
    auto nomeEmpresa = [&]() -> QVariant {
        empresa.executa();
        QVariant v = empresa.proxima() ? empresa.valor(0) : QVariant(QString());
        empresa.termina();
        if (v.isNull())
            return QVariant(QMetaType(QMetaType::QString)); // absent stays absent
        return v.toString().trimmed();
    };
    // A blank legacy code names no warehouse: it gets no code, so it is neither
    // tested nor inserted, where the zero fill would make it "000".
    auto formaCodigo = [](const QString& legado) {
        return codigoLimpo(legado).isEmpty() ? QString() : codigoArmazem(legado);
    };
    converteTabela(s, QStringLiteral("VqTb13"), QStringLiteral("Codi, Descr"),
                   {QStringLiteral("Codigo"), QStringLiteral("Descricao"), QStringLiteral("Linha1"),
                    QStringLiteral("Linha2"), QStringLiteral("Linha3"), QStringLiteral("Linha4"),
                    QStringLiteral("Linha5"), QStringLiteral("Linha6"), QStringLiteral("Linha7"),
                    QStringLiteral("ObsGerais"), QStringLiteral("ObsRodape"), QStringLiteral("Carga"),
                    QStringLiteral("Descarga"), QStringLiteral("ControlaAno"), QStringLiteral("ControlaMes"),
                    QStringLiteral("Ano"), QStringLiteral("Mes"), QStringLiteral("Utilizador"),
                    QStringLiteral("DataSys"), QStringLiteral("ConfPassa")},
                   formaCodigo, [&](const QString& codigo, const QVariantList& l) {
                       const QString vazio;
                       return QVariantList{codigo, l.at(1).toString().left(25), nomeEmpresa(), vazio, vazio, vazio,
                                           vazio, vazio, vazio, vazio, vazio,
                                           QStringLiteral("Nossas Instalações"),
                                           QStringLiteral("Na Morada Indicada"), 0, 0, vazio, vazio, kUtilizador,
                                           MomentoAtual(s.destino), 5};
                   });
}

void ConverteFamiliasClientes(Seccao& s)
{
    s.eliminaConvertidos();
    converteTabela(s, QStringLiteral("VqTb02"), QStringLiteral("Codi, Descr"),
                   {QStringLiteral("Codigo"), QStringLiteral("Descricao"), QStringLiteral("ConsideraKX"),
                    QStringLiteral("ConfPassa"), QStringLiteral("Utilizador"), QStringLiteral("DataSys")},
                   codigoFamiliaCliente, [&](const QString& codigo, const QVariantList& l) {
                       return QVariantList{codigo, l.at(1), 0, 5, kUtilizador, MomentoAtual(s.destino)};
                   });
}

namespace {

// Sections 5 and 6: the legacy codes are not kept; each staging row gets the
// next three-digit code in the order read, remembers it in Equivalencia (which
// the product section reads) and gives a target row when the code is new. The
// order ends on NumRegisto, so every run gives each row the same code.
void converteNumeradas(Seccao& s, const QString& tabela, const QString& filtroOrdem, const QStringList& colunas,
                       const QString& semCodigo,
                       const std::function<QVariantList(const QString&, const QVariant&)>& valores)
{
    const Dialecto& d = s.origem.dialecto();
    s.preparaProgresso(tabela);
    const Linhas linhas = leLinhas(
        s.origem, QStringLiteral("SELECT NumRegisto, Descr, Codi FROM %1 %2").arg(d.cita(tabela), filtroOrdem));
    Consulta equivalencia(s.origem, QStringLiteral("UPDATE %1 SET Equivalencia=? WHERE NumRegisto=?").arg(d.cita(tabela)),
                          false);
    Alvo alvo(s, colunas);
    int contador = 0;
    for (const QVariantList& l : linhas) {
        s.avanca();
        ++contador;
        const QString codigo = codigoOrdinal(contador);
        if (codigo.size() > 3) {
            // Equivalencia and the target code hold three characters: past 999
            // there is no code to give, and a stale one must not stay behind.
            equivalencia.executa({QVariant(QMetaType(QMetaType::QString)), l.at(0)});
            EscreveRelatorio(s.janela, semCodigo + l.at(2).toString());
            continue;
        }
        equivalencia.executa({codigo, l.at(0)});
        s.mostraCodigo(codigo);
        if (!alvo.existe(codigo))
            alvo.insere(valores(codigo, l.at(1)));
    }
}

QVariant descricaoOuNaoDefinida(const QVariant& descr)
{
    return descr.isNull() ? QVariant(QStringLiteral("Não definida")) : descr;
}

} // namespace

void ConverteGruposProdutos(Seccao& s)
{
    s.eliminaConvertidos();
    converteNumeradas(s, QStringLiteral("VqTb10"), QStringLiteral("ORDER BY NumRegisto"),
                      {QStringLiteral("Codigo"), QStringLiteral("Descricao"), QStringLiteral("ConfPassa"),
                       QStringLiteral("Utilizador"), QStringLiteral("DataSys")},
                      QStringLiteral("Grupo de Produtos sem Código (mais de 999) -> "),
                      [&](const QString& codigo, const QVariant& descr) {
                          return QVariantList{codigo, descricaoOuNaoDefinida(descr), 5, kUtilizador,
                                              MomentoAtual(s.destino)};
                      });
}

void ConverteFamiliasProdutos(Seccao& s)
{
    s.eliminaConvertidos();
    // Families without a family code are neither numbered nor converted.
    converteNumeradas(s, QStringLiteral("VqTb11"), QStringLiteral("WHERE Coda<>'' ORDER BY Coda, NumRegisto"),
                      {QStringLiteral("Codigo"), QStringLiteral("Descricao"), QStringLiteral("OrderKX"),
                       QStringLiteral("ConfPassa"), QStringLiteral("Utilizador"), QStringLiteral("DataSys")},
                      QStringLiteral("Família de Produtos sem Código (mais de 999) -> "),
                      [&](const QString& codigo, const QVariant& descr) {
                          return QVariantList{codigo, descricaoOuNaoDefinida(descr), QString(), 5, kUtilizador,
                                              MomentoAtual(s.destino)};
                      });
}

} // namespace conv
