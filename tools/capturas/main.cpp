// Photographs the window's pages after the demo company's conversion, as the
// README shows them:
//   conversor-capturas DEMO_DIR OUT_DIR
// DEMO_DIR holds a demo company made by conversor-demo --tudo. The window is
// the real one, wired as the program wires it, at the size it opens with;
// every message box is answered "Sim" where it has one, else "OK".
#include "app/ligacoes.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <cstdio>

namespace {

void respondeCaixas()
{
    auto* caixa = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!caixa || !caixa->isVisible())
        return;
    QAbstractButton* escolha = nullptr;
    for (QAbstractButton* b : caixa->buttons()) {
        if (b->text() == QStringLiteral("Sim") || (!escolha && b->text() == QStringLiteral("OK")))
            escolha = b;
    }
    if (escolha)
        escolha->click();
}

void clica(QWidget& janela, const char* nome)
{
    auto* b = janela.findChild<QPushButton*>(QString::fromLatin1(nome));
    Q_ASSERT(b);
    b->click();
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "uso: conversor-capturas PASTA_DEMO PASTA_IMAGENS\n");
        return 2;
    }
    const QDir demo(QString::fromLocal8Bit(argv[1]));
    const QDir saida(QString::fromLocal8Bit(argv[2]));
    QDir().mkpath(saida.path());
    // The operator's remembered settings are neither read nor written.
    QTemporaryDir definicoes;
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, definicoes.path());

    conv::frmConversor janela;
    conv::ligaJanela(janela);
    janela.arranca();
    janela.show();
    janela.findChild<QLineEdit*>(QStringLiteral("txtDestinoServidor"))
        ->setText(QStringLiteral("sqlite:") + demo.filePath(QStringLiteral("servidor")));
    janela.findChild<QLineEdit*>(QStringLiteral("txtDestinoBD"))->setText(QStringLiteral("Demo"));
    janela.findChild<QLineEdit*>(QStringLiteral("txtCaminho"))->setText(demo.filePath(QStringLiteral("dbf")));

    QTimer operador;
    QObject::connect(&operador, &QTimer::timeout, &respondeCaixas);
    operador.start(10);

    auto* paginas = janela.findChild<QTabWidget*>(QStringLiteral("tabPagina"));
    auto fotografa = [&](int pagina, const QString& nome) {
        paginas->setCurrentIndex(pagina);
        QApplication::processEvents();
        if (!janela.grab().save(saida.filePath(nome)))
            std::fprintf(stderr, "não gravou %s\n", qPrintable(nome));
    };

    paginas->setCurrentIndex(1);
    clica(janela, "cmdConverterDBF_SQL");
    fotografa(1, QStringLiteral("passo2.png"));

    paginas->setCurrentIndex(2);
    auto* tabelas = janela.findChild<QTreeWidget*>(QStringLiteral("lvwTabelas"));
    for (int i = 0; i < tabelas->topLevelItemCount(); ++i)
        tabelas->topLevelItem(i)->setCheckState(0, Qt::Checked);
    clica(janela, "cmdConverteTabela");
    tabelas->scrollToTop();
    fotografa(2, QStringLiteral("passo3.png"));

    fotografa(3, QStringLiteral("passo4.png"));

    paginas->setCurrentIndex(4);
    for (const char* b : {"cmdLimpaNulos", "cmdCalcularPMC", "cmdCalculaPrecos", "cmdAcertaGuiasRemessa"})
        clica(janela, b);
    fotografa(4, QStringLiteral("passo5.png"));

    paginas->setCurrentIndex(5);
    clica(janela, "cmdVerAtribCli");
    clica(janela, "cmdVerAtribFor");
    fotografa(5, QStringLiteral("passo6.png"));

    // The inconsistency report of step 3's run, on its own.
    paginas->setCurrentIndex(2);
    QApplication::processEvents();
    auto* relatorio = janela.findChild<QWidget*>(QStringLiteral("txtRelatorio"));
    if (!relatorio->grab().save(saida.filePath(QStringLiteral("relatorio.png"))))
        std::fprintf(stderr, "não gravou relatorio.png\n");
    return 0;
}
