#include "ligacoes.h"
#include "balances/saldos.h"
#include "masters/passo3.h"
#include "movements/conversor.h"
#include "postconversion/passo4.h"
#include "postconversion/recodificacao.h"
#include "postconversion/antiguidade.h"
#include "postconversion/passo6.h"
// Passo 5: the repairs after the conversion
#include "postconversion/passo5.h"
#include "staging/ficheirosdbf.h"
#include "staging/passo2.h"

#include <QPushButton>

namespace conv {

namespace {

// A button runs its step through the window, which refuses a second command
// while one runs and shows an error that ends one.
void liga(frmConversor& janela, const char* botao, std::function<void()> comando)
{
    auto* b = janela.findChild<QPushButton*>(QString::fromLatin1(botao));
    Q_ASSERT(b);
    QObject::connect(b, &QPushButton::clicked, &janela, [&janela, comando] { janela.executaComando(comando); });
}

} // namespace

ConversoresPasso3 conversoresPasso3()
{
    return {ConverteTabelaMovimentos, ConverteSaldosIniciais};
}

void ligaJanela(frmConversor& janela)
{
    QObject::connect(&janela, &frmConversor::caminhoAlterado, &janela, [&janela] { txtCaminho_Change(janela); });
    liga(janela, "cmdConverterDBF_SQL", [&janela] { cmdConverterDBF_SQL_Click(janela); });
    const ConversoresPasso3 conversores = conversoresPasso3();
    liga(janela, "cmdConverteTabela", [&janela, conversores] { cmdConverteTabela_Click(janela, conversores); });

    // ---- Movement types ("Passo 4") and product recoding ("Passo 5") --------
    // Bringing "Passo 4" to the front rebuilds its list, as a command of its
    // own; the other pages read nothing.
    QObject::connect(&janela, &frmConversor::paginaMudou, &janela, [&janela](int pagina) {
        if (pagina == kPaginaTiposMov)
            janela.executaComando([&janela] { tabPagina_Click(janela); });
    });
    QObject::connect(&janela, &frmConversor::tipoMovClicado, &janela,
                     [&janela](int linha) { lvwTiposMov_ItemClick(janela, linha); });
    liga(janela, "cmdActTipoMov", [&janela] { cmdActTipoMov_Click(janela); });
    liga(janela, "cmdRecodificar26", [&janela] { cmdRecodificar26_Click(janela); });
    liga(janela, "cmdRetiraDigitosCodPro", [&janela] { cmdRetiraDigitosCodPro_Click(janela); });

    // ---- Step 6 and the two seniority pages -------------------------------
    liga(janela, "cmdVerAtribCli", [&janela] { cmdVerAtribCli_Click(janela); });
    liga(janela, "cmdVerAtribFor", [&janela] { cmdVerAtribFor_Click(janela); });
    liga(janela, "cmdActSaldoCli", [&janela] { cmdActSaldoCli_Click(janela); });
    liga(janela, "cmdActSaldoFor", [&janela] { cmdActSaldoFor_Click(janela); });
    liga(janela, "cmdAcertarAtribCli", [&janela] { cmdAcertarAtribCli_Click(janela); });
    liga(janela, "cmdAtribuiIndirect", [&janela] { cmdAtribuiIndirect_Click(janela); });
    liga(janela, "cmdAtribuiIndirectFOR", [&janela] { cmdAtribuiIndirectFOR_Click(janela); });
    // ---- end of step 6 -----------------------------------------------------

    // Passo 5: the repairs after the conversion, run in the order of their captions.
    liga(janela, "cmdLimpaNulos", [&janela] { cmdLimpaNulos_Click(janela); });
    liga(janela, "cmdCalcularPMC", [&janela] { cmdCalcularPMC_Click(janela); });
    liga(janela, "cmdCalculaPrecos", [&janela] { cmdCalculaPrecos_Click(janela); });
    liga(janela, "cmdAcertaGuiasRemessa", [&janela] { cmdAcertaGuiasRemessa_Click(janela); });
}

} // namespace conv
