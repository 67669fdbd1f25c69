#include "seccoes.h"
#include "terceiros.h"
#include "frame/main.h"
#include "masters/formas.h"
#include "masters/passagem.h"
#include "posting/documentos.h"
#include "posting/linhasproduto.h"

namespace conv {

namespace {

// The fields of VqFr03 and VqOc03 the sections read, in the order of `Campo`.
enum Campo { NumRegisto, Codi, Num2, Tipo, Num1, Data, Venc, Desc, NCon, Obse, Mer1, Iva1 = Mer1 + 4,
             Valo = Iva1 + 4, Pago };
const QStringList kCampos{"NumRegisto", "Codi", "Num2", "Tipo", "Num1", "Data", "Venc", "Desc", "NCon",
                          "Obse", "Mer1", "Mer2", "Mer3", "Mer4", "Iva1", "Iva2", "Iva3", "Iva4", "Valo", "Pago"};

const QString kVazio = QStringLiteral("");

// The delete step: every supplier document (other creditors' and opening
// balances included) and every supplier-side product movement; then the
// staging rows they came from, other creditors' too, so that their own row
// converts them again (the supplier lines but those a client document took,
// whose rows stay).
void elimina(Movimentos& m)
{
    m.mostraEliminando();
    m.destino.executa(QStringLiteral("DELETE FROM MovFornece"));
    m.destino.executa(QStringLiteral("DELETE FROM MovProduto WHERE Aplic='FF'"));
    m.destino.executa(QStringLiteral("DELETE FROM MovProduto WHERE Aplic='ST' AND CliFor='F'"));
    retomaDaLinha(m);
}

// What sets the two sections apart.
struct Seccao {
    QString tabela;     // VqFr03 or VqOc03
    QChar prefixo;      // of the type key
    QString titulo;     // of the status line
    bool outroCredor;   // "OC" codes, no product lines, a missing supplier ends the section
};

// Converts the supplier documents of `sec.tabela`: each renumbered in its
// type's series, its legacy number kept in NumeroFor, its MovFornece row
// written here and, for suppliers, its product lines posted.
void converte(Movimentos& m, const Seccao& sec)
{
    const Dialecto& passagem = m.origem.dialecto();
    const Dialecto& destino = m.destino.dialecto();
    // Whether the document still has product lines of its own date to post.
    Consulta& linhas = m.origem.prepara(passagem.primeiros(
        1, QStringLiteral("NumRegisto FROM VqPr03%1 WHERE Forn=? AND CONVERTIDO='N' AND Num3=? AND Num1=? AND Data=?")
               .arg(passagem.semBloqueio())));
    Consulta& fornecedor = m.destino.prepara(destino.primeiros(
        1, QStringLiteral("Descricao,Morada,Local,CodPost,Deferencia FROM Fornece%1 WHERE Codigo=?")
               .arg(destino.semBloqueio())));
    const int tamCodFor = m.lancador.definicoes().TamCodFor;

    Selecao s;
    s.tabela = sec.tabela;
    s.campos = kCampos;
    s.condicao = QStringLiteral("CONVERTIDO='N' AND Codi<>'' AND Valo>0");
    s.ordem = QStringList{"Num1", "Tipo"};

    m.percorre(s, [&](const QVariantList& r) {
        const std::optional<DatasDocumento> datas =
            datasDocumento(m.janela, s.tabela, r.at(NumRegisto), r.at(Data), r.at(Venc));
        if (!datas)
            return;
        const QString codi = textoDe(r.at(Codi));
        const QString codigo = sec.outroCredor ? codigoOutroCredor(codi, tamCodFor) : codigoFornecedor(codi, tamCodFor);
        TipoDocumento tipo =
            leTipoDocumento(m.lancador, chaveTipoMovimento(sec.prefixo, {textoDe(r.at(Num2)), textoDe(r.at(Tipo))}));
        const bool comLinhas =
            !sec.outroCredor && temLinha(linhas, {r.at(Codi), r.at(Num2), r.at(Num1), r.at(Data)});
        if (tipo.encontrado() && comLinhas && tipo.modulo == QStringLiteral("FO"))
            promoveTipo(m.lancador, tipo, QStringLiteral("FO"), QStringLiteral("FF"), QStringLiteral("MovFornece"));
        const QString numeroFor = r.at(Num1).isNull() ? QStringLiteral("S/Número") : textoDe(r.at(Num1)).trimmed();
        const QString data = datas->dataTexto();
        if (!tipo.encontrado()) {
            // No type, no number of its series either: the line names the
            // document by the supplier's own number.
            EscreveRelatorio(m.janela, QStringLiteral("Tipo de Movimento não Encontrado-> ") + tipo.chave
                                           + QStringLiteral(" nº ") + numeroFor);
            return;
        }
        QString estado = sec.titulo + tipo.codigo + QStringLiteral(" // ") + data + QStringLiteral(" // ") + numeroFor;
        if (!sec.outroCredor)
            estado += QStringLiteral("\r\n") + textoDe(r.at(Desc));
        MostraStatus(m.janela, estado);

        NovaLinha n;
        n.poe("Codigo", codigo);
        fornecedor.executa({codigo});
        const bool existe = fornecedor.proxima();
        if (existe) {
            n.poe("Descricao", fornecedor.valor(0));
            n.poe("Morada", fornecedor.valor(1));
            n.poe("Local", fornecedor.valor(2));
            n.poe("CodPostal", fornecedor.valor(3));
            n.poe("Deferencia", fornecedor.valor(4));
        }
        fornecedor.termina();
        if (!existe) {
            EscreveRelatorio(m.janela, QStringLiteral("Fornecedor não Encontrado-> ") + codigo
                                           + QStringLiteral(" no Doc nº ") + tipo.proximoNumero + QStringLiteral(" Dt: ")
                                           + data);
            if (sec.outroCredor) {
                // The documents of an other creditor that the target lacks
                // wait for it, and so do all after them.
                m.janela.mensagem(QStringLiteral("Vai ser cancelada operação para esta tabela"),
                                  Janela::Icone::Informacao);
                m.interrompe();
                return;
            }
        }
        n.poe("Contribuinte", textoDe(r.at(NCon)).trimmed());
        n.poe("Tipo", tipo.codigo);
        n.poe("Data", datas->data);
        n.poe("DataFor", datas->data);
        n.poe("DataVenc", datas->vencimento);
        n.poe("CondPag", datas->dias);
        n.poe("Numero", tipo.proximoNumero);
        n.poe("NumeroFor", numeroFor);
        n.poe("Ano", datas->ano());
        n.poe("Afecta", tipo.afectaFor);
        n.poe("Modulo", tipo.modulo);
        n.poe("Observa", r.at(Obse).isNull() ? kVazio : textoDe(r.at(Obse)));
        n.poe("ObservaExt", textoDe(r.at(Desc)));
        n.poe("PagaComo", kVazio);
        ValoresDocumento v;
        for (int k = 0; k < 4; ++k) {
            v.Valor[k] = Quantia::deVariant(r.at(Mer1 + k));
            v.ValIva[k] = Quantia::deVariant(r.at(Iva1 + k));
        }
        v.TotalDoc = Quantia::deVariant(r.at(Valo));
        v.SaldoDoc = v.TotalDoc - Quantia::deVariant(r.at(Pago));
        // An other creditor's document keeps Valor the sum of its bases.
        poeValoresDocumento(m.lancador, n, v, QStringLiteral("C"), !sec.outroCredor);
        poeConstantesDocumento(m.lancador, n);
        n.poe("ProcessouGuiasCli", kVazio);
        n.poe("NumCheque", kVazio);
        n.poe("AlterouTotalizadores", QStringLiteral("N"));
        n.poe("ConfPassa", 5);
        n.poe("Hash", QStringLiteral("0"));
        n.poe("HashControl", QStringLiteral("1"));
        n.poe("NotaCertificacao", QStringLiteral("Cópia do documento original"));
        m.lancador.insercoes.insere(QStringLiteral("MovFornece"), n);
        m.lancador.sobeNumero(tipo.codigo, tipo.proximoNumero);
        m.lancador.marca(s.tabela, r.at(NumRegisto).toLongLong());

        if (comLinhas) {
            LinhasProduto a;
            a.Tipo = tipo.codigo;
            a.Numero = tipo.proximoNumero;
            a.Data = data;
            a.Ano = datas->ano();
            a.Terceiro = codigo;
            a.CliFor = QStringLiteral("F");
            a.Num1 = textoDe(r.at(Num1));
            a.Num3 = textoDe(r.at(Num2));
            a.CodTerceiro = codi;
            a.Aplic = tipo.modulo;
            a.AfectaCli = tipo.afectaCli;
            a.AfectaFor = tipo.afectaFor;
            a.AfectaStk = tipo.afectaStk;
            LancaLinhasProduto(m.lancador, a);
        }
    });
}

} // namespace

void ConverteMovFornecedores(Movimentos& m)
{
    if (m.elimina())
        elimina(m);
    converte(m, {QStringLiteral("VqFr03"), u'F', QStringLiteral("Movimentos de Fornecedores -> "), false});
}

void ConverteMovOutrosCredores(Movimentos& m)
{
    // No delete step of its own: the supplier row's delete removes these
    // documents and sets their staging rows pending again.
    converte(m, {QStringLiteral("VqOc03"), u'O', QStringLiteral("Movimentos de Outros Credores -> "), true});
}

} // namespace conv
