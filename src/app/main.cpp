#include "ligacoes.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>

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

    conv::frmConversor janela;
    conv::ligaJanela(janela);
    janela.arranca();
    janela.show();
    return app.exec();
}
