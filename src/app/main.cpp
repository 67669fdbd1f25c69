#include "frame/frmconversor.h"
#include "masters/passo3.h"
#include "staging/ficheirosdbf.h"
#include "staging/passo2.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QPushButton>
#include <QTranslator>

using namespace conv;

namespace {

// Each page's buttons run their step through the window, which refuses a
// second command while one runs and shows an error that ends one.
void liga(frmConversor& janela, const char* botao, std::function<void()> comando)
{
    auto* b = janela.findChild<QPushButton*>(QString::fromLatin1(botao));
    Q_ASSERT(b);
    QObject::connect(b, &QPushButton::clicked, &janela, [&janela, comando] { janela.executaComando(comando); });
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);

    // Qt's own dialogs in Portuguese; without the translation they stay in
    // English, which is no reason not to start.
    QTranslator traducao;
    const QString pasta = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (traducao.load(QStringLiteral("qtbase_pt"), pasta) || traducao.load(QStringLiteral("qtbase_pt_PT"), pasta)
        || traducao.load(QStringLiteral("qtbase_pt_BR"), pasta))
        app.installTranslator(&traducao);

    frmConversor janela;
    // Connected before start-up, so that the remembered directory is listed.
    QObject::connect(&janela, &frmConversor::caminhoAlterado, &janela, [&janela] { txtCaminho_Change(janela); });
    liga(janela, "cmdConverterDBF_SQL", [&janela] { cmdConverterDBF_SQL_Click(janela); });
    const ConversoresPasso3 conversores = conversoresPorConstruir();
    liga(janela, "cmdConverteTabela", [&janela, conversores] { cmdConverteTabela_Click(janela, conversores); });

    janela.arranca();
    janela.show();
    return app.exec();
}
