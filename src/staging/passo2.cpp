#include "passo2.h"
#include "copiadbf.h"
#include "ficheirosdbf.h"
#include "frame/catalogo.h"
#include "frame/diario.h"
#include "frame/erros.h"
#include "frame/main.h"
#include "frame/tipomov.h"
#include <QFileInfo>
#include <QMap>
#include <QSet>
#include <algorithm>

namespace conv {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

struct SementeIva {
    const char* codigo;
    const char* descricao;
    int taxa;
    const char* zona;
    const char* compraVenda;
};

// A 20% sales row was once meant to go with these under code '23', which the
// 19% sales row holds, so it never reached a database; it is left out.
const SementeIva kSementesIva[] = {
    {"13", "Iva 13% Compras (A)", 13, "A", "C"}, {"15", "Iva 15% Compras (A)", 15, "A", "C"},
    {"17", "Iva 17% Compras (C)", 17, "C", "C"}, {"19", "Iva 19% Compras (C)", 19, "C", "C"},
    {"21", "Iva 21% Compras (C)", 21, "C", "C"}, {"18", "Iva 12% Compras (A)", 12, "A", "C"},
    {"14", "Iva 13% Vendas (A)", 13, "A", "V"},  {"16", "Iva 15% Vendas (A)", 15, "A", "V"},
    {"20", "Iva 12% Vendas (A)", 12, "A", "V"},  {"22", "Iva 17% Vendas (A)", 17, "C", "V"},
    {"23", "Iva 19% Vendas (A)", 19, "C", "V"},  {"24", "Iva 21% Vendas (A)", 21, "C", "V"},
};

struct SementeTipo {
    const char* codigo;
    const char* descricao;
    const char* modulo;
    const char* afectaStk;
};

const SementeTipo kSementesTipo[] = {
    {"SOB", "Saida para Obras", "ST", "S+"},
    {"DOB", "Devolução de Obras", "ST", "S-"},
    {"TFC", "Talão / Factura (9012)", "ST", "S+"},
    {"DTF", "Dev. Talão / Factura (9013)", "ST", "S-"},
    {"GR+", "Guia de Remessa(9005)", "FC", "S+"},
    {"GR-", "Dev. Guia de Remessa (9009)", "ST", "S-"},
    {"AE+", "Acerto de Inconsistencia (E+)", "ST", "E+"},
    {"AE-", "Acerto de Inconsistencia (E-)", "ST", "E-"},
    {"AS+", "Acerto de Inconsistencia (S+)", "ST", "S+"},
    {"AS-", "Acerto de Inconsistencia (S-)", "ST", "S-"},
};

void semeiaDestino(Ligacao& destino)
{
    const Dialecto& d = destino.dialecto();
    const QString contaIva = QStringLiteral("SELECT COUNT(*) AS MConta FROM TabIva WHERE Codigo=?");
    const QString insereIva =
        QStringLiteral("INSERT INTO TabIva (Codigo,Descricao,Taxa,Zona,Incluido,CompraVenda,Utilizador,DataSys,"
                       "CodIvaContabil,IvaServicos,IvaPortes,ConfPassa,TaxaInerente,Situacao,Saft_TipoImposto,"
                       "Saft_TipoImpostoDescricao,Saft_TipoTaxa,Saft_TipoTaxaDescricao) "
                       "VALUES (?,?,?,?,0,?,'00',%1,'',0,0,0,0,'B','','','','')")
            .arg(d.agora());
    for (const SementeIva& s : kSementesIva) {
        const QString codigo = QString::fromUtf8(s.codigo);
        if (DevolveValorSQL(destino, contaIva, QStringLiteral("MConta"), true, {codigo}).toLongLong() == 0)
            destino.executa(insereIva, {codigo, QString::fromUtf8(s.descricao), s.taxa, QString::fromUtf8(s.zona),
                                        QString::fromUtf8(s.compraVenda)});
    }
    const QString na = QStringLiteral("NA");
    for (const SementeTipo& t : kSementesTipo)
        CriaTipoMov(destino, QStringLiteral(""), QString::fromUtf8(t.codigo), QString::fromUtf8(t.descricao),
                    QString::fromUtf8(t.modulo), QString::fromUtf8(t.afectaStk), na, na, na, na, 0, 6);
    const QString contaGrupo = QStringLiteral("SELECT COUNT(*) AS MConta FROM TabGrupoFor WHERE Codigo=?");
    const QString insereGrupo =
        QStringLiteral("INSERT INTO TabGrupoFor (Codigo,Descricao,Utilizador,DataSys,ConfPassa) VALUES (?,?,'00',%1,6)")
            .arg(d.agora());
    const std::pair<QString, QString> grupos[] = {{QStringLiteral("001"), QStringLiteral("Fornecedores")},
                                                  {QStringLiteral("002"), QStringLiteral("Outros Credores")}};
    for (const auto& [codigo, descricao] : grupos) {
        if (DevolveValorSQL(destino, contaGrupo, QStringLiteral("MConta"), true, {codigo}).toLongLong() == 0)
            destino.executa(insereGrupo, {codigo, descricao});
    }
}

constexpr Janela::Pagina kPagina = Janela::Pagina::Passo2;

// Step 2 tells what it is doing on its own page, where it was pressed.
void mostraEstado(Janela& janela, const QString& texto)
{
    janela.estadoPagina(kPagina, texto);
    janela.cede();
}

// The statements of the preparation for step 3, which the bar counts.
constexpr int kPassosPreparacao = 5;

void mostraPreparacao(Janela& janela, int passo)
{
    janela.progressoValor(passo);
    janela.progressoDica(QStringLiteral("%1/%2").arg(passo).arg(kPassosPreparacao));
    janela.progressoRedesenha();
}

// The preparation begins: the bar counts its statements, the last file's
// rows no longer.
void comecaPreparacao(Janela& janela)
{
    janela.progressoMaximo(kPassosPreparacao);
    mostraPreparacao(janela, 0);
    mostraEstado(janela, QStringLiteral("Preparação da base de passagem"));
}

// Prepares the copy for step 3; false when the operator asked to interrupt
// first. The request is looked at before each statement: an index on a
// million product lines takes seconds, and the statements before it are not
// undone (the copy stays unfinished all the same).
bool preparaPassagem(Janela& janela, Ligacao& passagem)
{
    int passo = 0;
    const auto interrompida = [&janela, &passo] {
        mostraPreparacao(janela, passo++);
        janela.cede();
        return janela.interrupcaoPedida();
    };
    const Dialecto& d = passagem.dialecto();
    const QString equivalencia = d.tipoTexto(3) + QStringLiteral(" NULL");
    for (const QString& tabela : {QStringLiteral("VqTb10"), QStringLiteral("VqTb11")}) {
        if (interrompida())
            return false;
        passagem.executa(d.adicionaColuna(tabela, QStringLiteral("Equivalencia"), equivalencia));
    }
    if (interrompida())
        return false;
    // Each index sorts every product line's key in one go: sent as it is, so
    // that the window keeps answering while the engine sorts.
    passagem.executaDirecto(QStringLiteral("CREATE %1INDEX %2 ON %3 (%4 ASC,%5 ASC,%6 ASC,%7 ASC,%8 ASC)")
                         .arg(d.sqlite() ? QString() : QStringLiteral("NONCLUSTERED "),
                              d.cita(QStringLiteral("Clie_Convertido_Num3_Num2_Num1")), d.cita(QStringLiteral("VQPR03")),
                              d.cita(QStringLiteral("CLIE")), d.cita(QStringLiteral("CONVERTIDO")),
                              d.cita(QStringLiteral("NUM3")), d.cita(QStringLiteral("NUM2")),
                              d.cita(QStringLiteral("NUM1"))));
    // The lines of one document by its number, whatever its party, and a
    // supplier's among them: the movement converter looks them up for every
    // document it posts, and a number recurs across parties and series, the
    // more the larger the company. A file without FORN keeps the index by
    // number alone.
    bool comFornecedor = true;
    try {
        passagem.valor(QStringLiteral("SELECT %1 FROM %2 WHERE 1=0")
                           .arg(d.cita(QStringLiteral("FORN")), d.cita(QStringLiteral("VQPR03"))));
    } catch (const ErroBD&) {
        comFornecedor = false;
    }
    QString colunas = d.cita(QStringLiteral("NUM1")) + QStringLiteral(" ASC,") + d.cita(QStringLiteral("CONVERTIDO"))
                      + QStringLiteral(" ASC");
    if (comFornecedor)
        colunas += u',' + d.cita(QStringLiteral("FORN")) + QStringLiteral(" ASC");
    if (interrompida())
        return false;
    passagem.executaDirecto(QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)")
                                .arg(d.sqlite() ? QString() : QStringLiteral("NONCLUSTERED "),
                                     d.cita(comFornecedor ? QStringLiteral("Num1_Convertido_Forn")
                                                          : QStringLiteral("Num1_Convertido")),
                                     d.cita(QStringLiteral("VQPR03")), colunas));
    if (interrompida())
        return false;
    indexaDocumentos(passagem);
    mostraPreparacao(janela, kPassosPreparacao);
    return true;
}

