#include "passo5.h"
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

// The statements, each on its own: one that fails is added to `falhas` and
// the next one runs. Returns how many statements it ran.
int aplicaOmissoes(Janela& janela, Ligacao& lig, QList<Falha>& falhas)
{
    const Dialecto& d = lig.dialecto();
    janela.progressoMaximo(double(std::size(kOmissoes) + 1));
    for (const Omissao& o : kOmissoes) {
        const QString tabela = QString::fromLatin1(o.tabela);
        const QString coluna = QString::fromLatin1(o.coluna);
        janela.statusFinal(kTitulo + tabela + u'.' + coluna);
        janela.progressoValor(janela.progressoValorAtual() + 1);
        janela.progressoRedesenha();
        janela.cede();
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
        } catch (const ErroBD& e) {
            falhas << Falha{tabela + u'.' + coluna, e};
        }
    }
    return int(std::size(kOmissoes));
}

// One Localizacao row for each location that a product line uses and that is
// not there yet; a Null location is the empty code. Returns how many
// statements it ran.
int criaLocalizacoes(Ligacao& lig, QList<Falha>& falhas)
{
    QStringList codigos;
    try {
        Consulta& c = lig.prepara(QStringLiteral("SELECT DISTINCT Localizacao FROM MovProduto"));
        c.executa();
        while (c.proxima())
            codigos << c.valor(0).toString();
        c.termina();
    } catch (const ErroBD& e) {
        falhas << Falha{QStringLiteral("MovProduto.Localizacao"), e};
        return 1;
    }
    const QString insere = QStringLiteral("INSERT INTO Localizacao (Codigo,Descricao,Utilizador,DataSys) "
                                          "SELECT ?,?,?,%1 WHERE NOT EXISTS (SELECT 1 FROM Localizacao WHERE Codigo=?)")
                               .arg(lig.dialecto().agora());
    for (const QString& codigo : codigos) {
        try {
            lig.executa(insere, {codigo, QStringLiteral("Localização ") + codigo, QStringLiteral("00"), codigo});
        } catch (const ErroBD& e) {
            falhas << Falha{QStringLiteral("Localizacao '") + codigo + u'\'', e};
        }
    }
    return int(codigos.size());
}

} // namespace

void cmdLimpaNulos_Click(Janela& janela)
{
    QList<Falha> falhas;
    int instrucoes = 0;
    {
        Ligacao lig;
        if (!AbreLigacao(janela, lig, janela.servidor(), janela.baseDados(), janela.login(), janela.password(), 120,
                         60, false))
            return;
        comecaPasso5(janela, QStringLiteral("Verificação de campos vazios"));
        janela.ocupado(true);
        instrucoes = aplicaOmissoes(janela, lig, falhas);
        janela.statusFinal(kTitulo + QStringLiteral("Localizacao"));
        janela.cede();
        instrucoes += criaLocalizacoes(lig, falhas);
        janela.ocupado(false);
    }
    if (falhas.isEmpty()) {
        janela.statusFinal(QStringLiteral("Verificação terminada."));
        janela.mensagem(QStringLiteral("Verificação terminada."), Janela::Icone::Informacao);
        return;
    }
    // A failure is never told as the end of the check: one error box, with
    // the first failure's number, description and hint, and what was left
    // unfilled (every statement ran on its own, the others may have worked).
    QStringList campos;
    for (const Falha& f : falhas)
        campos << f.campo;
    janela.mensagem(textoErro(falhas.first().erro) + kCrLf + kCrLf
                        + (falhas.size() == instrucoes
                               ? QStringLiteral("Nenhum campo vazio foi preenchido.")
                               : QStringLiteral("Não foi possível preencher: ") + campos.join(QStringLiteral(", "))
                                     + u'.'),
                    Janela::Icone::Critico);
}

} // namespace conv
