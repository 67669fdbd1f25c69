/*
 * Turns the typed directory into the list of DBF files that step 2 works from. A change of path
 * reads the directory, empties the window's list and adds one row per file found, looking each
 * name up in a fixed table to decide its description and whether it starts ticked. The directory
 * listing also serves step 2 by itself, when it checks that the obligatory files are there. The
 * ticks matter later: step 2 checks and copies ticked rows alone.
 */
#include "ficheirosdbf.h"
#include <QDir>
#include <QFileInfo>

namespace conv {

const QList<FicheiroConhecido>& ficheirosConhecidos()
{
    // Built at the first call and kept until the program ends, so the returned reference stays
    // valid. Names must be in upper case with their extension, or the lookup below never matches
    // them. The order here does not affect the window's list, which follows the directory's.
    static const QList<FicheiroConhecido> l = {
        {QStringLiteral("VQCL01.DBF"), QStringLiteral("Fichas de Clientes")},
        {QStringLiteral("VQFR01.DBF"), QStringLiteral("Fichas de Fornecedores")},
        {QStringLiteral("VQOC01.DBF"), QStringLiteral("Fichas de Outros Credores")},
        {QStringLiteral("VQPR01.DBF"), QStringLiteral("Fichas de Produtos")},
        {QStringLiteral("VQBC01.DBF"), QStringLiteral("Fichas de Bancos")},
        {QStringLiteral("VQCX01.DBF"), QStringLiteral("Fichas de Caixas")},
        {QStringLiteral("VQCL03.DBF"), QStringLiteral("Movimentos de Clientes")},
        {QStringLiteral("VQFR03.DBF"), QStringLiteral("Movimentos de Fornecedores")},
        {QStringLiteral("VQOC03.DBF"), QStringLiteral("Movimentos de Outros Credores")},
        {QStringLiteral("VQPR03.DBF"), QStringLiteral("Movimentos de Produtos")},
        {QStringLiteral("VQBC03.DBF"), QStringLiteral("Movimentos de Bancos")},
        {QStringLiteral("VQCX03.DBF"), QStringLiteral("Movimentos de Caixas")},
        {QStringLiteral("VQCL02.DBF"), QStringLiteral("Saldos Iniciais de Clientes")},
        {QStringLiteral("VQFR02.DBF"), QStringLiteral("Saldos Iniciais de Fornecedores")},
        {QStringLiteral("VQOC02.DBF"), QStringLiteral("Saldos Iniciais de Outros Credores")},
        {QStringLiteral("VQPR02.DBF"), QStringLiteral("Saldos Iniciais de Produtos")},
        {QStringLiteral("VQBC02.DBF"), QStringLiteral("Saldos Iniciais de Bancos")},
        {QStringLiteral("VQCX02.DBF"), QStringLiteral("Saldos Iniciais de Caixas")},
        {QStringLiteral("VQBC04.DBF"), QStringLiteral("Movimentos de Pré-datados")},
        {QStringLiteral("VQCL04.DBF"), QStringLiteral("Atribuições de Clientes")},
        {QStringLiteral("VQFR04.DBF"), QStringLiteral("Atribuições de Fornecedores")},
        {QStringLiteral("VQOC04.DBF"), QStringLiteral("Atribuições de Outros Credores")},
        {QStringLiteral("VQPR10.DBF"), QStringLiteral("Movimentos de Guias")},
        {QStringLiteral("VQPR11.DBF"), QStringLiteral("Movimentos de Obras")},
        {QStringLiteral("VQPR16.DBF"), QStringLiteral("Encomendas a Fornecedores")},
        {QStringLiteral("VQGI05.DBF"), QStringLiteral("Movimentos de PONTOS")},
        {QStringLiteral("VQVD01.DBF"), QStringLiteral("Tabela de Vendedores")},
        {QStringLiteral("VQTB02.DBF"), QStringLiteral("Tabela de Famílias de Clientes")},
        {QStringLiteral("VQTB04.DBF"), QStringLiteral("Tabela de Cond. Pagamento")},
        {QStringLiteral("VQTB05.DBF"), QStringLiteral("Tabela de Formas de Pagamento")},
        {QStringLiteral("VQTB06.DBF"), QStringLiteral("Tabela de Descontos (Tabelados)")},
        {QStringLiteral("VQTB09.DBF"), QStringLiteral("Tabela de IVA")},
        {QStringLiteral("VQTB10.DBF"), QStringLiteral("Tabela de Grupos de Produtos")},
        {QStringLiteral("VQTB11.DBF"), QStringLiteral("Tabela de Familia de Produtos")},
        {QStringLiteral("VQTB13.DBF"), QStringLiteral("Tabela de Armazéns")},
    };
    return l;
}

QStringList ficheirosDbf(const QString& caminho)
{
    // An empty text would name the working directory: it lists nothing.
    if (caminho.trimmed().isEmpty() || !QFileInfo(caminho).isDir())
        return {};
    // Name filters ignore case unless QDir::CaseSensitive is given, so "*.dbf" also finds
    // "VQCL01.DBF". The names come back without the path and in the folder's own case.
    return QDir(caminho).entryList({QStringLiteral("*.dbf")}, QDir::Files | QDir::Hidden, QDir::Name | QDir::IgnoreCase);
}

void txtCaminho_Change(Janela& janela)
{
    const QStringList nomes = ficheirosDbf(janela.caminhoDbf());
    janela.cede();
    // Cleared even when no file was found, so that rows of the former directory do not stay beside
    // the new path.
    janela.ficheirosLimpa();
    for (const QString& nome : nomes) {
        QString descricao;
        bool conhecido = false;
        // For the comparison only: "VqCl01.dbf" matches "VQCL01.DBF" and gets "Fichas de
        // Clientes", while its row keeps the folder's spelling.
        const QString maiusculas = nome.toUpper();
        for (const FicheiroConhecido& f : ficheirosConhecidos()) {
            if (f.nome == maiusculas) {
                descricao = f.descricao;
                conhecido = true;
            }
        }
        // A name not in the table is still listed, with an empty description and unticked, so the
        // operator can choose it.
        janela.ficheirosAdiciona(nome, descricao, conhecido);
    }
}

} // namespace conv