// The files whose staging tables step 2 prepares for step 3 at its end (the
// page names them as obligatory). A company may lack any other file.
const char* const kObrigatorios[] = {"VqTb10", "VqTb11", "VqPr03"};

const QString kNadaAlterado = QStringLiteral("Nada foi alterado: ");

// The sign that the staging copy is unfinished: a table made in the staging
// database as soon as it is created, before anything is copied into it, and
// dropped only when the copy has ended well. Step 2 stopped by an error, by
// the operator or by the end of the process leaves it there, and step 3
// refuses such a copy. No DBF file may give a table of its name.
const QString kCopiaPorTerminar = QStringLiteral("CopiaPorTerminar");

// Whether the staging database holds an unfinished copy, asked of its
// catalogue: it holds the sign, or it holds no table at all. Creating a
// database and making a table in it cannot be one step, so a step 2 stopped
// between the two (the process ended, the login to the new database refused)
// leaves a database without the sign; having no table, it is no copy step 2
// finished, which always holds the obligatory files' tables. A staging
// database made before the sign existed, or by hand, has tables and no sign,
// and that is no error to meet.
bool copiaPorTerminar(Ligacao& passagem)
{
    const QString sql =
        passagem.sqlite()
            ? QStringLiteral("SELECT COUNT(*) AS Tabelas, SUM(CASE WHEN name=? COLLATE NOCASE THEN 1 ELSE 0 END) "
                             "AS Sinal FROM sqlite_master WHERE type='table' AND name NOT LIKE 'sqlite%'")
            : QStringLiteral("SELECT COUNT(*) AS Tabelas, SUM(CASE WHEN name=? THEN 1 ELSE 0 END) AS Sinal "
                             "FROM sys.tables");
    Consulta& c = passagem.prepara(sql);
    c.executa({kCopiaPorTerminar});
    // A catalogue that gives no row at all tells nothing.
    if (!c.proxima()) {
        c.termina();
        return false;
    }
    const qint64 tabelas = c.valor(0).toLongLong();
    const qint64 sinal = c.valor(1).toLongLong();
    c.termina();
    return tabelas == 0 || sinal > 0;
}

