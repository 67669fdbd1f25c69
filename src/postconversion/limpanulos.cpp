#include "passo5.h"
#include "interrupcao.h"
#include "frame/erros.h"
#include "frame/main.h"
#include <iterator>

namespace conv {

namespace {

const QString kCrLf = QStringLiteral("\r\n");
// The progress label's first words, the table and column being filled after.
const QString kTitulo = QStringLiteral("Verificação de campos vazios -> ");

// One default: `coluna` of `tabela` takes `valor` (bound) or, when `valor`
// is Null, the expression `expressao`, on the rows that `condicao` selects.
struct Omissao {
    const char* tabela;
    const char* coluna;
    const char* valor;
    const char* condicao;
    enum { Valor, SemNumero, Numero } expressao = Valor;
};

// In the order they run: a supplier document with neither number gets "S/N"
// and its year in both, since its own number is filled first.
const Omissao kOmissoes[] = {
    {"Clientes", "Grupo", "000", "Grupo=''"},
    {"Clientes", "Familia", "000", "Familia=''"},
    {"Clientes", "Subfamilia", "000", "Subfamilia=''"},
    {"Clientes", "CodPost", "0000000000", "CodPost=''"},
    {"Clientes", "Vendedor", "01", "Vendedor=''"},
    {"Fornece", "Grupo", "000", "Grupo=''"},
    {"Fornece", "Familia", "000", "Familia=''"},
    {"Fornece", "Subfamilia", "000", "Subfamilia=''"},
    {"Fornece", "CodPost", "0000000000", "CodPost=''"},
    {"Produtos", "Grupo", "000", "Grupo=''"},
    {"Produtos", "Familia", "000", "Familia=''"},
    {"Produtos", "Subfamilia", "000", "Subfamilia=''"},
    {"Produtos", "UnidadeCompra", "Uni", "UnidadeCompra=''"},
    {"Produtos", "UnidadeVenda", "Uni", "UnidadeVenda=''"},
    {"MovCliente", "Armazem", "001", "Armazem=''"},
    {"MovCliente", "Vendedor", "01", "Vendedor=''"},
    {"MovCliente", "Numero", nullptr, "Numero=''", Omissao::SemNumero},
    {"MovFornece", "Armazem", "001", "Armazem=''"},
    {"MovFornece", "Numero", nullptr, "Numero=''", Omissao::SemNumero},
    {"MovFornece", "NumeroFor", nullptr, "NumeroFor=''", Omissao::Numero},
    {"MovProduto", "PMCusto", nullptr, "PMCusto IS NULL"},
    {"MovProduto", "UPCompra", nullptr, "UPCompra IS NULL"},
    {"MovProduto", "UPCusto", nullptr, "UPCusto IS NULL"},
    {"MovProduto", "Vendedor", "01", "Aplic='FC' AND Vendedor=''"},
    {"MovProduto", "Unidade", "Uni", "Unidade=''"},
    {"MovProduto", "Armazem", "001", "Armazem=''"},
    {"MovProduto", "Localizacao", "0", "Localizacao=''"},
};

// What a statement could not fill, and why.
struct Falha {
    QString campo; // "Tabela.Coluna", or the location code's row
    ErroBD erro;
};

// How a run went: the statements that worked, those that failed, those it
// did not reach (after a failure that the next statement would meet as well,
// nothing more is tried), and whether the operator interrupted it.
struct Execucao {
    int feitas = 0;
    QList<Falha> falhas;
    QStringList porFazer;
    bool interrompida = false;

