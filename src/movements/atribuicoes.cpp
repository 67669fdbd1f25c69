#include "seccoes.h"
#include "frame/main.h"
#include "masters/formas.h"
#include "masters/passagem.h"
#include "posting/atribuicao.h"

namespace conv {

namespace {

// The fields of VqCl04, VqFr04 and VqOc04 the sections read, in the order of `Campo`.
enum Campo { NumRegisto, Codi, Data, Num1D, Num1C, DescD, DescC };
const QStringList kCampos{"NumRegisto", "Codi", "Data", "Num1D", "Num1C", "DescD", "DescC"};

enum class Terceiros { Clientes, Fornecedores, OutrosCredores };

struct Atribuicoes {
    Terceiros terceiros;
    const char* tipoTerceiro;
    const char* tabela;
    const char* estado;     // the status line's first words
    const char* eliminando; // the status line of the delete step
};

// The codes under which the other creditors of VqOc04 settle: their settlements
// are supplier settlements of the target, told apart by these codes.
QStringList codigosOutrosCredores(Movimentos& m)
{
    const int tamCodFor = m.lancador.definicoes().TamCodFor;
    QStringList codigos;
    for (const QVariantList& r : leLinhas(m.origem, QStringLiteral("SELECT DISTINCT Codi FROM VqOc04"))) {
        const QString c = codigoOutroCredor(textoDe(r.at(0)), tamCodFor);
        if (!codigos.contains(c))
            codigos << c;
    }
    return codigos;
}

// The delete step. A settlement's staging row goes back to pending only with
// its Atribui row gone, so that a re-run writes it once: the supplier delete
// takes the other creditors' settlements too (both are supplier settlements of
// the target) and resets their file as well, and the other creditors' delete
// takes only theirs.
void elimina(Movimentos& m, const Atribuicoes& s)
{
    MostraStatus(m.janela, QString::fromUtf8(s.eliminando));
    switch (s.terceiros) {
    case Terceiros::Clientes:
        m.destino.executa(QStringLiteral("DELETE FROM Atribui WHERE CliFor='C'"));
        break;
    case Terceiros::Fornecedores:
        m.destino.executa(QStringLiteral("DELETE FROM Atribui WHERE CliFor='F'"));
        break;
    case Terceiros::OutrosCredores:
        for (const QString& c : codigosOutrosCredores(m))
            m.destino.executa(QStringLiteral("DELETE FROM Atribui WHERE CliFor='F' AND Terceiro=?"), {c});
        break;
    }
    retomaDaLinha(m);
}

void converte(Movimentos& m, const Atribuicoes& sc)
{
    if (m.elimina())
        elimina(m, sc);

    Selecao s;
    s.tabela = QString::fromLatin1(sc.tabela);
    s.campos = kCampos;
    s.condicao = QStringLiteral("CONVERTIDO='N' AND Valo>0");
    s.condicaoContagem = QStringLiteral(" WHERE CONVERTIDO='N'");

    m.percorre(s, [&](const QVariantList& r) {
        const DefinicoesExecucao& def = m.lancador.definicoes();
        const QString codi = textoDe(r.at(Codi));
        Atribuicao a;
        a.TipoTerceiro = QString::fromLatin1(sc.tipoTerceiro);
        a.NumRegisto = r.at(NumRegisto).toLongLong();
        QString estado = QString::fromUtf8(sc.estado) + textoDe(r.at(Data));
        switch (sc.terceiros) {
        case Terceiros::Clientes:
            a.Terceiro = codigoCliente(codi, def.TamCodCli);
            estado += QStringLiteral(" (") + textoDe(r.at(Num1D)) + QStringLiteral(" - ") + textoDe(r.at(Num1C))
                      + QStringLiteral(")  //    [") + textoDe(r.at(DescD)) + QStringLiteral(" <-> ")
                      + textoDe(r.at(DescC)) + QStringLiteral("]  ");
            break;
        case Terceiros::Fornecedores:
        case Terceiros::OutrosCredores:
            a.Terceiro = sc.terceiros == Terceiros::Fornecedores ? codigoFornecedor(codi, def.TamCodFor)
                                                                 : codigoOutroCredor(codi, def.TamCodFor);
            estado += QStringLiteral(" //    [") + textoDe(r.at(DescD)) + QStringLiteral("]  ");
            break;
        }
        MostraStatus(m.janela, estado);
        LancaAtribuicao(m.lancador, a);
    });
}

} // namespace

void ConverteAtribuicoesClientes(Movimentos& m)
{
    converte(m, {Terceiros::Clientes, "C", "VqCl04", "Atribuições de Clientes -> ",
                 "Eliminando Registos na Tabela de Atribuições de Clientes..."});
}

void ConverteAtribuicoesFornecedores(Movimentos& m)
{
    converte(m, {Terceiros::Fornecedores, "F", "VqFr04", "Atribuições de Fornecedores -> ",
                 "Eliminando Registos na Tabela de Atribuições de Fornecedores..."});
}

void ConverteAtribuicoesOutrosCredores(Movimentos& m)
{
    converte(m, {Terceiros::OutrosCredores, "O", "VqOc04", "Atribuições de Fornecedores OC -> ",
                 "Eliminando Registos na Tabela de Atribuições de Fornecedores OC ..."});
}

} // namespace conv