// Whether the list row named `nome` is obligatory file `obrigatorio` (the
// list gives the names as the folder does, in any case, with ".dbf").
bool eObrigatorio(const QString& nome, const char* obrigatorio)
{
    return tabelaDoFicheiro(nome.trimmed()) == QString::fromLatin1(obrigatorio).toUpper();
}

// The obligatory files that the DBF directory does not hold, by name.
QStringList obrigatoriosEmFalta(const QString& caminho)
{
    const QStringList presentes = ficheirosDbf(caminho);
    QStringList falta;
    for (const char* o : kObrigatorios) {
        const bool presente =
            std::any_of(presentes.begin(), presentes.end(), [o](const QString& f) { return eObrigatorio(f, o); });
        if (!presente)
            falta << QString::fromLatin1(o) + QStringLiteral(".dbf");
    }
    return falta;
}

// The obligatory files that no ticked row of the list names: by the name of
// their row, as the operator finds it in the list, or by their own when the
// list has none.
QStringList obrigatoriosPorMarcar(Janela& janela)
{
    QStringList porMarcar;
    for (const char* o : kObrigatorios) {
        QString linha;
        bool marcado = false;
        for (int i = 0; i < janela.ficheirosLinhas() && !marcado; ++i) {
            if (!eObrigatorio(janela.ficheiroNome(i), o))
                continue;
            linha = janela.ficheiroNome(i);
            marcado = janela.ficheiroMarcado(i);
        }
        if (!marcado)
            porMarcar << (linha.isEmpty() ? QString::fromLatin1(o) + QStringLiteral(".dbf") : linha);
    }
    return porMarcar;
}