    // A statement on `campo` that failed with `e`; false when the run stops
    // there.
    bool falhou(Janela& janela, const QString& campo, const ErroBD& e)
    {
        // A lock the operator gave up waiting for: an interruption, not a
        // failure of the field.
        if (esperaInterrompida(janela, e)) {
            interrompida = true;
            return false;
        }
        falhas << Falha{campo, e};
        return !falhaDaLigacao(e);
    }
};

QString campoDe(const Omissao& o)
{
    return QString::fromLatin1(o.tabela) + u'.' + QString::fromLatin1(o.coluna);
}

const QString kLocalizacao = QStringLiteral("Localizacao");

// The statements, each on its own: one that fails is added to the failures
// and the next one runs, unless the failure is one the next would meet too.
// The operator's request to interrupt is honoured between statements, each
// committed whole. False when the run stops.
bool aplicaOmissoes(Janela& janela, Ligacao& lig, Execucao& x)
{
    const Dialecto& d = lig.dialecto();
    janela.progressoMaximo(double(std::size(kOmissoes) + 1));
    for (std::size_t i = 0; i < std::size(kOmissoes); ++i) {
        const Omissao& o = kOmissoes[i];
        const QString tabela = QString::fromLatin1(o.tabela);
        const QString coluna = QString::fromLatin1(o.coluna);
        mostraPasso5(janela, kTitulo + tabela + u'.' + coluna);
        janela.progressoValor(janela.progressoValorAtual() + 1);
        janela.progressoRedesenha();
        janela.cede();
        if (janela.interrupcaoPedida()) {
            x.interrompida = true;
            return false;
        }
        QString valor = QStringLiteral("?");
        QVariantList valores;
        switch (o.expressao) {
        case Omissao::Valor:
            // The three price columns take 0.
            valores << (o.valor ? QVariant(QString::fromLatin1(o.valor)) : QVariant(0));
            break;
        case Omissao::SemNumero:
            valor = d.junta(QStringLiteral("'S/N'"), QStringLiteral("Ano"));
            break;
        case Omissao::Numero:
            valor = QStringLiteral("Numero");
            break;
        }
        try {
            lig.executa(QStringLiteral("UPDATE %1 SET %2=%3 WHERE %4").arg(tabela, coluna, valor,
                                                                           QString::fromLatin1(o.condicao)),
                        valores);
            ++x.feitas;
        } catch (const ErroBD& e) {
            if (!x.falhou(janela, tabela + u'.' + coluna, e)) {
                for (std::size_t j = i + 1; j < std::size(kOmissoes); ++j)
                    x.porFazer << campoDe(kOmissoes[j]);
                x.porFazer << kLocalizacao;
                return false;
            }
        }
    }
    return true;
}

// One Localizacao row for each location that a product line uses and that is
// not there yet; a Null location is the empty code.
void criaLocalizacoes(Janela& janela, Ligacao& lig, Execucao& x)
{
    QStringList codigos;
    try {
        Consulta& c = lig.prepara(QStringLiteral("SELECT DISTINCT Localizacao FROM MovProduto"));
        c.executa();
        while (c.proxima())
            codigos << c.valor(0).toString();
        c.termina();
    } catch (const ErroBD& e) {
        x.falhou(janela, QStringLiteral("MovProduto.Localizacao"), e);
        return;
    }
    const QString insere = QStringLiteral("INSERT INTO Localizacao (Codigo,Descricao,Utilizador,DataSys) "
                                          "SELECT ?,?,?,%1 WHERE NOT EXISTS (SELECT 1 FROM Localizacao WHERE Codigo=?)")
                               .arg(lig.dialecto().agora());
    for (const QString& codigo : std::as_const(codigos)) {
        janela.cede();
        if (janela.interrupcaoPedida()) {
            x.interrompida = true;
            return;
        }
        try {
            lig.executa(insere, {codigo, QStringLiteral("Localização ") + codigo, QStringLiteral("00"), codigo});
            ++x.feitas;
        } catch (const ErroBD& e) {
            if (!x.falhou(janela, QStringLiteral("Localizacao '") + codigo + u'\'', e)) {
                if (!x.interrompida)
                    x.porFazer << kLocalizacao;
                return;
            }
        }
    }
}

} // namespace

void cmdLimpaNulos_Click(Janela& janela)
{
    Execucao x;
    {
        Ligacao lig;
        if (!AbreLigacao(janela, lig, janela.servidor(), janela.baseDados(), janela.login(), janela.password(), 120,
                         60, false))
            return;
        comecaPasso5(janela, QStringLiteral("Verificação de campos vazios"));
        janela.ocupado(true);
        if (aplicaOmissoes(janela, lig, x)) {
            mostraPasso5(janela, kTitulo + kLocalizacao);
            janela.cede();
            criaLocalizacoes(janela, lig, x);
        }
        janela.ocupado(false);
    }
    if (x.interrompida) {
        // What was filled stays: each statement is whole, and a new press
        // fills only what is still empty.
        QString detalhe = QStringLiteral("Os campos já preenchidos ficam; a 1ª Execução, repetida, preenche os "
                                         "restantes.");
        // What failed before the request is still told.
        if (!x.falhas.isEmpty()) {
            QStringList campos;
            for (const Falha& f : std::as_const(x.falhas))
                campos << f.campo;
            detalhe += kCrLf + kCrLf + QStringLiteral("Antes da interrupção, não foi possível preencher: ")
                       + campos.join(QStringLiteral(", ")) + u'.' + kCrLf + textoErro(x.falhas.first().erro);
        }
        avisaInterrupcaoNaPagina(janela, QStringLiteral("Verificação de campos vazios interrompida."), detalhe);
        return;
    }
    if (x.falhas.isEmpty()) {
        mostraPasso5(janela, QStringLiteral("Verificação terminada."));
        janela.mensagem(QStringLiteral("Verificação terminada."), Janela::Icone::Informacao);
        return;
    }
    // A failure is never told as the end of the check: one error box, with
    // the first failure's number, description and hint, and what was left
    // unfilled (every statement ran on its own, the others may have worked;
    // after a failure that the next statement would meet too, none ran).
    QStringList campos;
    for (const Falha& f : std::as_const(x.falhas))
        campos << f.campo;
    campos << x.porFazer;
    // The run ends in its own box, outside the error trap: the page's label
    // must stop saying it is still at work.
    paragemPasso5PorErro(janela);
    janela.mensagem(textoErro(x.falhas.first().erro) + kCrLf + kCrLf
                        + (x.feitas == 0
                               ? QStringLiteral("Nenhum campo vazio foi preenchido.")
                               : QStringLiteral("Não foi possível preencher: ") + campos.join(QStringLiteral(", "))
                                     + u'.'),
                    Janela::Icone::Critico);
}

} // namespace conv
