#pragma once
#include "frame/frmconversor.h"
#include <QString>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <map>

namespace conv::teste {

// Answers every message box of the real window as an operator would: "Sim"
// where the box has one, else "OK", keeping each box's text in `caixas` and
// the caption of the button that answered it in `premidos`; a box whose text
// contains a key of `respostas` is answered with the button of that caption,
// or, for "Enter", with the key Enter. A box taller than 700 pixels, or with
// a button outside it, is named in `grandes` with its size. After the box
// whose text is `gatilho`, `depoisDeResponder` runs as soon as the window
// next gets its events.
class OperadorDaJanela {
public:
    OperadorDaJanela();
    QStringList caixas;
    QStringList premidos;
    std::map<QString, QString> respostas;
    QStringList grandes;
    QString gatilho;
    std::function<void()> depoisDeResponder;

private:
    void responde();
    QTimer m_relogio;
};

// The window as the program starts it, on the demo company in `pasta`, its
// DBF files copied by step 2 through the window's own button and every
// catalogue row ticked.
void abreDemo(frmConversor& janela, const QString& pasta);

} // namespace conv::teste