// Step 2 cannot end without the obligatory files copied: a directory that is
// not there, one without those files, or those files not ticked are told
// before anything is asked or dropped, so that the staging database that is
// there, with its conversion marks, stays as it was. True when refused.
bool recusaFicheiros(Janela& janela)
{
    const QString caminho = janela.caminhoDbf();
    auto recusa = [&](const QString& porque, const QString& faca) {
        janela.mensagem(porque + kCrLf + kCrLf + kNadaAlterado + faca, Janela::Icone::Critico);
        return true;
    };
    const QString indique =
        QStringLiteral("indique o directório com os ficheiros VQ*.dbf da empresa e repita o Passo 2.");
    if (caminho.trimmed().isEmpty())
        return recusa(QStringLiteral("Não indicou o Directório dos Ficheiros DBF."), indique);
    if (!QFileInfo(caminho).isDir())
        return recusa(QStringLiteral("O Directório dos Ficheiros DBF \"%1\" não existe.").arg(caminho), indique);
    const QStringList falta = obrigatoriosEmFalta(caminho);
    if (!falta.isEmpty())
        return recusa(QStringLiteral("O Directório dos Ficheiros DBF \"%1\" não tem os ficheiros obrigatórios: %2.")
                          .arg(caminho, falta.join(QStringLiteral(", "))),
                      indique);
    const QStringList porMarcar = obrigatoriosPorMarcar(janela);
    if (porMarcar.size() == 1)
        return recusa(QStringLiteral("O ficheiro obrigatório %1 não está marcado na lista de Ficheiros DBF: sem ele, "
                                     "a base de passagem não fica pronta para o Passo 3.")
                          .arg(porMarcar.first()),
                      QStringLiteral("marque-o e repita o Passo 2."));
    if (!porMarcar.isEmpty())
        return recusa(QStringLiteral("Os ficheiros obrigatórios %1 não estão marcados na lista de Ficheiros DBF: sem "
                                     "eles, a base de passagem não fica pronta para o Passo 3.")
                          .arg(porMarcar.join(QStringLiteral(", "))),
                      QStringLiteral("marque-os e repita o Passo 2."));
    // Each file becomes the staging table of its name, whatever its case: a
    // folder that holds one name twice (VqCl01.dbf and VQCL01.DBF, on a file
    // system that tells them apart) would fail at the second, after the drop.
    QMap<QString, QStringList> porTabela;
    for (int i = 0; i < janela.ficheirosLinhas(); ++i) {
        if (!janela.ficheiroMarcado(i))
            continue;
        const QString tabela = tabelaDoFicheiro(janela.ficheiroNome(i));
        if (!tabela.isEmpty())
            porTabela[tabela] << janela.ficheiroNome(i);
    }
    for (auto it = porTabela.cbegin(); it != porTabela.cend(); ++it) {
        if (it.value().size() > 1)
            return recusa(QStringLiteral("Os ficheiros %1 estão marcados e dão a mesma tabela %2 da base de passagem.")
                              .arg(it.value().join(QStringLiteral(", ")), it.key()),
                          QStringLiteral("deixe marcado só um deles e repita o Passo 2."));
        if (it.key() == kCopiaPorTerminar.toUpper())
            return recusa(QStringLiteral("O ficheiro %1 daria a tabela %2, que o Passo 2 usa na base de passagem.")
                              .arg(it.value().first(), it.key()),
                          QStringLiteral("desmarque-o e repita o Passo 2."));
    }
    // A file the copy cannot read would stop step 2 there, after the copy
    // that is there now has been dropped: every ticked file's header is read
    // first, and each fault is told by the file's name.
    QStringList danificados;
    for (int i = 0; i < janela.ficheirosLinhas(); ++i) {
        if (!janela.ficheiroMarcado(i))
            continue;
        try {
            verificaFicheiroDbf(caminho, janela.ficheiroNome(i));
        } catch (const ErroBD& e) {
            QString falta = e.descricao();
            if (!falta.endsWith(u'.'))
                falta += u'.';
            danificados << falta;
        }
    }
    const QString recuo = QStringLiteral("    ");
    if (danificados.size() == 1)
        return recusa(QStringLiteral("Um ficheiro marcado não pode ser copiado:") + kCrLf + recuo + danificados.first(),
                      QStringLiteral("substitua-o por uma cópia em bom estado, ou desmarque-o, e repita o Passo 2."));
    if (!danificados.isEmpty())
        return recusa(QStringLiteral("Estes ficheiros marcados não podem ser copiados:") + kCrLf + recuo
                          + danificados.join(kCrLf + recuo),
                      QStringLiteral("substitua-os por cópias em bom estado, ou desmarque-os, e repita o Passo 2."));
    return false;
}

// Whether database `nome`, which did not open with `falha`, is there all the
// same: the server tells it through the master connection; the embedded
// engine's opening finds by itself a file that is not there.
bool existeBaseDados(Ligacao& master, const QString& nome, const ErroBD& falha)
{
    if (master.sqlite())
        return falha.causa() != CausaErro::BaseInexistente;
    return !master.colacaoDe(nome).isEmpty();
}

// Opens `lig` on database `nome` of the window's server. False when the
// database is not there, which the caller gives its own meaning. One that is
// there and does not open (a refused or dropped login, a time-out) rises as
// the connection's failure: never taken for one that is not there.
bool abreSeExistir(Janela& janela, Ligacao& master, Ligacao& lig, const QString& nome, int tempoLigacao = 60)
{
    try {
        AbreLigacaoDaJanela(janela, lig, nome, 120, tempoLigacao);
        return true;
    } catch (const ErroBD& e) {
        if (!existeBaseDados(master, nome, e))
            return false;
        throw;
    }
}

// A new copy makes every staging row pending again. When the target holds
// documents converted from the copy there now, the operator is told what
// that means for step 3 before the copy is dropped. False when the copy is
// to stay. Nothing is at stake when the staging database is not there yet.
bool confirmaNovaCopia(Janela& janela, Ligacao& master, Ligacao& destino, const QString& passagemNome)
{
    QSet<QString> linhas;
    {
        Ligacao passagem;
        if (!abreSeExistir(janela, master, passagem, passagemNome))
            return true;
        linhas = LoteConversao::linhasDaCopiaActual(destino, passagem);
    }
    if (linhas.isEmpty())
        return true;
    // By the captions the operator ticks in step 3, in its order.
    QStringList legendas;
    for (const LinhaCatalogo& l : catalogoConversao()) {
        if (linhas.remove(l.destino.trimmed().toUpper()))
            legendas << l.texto.trimmed();
    }
    QStringList outras(linhas.begin(), linhas.end());
    outras.sort();
    legendas << outras;
    const QString texto =
        QStringLiteral("A base de dados destino tem documentos convertidos da cópia actual da base de passagem %1 "
                       "nestas tabelas:")
            .arg(passagemNome)
        + kCrLf + QStringLiteral("    ") + legendas.join(kCrLf + QStringLiteral("    ")) + kCrLf + kCrLf
        + QStringLiteral("Uma nova cópia põe todos os documentos por converter outra vez. No Passo 3, estas tabelas "
                         "só voltam a ser convertidas com \"Eliminar os registos existentes na tabela destino\", o que "
                         "também desfaz o que os Passos 4 a 6 alteraram nelas.")
        + kCrLf + kCrLf + QStringLiteral("Fazer uma nova cópia?") + kCrLf
        + QStringLiteral("(Não: a cópia actual fica como está.)");
    return janela.mensagem(texto, Janela::Icone::Aviso, Janela::Botoes::SimNaoPadraoNao) == Janela::Resposta::Sim;
}

// How far a press got: from `copiaIniciada` on, the staging database that was
// there is gone, and a press that does not end well leaves it incomplete.
struct Andamento {
    ResumoCopia resumo;
    bool copiaIniciada = false;
};

void executa(Janela& janela, Andamento& andamento)
{
    ResumoCopia& resumo = andamento.resumo;
    if (janela.servidor().trimmed().isEmpty()) {
        janela.mensagem(QStringLiteral("Não definiu os Dados de SQL"), Janela::Icone::Critico);
        return;
    }
    const QString base = janela.baseDados();
    const QString passagemNome = QStringLiteral("VQ_") + base;
    // The name goes into CREATE and DROP DATABASE: only a name that can stand
    // there quoted is taken.
    if (!Dialecto::nomeBaseDadosValido(base)) {
        janela.mensagem(QStringLiteral("O nome da base de dados \"%1\" não é válido: use apenas letras sem acento, "
                                       "dígitos, \"_\" e \"-\".")
                            .arg(base),
                        Janela::Icone::Critico);
        return;
    }

    if (recusaFicheiros(janela))
        return;

    // The target, open from before the staging database is dropped until its
    // seeds are written: a login that fails stops step 2 with nothing changed.
    Ligacao destino;
    {
        Ligacao master;
        if (!AbreLigacao(janela, master, janela.servidor(), QStringLiteral("MASTER"), janela.login(),
                         janela.password(), 120, 60, false))
            return;
        // Every question comes before the staging database is dropped: a
        // "Não" leaves what an earlier run copied as it was.
        janela.mensagem(QStringLiteral("DEVE EFECTUAR OS PACK E MODI STRU NAS TABELAS DBF."),
                        Janela::Icone::Informacao);
        if (janela.mensagem(QStringLiteral("Continuar a conversão?"), Janela::Icone::Nenhum, Janela::Botoes::SimNao)
            != Janela::Resposta::Sim)
            return;
        // A copy for a target that is not there could never be converted:
        // step 3 writes into the target, and reads the seeds step 2 writes
        // there.
        if (!abreSeExistir(janela, master, destino, base)) {
            janela.mensagem(QStringLiteral("A base de dados destino %1 não existe: o Passo 2 escreve nela as taxas de "
                                           "IVA, os tipos de movimento e os grupos de fornecedores iniciais, e o Passo "
                                           "3 converte a empresa para ela.")
                                    .arg(base)
                                + kCrLf + kCrLf + kNadaAlterado
                                + QStringLiteral("crie-a, ou corrija o nome em \"Base de Dados\", e repita o Passo 2."),
                            Janela::Icone::Critico);
            return;
        }
        if (!confirmaNovaCopia(janela, master, destino, passagemNome))
            return;
        // The staging database compares and keeps its text as the target does:
        // created with the target's collation, not the server's default.
        const QString colacao = master.colacaoDe(base);
        Ligacao sonda;
        if (abreSeExistir(janela, master, sonda, passagemNome, 10)) {
            // Off the staging database before it is dropped, as a batch of its
            // own: inside a prepared call the change would end with the call.
            if (!sonda.sqlite())
                sonda.executaDirecto(QStringLiteral("USE master"));
            sonda.fecha();
            master.apagaBaseDados(passagemNome);
        }
        andamento.copiaIniciada = true;
        master.criaBaseDados(passagemNome, colacao);
    }
    {
        // Before the first file: from here on, until the copy ends well.
        Ligacao passagem;
        AbreLigacaoDaJanela(janela, passagem, passagemNome, 120, 60);
        const Dialecto& d = passagem.dialecto();
        const QString sinal = d.cita(kCopiaPorTerminar);
        passagem.executa(QStringLiteral("CREATE TABLE %1 (Inicio %2 NULL)").arg(sinal, d.tipoDataHora()));
        passagem.executa(QStringLiteral("INSERT INTO %1 (Inicio) VALUES (%2)").arg(sinal, d.agora()));
    }

    semeiaDestino(destino);
    destino.fecha();

    // Closing the window asks for the end of the run: a file is left at its
    // next thousand rows, the preparation at its next statement; the files
    // copied so far stay, the staging database unprepared and marked
    // unfinished.
    QStringList copiados;
    const auto interrompida = [&] {
        mostraEstado(janela, QStringLiteral("Cópia interrompida."));
        janela.mensagem(QStringLiteral("Cópia interrompida: volte a executar o Passo 2 antes do Passo 3.") + kCrLf
                            + kCrLf + QStringLiteral("Ficheiros copiados: ")
                            + (copiados.isEmpty() ? QStringLiteral("nenhum") : copiados.join(QStringLiteral(", ")))
                            + u'.' + (resumo.texto().isEmpty() ? QString() : kCrLf + kCrLf + resumo.texto()),
                        Janela::Icone::Informacao);
    };
    for (int i = 0; i < janela.ficheirosLinhas(); ++i) {
        janela.ficheiroSeleciona(i);
        janela.cede();
        if (janela.interrupcaoPedida())
            break;
        if (janela.ficheiroMarcado(i)) {
            QString nome = janela.ficheiroNome(i);
            mostraEstado(janela, QStringLiteral("Cópia de ") + nome);
            // A file left midway is not among those copied.
            if (!ConverteFicheiroDBF(janela, nome, &resumo))
                break;
            // The copy leaves the table's name; "TEXT.DBF", passed over, keeps
            // its extension.
            if (!nome.endsWith(QStringLiteral(".DBF")))
                copiados << nome;
        }
    }
    if (janela.interrupcaoPedida()) {
        interrompida();
        return;
    }

    {
        comecaPreparacao(janela);
        Ligacao passagem;
        AbreLigacaoDaJanela(janela, passagem, passagemNome, 120, 60);
        if (!preparaPassagem(janela, passagem)) {
            interrompida();
            return;
        }
        passagem.executa(QStringLiteral("DROP TABLE %1").arg(passagem.dialecto().cita(kCopiaPorTerminar)));
    }

    const QString fim = QStringLiteral("Fim de Conversão de DBF para SQL");
    mostraEstado(janela, fim);
    janela.mensagem(fim + (resumo.texto().isEmpty() ? QString() : kCrLf + kCrLf + resumo.texto()),
                    Janela::Icone::Informacao);
}

} // namespace

bool recusaCopiaPorTerminar(Janela& janela)
{
    const QString passagemNome = QStringLiteral("VQ_") + janela.baseDados();
    {
        Ligacao passagem;
        try {
            AbreLigacaoDaJanela(janela, passagem, passagemNome, 10, 10);
        } catch (const ErroBD& e) {
            // One that step 2 never made is left to the rows, which say to run
            // it first. One that is there and did not open stops step 3 with
            // its failure: it may be unfinished.
            Ligacao master;
            try {
                AbreLigacaoDaJanela(janela, master, QStringLiteral("MASTER"), 10, 10);
            } catch (const ErroBD&) {
                throw e;
            }
            if (!existeBaseDados(master, passagemNome, e))
                return false;
            throw;
        }
        if (!copiaPorTerminar(passagem))
            return false;
    }
    janela.mensagem(QStringLiteral("A cópia da base de passagem %1 não terminou (o Passo 2 foi interrompido ou parou "
                                   "num erro): faltam-lhe tabelas ou linhas dos ficheiros DBF.")
                            .arg(passagemNome)
                        + kCrLf + kCrLf + kNadaAlterado + QStringLiteral("execute o Passo 2 de novo e depois o Passo 3."),
                    Janela::Icone::Critico);
    return true;
}

void cmdConverterDBF_SQL_Click(Janela& janela)
{
    Andamento andamento;
    ComTratamentoErrosNaPagina(janela, kPagina, [&] {
        try {
            executa(janela, andamento);
        } catch (const ErroBD& e) {
            // What the copies met before the error is still told, and a
            // staging database dropped is said to be incomplete.
            QString descricao = e.descricao();
            if (andamento.copiaIniciada) {
                descricao += kCrLf + kCrLf
                             + QStringLiteral("A base de passagem VQ_%1 ficou incompleta: volte a executar o Passo 2 "
                                              "antes do Passo 3.")
                                   .arg(janela.baseDados());
            }
            if (!andamento.resumo.texto().isEmpty())
                descricao += kCrLf + kCrLf + andamento.resumo.texto();
            if (descricao == e.descricao())
                throw;
            throw e.comDescricao(descricao);
        }
    });
}

} // namespace conv
